// The main of an in-process window test program: GoogleTest inside an initialised wx application
// on the display in $DISPLAY. Listing the tests, which the build does to register them, needs no
// display.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// What GTK, GLib, D-Bus and fontconfig keep for the life of the process is theirs, not a leak of
// ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libdbus-1.so\n";
}

namespace {

// A failed wx assertion fails the test that ran into it; wx would stop in a modal box instead.
void FailOnAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                     const wxString& message) {
    const std::string where(file.utf8_str());
    ADD_FAILURE_AT(where.c_str(), line) << "wx assertion failed in " << function.utf8_str() << ": \""
                                        << condition.utf8_str() << "\" " << message.utf8_str();
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    // Overlay scroll bars take no client space; the tests measure bars that do, as the programs
    // show them.
    setenv("GTK_OVERLAY_SCROLLING", "0", 0);
    wxSetAssertHandler(FailOnAssertion);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "The window tests need a display.\n");
        return 1;
    }
    const int status = RUN_ALL_TESTS();
    wxEntryCleanup();
    return status;
}
