#include "qvmain_app.h"

#include <wx/gdicmn.h>
#include <wx/toplevel.h>

#include "optimizer/main_frame_ui.h"
#include "optimizer/splash_ui.h"
#include "optimizer/display_mode_dialog_ui.h"
#include "optimizer/options.h"
#include "ui/message_box.h"
#include "ui/profile.h"
#include "ui/single_instance.h"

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
    OpenProfile(CProfile::DefaultPath());

    // A display of 256 colours or fewer offers a deeper mode; Cancel, or a change that cannot be
    // had, ends the program without a window.
    if (!CheckDisplayDepthAtStart()) {
        SetExitStatus(0);
        return false;
    }

    if (ShowSplashAtStart(*Profile())) ShowSplashWindow();

    auto* frame = new CQvMainFrame(*Profile());
    SetTopWindow(frame);
    frame->RestoreWindowPlacement();
    m_instanceManager->Listen([this] {
        if (auto* top = wxDynamicCast(GetTopWindow(), wxTopLevelWindow)) CSingleInstance::BringToFront(top);
    });
    return true;
}

void CQvMainApp::ShutDown() {
    m_instanceManager.reset();
}

} // namespace qv
