/*
 * Builds the optimizer's main window: the workspace as the client, the German menus, the toolbar
 * and a CStatusBar, with commands bound to the frame's handlers or to the workspace's zoom
 * handlers. Commands that may open a modal dialog run later through CallAfter; the browser and
 * process commands run at once. Size and move events keep m_normalRect at the restored window's
 * rectangle, so the placement stored at close is right even while maximized. Closing asks the
 * workspace first and may be vetoed; then the bar states, the placement and the workspace's
 * settings are written in that order before the frame is destroyed.
 */
#include "optimizer/main_frame_ui.h"

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textentry.h>
#include <wx/toolbar.h>

#include <algorithm>

#include "optimizer/about_facts_ui.h"
#include "optimizer/command_ids.h"
#include "optimizer/frame_title.h"
#include "optimizer/image_pane_ui.h"
#include "optimizer/optimizer_texts.h"
#include "optimizer/optimizer_texts_ui.h"
#include "optimizer/options_ui.h"
#include "optimizer/program_places.h"
#include "optimizer/workspace.h"
#include "optimizer/workspace_ui.h"
#include "optimizer/zoom_commands.h"
#include "system/browser.h"
#include "system/process_start.h"
#include "toolbar_art.h"
#include "ui/display_fit.h"
#include "ui/id_table.h"
#include "ui/profile.h"
#include "ui/status_bar.h"

namespace qv {

namespace {

// Profile section and key of the encoded window placement; the bars' visibility is stored under
// its own section.
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kPlacementKey = "Window Position";
constexpr const char* kBarStateSection = "Control Bar State";
// The size given to the frame when it is made, and the one used when no placement is stored, grown
// to the minimum size.
const wxSize kDefaultSize(800, 600);

// The menu texts are UTF-8 literals with escaped umlauts; they must be converted as UTF-8.
wxString U(const char* text) {
    return wxString::FromUTF8(text);
}

// Command ids reach wx as window ids through ToWindowId, and handlers map them back with
// FromWindowId; every Append and Bind must use this so the ids match.
int W(int id) {
    return ToWindowId(id);
}

} // namespace

// The workspace is made first: the outer sink, BindCommands and UpdateMinimumSize all use
// m_workspace.
CQvMainFrame::CQvMainFrame(CProfile& profile)
    : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(ProductTitle()), wxDefaultPosition, kDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN),
      m_profile(profile) {
    m_workspace = new CWorkspaceWnd(this, W(cmd::kWorkspaceId), profile);
    // The image pane reports the modified marker to the frame from here on; the destructor removes
    // it again.
    m_workspace->ImagePaneWindow().SetOuterSink(this);
    BuildMenuBar();
    BuildToolBar();
    // CreateStatusBar calls the OnCreateStatusBar override below; the id is the menu command's, as
    // the toolbar's is.
    CreateStatusBar(1, wxSTB_DEFAULT_STYLE, W(cmd::kViewStatusBar));
    BindCommands();
    UpdateMinimumSize();
    // Seeds the stored rectangle: TrackNormalRect records nothing until the frame is shown.
    m_normalRect = GetRect();
}

CQvMainFrame::~CQvMainFrame() {
    // The pane's window is destroyed later, with the frame's children, so it must not reach this
    // frame after its destructor body.
    m_workspace->ImagePaneWindow().SetOuterSink(nullptr);
}

