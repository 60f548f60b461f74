#include "qvmain_app.h"

#include <wx/gdicmn.h>
#include <wx/toplevel.h>

#include "optimizer/display_modes_ui.h"
#include "optimizer/main_frame_ui.h"
#include "optimizer/options.h"
#include "optimizer/splash_picture_ui.h"
#include "ui/first_show.h"
#include "ui/message_box.h"
#include "ui/profile.h"
#include "ui/single_instance.h"
#include "ui/window_stack.h"

namespace qv {

namespace {
constexpr const char* kInstanceName = "Velbrook Quorvane 3";
}

CQvMainApp::CQvMainApp() = default;
CQvMainApp::~CQvMainApp() = default;

bool CQvMainApp::StartUp() {
    m_instanceManager = std::make_unique<CSingleInstance>(kInstanceName);
    if (m_instanceManager->AnotherRunsAndWasAsked()) {
        SetExitStatus(0);
        return false;
    }
    // A second start during the display-mode dialog or the splash brings those to the front.
    m_instanceManager->Listen();
    OpenProfile(CProfile::DefaultPath());

    // A display of 256 colours or fewer offers a deeper mode; Cancel, or a change that cannot be
    // had, ends the program without a window.
    if (!CheckDisplayDepthAtStart()) {
        SetExitStatus(0);
        return false;
    }

    if (ShowSplashAtStart(*Profile())) m_splashWnd = ShowSplashWindow();

    auto* frame = new CQvMainFrame(*Profile());
    SetTopWindow(frame);
    PrepareFirstShow(frame);
    frame->RestoreWindowPlacement();
    // The frame, shown after the splash, would cover it where no window manager keeps the splash
    // on top.
    if (m_splashWnd) StackOnTop(m_splashWnd.get());
    return true;
}

void CQvMainApp::ShutDown() {
    m_instanceManager.reset();
}

} // namespace qv
