/*
 * Lays out the optimizer's main workspace: an image pane on the left and the settings pane, at the
 * panel's width, on the right, both over one OptimizerDocument member. The document reports
 * changes through a listener to MirrorDocument. When the document's enabled state flips,
 * MirrorDocument switches the whole control tree, then has the settings panel and its two tabs
 * mirror their models. Questions and file choices use message boxes and file dialogs unless a
 * replacement is set in m_dialogs. Zoom commands and their menu states go to the image pane's
 * view.
 */
#include "optimizer/workspace_ui.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>

#include "optimizer/color_table_ui.h"
#include "optimizer/command_ids.h"
#include "optimizer/image_pane_ui.h"
#include "optimizer/image_size_ui.h"
#include "optimizer/settings_pane_ui.h"
#include "optimizer/zoom_commands.h"
#include "ui/file_dialog.h"
#include "ui/file_filter_model.h"
#include "ui/id_table.h"
#include "ui/image_view.h"
#include "ui/message_box.h"

namespace qv {

namespace {

// Id of the tab control in the settings panel's layout table.
constexpr int kSettingsTabsId = 1023;

// Walks every child recursively, but skips top-level windows and what they contain.
void EnableTree(wxWindow* window, bool enable) {
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel()) continue;
        child->Enable(enable);
        EnableTree(child, enable);
    }
}

wxString U(const std::string& text) {
    return wxString::FromUTF8(text);
}

// The name the program's message boxes carry: the program file's base name.
wxString ProgramCaption() {
    return wxTheApp ? wxTheApp->GetAppName() : wxString("QvMain");
}

} // namespace

CWorkspaceWnd::CWorkspaceWnd(wxWindow* parent, wxWindowID id, ProfileStore& profile)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxTAB_TRAVERSAL),
      m_profile(profile) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    m_imagePane = new CImagePaneWnd(this, ToWindowId(cmd::kImagePaneId), m_document.Image());
    m_settingsPane = new CSettingsPaneWnd(this, m_document);
    // The sink and listener are in place before the settings are loaded.
    m_document.SetViewSink(m_imagePane);
    m_document.SetChangeListener([this] { MirrorDocument(); });
    m_document.LoadSettings(m_profile);
    // The controls start switched off.
    EnableControls(false);
    Bind(wxEVT_SIZE, &CWorkspaceWnd::OnSizeEvent, this);
}

CWorkspaceWnd::~CWorkspaceWnd() {
    // The panes show the document, which goes with this window's members: they go first, and
    // nothing the document reports may reach them meanwhile.
    m_document.SetChangeListener(nullptr);
    m_document.SetViewSink(nullptr);
    DestroyChildren();
}

CSettingsDlg& CWorkspaceWnd::SettingsDialog() {
    return m_settingsPane->Dialog();
}

void CWorkspaceWnd::OnSizeEvent(wxSizeEvent& event) {
    // Skip lets the default size handling run as well.
    event.Skip();
    const wxSize client = GetClientSize();
    const int w = m_settingsPane->GetDialogWidth();
    // For example, a client 800 wide and a panel 250 wide give the image pane width 550 and put
    // the settings pane at x 550. A client narrower than the panel gives the image pane width 0.
    m_imagePane->SetSize(0, 0, std::max(0, client.x - w), client.y);
    m_settingsPane->SetSize(client.x - w, 0, w, client.y);
    m_imagePane->Refresh();
    m_settingsPane->Refresh();
}

bool CWorkspaceWnd::GetMinimumSize(wxSize& size) const {
    wxSize pane, dialog;
    if (!m_imagePane || !m_settingsPane || !m_imagePane->GetMinimumSize(pane) ||
        !m_settingsPane->GetDialogSize(dialog))
        return false;
    // Needs both the image pane's minimum and the panel's size. If either is unknown, the method
    // returns false and leaves size untouched.
    const Size2 min = MinimumWorkspaceSize({pane.x, pane.y}, {dialog.x, dialog.y});
    size = wxSize(min.width, min.height);
    return true;
}

bool CWorkspaceWnd::SaveSettings() {
    return m_document.SaveSettings(m_profile);
}

void CWorkspaceWnd::EnableControls(bool enable) {
    m_document.EnableControls(enable);
}

void CWorkspaceWnd::MirrorDocument() {
    CSettingsDlg& dlg = SettingsDialog();
    const bool enable = m_document.ControlsEnabled();
    // The tree is walked only on a flip, because EnableTree also switches controls whose states
    // the models hold.
    if (enable != m_treeEnabled) {
        m_treeEnabled = enable;
        EnableTree(this, enable);
        // The tabs can be switched without an image, although their pages' controls are off.
        if (wxWindow* tabs = dlg.Control(kSettingsTabsId)) tabs->Enable();
        dlg.Enable();
        m_settingsPane->Enable();
    }
    // The controls whose states the models keep show them, whatever the switch did to them.
    dlg.Mirror();
    dlg.ImageSizeTab()->Mirror();
    dlg.ColorTableTab()->Mirror();
}

