/*
 * Makes the page that picks the target format and its settings. Below the format list lies a
 * hidden placeholder, over which three option panels are laid: quality, palette and no options.
 * OnFormatChanged shows only the one that m_options.ShownPanel names. The page and both setting
 * panels share one TargetOptions object, m_options, by reference. Each control event writes into
 * it, and the panel's Mirror copies it back into every control, touching a control only where it
 * differs.
 */
#include "wizard/target_options_ui.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <initializer_list>

#include "ui/accessible_name.h"
#include "ui/id_table.h"
#include "ui/up_down.h"

namespace qv {

namespace {

using K = ControlKind;
constexpr AnchorFactors kFixed{0, 0, 0, 0};
// The panels' starting size, before KeepOnPlace lays them over the placeholder and sizes them to
// it.
constexpr int kPanelWidth = 318, kPanelHeight = 127; // dialog units

const std::vector<ControlSpec>& TargetFormatPageTable() {
    static const std::vector<ControlSpec> table = {
        {K::Static, -1, "&Zielformat:", 7, 7, 43, 8, 0, kFixed},
        {K::DropDownList, CTargetFormatPage::kFormatId, "JPEG\nJPEG2000\nPNG-8\nPNG-24\nGIF", 54, 5, 63, 57,
         0, kFixed},
        // Only the place of the panels: never shown.
        {K::Area,
         CTargetFormatPage::kPlaceId,
         "(Kontrolloptionen Platzhalter)",
         7,
         23,
         317,
         127,
         0,
         {0, 0, 1, 1}},
    };
    return table;
}

// The group box comes first, so that it lies beneath the controls it frames. The arrows sit at
// the field's right edge inside the field's width.
const std::vector<ControlSpec>& QualityPanelTable() {
    using Q = CQualityOptionsDlg;
    static const std::vector<ControlSpec> table = {
        {K::GroupBox, Q::kGroupId, "Optionen", 0, 0, 318, 61, 0, {0, 0, 1, 0}},
        {K::Static, -1, "Qualitätsstufe:", 10, 17, 50, 8, 0, kFixed},
        {K::Edit, Q::kEditId, "", 65, 14, 19, 14, wxTE_RIGHT, kFixed},
        {K::UpDown, Q::kSpinId, "", 84, 14, 11, 14, 0, kFixed},
        {K::DropDownList, Q::kPresetId, "Niedrig\nMittel\nHoch\nMaximum", 99, 15, 48, 62, 0, kFixed},
        {K::Trackbar, Q::kSliderId, "", 9, 34, 298, 21, 0, {0, 0, 1, 0}},
    };
    return table;
}

// The group box comes first here too, beneath the controls it frames.
const std::vector<ControlSpec>& PalettePanelTable() {
    using P = CPaletteOptionsDlg;
    static const std::vector<ControlSpec> table = {
        {K::GroupBox, P::kGroupId, "Optionen", 0, 0, 317, 61, 0, {0, 0, 1, 1}},
        {K::DropDownList, P::kDitherId, "Keine\nStreuung", 44, 14, 75, 17, 0, kFixed},
        {K::ComboBox, P::kColorsId, "16\n32\n64\n128\n256", 44, 34, 60, 16, 0, kFixed},
        {K::UpDown, P::kSpinId, "", 107, 31, 11, 17, 0, kFixed},
        {K::Static, -1, "Dithering:", 11, 17, 31, 8, 0, kFixed},
        {K::Static, -1, "Farben:", 13, 35, 32, 7, 0, kFixed},
    };
    return table;
}

// dynamic_cast gives null when the control with that id is of another kind; the assertion reports
// that in debug builds and the null is returned.
template <typename T> T* Get(const COptionsPanel& panel, int id) {
    auto* control = dynamic_cast<T*>(panel.Control(id));
    wxASSERT_MSG(control, "the panel's table lacks a control");
    return control;
}

// ChangeValue sends no text event, and only a differing text is written, so Mirror does not call
// the text handlers again and an unchanged field keeps its caret.
void SetTextIfChanged(wxTextEntry* field, const std::string& text) {
    const wxString value = wxString::FromUTF8(text);
    if (field->GetValue() != value) field->ChangeValue(value);
}

} // namespace

// The window id is the panel's OptionsPanel value; wxTAB_TRAVERSAL lets Tab move between the
// panel's controls.
COptionsPanel::COptionsPanel(wxWindow* parent, OptionsPanel which, const std::vector<ControlSpec>& table)
    : wxPanel(parent, ToWindowId(int(which)), wxDefaultPosition, wxDefaultSize,
              wxTAB_TRAVERSAL | wxCLIP_CHILDREN | wxBORDER_SIMPLE),
      m_which(which) {
    SetSize(ConvertDialogToPixels(wxSize(kPanelWidth, kPanelHeight)));
    // An empty table builds nothing, and m_controls stays empty; CNoOptionsDlg is made that way.
    if (!table.empty()) m_controls = CDialogControls::Build(this, table);
}

// The base constructor has built the controls from the table by the time these members look them
// up.
CQualityOptionsDlg::CQualityOptionsDlg(wxWindow* parent, TargetOptions& options)
    : COptionsPanel(parent, OptionsPanel::Quality, QualityPanelTable()), m_options(options),
      m_edtQuality(Get<wxTextCtrl>(*this, kEditId)), m_spnQuality(Get<CUpDownCtrl>(*this, kSpinId)),
      m_cboPreset(Get<wxChoice>(*this, kPresetId)), m_sldQuality(Get<wxSlider>(*this, kSliderId)) {
    // Only digits can be typed, which keeps the field's text numeric.
    m_edtQuality->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    // The slider and the arrows share one range, MIN_QUALITY to MAX_QUALITY.
    m_sldQuality->SetRange(MIN_QUALITY, MAX_QUALITY);
    m_sldQuality->SetTickFreq(10);
    m_spnQuality->SetRange(MIN_QUALITY, MAX_QUALITY);
    // The field, its arrows, the presets and the slider are all named by the one label.
    const wxString name = wxString::FromUTF8("Qualitätsstufe");
    for (wxWindow* control :
         std::initializer_list<wxWindow*>{m_edtQuality, m_spnQuality, m_cboPreset, m_sldQuality})
        SetAccessibleName(control, name);

    m_edtQuality->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        const std::string text(m_edtQuality->GetValue().utf8_str());
        // A report of the text m_options already holds changes nothing.
        if (text == m_options.QualityText()) return;
        m_options.SetQualityText(text);
        Mirror();
    });
    // GTK may report a pick twice; picking a preset again only writes its level again.
    m_cboPreset->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_options.SelectPreset(m_cboPreset->GetSelection());
        Mirror();
    });
    m_sldQuality->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
        m_options.MoveSlider(m_sldQuality->GetValue());
        Mirror();
    });
    m_spnQuality->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
        // The arrows' position is turned into text, so every path into the quality level goes
        // through the same text as typing does.
        m_options.SetQualityText(std::to_string(event.GetPosition()));
        Mirror();
    });
    // Shows m_options' starting values before any event.
    Mirror();
}

