/*
 * Builds and runs the options dialog. A layout table defines its controls, the constructor fills
 * them from the profile, and OK writes them back. Controls are looked up by id, except the browse
 * button, which has no id and is found by its row in the table. OnOk stores the two switches at
 * once. It then lets DecideOptionsOk choose whether the folder key is deleted, written or kept,
 * and whether the dialog closes or shows a message. Messages and folder picking go through the
 * m_showMessage and m_pick function members set in the constructor.
 */
#include "optimizer/options_ui.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/textctrl.h>

#include "ui/accessible_name.h"
#include "ui/message_box.h"
#include "ui/profile.h"

namespace qv {
namespace {

// Row of the browse button in OptionsDialogTable. It has id -1, so it can only be found by
// position, and this value must move with its entry.
constexpr size_t kBrowseRow = 5;

// Caption for message boxes: the running application's name, or the fixed name when no wxApp
// exists.
wxString ApplicationName() {
    return wxTheApp ? wxTheApp->GetAppName() : wxString("QvMain");
}

} // namespace

const std::vector<ControlSpec>& OptionsDialogTable() {
    using K = ControlKind;
    constexpr AnchorFactors fixed{0, 0, 0, 0};
    // Built on the first call and shared by every dialog afterwards. Each row gives kind, id,
    // text, position, size, a style and anchor factors, which are all fixed here.
    static const std::vector<ControlSpec> table = {
        {K::GroupBox, -1, "", 7, 4, 257, 76, 0, fixed},
        {K::CheckBox, COptionsDlg::kShowSplashId, "Splash Screen beim Start anzeigen", 16, 16, 240, 10, 0,
         fixed},
        {K::CheckBox, COptionsDlg::kApplyOnLoadId, "Aktuelle Transformation auf geladene Bilder anwenden", 16,
         32, 240, 10, 0, fixed},
        {K::Static, COptionsDlg::kFolderLabelId, "Standardordner für Bilder: ", 16, 52, 88, 8, 0, fixed},
        {K::Edit, COptionsDlg::kFolderId, "", 104, 50, 126, 13, 0, fixed},
        // The field's browse button: it picks a folder into the field.
        {K::Button, -1, "...", 232, 50, 26, 13, 0, fixed},
        {K::DefaultButton, 1, "OK", 160, 87, 50, 14, 0, fixed},
        {K::Button, 2, "Abbrechen", 214, 87, 50, 14, 0, fixed},
    };
    return table;
}

COptionsDlg::COptionsDlg(wxWindow* parent, CProfile& profile)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("Optionen")), m_profile(profile),
      m_probe(SystemFolderProbe()) {
    // Sized in dialog units, so the dialog follows the size of its font.
    SetClientSize(ConvertDialogToPixels(wxSize(kOptionsDialogWidth, kOptionsDialogHeight)));
    m_controls = CDialogControls::Build(this, OptionsDialogTable());
    m_showSplash = static_cast<wxCheckBox*>(m_controls->Control(kShowSplashId));
    m_applyOnLoad = static_cast<wxCheckBox*>(m_controls->Control(kApplyOnLoadId));
    m_folderEdit = static_cast<wxTextCtrl*>(m_controls->Control(kFolderId));
    // The browse button has no id of its own, so it is fetched by table row.
    m_browse = static_cast<wxButton*>(m_controls->Row(kBrowseRow));
    SetAccessibleName(m_folderEdit, wxString::FromUTF8("Standardordner für Bilder"));
    SetAccessibleName(m_browse, wxString::FromUTF8("Durchsuchen"));

    const OptionsValues values = LoadOptions(m_profile);
    m_showSplash->SetValue(values.showSplash);
    m_applyOnLoad->SetValue(values.applyOnLoad);
    // ChangeValue, unlike SetValue, sends no text event while the field is being filled.
    m_folderEdit->ChangeValue(wxString::FromUTF8(values.defaultImageFolder));

    // OnOk and OnBrowse only call these members. A picker returns an empty string when it is
    // cancelled.
    m_showMessage = [this](const wxString& text) {
        ShowMessageBox(this, text, ApplicationName(), MessageButtons::Ok, MessageIcon::None);
    };
    m_pick = [this](const std::string& start) {
        wxDirDialog picker(this, "Choose Directory Name:", wxString::FromUTF8(start), wxDD_DEFAULT_STYLE);
        return picker.ShowModal() == wxID_OK ? std::string(picker.GetPath().utf8_str()) : std::string();
    };
    // OK is handled here and not by the default handler, so the dialog stays open when the folder
    // is refused.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    m_folderEdit->SetFocus();
}

// The switches are stored before the folder is judged, so they are saved even when the dialog
// stays open.
void COptionsDlg::OnOk() {
    OptionsValues values;
    values.showSplash = m_showSplash->GetValue();
    values.applyOnLoad = m_applyOnLoad->GetValue();
    StoreOptionSwitches(m_profile, values);
    const std::string text(m_folderEdit->GetValue().utf8_str());
    // The typed text is judged with the folder probe taken at construction. The result gives the
    // folder action, whether to close, and any message.
    const OptionsOkResult result = DecideOptionsOk(text, m_probe);
    switch (result.folder) {
    case FolderAction::Delete:
        m_profile.DeleteValue(kOptionsSection, kDefaultImageFolderKey);
        break;
    case FolderAction::Store:
        m_profile.WriteString(kOptionsSection, kDefaultImageFolderKey, text);
        break;
    case FolderAction::Keep:
        break;
    }
    // On refusal the message is shown and the dialog stays open for another try. The folder action
    // above has already been carried out.
    if (!result.closeDialog) {
        m_showMessage(wxString::FromUTF8(result.message));
        return;
    }
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}

void COptionsDlg::OnBrowse() {
    // The picker starts at the field's current text. A cancelled pick returns empty and leaves the
    // field as it was.
    const std::string picked = m_pick(std::string(m_folderEdit->GetValue().utf8_str()));
    if (!picked.empty()) m_folderEdit->ChangeValue(wxString::FromUTF8(picked));
}

// Runs modally on the stack. The result goes unchecked, because OnOk has already written to the
// profile.
void ShowOptionsDialog(wxWindow* parent, CProfile& profile) {
    COptionsDlg dialog(parent, profile);
    dialog.ShowModal();
}

} // namespace qv
