#pragma once

#include <functional>
#include <optional>
#include <string>

#include "wizard/image_list_ui.h"
#include "wizard/output_folder.h"
#include "wizard/wizard_page_ui.h"

class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

namespace qv {

// The wizard's output folder page: beside each source or into one folder, typed or picked, and
// whether existing files are overwritten without a question.
class COutputFolderPage : public CWizardPage {
public:
    static constexpr int kDialogId = 113;
    static constexpr int kSameFolderId = 1043, kChosenFolderId = 1044, kFolderId = 1017, kBrowseId = 1045,
                         kOverwriteId = 1068;

    explicit COutputFolderPage(wxWindow* parent);
    void OnPageActivate() override {}
    bool ValidatePage() override;

    // What the ready page and the run read.
    const OutputFolderChoice& Choice() const { return m_choice; }
    bool UseChosenFolder() const { return m_choice.UseChosenFolder(); }
    // The field's text exactly as typed or picked.
    const std::string& FolderText() const { return m_choice.FolderText(); }
    // Where the run writes: empty for beside each source, else the folder text ending in '/'.
    std::string Folder() const { return m_choice.OutputFolder(); }
    bool Overwrite() const { return m_choice.Overwrite(); }

    void OnSameFolder();
    void OnChosenFolder();
    void OnBrowse();

    // Tests pick a folder in place of the folder picker (nothing: cancelled) and see the balloon.
    void SetFolderPicker(std::function<std::optional<std::string>()> picker) { m_picker = std::move(picker); }
    void SetBalloonShower(BalloonShower shower) { m_balloon = std::move(shower); }

    wxRadioButton* SameFolderButton() const { return m_rbSame; }
    wxRadioButton* ChosenFolderButton() const { return m_rbChosen; }
    wxTextCtrl* FolderField() const;
    wxButton* BrowseButton() const;
    wxCheckBox* OverwriteBox() const { return m_chkOverwrite; }

private:
    std::optional<std::string> PickFolder();
    void Mirror();

    OutputFolderChoice m_choice;
    wxRadioButton* m_rbSame = nullptr;
    wxRadioButton* m_rbChosen = nullptr;
    wxCheckBox* m_chkOverwrite = nullptr;
    std::function<std::optional<std::string>()> m_picker;
    BalloonShower m_balloon;
};

} // namespace qv
