#pragma once

#include <wx/frame.h>

#include <functional>
#include <string>
#include <vector>

#include "optimizer/image_pane.h"
#include "optimizer/window_placement.h"

class wxUpdateUIEvent;

namespace qv {

class CProfile;
class CWorkspaceWnd;

// What the frame starts outside itself. Tests put recorders in; an empty member starts the real
// thing (the browser, a process).
struct FrameLaunchers {
    std::function<bool(const std::string& target)> openInBrowser;
    std::function<bool(const std::vector<std::string>& argv)> startProgram;
};

// The optimizer's main window: menu bar, toolbar, status bar and the workspace as its client. It
// owns the commands, the title with its modified marker, the window placement in the profile and
// the order in which state is stored when the window closes. It hears the image pane's modified
// marker straight from the pane's window.
class CQvMainFrame : public wxFrame, private ImagePaneSink {
public:
    // `profile` must outlive the frame.
    explicit CQvMainFrame(CProfile& profile);
    ~CQvMainFrame() override;

    // Adds (true) or removes (false) the title's marker of an unsaved optimized copy.
    void SetModifiedMarker(bool modified);
    // Applies the stored placement (or the default size, centred) and shows the frame, maximized
    // when it was stored so.
    void RestoreWindowPlacement();
    // The placement as it would be stored now.
    WindowPlacement CurrentPlacement() const;

    CWorkspaceWnd& Workspace() { return *m_workspace; }
    void SetLaunchers(FrameLaunchers launchers) { m_launchers = std::move(launchers); }

protected:
    // The status bar a reader reads.
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

private:
    void BuildMenuBar();
    void BuildToolBar();
    void BindCommands();
    void UpdateMinimumSize();
    void TrackNormalRect();
    void ClosedImage();
    // ImagePaneSink: an apply marked the optimized copy as modified.
    void MarkModified() override;

    void OnFileOpen(wxCommandEvent& event);
    void OnFileClose(wxCommandEvent& event);
    void OnFileSaveAs(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnToggleBar(wxCommandEvent& event);
    void OnUpdateBar(wxUpdateUIEvent& event);
    void OnUpdateFileCommand(wxUpdateUIEvent& event);
    void OnBatchWizard(wxCommandEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnHelpTopics(wxCommandEvent& event);
    void OnHomepage(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);

    bool OpenInBrowser(const std::string& target);

    CProfile& m_profile;
    CWorkspaceWnd* m_workspace = nullptr;
    FrameLaunchers m_launchers;
    wxRect m_normalRect; // the restored window's place, kept while it is neither maximized nor minimized
};

} // namespace qv