void CQvMainFrame::BuildMenuBar() {
    auto* file = new wxMenu;
    file->Append(W(cmd::kFileOpen), U("&\u00D6ffnen...\tAlt+O"));
    file->Append(W(cmd::kFileClose), U("&Schlie\u00DFen"));
    file->AppendSeparator();
    file->Append(W(cmd::kFileSaveAs), U("Speichern unter...\tCtrl+A"));
    file->AppendSeparator();
    file->Append(W(cmd::kAppExit), U("Beenden\tAlt+F4"));

    auto* zoom = new wxMenu;
    // Only the first kZoomPopupItems entries go into the submenu, as check items.
    for (int i = 0; i < kZoomPopupItems; ++i)
        zoom->AppendCheckItem(W(ZoomItems()[size_t(i)].id), U(ZoomItems()[size_t(i)].text));
    auto* view = new wxMenu;
    view->AppendSubMenu(zoom, U("&Zoomfaktor"));
    view->Append(W(cmd::kZoomFit), U("Auf &Fenstergr\u00F6\u00DFe anpassen"));
    view->AppendCheckItem(W(cmd::kZoomActualPixels), U("&Tats\u00E4chliche Pixel"));
    view->AppendSeparator();
    view->AppendCheckItem(W(cmd::kZoomAlwaysFit), U("Immer auf Fenstergr\u00F6\u00DFe"));
    view->AppendSeparator();
    view->AppendCheckItem(W(cmd::kViewToolBar), U("&Werkzeugleiste"));
    view->AppendCheckItem(W(cmd::kViewStatusBar), U("&Statusleiste"));

    auto* tools = new wxMenu;
    tools->Append(W(cmd::kSoftwareUpdate), U("Software &Update"));
    tools->AppendSeparator();
    // The prompt holds two parts split at the first newline: the part before it is the menu's and
    // toolbar's long help, the part after it the tool's short help.
    const wxString wizardPrompt = OptimizerStrings().Get(kStringWizardPrompt);
    tools->Append(W(cmd::kBatchWizard), U("Batch &Wizard"), wizardPrompt.BeforeFirst('\n'));
    tools->AppendSeparator();
    tools->Append(W(cmd::kOptions), U("&Optionen..."));

    auto* internet = new wxMenu;
    internet->Append(W(cmd::kHomepage), U("&Homepage"));
    auto* help = new wxMenu;
    help->Append(W(cmd::kHelpTopics), U("&Hilfethemen\tF1"));
    help->AppendSeparator();
    help->AppendSubMenu(internet, U("&Internet"));
    help->AppendSeparator();
    help->Append(W(cmd::kAbout), U("&\u00DCber Quorvane"));

    auto* bar = new wxMenuBar;
    bar->Append(file, U("&Datei"));
    bar->Append(view, U("&Ansicht"));
    bar->Append(tools, U("&Werkzeuge"));
    bar->Append(help, U("&Hilfe"));
    SetMenuBar(bar);
    // The fit and actual-pixels items start disabled; the workspace's update-UI handler decides
    // their state afterwards.
    for (int id : {cmd::kZoomFit, cmd::kZoomActualPixels, cmd::kZoomAlwaysFit})
        bar->Enable(W(id), false);
    // Both bars exist and show at start; OnUpdateBar keeps the checks in line after this.
    bar->Check(W(cmd::kViewToolBar), true);
    bar->Check(W(cmd::kViewStatusBar), true);
}

void CQvMainFrame::BuildToolBar() {
    // The toolbar carries the View menu's toolbar id, which OnToggleBar and OnUpdateBar read to
    // pick the bar.
    wxToolBar* bar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_HORZ_TEXT, W(cmd::kViewToolBar));
    bar->SetToolBitmapSize(wxSize(24, 24));
    const wxString wizardPrompt = OptimizerStrings().Get(kStringWizardPrompt);
    bar->AddTool(W(cmd::kFileOpen), OptimizerStrings().Get(kStringOpenTool),
                 ToolbarImage(wxART_FILE_OPEN, wxColour(230, 190, 60)));
    bar->AddTool(W(cmd::kFileSaveAs), OptimizerStrings().Get(kStringSaveTool),
                 ToolbarImage(wxART_FILE_SAVE_AS, wxColour(70, 120, 200)));
    bar->AddSeparator();
    bar->AddTool(W(cmd::kBatchWizard), OptimizerStrings().Get(kStringWizardTool),
                 ToolbarImage(wxART_EXECUTABLE_FILE, wxColour(90, 170, 90)), wizardPrompt.AfterFirst('\n'),
                 wxITEM_NORMAL);
    bar->SetToolLongHelp(W(cmd::kBatchWizard), wizardPrompt.BeforeFirst('\n'));
    bar->AddSeparator();
    bar->AddTool(W(cmd::kHelpTopics), OptimizerStrings().Get(kStringHelpTool),
                 ToolbarImage(wxART_HELP, wxColour(200, 80, 80)));
    bar->Realize();
}

