/*
 * Builds the optimizer's settings panel from its layout table and keeps it a view of the
 * document's settings model. User events become model calls, mostly skipped when the control
 * already shows the model's value. Each model change comes back through the change listener to
 * Mirror, which writes the model's whole state into the controls without raising events. The
 * colour count is read from its field once per burst of events, through CallAfter.
 * CSettingsPaneWnd wraps the panel in a window that scrolls vertically over the panel's full size.
 */
#include "optimizer/settings_pane_ui.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>

#include "ui/up_down.h"
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "optimizer/color_table_ui.h"
#include "optimizer/document.h"
#include "optimizer/image_size_ui.h"
#include "optimizer/optimizer_texts.h"
#include "optimizer/optimizer_texts_ui.h"
#include "ui/accessible_name.h"
#include "ui/id_table.h"
#include "ui/mirror_text.h"

namespace qv {

namespace {

// Controls that MirrorGroup shows and enables together: the quality label, field, arrows, preset
// list and slider.
constexpr int kQualityGroup[5] = {1032, 1010, 1012, 1016, 1013};
// The dithering label and list, and the colours label, count box and arrows.
constexpr int kPaletteGroup[5] = {1036, 1038, 1041, 1037, 1040};

// Controls without a text of their own, and the label whose text names them.
constexpr struct {
    // The control gets, as its accessible name, the text of this label with any trailing colon
    // removed.
    int control;
    int label;
} kNamedBy[] = {{1010, 1032}, {1012, 1032}, {1016, 1032}, {1013, 1032}, {1017, 1033},
                {1018, 1034}, {1020, 1035}, {1038, 1036}, {1037, 1041}, {1040, 1041}};

} // namespace

CSettingsDlg::CSettingsDlg(wxWindow* parent, OptimizerDocument& document)
    : wxPanel(parent, wxID_ANY), m_document(document), m_model(document.Settings()) {
    // Sized in dialog units, so the panel follows the size of its font.
    SetSize(ConvertDialogToPixels(wxSize(kSettingsDialogWidth, kSettingsDialogHeight)));
    m_controls = CDialogControls::Build(this, SettingsDialogTable());
    const CDialogControls& c = *m_controls;
    // The ids and types here must match the rows of SettingsDialogTable.
    m_formatCombo = c.ControlAs<wxChoice>(1008);
    m_qualityEdit = c.ControlAs<wxTextCtrl>(1010);
    m_qualitySpin = c.ControlAs<CUpDownCtrl>(1012);
    m_presetCombo = c.ControlAs<wxChoice>(1016);
    m_qualitySlider = c.ControlAs<wxSlider>(1013);
    m_dataSizeText = c.ControlAs<wxStaticText>(1017);
    m_encodedSizeText = c.ControlAs<wxStaticText>(1018);
    m_ratioText = c.ControlAs<wxStaticText>(1020);
    m_ditherCombo = c.ControlAs<wxChoice>(1038);
    m_colorsCombo = c.ControlAs<wxComboBox>(1037);
    m_colorsSpin = c.ControlAs<CUpDownCtrl>(1040);
    m_applyButton = c.ControlAs<wxButton>(1006);
    m_autoApplyCheck = c.ControlAs<wxCheckBox>(1021);
    m_tabCtrl = c.ControlAs<wxNotebook>(1023);
    // The message line has no id. It is found as the table's last row, so that row must stay last.
    m_messageLine = dynamic_cast<wxStaticText*>(c.Row(SettingsDialogTable().size() - 1));

    // Controls are set up first and events are bound only afterwards. The listener and the first
    // Mirror then bring every control to the model's state.
    InitControls();
    AddPages();
    NameControls();
    BindEvents();
    m_model.SetChangeListener([this] { Mirror(); });
    Mirror();
}

CSettingsDlg::~CSettingsDlg() {
    // Unhooked so that a later model change cannot call Mirror on this destroyed panel.
    m_model.SetChangeListener(nullptr);
}

void CSettingsDlg::InitControls() {
    m_qualitySpin->SetRange(MIN_QUALITY, MAX_QUALITY);
    m_qualitySpin->SetBuddy(m_qualityEdit);
    m_colorsSpin->SetRange(MIN_COLORS, MAX_COLORS);
    m_qualitySlider->SetRange(MIN_QUALITY, MAX_QUALITY);
    // One tick every 10 quality steps.
    m_qualitySlider->SetTickFreq(10);
}

void CSettingsDlg::AddPages() {
    // Both pages are children of the notebook, which owns and destroys them. The image-size page
    // is selected first.
    m_imageSizeTab = new CImageSizeTab(m_tabCtrl, m_document);
    m_colorTableTab = new CColorTableTab(m_tabCtrl, m_document.Colors());
    m_tabCtrl->AddPage(m_imageSizeTab, OptimizerStrings().Get(kStringImageSizeTab), true);
    m_tabCtrl->AddPage(m_colorTableTab, OptimizerStrings().Get(kStringColorTableTab), false);
}

void CSettingsDlg::NameControls() {
    // The format list has no label of its own, so it takes the group box's text from table row 0.
    SetAccessibleName(m_formatCombo, m_controls->Row(0)->GetLabel()); // the group's "Format"
    for (const auto& n : kNamedBy) {
        wxString name = Control(n.label)->GetLabel();
        // A trailing colon is dropped, so the label "Farben:" gives the name "Farben".
        if (name.EndsWith(":")) name.RemoveLast();
        SetAccessibleName(Control(n.control), name);
    }
}

void CSettingsDlg::BindEvents() {
    // A selection that is already the model's is a repeat (GTK reports some twice): ignored.
    m_formatCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (m_formatCombo->GetSelection() != m_model.FormatSelection())
            m_model.SelectFormat(m_formatCombo->GetSelection());
    });
    m_presetCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (m_presetCombo->GetSelection() != m_model.PresetSelection())
            m_model.SelectPreset(m_presetCombo->GetSelection());
    });
    m_ditherCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (m_ditherCombo->GetSelection() != m_model.DitherSelection())
            m_model.SelectDither(m_ditherCombo->GetSelection());
    });
    // The arrows write their number into the quality field, as typing there would.
    m_qualitySpin->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
        // The position becomes text, for example 75 becomes "75". It reaches the model only when
        // it differs from the model's text, so echoing the same value stops here.
        const std::string text = std::to_string(event.GetPosition());
        if (text != m_model.QualityText()) m_model.SetQualityText(text);
    });
    // Unlike the lists, the slider has no repeat check: every slider event calls MoveSlider.
    m_qualitySlider->Bind(wxEVT_SLIDER,
                          [this](wxCommandEvent&) { m_model.MoveSlider(m_qualitySlider->GetValue()); });

    // Picking from the colour list changes the field's text too, and GTK reports both; the
    // arrows write their number into the field. Each only schedules the model's one look at it.
    m_colorsCombo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ScheduleColorsEdit(); });
    m_colorsCombo->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ScheduleColorsEdit(); });
    m_colorsSpin->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
        // ChangeValue raises no text event, so the call below is the only schedule for this step.
        m_colorsCombo->ChangeValue(wxString::Format("%d", event.GetPosition()));
        ScheduleColorsEdit();
    });

    // The button always applies with markModified set.
    m_applyButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(true); });
    m_autoApplyCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (m_autoApplyCheck->IsChecked() != m_model.AutoApply())
            m_model.SetAutoApply(m_autoApplyCheck->IsChecked());
    });
}

