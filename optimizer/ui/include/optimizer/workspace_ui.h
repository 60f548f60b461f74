#pragma once

#include <wx/panel.h>

#include <functional>
#include <string>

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
    std::function<bool(const OpenRequest&, std::string& path)> chooseOpen;
    std::function<bool(const SaveRequest&, std::string& path)> chooseSave;
    std::function<void(const std::string& message)> showFailure;
};

// The main frame's client: the image pane on the left, the settings pane at the right edge at its
// dialog's width. It opens, saves and closes the image as the Workspace model decides, switches
// the panes' controls, and serves the zoom commands of the image view.
class CWorkspaceWnd : public wxPanel, private WorkspaceHost, private ImagePaneSink {
public:
    // `profile` holds "Options" and "Settings"; it must outlive the window.
    CWorkspaceWnd(wxWindow* parent, wxWindowID id, ProfileStore& profile);
    ~CWorkspaceWnd() override;

    bool Open() { return m_model.Open(m_profile); }
    bool SaveAs() { return m_model.SaveAs(); }
    bool Close(bool ask) { return m_model.Close(ask); }
    SaveAnswer AskSaveChanges() { return m_model.AskSaveChanges(); }
    // Every control of both panes on or off; the settings containers and their tabs stay usable.
    void EnableControls(bool enable);
    // False while either pane has no window.
    bool GetMinimumSize(wxSize& size) const;
    bool SaveSettings();

    bool IsOpen() const { return m_model.IsOpen(); }
    const std::string& CurrentPath() const { return m_model.CurrentPath(); }
    // Called when an apply marks the optimized copy as modified.
    void SetModifiedListener(std::function<void()> listener) { m_onModified = std::move(listener); }
    void SetDialogs(WorkspaceDialogs dialogs) { m_dialogs = std::move(dialogs); }

    // The zoom commands and their menu states, by window id.
    void OnZoomCommand(wxCommandEvent& event);
    void OnUpdateZoom(wxUpdateUIEvent& event);

    CImagePaneWnd& ImagePaneWindow() { return *m_imagePane; }
    CSettingsPaneWnd& SettingsPaneWindow() { return *m_settingsPane; }
    CSettingsDlg& SettingsDialog();

private:
    // WorkspaceHost
    bool OptimizedCopyModified() const override;
    SaveAnswer AskSaveChanges(const std::string& question) override;
    bool ChooseFileToOpen(const OpenRequest& request, std::string& path) override;
    bool ChooseFileToSave(const SaveRequest& request, std::string& path) override;
    void RepaintNow() override;
    void ClearImage(bool keepTab) override;
    LoadOutcome LoadImage(const std::string& path) override;
    void ShowLoadedImage(bool apply) override;
    std::string AppliedExtension() const override;
    int AppliedFormatType() const override;
    bool SaveOptimized(const std::string& path, int format, std::string& error) override;
    void ShowFailure(const std::string& message) override;
    // ImagePaneSink: what the image pane tells the windows around it.
    void PaletteChanged(const RGBQUAD* table, int count, bool paletteTarget) override;
    void MarkModified() override;
    void ApplySettings(bool markModified) override;

    void OnSizeEvent(wxSizeEvent& event);
    bool ViewReady() const;

    ProfileStore& m_profile;
    Workspace m_model;
    CImagePaneWnd* m_imagePane = nullptr;
    CSettingsPaneWnd* m_settingsPane = nullptr;
    std::function<void()> m_onModified;
    WorkspaceDialogs m_dialogs;
};

} // namespace qv
