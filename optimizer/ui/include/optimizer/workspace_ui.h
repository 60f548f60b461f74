#pragma once

#include <wx/panel.h>

#include <functional>
#include <string>

#include "optimizer/document.h"
#include "optimizer/image_pane.h"
#include "optimizer/workspace.h"

class wxUpdateUIEvent;

namespace qv {

class CImagePaneWnd;
class CSettingsDlg;
class CSettingsPaneWnd;
class ProfileStore;

// The dialogs the workspace shows. Tests put their own answers in; a member left empty shows the
// real dialog.
struct WorkspaceDialogs {
    std::function<SaveAnswer(const std::string& question)> ask;
    std::function<bool(const std::string& question)> askReplace;
    std::function<bool(const OpenRequest&, std::string& path)> chooseOpen;
    std::function<bool(const SaveRequest&, std::string& path)> chooseSave;
    std::function<void(const std::string& message)> showFailure;
};

// The main frame's client: the image pane on the left, the settings pane at the right edge at its
// dialog's width, both showing the one document. It opens, saves and closes the image as the
// Workspace model decides, asking the user what it must, switches the panes' controls as the
// document does, and serves the zoom commands of the image view.
class CWorkspaceWnd : public wxPanel, private WorkspaceHost {
public:
    // `profile` holds "Options" and "Settings"; it must outlive the window.
    CWorkspaceWnd(wxWindow* parent, wxWindowID id, ProfileStore& profile);
    ~CWorkspaceWnd() override;

    bool Open() { return m_workspace.Open(m_profile); }
    bool SaveAs() { return m_workspace.SaveAs(); }
    bool Close(bool ask) { return m_workspace.Close(ask); }
    SaveAnswer AskSaveChanges() { return m_workspace.AskSaveChanges(); }
    // Every control of both panes on or off; the settings containers and their tabs stay usable.
    void EnableControls(bool enable);
    // False while either pane has no window.
    bool GetMinimumSize(wxSize& size) const;
    bool SaveSettings();

    bool IsOpen() const { return m_workspace.IsOpen(); }
    const std::string& CurrentPath() const { return m_workspace.CurrentPath(); }
    void SetDialogs(WorkspaceDialogs dialogs) { m_dialogs = std::move(dialogs); }

    // The zoom commands and their menu states, by window id.
    void OnZoomCommand(wxCommandEvent& event);
    void OnUpdateZoom(wxUpdateUIEvent& event);

    CImagePaneWnd& ImagePaneWindow() { return *m_imagePane; }
    CSettingsPaneWnd& SettingsPaneWindow() { return *m_settingsPane; }
    CSettingsDlg& SettingsDialog();
    OptimizerDocument& Document() { return m_document; }

private:
    // WorkspaceHost
    SaveAnswer AskSaveChanges(const std::string& question) override;
    bool AskReplace(const std::string& question) override;
    bool ChooseFileToOpen(const OpenRequest& request, std::string& path) override;
    bool ChooseFileToSave(const SaveRequest& request, std::string& path) override;
    void RepaintNow() override;
    void ShowOpenedImage() override;
    void ShowFailure(const std::string& message) override;

    // The document's switch of the controls and its tabs' models shown again.
    void MirrorDocument();
    void OnSizeEvent(wxSizeEvent& event);
    bool ViewReady() const;

    ProfileStore& m_profile;
    OptimizerDocument m_document;
    Workspace m_workspace{m_document, *this};
    bool m_treeEnabled = true;
    CImagePaneWnd* m_imagePane = nullptr;
    CSettingsPaneWnd* m_settingsPane = nullptr;
    WorkspaceDialogs m_dialogs;
};

} // namespace qv
