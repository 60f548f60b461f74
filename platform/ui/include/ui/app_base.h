#pragma once

#include <wx/app.h>

#include <memory>
#include <string>

namespace qv {

class CProfile;

// The application of each window program. It sends wx's log messages to stderr (a modal log
// window would stop a program nobody watches), keeps the program's per-user profile where the
// program has one, and ends with the status the program sets: 0 for a normal end and for a start
// that hands over to a running copy, 1 when start-up fails. wx itself would end with 255 whenever
// start-up returns false.
class CWinAppBase : public wxApp {
public:
    CWinAppBase();
    ~CWinAppBase() override;

    int ExitStatus() const { return m_exitStatus; }
    void SetExitStatus(int status) { m_exitStatus = status; }

    // The profile the program opened; null for a program that stores nothing.
    CProfile* Profile() const { return m_profile.get(); }

protected:
    // Makes the program's first windows. Returning false ends the program at once with the status
    // set by then (1 unless the program set another).
    virtual bool StartUp() = 0;
    // Called once after the main loop has ended (not after a failed start-up).
    virtual void ShutDown() {}

    // Opens the per-user profile (its file is made on the first write).
    void OpenProfile(const std::string& path);

private:
    bool OnInit() final;
    int OnRun() final;
    int OnExit() final;
    // Sees each window's destruction before its children go.
    int FilterEvent(wxEvent& event) override;

    int m_exitStatus = 0;
    std::unique_ptr<CProfile> m_profile;
};

// The words that begin the line on stderr by which a program tells a failed wx assertion; the
// tests fail on any such line.
constexpr char kAssertionLineStart[] = "wx assertion failed";

// From now on a failed wx assertion is told on stderr and the program goes on: it is a fault of
// ours to mend, not the user's to answer in a modal box, and no reason to end the program.
void LogAssertionsToStderr();

// The main of a window program whose application class was made known with
// wxIMPLEMENT_APP_NO_MAIN: opens the display (status 1 when there is none), runs the application
// and returns its exit status. Failed wx assertions go to stderr from the start.
int RunWindowProgram(int argc, char** argv);

} // namespace qv
