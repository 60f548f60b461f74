// A window program that only shows how the application base ends: its first argument says what
// start-up does.
//   run     a frame that closes itself once the main loop runs: status 0
//   fail    start-up fails: status 1
//   handoff start-up hands over to a running copy: status 0
//   log     an error logged during start-up reaches stderr, then as fail
//   profile the profile in the file named by the second argument keeps a value: status 0
//   single  one copy per user under the name of the second argument: the first says "listening" on
//           stdout and ends with status 0 once a later copy asked it to come to the front ("raised");
//           a later copy asks and ends with status 0 ("handed over")
#include <wx/frame.h>
#include <wx/log.h>

#include <cstring>
#include <string>

#include "ui/app_base.h"
#include "ui/profile.h"
#include "ui/single_instance.h"

#include <cstdio>
#include <memory>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgtk-3.so\n"
           "leak:libgdk-3.so\nleak:libdbus-1.so\n";
}

namespace {

class CProbeApp : public qv::CWinAppBase {
    bool StartUp() override {
        const std::string mode = argc > 1 ? std::string(argv[1].utf8_str()) : "";
        if (mode == "run") {
            auto* frame = new wxFrame(nullptr, wxID_ANY, "probe");
            frame->Show();
            CallAfter([frame] { frame->Close(); });
            return true;
        }
        if (mode == "handoff") {
            SetExitStatus(0);
            return false;
        }
        if (mode == "log") wxLogError("probe log line");
        if (mode == "profile" && argc > 2) {
            OpenProfile(std::string(argv[2].utf8_str()));
            if (!Profile()->WriteInt("Settings", "Probe", 7)) return false;
            auto* frame = new wxFrame(nullptr, wxID_ANY, "probe");
            CallAfter([frame] { frame->Destroy(); });
            return true;
        }
        if (mode == "single" && argc > 2) {
            m_instance = std::make_unique<qv::CSingleInstance>(std::string(argv[2].utf8_str()));
            if (m_instance->AnotherRunsAndWasAsked()) {
                std::puts("handed over");
                SetExitStatus(0);
                return false;
            }
            auto* frame = new wxFrame(nullptr, wxID_ANY, "probe");
            frame->Show();
            frame->Iconize();
            if (!m_instance->Listen([frame] {
                    qv::CSingleInstance::BringToFront(frame);
                    std::printf("raised %s\n", frame->IsIconized() ? "iconized" : "restored");
                    std::fflush(stdout);
                    frame->Close();
                }))
                return false;
            std::puts("listening");
            std::fflush(stdout);
            return true;
        }
        return false;
    }

    std::unique_ptr<qv::CSingleInstance> m_instance;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(CProbeApp);

int main(int argc, char** argv) {
    return qv::RunWindowProgram(argc, argv);
}
