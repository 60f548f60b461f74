/*
 * Shows a ColorTable model's colours in a grid and edits, loads and saves them through that model.
 * The grid takes the first row of the page's control table and the two buttons are built from the
 * remaining rows. Each grid edit or finished load is passed to the model, then Mirror repaints the
 * grid and the button states from it. A button press is answered first; the file dialog opens
 * afterwards through CallAfter. An injected chooser or message shower, when set, replaces the
 * dialog or the message box.
 */
#include "optimizer/color_table_ui.h"

#include <wx/button.h>
#include <wx/filedlg.h>

#include <string>

#include "optimizer/color_table.h"
#include "ui/accessible_name.h"
#include "ui/color_table_ctrl.h"
#include "ui/file_dialog.h"
#include "ui/file_filter_model.h"
#include "ui/id_table.h"
#include "ui/message_box.h"

namespace qv {

namespace {

// The palette filter is used twice: FileDialogWildcard turns it into the dialog's wildcard, and
// MatchNamesWithoutCase receives it too.
constexpr const char* kPaletteFilter = "Palette Files (*.pal)|*.pal||";
constexpr const char* kPaletteExtension = "pal";
constexpr const char* kMessageCaption = "QvMain";

} // namespace

// Built once on first call and returned by reference, so every caller shares the same rows; row
// order is tab order, and the constructor treats the first row specially.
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

CColorTableTab::CColorTableTab(wxWindow* parent, ColorTable& model)
    : wxPanel(parent, wxID_ANY), m_model(model) {
    const std::vector<ControlSpec>& table = ColorTableTabTable();
    // The grid takes the first row's place and id; the buttons are built from the rest.
    const ControlSpec& place = table.front();
    m_grid = new CColorTableCtrl(this, ToWindowId(place.id), ConvertDialogToPixels(wxPoint(place.x, place.y)),
                                 ConvertDialogToPixels(wxSize(place.width, place.height)));
    SetAccessibleName(m_grid, wxString::FromUTF8(place.text));
    // The grid's row is skipped here, so only the two button rows are built; the buttons are then
    // looked up by their ids.
    m_controls = CDialogControls::Build(this, std::vector<ControlSpec>(table.begin() + 1, table.end()));
    m_loadButton = m_controls->ControlAs<wxButton>(kLoadId);
    m_saveButton = m_controls->ControlAs<wxButton>(kSaveId);

    // The listener captures this, which is why the destructor clears it.
    m_grid->SetEditListener([this](int index) { ColorEdited(index); });
    // The file dialogs open once the press has been answered: a dialog inside it would keep
    // whoever pressed waiting (an assistive tool waits for its press to be answered).
    m_loadButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CallAfter([this] {
            const std::string path = ChoosePath(false);
            if (!path.empty()) LoadPaletteFile(path);
        });
    });
    m_saveButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CallAfter([this] {
            const std::string path = ChoosePath(true);
            if (!path.empty()) SavePaletteFile(path);
        });
    });
    // Mirror runs before Disable, so the grid and buttons already hold the model's state when the
    // workspace later enables the page.
    Mirror();
    Disable();
}

CColorTableTab::~CColorTableTab() {
    // A wx window's children are destroyed after this body, so the grid's listener is cleared
    // first; otherwise a late edit could call ColorEdited on a destroyed page.
    m_grid->SetEditListener(nullptr);
}

void CColorTableTab::Mirror() {
    // The model says whether its table came from a file; the grid gets the colours through a
    // different setter in each case.
    if (m_model.FromFile())
        m_grid->SetFileColors(m_model.Colors(), m_model.Count());
    else
        m_grid->SetColors(m_model.Colors(), m_model.Count());
    m_loadButton->Enable(m_model.LoadEnabled());
    m_saveButton->Enable(m_model.SaveEnabled());
}

void CColorTableTab::ColorEdited(int index) {
    // The grid already holds the edited colour; only its red, green and blue go to the model, and
    // Mirror then shows whatever the model kept.
    const RGBQUAD& c = m_grid->Colors()[index];
    m_model.SetColor(index, c.rgbRed, c.rgbGreen, c.rgbBlue);
    Mirror();
}

bool CColorTableTab::LoadPaletteFile(const std::string& path) {
    std::string message;
    const bool loaded = m_model.Load(path, message);
    // Mirror runs before any message, so the page already shows the new state while the message is
    // up, even when the load failed.
    Mirror();
    if (!message.empty()) ShowMessage(wxString::FromUTF8(message));
    return loaded;
}

void CColorTableTab::SavePaletteFile(const std::string& path) {
    // The save reports nothing; a failed write leaves any earlier file as it was.
    m_model.Save(path);
}

std::string CColorTableTab::ChoosePath(bool save) {
    // A set chooser replaces the dialog entirely, including the default-extension step below.
    if (m_chooser) return m_chooser(save);
    // Since | binds tighter than ?:, this reads save ? wxFD_SAVE : (wxFD_OPEN |
    // wxFD_FILE_MUST_EXIST); only opening requires the file to exist.
    const long style = save ? wxFD_SAVE : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    const wxString title = wxString::FromUTF8(save ? kSaveDialogTitle : kOpenDialogTitle);
    wxFileDialog dialog(this, title, wxEmptyString, wxEmptyString, FileDialogWildcard(kPaletteFilter), style);
    MatchNamesWithoutCase(dialog, kPaletteFilter);
    // Cancel yields an empty path, which both button handlers treat as nothing to do.
    if (dialog.ShowModal() != wxID_OK) return std::string();
    const std::string path(dialog.GetPath().utf8_str());
    // Only a save path goes through WithDefaultExtension with the palette extension; an opened
    // path is returned as the dialog gave it.
    return save ? WithDefaultExtension(path, kPaletteExtension) : path;
}

void CColorTableTab::ShowMessage(const wxString& text) {
    if (m_shower)
        m_shower(text);
    else
        ShowMessageBox(this, text, kMessageCaption, MessageButtons::Ok, MessageIcon::None);
}

} // namespace qv
