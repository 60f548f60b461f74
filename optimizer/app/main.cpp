// QvMain, the optimizer: opens one picture, shows it re-encoded for a target format beside the
// original, and saves the optimized copy.
#include "qvmain_app.h"

// What GTK, GLib, cairo, D-Bus and fontconfig keep for the life of the process is theirs, not a
// leak of ours (read only by a build with the leak checker).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgtk-3.so\n"
           "leak:libgdk-3.so\nleak:libdbus-1.so\nleak:libatk-bridge-2.0.so\nleak:libatspi.so\n"
           "leak:libcairo.so\n";
}

wxIMPLEMENT_APP_NO_MAIN(qv::CQvMainApp);

int main(int argc, char** argv) {
    return qv::RunWindowProgram(argc, argv);
}