void CSettingsDlg::ScheduleColorsEdit() {
    // A palette file's table no longer holds once the count is touched in any way.
    m_model.ClearFilePalette();
    // Events that arrive before the queued call runs add no second call. For example, a list pick
    // that reports both COMBOBOX and TEXT leads to one SelectColors.
    if (m_colorsEditScheduled) return;
    m_colorsEditScheduled = true;
    CallAfter([this] {
        // Cleared before SelectColors, so a change made during that call can schedule again.
        m_colorsEditScheduled = false;
        // The field is read when the call runs, so it sees the last text any of the events left
        // there.
        m_model.SelectColors(std::string(m_colorsCombo->GetValue().utf8_str()));
    });
}

// These methods forward to the model. Whatever they change reaches the controls through the
// model's change listener.
void CSettingsDlg::Apply(bool markModified) {
    m_model.Apply(markModified);
}

void CSettingsDlg::LoadSettings(const ProfileStore& profile) {
    m_model.LoadSettings(profile);
}

bool CSettingsDlg::SaveSettings(ProfileStore& profile) const {
    return m_model.SaveSettings(profile);
}

void CSettingsDlg::SetDataSize(uint64_t bytes) {
    m_model.SetDataSize(bytes);
}

void CSettingsDlg::SetOptimizedSize(uint64_t bytes) {
    m_model.SetOptimizedSize(bytes);
}