void CQualityOptionsDlg::Mirror() {
    SetTextIfChanged(m_edtQuality, m_options.QualityText());
    // Set on each call; the other three controls only when they differ.
    m_spnQuality->SetValue(m_options.QualitySpinPosition());
    if (m_sldQuality->GetValue() != m_options.SliderPosition())
        m_sldQuality->SetValue(m_options.SliderPosition());
    if (m_cboPreset->GetSelection() != m_options.PresetSelection())
        m_cboPreset->SetSelection(m_options.PresetSelection());
}

CPaletteOptionsDlg::CPaletteOptionsDlg(wxWindow* parent, TargetOptions& options)
    : COptionsPanel(parent, OptionsPanel::Palette, PalettePanelTable()), m_options(options),
      m_cboDither(Get<wxChoice>(*this, kDitherId)), m_cboColors(Get<wxComboBox>(*this, kColorsId)),
      m_spnColors(Get<CUpDownCtrl>(*this, kSpinId)) {
    // The arrows cover MIN_COLORS to MAX_COLORS.
    m_spnColors->SetRange(MIN_COLORS, MAX_COLORS);
    SetAccessibleName(m_cboDither, "Dithering");
    SetAccessibleName(m_cboColors, "Farben");
    SetAccessibleName(m_spnColors, "Farben");

    m_cboDither->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_options.SelectDither(m_cboDither->GetSelection());
        Mirror();
    });
    // A pick from the list changes the field's text too; each report only reads the text.
    auto readColors = [this](wxCommandEvent&) {
        const std::string text(m_cboColors->GetValue().utf8_str());
        // One pick arrives as a text event and a combobox event; the second finds the text already
        // stored and stops here.
        if (text == m_options.ColorsText()) return;
        m_options.SetColorsText(text);
        Mirror();
    };
    m_cboColors->Bind(wxEVT_TEXT, readColors);
    m_cboColors->Bind(wxEVT_COMBOBOX, readColors);
    m_spnColors->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
        // As for quality, the arrow position is written as the colours text.
        m_options.SetColorsText(std::to_string(event.GetPosition()));
        Mirror();
    });
    Mirror();
}

