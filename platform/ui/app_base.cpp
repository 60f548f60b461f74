#include "ui/app_base.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "ui/notebook_teardown.h"
#include "ui/profile.h"

namespace qv {

CWinAppBase::CWinAppBase() = default;
CWinAppBase::~CWinAppBase() = default;

void CWinAppBase::OpenProfile(const std::string& path) {
    m_profile = std::make_unique<CProfile>(path);
}

bool CWinAppBase::OnInit() {
    // No command-line parsing here: wx's parser would refuse the arguments a program reads itself.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    m_exitStatus = 1;
    const bool started = StartUp();
    if (started) m_exitStatus = 0;
    return started;
}

int CWinAppBase::OnRun() {
    const int loopStatus = wxApp::OnRun();
    return m_exitStatus != 0 ? m_exitStatus : loopStatus;
}

int CWinAppBase::OnExit() {
    ShutDown();
    return wxApp::OnExit();
}

namespace {

void LogAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
    std::fprintf(stderr, "%s: %s:%d in %s: \"%s\"%s%s\n", kAssertionLineStart, file.utf8_str().data(), line,
                 function.utf8_str().data(), condition.utf8_str().data(), message.empty() ? "" : ": ",
                 message.utf8_str().data());
    std::fflush(stderr);
}

} // namespace

void LogAssertionsToStderr() {
    wxSetAssertHandler(LogAssertion);
}

int CWinAppBase::FilterEvent(wxEvent& event) {
    // A top-level window announces its end before its children are destroyed: its notebooks
    // still hold their pages.
    if (event.GetEventType() == wxEVT_DESTROY) {
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (window && window->IsTopLevel()) HideNotebookTabsBelow(window);
    }
    return wxApp::FilterEvent(event);
}

int RunWindowProgram(int argc, char** argv) {
    LogAssertionsToStderr();
    // Scroll bars that take their room in the window, as the views measure them; overlay bars
    // would cover the picture's edge. A user's own choice stays.
    setenv("GTK_OVERLAY_SCROLLING", "0", 0);
    if (!wxEntryStart(argc, argv)) {
        std::fputs("Die Anzeige kann nicht ge\xC3\xB6"
                   "ffnet werden (DISPLAY).\n",
                   stderr);
        return 1;
    }
    int status = 1;
    try {
        auto* app = dynamic_cast<CWinAppBase*>(wxTheApp);
        if (wxTheApp->CallOnInit()) {
            status = wxTheApp->OnRun();
            wxTheApp->OnExit();
        } else if (app) {
            status = app->ExitStatus();
        }
    } catch (const std::bad_alloc&) {
        std::fputs("Nicht genug Speicher.\n", stderr);
        status = 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        status = 1;
    }
    wxEntryCleanup();
    return status;
}

} // namespace qv