// ---- the host's steps --------------------------------------------------------------------------

bool CWorkspaceWnd::ViewReady() const {
    // View() is not const, so the pane is cast; only HasImage is called on it.
    return const_cast<CImagePaneWnd*>(m_imagePane)->View().HasImage();
}

SaveAnswer CWorkspaceWnd::AskSaveChanges(const std::string& question) {
    // Each question or file choice goes to the m_dialogs replacement when one is set, and to a
    // real dialog otherwise.
    if (m_dialogs.ask) return m_dialogs.ask(question);
    const int answer = ShowMessageBox(this, U(question), ProgramCaption(), MessageButtons::YesNoCancel,
                                      MessageIcon::Question);
    // Any answer other than Yes or No, such as closing the box, counts as Cancel.
    return answer == wxID_YES ? SaveAnswer::Yes : answer == wxID_NO ? SaveAnswer::No : SaveAnswer::Cancel;
}

bool CWorkspaceWnd::AskReplace(const std::string& question) {
    if (m_dialogs.askReplace) return m_dialogs.askReplace(question);
    return ShowMessageBox(this, U(question), ProgramCaption(), MessageButtons::YesNo,
                          MessageIcon::Question) == wxID_YES;
}

bool CWorkspaceWnd::ChooseFileToOpen(const OpenRequest& request, std::string& path) {
    if (m_dialogs.chooseOpen) return m_dialogs.chooseOpen(request, path);
    wxFileDialog dialog(this, U(kOpenDialogTitle), U(request.initialFolder), wxEmptyString,
                        FileDialogWildcard(request.filter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    MatchNamesWithoutCase(dialog, request.filter);
    // The first filter is preselected.
    dialog.SetFilterIndex(0);
    if (dialog.ShowModal() != wxID_OK) return false;
    path = dialog.GetPath().utf8_string();
    return true;
}

bool CWorkspaceWnd::ChooseFileToSave(const SaveRequest& request, std::string& path) {
    if (m_dialogs.chooseSave) return m_dialogs.chooseSave(request, path);
    // No question of the dialog's own: it would ask about the name as typed, before the extension
    // is added. The workspace asks about the final name.
    wxFileDialog dialog(this, U(kSaveDialogTitle), U(request.folder), U(request.fileName),
                        FileDialogWildcard(request.filter), wxFD_SAVE);
    MatchNamesWithoutCase(dialog, request.filter);
    if (dialog.ShowModal() != wxID_OK) return false;
    path = WithDefaultExtension(dialog.GetPath().utf8_string(), request.extension);
    return true;
}

void CWorkspaceWnd::RepaintNow() {
    // Update repaints the whole top-level window now, instead of waiting for the next paint pass.
    if (wxWindow* top = wxGetTopLevelParent(this)) top->Update();
}

void CWorkspaceWnd::ShowOpenedImage() {
    CImageView& view = m_imagePane->View();
    if (!view.HasImage()) return;
    // An opened picture is shown at zoom level 100.
    view.SetZoomLevel(100, ZOOM_ANCHOR_DEFAULT);
    // The picture just opened has the keyboard: its arrow keys scroll it, and Tab goes on from it.
    view.SetFocus();
}

void CWorkspaceWnd::ShowFailure(const std::string& message) {
    if (m_dialogs.showFailure) return m_dialogs.showFailure(message);
    // An empty message shows no box.
    if (!message.empty())
        ShowMessageBox(this, U(message), ProgramCaption(), MessageButtons::Ok, MessageIcon::Error);
}

// ---- zoom --------------------------------------------------------------------------------------

void CWorkspaceWnd::OnZoomCommand(wxCommandEvent& event) {
    // Without an image, no zoom command does anything.
    if (!ViewReady()) return;
    CImageView& view = m_imagePane->View();
    const int id = FromWindowId(event.GetId());
    if (id == cmd::kZoomFit) {
        view.FitToWindow();
    } else if (id == cmd::kZoomAlwaysFit) {
        view.ToggleAlwaysFit();
        // Switching always-fit on fits at once; switching it off keeps the current zoom.
        if (view.IsAlwaysFit()) view.FitToWindow();
    } else if (const int level = ZoomLevelOf(id)) {
        view.SetZoomLevel(level, ZOOM_ANCHOR_DEFAULT);
    }
}

void CWorkspaceWnd::OnUpdateZoom(wxUpdateUIEvent& event) {
    ZoomViewState state;
    state.ready = ViewReady();
    // Without an image, level and alwaysFit keep ZoomViewState's defaults.
    if (state.ready) {
        state.level = m_imagePane->View().GetZoomLevel();
        state.alwaysFit = m_imagePane->View().IsAlwaysFit();
    }
    const ZoomItemState item = ZoomItemStateOf(FromWindowId(event.GetId()), state);
    event.Enable(item.enabled);
    event.Check(item.checked);
}

} // namespace qv