void CPaletteOptionsDlg::Mirror() {
    SetTextIfChanged(m_cboColors, m_options.ColorsText());
    // Set on each call; the dither list only when its selection differs.
    m_spnColors->SetValue(m_options.ColorsSpinPosition());
    if (m_cboDither->GetSelection() != m_options.DitherSelection())
        m_cboDither->SetSelection(m_options.DitherSelection());
}

// No table: this panel holds no controls and only fills the place for formats without settings.
CNoOptionsDlg::CNoOptionsDlg(wxWindow* parent) : COptionsPanel(parent, OptionsPanel::NoOptions, {}) {}

CTargetFormatPage::CTargetFormatPage(wxWindow* parent)
    : CWizardPage(parent, kDialogId, TargetFormatPageTable()) {
    m_cboFormat = static_cast<wxChoice*>(Control(kFormatId));
    SetAccessibleName(m_cboFormat, "Zielformat");
    // The placeholder only marks where the panels go.
    Controls()->Control(kPlaceId)->Hide();
    // All three panels exist at once and lie on the same place; OnFormatChanged decides which is
    // visible.
    m_qualityPanel = new CQualityOptionsDlg(this, m_options);
    m_palettePanel = new CPaletteOptionsDlg(this, m_options);
    m_noOptionsPanel = new CNoOptionsDlg(this);
    for (COptionsPanel* panel : Panels())
        KeepOnPlace(this, Controls(), kPlaceId, panel);

    m_cboFormat->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnFormatChanged(); });
    // SetSelection sends no wxEVT_CHOICE, so OnFormatChanged is called directly to show the panel
    // for the starting format.
    m_cboFormat->SetSelection(m_options.FormatSelection());
    OnFormatChanged();
}

void CTargetFormatPage::OnFormatChanged() {
    const int selection = m_cboFormat->GetSelection();
    // With nothing selected, the options and the shown panel stay as they are.
    if (selection == wxNOT_FOUND) return;
    m_options.SelectFormat(selection);
    const OptionsPanel shown = m_options.ShownPanel();
    // Each panel has its own OptionsPanel value, so exactly one panel is shown and the others are
    // hidden.
    for (COptionsPanel* panel : Panels())
        panel->Show(panel->Which() == shown);
}

std::array<COptionsPanel*, 3> CTargetFormatPage::Panels() const {
    return {m_qualityPanel, m_palettePanel, m_noOptionsPanel};
}

COptionsPanel* CTargetFormatPage::ShownPanel() const {
    // Quality and palette map to their panels; NoOptions, and any other value, falls through to
    // the empty panel.
    switch (m_options.ShownPanel()) {
    case OptionsPanel::Quality:
        return m_qualityPanel;
    case OptionsPanel::Palette:
        return m_palettePanel;
    case OptionsPanel::NoOptions:
        break;
    }
    return m_noOptionsPanel;
}

} // namespace qv