void CQvMainFrame::BindCommands() {
    // Commands that may show a modal dialog run once the menu or button that started them has
    // finished its own work: a dialog opened inside that work would block whoever pressed it (an
    // assistive tool waits for its press to be answered).
    const auto later = [this](void (CQvMainFrame::*handler)(wxCommandEvent&)) {
        return [this, handler](wxCommandEvent& event) {
            CallAfter([this, handler, event] {
                // The captured event is const inside the lambda, while the handlers take a
                // non-const reference.
                wxCommandEvent copy(event);
                (this->*handler)(copy);
            });
        };
    };
    Bind(wxEVT_MENU, later(&CQvMainFrame::OnFileOpen), W(cmd::kFileOpen));
    Bind(wxEVT_MENU, later(&CQvMainFrame::OnFileClose), W(cmd::kFileClose));
    Bind(wxEVT_MENU, later(&CQvMainFrame::OnFileSaveAs), W(cmd::kFileSaveAs));
    Bind(wxEVT_MENU, later(&CQvMainFrame::OnExit), W(cmd::kAppExit));
    Bind(wxEVT_MENU, later(&CQvMainFrame::OnAbout), W(cmd::kAbout));
    // The wizard, help and homepage commands start a program or the browser and open no dialog, so
    // they run at once.
    Bind(wxEVT_MENU, &CQvMainFrame::OnBatchWizard, this, W(cmd::kBatchWizard));
    Bind(wxEVT_MENU, later(&CQvMainFrame::OnOptions), W(cmd::kOptions));
    Bind(wxEVT_MENU, &CQvMainFrame::OnHelpTopics, this, W(cmd::kHelpTopics));
    Bind(wxEVT_MENU, &CQvMainFrame::OnHomepage, this, W(cmd::kHomepage));
    // The update command opens the homepage as well.
    Bind(wxEVT_MENU, &CQvMainFrame::OnHomepage, this, W(cmd::kSoftwareUpdate));
    for (int id : {cmd::kViewToolBar, cmd::kViewStatusBar}) {
        Bind(wxEVT_MENU, &CQvMainFrame::OnToggleBar, this, W(id));
        Bind(wxEVT_UPDATE_UI, &CQvMainFrame::OnUpdateBar, this, W(id));
    }
    for (int id : {cmd::kFileClose, cmd::kFileSaveAs})
        Bind(wxEVT_UPDATE_UI, &CQvMainFrame::OnUpdateFileCommand, this, W(id));
    // The zoom commands are the workspace's: it knows the view.
    std::vector<int> zoomIds{cmd::kZoomFit, cmd::kZoomAlwaysFit};
    for (const ZoomItem& item : ZoomItems())
        zoomIds.push_back(item.id);
    for (int id : zoomIds) {
        // Bound on the frame, but the handler runs on the workspace object.
        Bind(wxEVT_MENU, &CWorkspaceWnd::OnZoomCommand, m_workspace, W(id));
        Bind(wxEVT_UPDATE_UI, &CWorkspaceWnd::OnUpdateZoom, m_workspace, W(id));
    }
    Bind(wxEVT_CLOSE_WINDOW, &CQvMainFrame::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CQvMainFrame::OnCharHook, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // The window manager's frame is known once the window is shown: the minimum and the
        // place on the screen follow it.
        UpdateMinimumSize();
        // Only once shown, since the window manager's frame is known only then.
        if (IsShown()) KeepWithinDisplay(*this);
        TrackNormalRect();
    });
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        event.Skip();
        TrackNormalRect();
    });
    // Focus given to the frame goes on to the workspace.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_workspace->SetFocus(); });
}

// The name argument is not used; the bar gets the requested number of fields.
wxStatusBar* CQvMainFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString&) {
    auto* bar = new CStatusBar(this, id, style);
    bar->SetFieldsCount(number);
    return bar;
}

