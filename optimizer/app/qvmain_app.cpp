#include "qvmain_app.h"

#include <wx/gdicmn.h>
#include <wx/toplevel.h>

#include "optimizer/main_frame_ui.h"
#include "optimizer/splash_ui.h"
#include "optimizer/startup.h"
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

    // The display keeps the depth it started with: a shallow one is reported and the program
    // goes on in it.
    if (DisplayRoadFor(wxDisplayDepth()) == DisplayRoad::RefusedGoOn)
        ShowMessageBox(nullptr, wxString::FromUTF8(DisplayChangeRefusedText()),
                       wxString::FromUTF8(DisplayChangeCaption()), MessageButtons::Ok, MessageIcon::Error);

    if (Profile()->GetInt("Options", "ShowSplash", 1) != 0) ShowSplashWindow();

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