bool CSettingsDlg::ResetResults() {
    return m_model.ResetResults();
}

// Mirrors at once, whether or not the model reports the change itself.
void CSettingsDlg::ShowQualityGroup(bool show, bool enable) {
    m_model.ShowQualityGroup(show, enable);
    Mirror();
}

void CSettingsDlg::ShowPaletteGroup(bool show, bool enable) {
    m_model.ShowPaletteGroup(show, enable);
    Mirror();
}

// The model records the switch. Then the panel, and with it its children, is enabled or disabled
// as a window.
bool CSettingsDlg::Enable(bool enable) {
    m_model.SetDialogEnabled(enable);
    return wxPanel::Enable(enable);
}

// Shows or hides every control of one group, then enables or disables them, to the model's state
// for that group.
void CSettingsDlg::MirrorGroup(const int (&ids)[5], const GroupState& state) {
    for (int id : ids)
        Control(id)->Show(state.shown);
    for (int id : ids)
        Control(id)->Enable(state.enabled);
}

void CSettingsDlg::Mirror() {
    const SettingsPane& m = m_model;
    // None of these calls reports a change back: programmatic selections, values and ChangeValue
    // fire no events.
    m_formatCombo->SetSelection(m.FormatSelection());
    SetTextIfChanged(m_qualityEdit, m.QualityText());
    // The typed text may be out of range, so the arrows get it clamped. A number above
    // MAX_QUALITY, for instance, sets the arrows to MAX_QUALITY.
    m_qualitySpin->SetValue(std::clamp(ReadTypedNumber(m.QualityText()), MIN_QUALITY, MAX_QUALITY));
    m_qualitySlider->SetValue(m.SliderPosition());
    m_presetCombo->SetSelection(m.PresetSelection());
    m_ditherCombo->SetSelection(m.DitherSelection());
    SetTextIfChanged(m_colorsCombo, m.ColorsText());
    m_colorsSpin->SetValue(std::clamp(ReadTypedNumber(m.ColorsText()), MIN_COLORS, MAX_COLORS));
    m_autoApplyCheck->SetValue(m.AutoApply());
    m_applyButton->Enable(m.ApplyEnabled());
    MirrorGroup(kQualityGroup, m.QualityGroup());
    MirrorGroup(kPaletteGroup, m.PaletteGroup());
    SetLabelIfChanged(m_dataSizeText, m.DataSizeText());
    SetLabelIfChanged(m_encodedSizeText, m.OptimizedSizeText());
    SetLabelIfChanged(m_ratioText, m.RatioText());
    // An Apply error takes the line. The colour notice appears only when there is no error.
    const std::string& message = m.ApplyError().empty() ? m.ColorNotice() : m.ApplyError();
    // Compared with the last text shown, so the label is set and rewrapped only when the text
    // changes.
    if (message != m_shownMessage) {
        m_shownMessage = message;
        m_messageLine->SetLabelText(wxString::FromUTF8(message));
        // Wrapped to the line's width, which wxST_NO_AUTORESIZE keeps fixed.
        m_messageLine->Wrap(m_messageLine->GetSize().x);
    }
}

CSettingsPaneWnd::CSettingsPaneWnd(wxWindow* parent, OptimizerDocument& document)
    : wxScrolled<wxPanel>(parent, ToWindowId(kChildId), wxDefaultPosition, wxDefaultSize, wxVSCROLL) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    m_settingsDlg = new CSettingsDlg(this, document);
    // The virtual size is the panel's full size, so the window scrolls when it is shorter than the
    // panel. One scroll step is one line of the panel's text.
    SetVirtualSize(m_settingsDlg->GetSize());
    SetScrollRate(0, m_settingsDlg->GetCharHeight());
}

int CSettingsPaneWnd::GetDialogWidth() const {
    // Returns 0 when there is no panel. The workspace layout then gives the image pane the whole
    // width.
    return m_settingsDlg ? m_settingsDlg->GetClientSize().x : 0;
}

bool CSettingsPaneWnd::GetDialogSize(wxSize& size) const {
    if (!m_settingsDlg) return false;
    size = m_settingsDlg->GetSize();
    return true;
}

} // namespace qv