void CQvMainFrame::UpdateMinimumSize() {
    // False from the workspace while a pane has no window; the minimum is then left as it was.
    wxSize size;
    // The workspace's minimum is a client size: the frame adds its bars and borders to it, as far
    // as the screen holds it (a pane too tall for it scrolls).
    if (m_workspace->GetMinimumSize(size)) SetMinClientSizeWithinDisplay(*this, size);
}

void CQvMainFrame::TrackNormalRect() {
    // A maximized, minimized or full-screen rectangle must not replace the restored one that
    // CurrentPlacement stores.
    if (IsShown() && !IsMaximized() && !IsIconized() && !IsFullScreen()) m_normalRect = GetRect();
}

// ---- title ---------------------------------------------------------------------------------------

void CQvMainFrame::SetModifiedMarker(bool modified) {
    // The marker is added to or removed from the title as it stands, so the file name in it is
    // kept.
    SetTitle(wxString::FromUTF8(WithModifiedMarker(GetTitle().utf8_string(), modified)));
}

void CQvMainFrame::MarkModified() {
    SetModifiedMarker(true);
}

// Back to the bare product title, and every control of both panes off.
void CQvMainFrame::ClosedImage() {
    SetTitle(wxString::FromUTF8(ProductTitle()));
    m_workspace->EnableControls(false);
}

// ---- commands ------------------------------------------------------------------------------------

void CQvMainFrame::OnFileOpen(wxCommandEvent&) {
    // A successful open replaces the whole title, dropping any modified marker; a failed open with
    // an image still open leaves the title alone.
    if (m_workspace->Open())
        SetTitle(wxString::FromUTF8(TitleForFile(m_workspace->CurrentPath())));
    else if (!m_workspace->IsOpen())
        // The previous image was closed before a load that failed.
        ClosedImage();
}

void CQvMainFrame::OnFileClose(wxCommandEvent&) {
    // Close(true) may ask the user; false keeps the image and the title.
    if (m_workspace->Close(true)) ClosedImage();
}

void CQvMainFrame::OnFileSaveAs(wxCommandEvent&) {
    // The marker goes only after a save that succeeded.
    if (m_workspace->SaveAs()) SetModifiedMarker(false);
}

void CQvMainFrame::OnExit(wxCommandEvent&) {
    // Goes through OnClose, so the save question and the stored state are the same as for the
    // window's close button.
    Close();
}

void CQvMainFrame::OnUpdateFileCommand(wxUpdateUIEvent& event) {
    // Close and Save As follow IsFrameCommandEnabled with whether an image is open.
    event.Enable(IsFrameCommandEnabled(FromWindowId(event.GetId()), m_workspace->IsOpen()));
}

void CQvMainFrame::OnToggleBar(wxCommandEvent& event) {
    wxWindow* bar = FromWindowId(event.GetId()) == cmd::kViewToolBar ? static_cast<wxWindow*>(GetToolBar())
                                                                     : GetStatusBar();
    if (!bar) return;
    bar->Show(!bar->IsShown());
    // The size event lays the client out again in the space the bar leaves or takes.
    SendSizeEvent();
}

void CQvMainFrame::OnUpdateBar(wxUpdateUIEvent& event) {
    wxWindow* bar = FromWindowId(event.GetId()) == cmd::kViewToolBar ? static_cast<wxWindow*>(GetToolBar())
                                                                     : GetStatusBar();
    event.Check(bar && bar->IsShown());
}

bool CQvMainFrame::OpenInBrowser(const std::string& target) {
    // The test launcher when one is set, else the system browser.
    return m_launchers.openInBrowser ? m_launchers.openInBrowser(target) : qv::OpenInBrowser(target);
}

void CQvMainFrame::OnBatchWizard(wxCommandEvent&) {
    // Neither waited for nor checked: a missing wizard shows nothing.
    const std::vector<std::string> argv{BatchWizardProgram(ProgramFolder())};
    if (m_launchers.startProgram)
        m_launchers.startProgram(argv);
    else
        StartDetachedProgram(argv);
}

void CQvMainFrame::OnOptions(wxCommandEvent&) {
    ShowOptionsDialog(this, m_profile);
}

