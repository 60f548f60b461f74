#pragma once

#include <wx/defs.h>
#include <wx/snglinst.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

class wxTopLevelWindow;

namespace qv {

// One running copy of a program per user. The first copy holds a lock named after the program and
// listens on a socket only its user can reach; a later copy sends it the one word "raise" and ends.
// The socket carries no data: nothing another process says is ever interpreted beyond that word.
class CSingleInstance {
public:
    // The lock and the socket live in $XDG_RUNTIME_DIR, else in a folder of this user's own under
    // /tmp (mode 0700).
    explicit CSingleInstance(const std::string& instanceName);
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // True when another copy runs; it has then been asked to come to the front.
    bool AnotherRunsAndWasAsked();
    // For the first copy, at once after it took the lock, so that a second start is heard however
    // far start-up has come: from now on each "raise" from a later copy runs `raise` on the window
    // thread, in whatever event loop runs then (a start-up dialog's too). False when the socket
    // cannot be made; the program runs on without it.
    bool Listen(std::function<void()> raise = BringShownWindowsToFront);

    // Shows `window` restored (neither minimized nor maximized) and in front, as a second start asks.
    static void BringToFront(wxTopLevelWindow* window);
    // Brings what the program shows to the front: its main window restored, then each other shown
    // top-level window (a start-up dialog, the splash) above it.
    static void BringShownWindowsToFront();

    // The folder of the lock and the socket; empty when no safe one exists.
    static std::string RuntimeFolder();

private:
    void Serve();

    std::string m_name;
    std::string m_socketPath;
    wxSingleInstanceChecker m_checker;
    bool m_checked = false;
    bool m_other = false;
    int m_listener = -1;
    int m_wakePipe[2] = {-1, -1};
    std::function<void()> m_raise;
    std::thread m_server;
};

} // namespace qv
