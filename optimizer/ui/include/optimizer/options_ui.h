#pragma once

#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "optimizer/options.h"
#include "ui/dialog_builder.h"

class wxButton;
class wxCheckBox;
class wxTextCtrl;

namespace qv {

class CProfile;

// The options dialog's controls, places in dialog units; its size is 271 x 108.
const std::vector<ControlSpec>& OptionsDialogTable();
constexpr int kOptionsDialogWidth = 271;
constexpr int kOptionsDialogHeight = 108;

// The options dialog ("&Optionen..."): whether the splash picture shows at start, whether opened
// images are optimized at once, and the folder the open dialog starts in. It shows the stored
// values when it is made; OK stores the two switches at once, then the folder only when it is one
// (else it says so and stays open); Cancel stores nothing more.
class COptionsDlg : public wxDialog {
public:
    static constexpr int kShowSplashId = 1046, kApplyOnLoadId = 1049, kFolderId = 1050, kFolderLabelId = 1056;

    COptionsDlg(wxWindow* parent, CProfile& profile);

    wxCheckBox* ShowSplashCheck() const { return m_showSplash; }
    wxCheckBox* ApplyOnLoadCheck() const { return m_applyOnLoad; }
    wxTextCtrl* FolderEdit() const { return m_folderEdit; }
    wxButton* BrowseButton() const { return m_browse; }
    const CDialogControls& Controls() const { return *m_controls; }

    // Test hooks: what the dialog shows instead of a message box, how it looks at folders, and the
    // folder picker behind the browse button (empty answer: nothing picked).
    void SetMessageSink(std::function<void(const wxString& text)> sink) { m_showMessage = std::move(sink); }
    void SetFolderProbe(FolderProbe probe) { m_probe = std::move(probe); }
    void SetFolderPicker(std::function<std::string(const std::string& start)> picker) {
        m_pick = std::move(picker);
    }

    // OK as the button does it.
    void OnOk();

private:
    void OnBrowse();

    CProfile& m_profile;
    std::shared_ptr<CDialogControls> m_controls;
    wxCheckBox* m_showSplash = nullptr;
    wxCheckBox* m_applyOnLoad = nullptr;
    wxTextCtrl* m_folderEdit = nullptr;
    wxButton* m_browse = nullptr;
    FolderProbe m_probe;
    std::function<void(const wxString&)> m_showMessage;
    std::function<std::string(const std::string&)> m_pick;
};

// The menu command: shows the dialog modally over `parent` and destroys it.
void ShowOptionsDialog(wxWindow* parent, CProfile& profile);

} // namespace qv