void CQvMainFrame::OnHelpTopics(wxCommandEvent&) {
    // A missing help page shows nothing, as a browser that cannot be started does.
    const std::string page = FindHelpPage(ProgramFolder());
    if (!page.empty()) OpenInBrowser(page);
}

void CQvMainFrame::OnHomepage(wxCommandEvent&) {
    OpenInBrowser(kHomePageAddress);
}

void CQvMainFrame::OnAbout(wxCommandEvent&) {
    // Links on the about sheet go through the same launcher as the menu's.
    ShowAboutSheet(this, [this](const std::string& address) { return OpenInBrowser(address); });
}

void CQvMainFrame::OnCharHook(wxKeyEvent& event) {
    // The keys the menu shows beside Open, Save as and Help topics do not run those commands; a
    // text field keeps Ctrl+A for selecting its text.
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    // Only these exact modifier sets count: Ctrl+Alt+O, for example, is passed on.
    const bool open = modifiers == wxMOD_ALT && (key == 'O' || key == 'o');
    const bool saveAs = modifiers == wxMOD_CONTROL && (key == 'A' || key == 'a');
    const bool help = modifiers == wxMOD_NONE && key == WXK_F1;
    // Keys other than the three go on as usual; the three are consumed by not calling Skip.
    if (!open && !saveAs && !help) return event.Skip();
    // Ctrl+A is passed on only while a text field has the focus.
    if (saveAs && dynamic_cast<wxTextEntry*>(FindFocus())) event.Skip();
}

// ---- placement and the close order -------------------------------------------------------------

WindowPlacement CQvMainFrame::CurrentPlacement() const {
    WindowPlacement placement;
    placement.showCommand = IsMaximized() ? kShowMaximized : kShowNormal;
    // While maximized or minimized, GetRect is not the restored place, so the tracked rectangle is
    // stored.
    const wxRect rect = IsMaximized() || IsIconized() ? m_normalRect : GetRect();
    // Stored as edges: the rectangle (10, 20, 800 x 600) becomes left 10, top 20, right 810,
    // bottom 620.
    placement.normal = {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    return placement;
}

void CQvMainFrame::RestoreWindowPlacement() {
    std::vector<uint8_t> bytes;
    std::optional<WindowPlacement> stored;
    // Missing or undecodable bytes leave no placement, and the default size is used.
    if (m_profile.GetBinary(kSettingsSection, kPlacementKey, bytes)) stored = DecodePlacement(bytes);
    if (!stored) {
        // The default grows to the minimum: a minimum of 900 x 500 gives 900 x 600.
        SetSize(wxSize(std::max(kDefaultSize.x, GetMinSize().x), std::max(kDefaultSize.y, GetMinSize().y)));
        Centre();
        Show();
        return;
    }
    std::vector<PlacementRect> screens;
    // Each display's whole area; OnSomeScreen moves the stored rectangle onto one of them.
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxRect area = wxDisplay(i).GetGeometry();
        screens.push_back({area.x, area.y, area.x + area.width, area.y + area.height});
    }
    const PlacementRect rect = OnSomeScreen(stored->normal, screens);
    SetSize(rect.left, rect.top, rect.Width(), rect.Height());
    // Recorded before Maximize, so the restored rectangle survives the maximized state.
    m_normalRect = GetRect();
    if (stored->Maximized()) Maximize();
    Show();
}

void CQvMainFrame::OnClose(wxCloseEvent& event) {
    // A close that cannot be vetoed goes on storing and destroying even when the workspace did not
    // close.
    if (!m_workspace->Close(true) && event.CanVeto()) {
        event.Veto();
        return;
    }
    // Each bar is stored as 1 when it exists and shows, else 0.
    m_profile.WriteInt(kBarStateSection, "ToolBar", GetToolBar() && GetToolBar()->IsShown() ? 1 : 0);
    m_profile.WriteInt(kBarStateSection, "StatusBar", GetStatusBar() && GetStatusBar()->IsShown() ? 1 : 0);
    m_profile.WriteBinary(kSettingsSection, kPlacementKey, EncodePlacement(CurrentPlacement()));
    // The workspace's settings are stored last, before the frame is destroyed.
    m_workspace->SaveSettings();
    Destroy();
}

} // namespace qv
