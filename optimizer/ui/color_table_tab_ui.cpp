#include "optimizer/color_table_tab_ui.h"

#include <wx/button.h>
#include <wx/filedlg.h>

#include <string>

#include "core/color_depth.h"
#include "core/palette_file.h"
#include "optimizer/image_pane_ui.h"
#include "optimizer/settings_pane_ui.h"
#include "ui/accessible_name.h"
#include "ui/color_table_ctrl.h"
#include "ui/file_dialog.h"
#include "ui/file_filter_model.h"
#include "ui/id_table.h"
#include "ui/image_view_ui.h"
#include "ui/message_box.h"

namespace qv {

namespace {

constexpr const char* kPaletteFilter = "Palette Files (*.pal)|*.pal||";
constexpr const char* kPaletteExtension = "pal";
constexpr const char* kMessageCaption = "QvMain";

} // namespace

const std::vector<ControlSpec>& ColorTableTabTable() {
    using K = ControlKind;
    constexpr AnchorFactors fixed{0, 0, 0, 0};
    static const std::vector<ControlSpec> table = {
        {K::Static, CColorTableTab::kGridId, "Farbtabelle", 4, 4, 120, 118, 0, fixed},
        {K::Button, CColorTableTab::kLoadId, "&Laden...", 4, 126, 38, 12, 0, fixed},
        {K::Button, CColorTableTab::kSaveId, "&Speichern...", 45, 126, 46, 12, 0, fixed},
    };
    return table;
}

CColorTableTab::CColorTableTab(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    const std::vector<ControlSpec>& table = ColorTableTabTable();
    // The grid takes the first row's place and id; the buttons are built from the rest.
    const ControlSpec& place = table.front();
    m_grid = new CColorTableCtrl(this, ToWindowId(place.id), ConvertDialogToPixels(wxPoint(place.x, place.y)),
                                 ConvertDialogToPixels(wxSize(place.width, place.height)));
    SetAccessibleName(m_grid, wxString::FromUTF8(place.text));
    m_controls = CDialogControls::Build(this, std::vector<ControlSpec>(table.begin() + 1, table.end()));
    m_loadButton = dynamic_cast<wxButton*>(m_controls->Control(kLoadId));
    m_saveButton = dynamic_cast<wxButton*>(m_controls->Control(kSaveId));
    m_saveButton->Disable();

    m_grid->SetEditListener([this](int) { ColorEdited(); });
    m_loadButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const std::string path = ChoosePath(false);
        if (!path.empty()) LoadPaletteFile(path);
    });
    m_saveButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const std::string path = ChoosePath(true);
        if (!path.empty()) SavePaletteFile(path);
    });
    Disable();
}

CColorTableTab::~CColorTableTab() {
    m_grid->SetEditListener(nullptr);
}

void CColorTableTab::SetColors(const RGBQUAD* table, int count) {
    m_grid->SetColors(table, count);
    // A table from the quantizer, or none at all, replaces a loaded one for good.
    if (m_settings) m_settings->Model().ClearFilePalette();
}

void CColorTableTab::EnablePaletteButtons(bool enable) {
    m_loadButton->Enable(enable);
    m_saveButton->Enable(enable);
}

void CColorTableTab::Reset() {
    SetColors(nullptr, 0);
    EnablePaletteButtons(false);
}

// The edit reaches the optimized image at once, without encoding again; while a loaded table is
// in force, the next optimization uses the edited colours too.
void CColorTableTab::ColorEdited() {
    CxImage* optimized = m_imagePane ? m_imagePane->Model().OptimizedImageForEditing() : nullptr;
    if (optimized) {
        AssignPalette(*optimized, m_grid->Colors(), uint32_t(m_grid->Count()));
        CImageView& view = m_imagePane->View();
        view.Refresh();
        view.Update();
    }
    if (m_settings && m_settings->Model().HasFilePalette()) m_settings->Model().SetFilePalette(m_grid->Colors());
}

bool CColorTableTab::LoadPaletteFile(const std::string& path) {
    const PaletteReadResult read = ReadPaletteFile(path);
    if (!read.ok()) {
        m_grid->ClearFromFile();
        if (m_settings) m_settings->Model().ClearFilePalette();
        const char* message = PaletteReadMessage(read.status);
        if (*message) ShowMessage(wxString::FromUTF8(message));
        return false;
    }
    m_grid->SetFileColors(read.colors.data(), read.count);
    if (m_settings) {
        // The count goes into the colour field as typing would put it there (which drops any
        // earlier loaded table); the automatic apply waits, so that the one Apply below, with
        // this table as the palette, is the only one.
        SettingsPane& settings = m_settings->Model();
        const bool autoApply = settings.AutoApply();
        if (autoApply) settings.SetAutoApply(false);
        settings.TypeColors(std::to_string(read.count));
        settings.SetFilePalette(m_grid->Colors());
        m_settings->Apply(true);
        if (autoApply) settings.SetAutoApply(true);
    }
    return true;
}

void CColorTableTab::SavePaletteFile(const std::string& path) {
    // The save reports nothing; a failed write leaves any earlier file as it was.
    WritePaletteFile(path, m_grid->Colors(), m_grid->Count());
}

std::string CColorTableTab::ChoosePath(bool save) {
    if (m_chooser) return m_chooser(save);
    const long style = save ? wxFD_SAVE : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    wxFileDialog dialog(this, wxEmptyString, wxEmptyString, wxEmptyString, FileDialogWildcard(kPaletteFilter),
                        style);
    MatchNamesWithoutCase(dialog, kPaletteFilter);
    if (dialog.ShowModal() != wxID_OK) return std::string();
    const std::string path(dialog.GetPath().utf8_str());
    return save ? WithDefaultExtension(path, kPaletteExtension) : path;
}

void CColorTableTab::ShowMessage(const wxString& text) {
    if (m_shower)
        m_shower(text);
    else
        ShowMessageBox(this, text, kMessageCaption, MessageButtons::Ok, MessageIcon::None);
}

} // namespace qv
