/*
 * Builds the wizard page that decides where encoded images go: beside the original, or in a folder
 * the user types or picks, plus whether existing files are overwritten silently. Each control
 * reports its change to m_choice, which holds the page's state. Mirror then copies m_choice back
 * into every control, so the controls follow the choice and never the other way round. Browse asks
 * PickFolder for a folder and hands it to m_choice. ValidatePage lets Next pass only when m_choice
 * judges the folder usable, and otherwise points an error balloon at the folder field.
 */
#include "wizard/output_folder_ui.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/filefn.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/accessible_name.h"
#include "ui/id_table.h"
#include "wizard/wizard_texts_ui.h"

namespace qv {

namespace {

using K = ControlKind;
constexpr AnchorFactors kFixed{0, 0, 0, 0};
// Id of the explanatory text; the page uses it only to wrap the text and to anchor the tab order
// of the radio buttons.
constexpr int kIntroId = 1040;

// Fields per row: kind, id, text, then x, y, width and height in dialog units, style and anchor
// factors.
const std::vector<ControlSpec>& OutputFolderPageTable() {
    using P = COutputFolderPage;
    static const std::vector<ControlSpec> table = {
        {K::Static, kIntroId,
         "Kodierte Bilder werden als neue Datei mit gleichen Namen aber neuer Dateierweiterung gespeichert. "
         "Um die Originale zu schützen werden kodierte Bilder im gleichen Format übersprungen. Wählen Sie "
         "einen anderen Ordner um diese Dateien zu speichern.",
         7, 7, 314, 27, wxST_NO_AUTORESIZE, kFixed},
        {K::Edit, P::kFolderId, "", 20, 78, 244, 14, wxHSCROLL, {0, 0, 1, 0}},
        {K::Button, P::kBrowseId, "&Durchsuchen...", 269, 78, 55, 14, 0, {1, 0, 1, 0}},
        {K::CheckBox, P::kOverwriteId, "&Bestehende Dateien ohne Warnung überschreiben", 7, 113, 177, 10, 0,
         kFixed},
    };
    return table;
}

constexpr unsigned kBalloonTimeoutMs = 20000;

} // namespace

COutputFolderPage::COutputFolderPage(wxWindow* parent)
    : CWizardPage(parent, kDialogId, OutputFolderPageTable()) {
    auto* intro = static_cast<wxStaticText*>(Control(kIntroId));
    // The intro has wxST_NO_AUTORESIZE, so its width stays the table's 314 dialog units, and the
    // text is broken to fit that width.
    intro->Wrap(intro->GetSize().x);
    // The dialog builder knows no radio buttons: these two are placed here, in dialog units.
    m_rbSame = new wxRadioButton(
        this, ToWindowId(kSameFolderId),
        wxString::FromUTF8("Kodierte Bilder im selben Ordner wie das Original &speichern"),
        ConvertDialogToPixels(wxPoint(8, 43)), ConvertDialogToPixels(wxSize(233, 10)), wxRB_GROUP);
    // Created without wxRB_GROUP, so it joins the group that m_rbSame starts and the two exclude
    // each other.
    m_rbChosen =
        new wxRadioButton(this, ToWindowId(kChosenFolderId),
                          wxString::FromUTF8("&Kodierte Bilder im folgendem Ordner speichern:"),
                          ConvertDialogToPixels(wxPoint(7, 62)), ConvertDialogToPixels(wxSize(179, 10)));
    // The radio buttons are made after the table's controls and would otherwise be reached last by
    // Tab; this puts them between the intro and the folder field, in the order they appear on
    // screen.
    m_rbSame->MoveAfterInTabOrder(intro);
    m_rbChosen->MoveAfterInTabOrder(m_rbSame);
    m_chkOverwrite = static_cast<wxCheckBox*>(Control(kOverwriteId));
    SetAccessibleName(FolderField(), wxString::FromUTF8("Zielordner"));

    m_rbSame->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnSameFolder(); });
    m_rbChosen->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnChosenFolder(); });
    BrowseButton()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    // Every edit goes to m_choice without a Mirror call; Mirror's ChangeValue sends no wxEVT_TEXT,
    // so this handler is never triggered by the page itself.
    FolderField()->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        m_choice.SetFolderText(std::string(FolderField()->GetValue().utf8_str()));
    });
    m_chkOverwrite->Bind(wxEVT_CHECKBOX,
                         [this](wxCommandEvent&) { m_choice.SetOverwrite(m_chkOverwrite->IsChecked()); });
    // Shows m_choice's starting state before the user touches anything.
    Mirror();
}

wxTextCtrl* COutputFolderPage::FolderField() const {
    return static_cast<wxTextCtrl*>(Control(kFolderId));
}

wxButton* COutputFolderPage::BrowseButton() const {
    return static_cast<wxButton*>(Control(kBrowseId));
}

void COutputFolderPage::Mirror() {
    const bool chosen = m_choice.UseChosenFolder();
    // m_rbSame must be on exactly when the chosen folder is not used, so it is wrong when its
    // value equals `chosen`.
    if (m_rbSame->GetValue() == chosen) m_rbSame->SetValue(!chosen);
    if (m_rbChosen->GetValue() != chosen) m_rbChosen->SetValue(chosen);
    FolderField()->Enable(chosen);
    BrowseButton()->Enable(chosen);
    const wxString text = wxString::FromUTF8(m_choice.FolderText());
    // Written only on a difference, so a field the user is typing in keeps its caret.
    if (FolderField()->GetValue() != text) FolderField()->ChangeValue(text);
    if (m_chkOverwrite->IsChecked() != m_choice.Overwrite()) m_chkOverwrite->SetValue(m_choice.Overwrite());
}

void COutputFolderPage::OnSameFolder() {
    m_choice.ChooseSameFolder();
    Mirror();
}

void COutputFolderPage::OnChosenFolder() {
    // ChooseFolder tells whether the picker should open now; Mirror runs first so the field and
    // button are already enabled while it is open.
    const bool browse = m_choice.ChooseFolder();
    Mirror();
    if (browse) OnBrowse();
}

std::optional<std::string> COutputFolderPage::PickFolder() {
    // When m_picker is set, it answers instead and no dialog is shown.
    if (m_picker) return m_picker();
    // The picker opens at the process's current folder, not at the field's.
    wxDirDialog dialog(this, "Select Directory:", wxGetCwd(), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    // Cancel yields no folder, and OnBrowse then leaves m_choice and the controls unchanged.
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return std::string(dialog.GetPath().utf8_str());
}

void COutputFolderPage::OnBrowse() {
    const std::optional<std::string> folder = PickFolder();
    if (!folder) return;
    m_choice.Picked(*folder);
    Mirror();
}

bool COutputFolderPage::ValidatePage() {
    if (m_choice.Check() == FolderCheck::Usable) return true;
    const wxSize size = FolderField()->GetClientSize();
    // The balloon shows texts 29 and 30 of WizardStrings and points at the field's centre: for a
    // client area of 200 × 24 pixels, at (100, 12). It stays up to 20 seconds.
    ShowErrorBalloon({WizardStrings().Get(29), WizardStrings().Get(30), wxPoint(size.x / 2, size.y / 2),
                      kBalloonMouseCloseBits, FolderField(), kBalloonTimeoutMs},
                     m_balloon);
    return false;
}

} // namespace qv
