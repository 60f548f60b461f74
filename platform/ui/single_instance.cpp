#include "ui/single_instance.h"

#include <wx/app.h>
#include <wx/toplevel.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ui/window_stack.h"

namespace qv {

namespace {

constexpr char kRaiseWord[] = "raise";
constexpr int kConnectAttempts = 40;
constexpr useconds_t kConnectPauseUs = 50000;

// A folder name may hold anything but '/'.
std::string FileNameOf(const std::string& instanceName) {
    std::string name = instanceName;
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

// A folder that is this user's own and nobody else's to write into.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Sends the word to the copy that holds the lock. That copy listens a moment after it took the
// lock: a socket not there yet, or not yet listening, is tried again for a short while.
void AskToRaise(const std::string& socketPath) {
    sockaddr_un address{};
    if (!FillAddress(socketPath, address)) return;
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            if (send(fd, kRaiseWord, sizeof kRaiseWord - 1, MSG_NOSIGNAL) < 0) {
                // The first copy went away meanwhile; there is nothing left to raise.
            }
            close(fd);
            return;
        }
        const int error = errno;
        close(fd);
        if (error != ENOENT && error != ECONNREFUSED) return;
        usleep(kConnectPauseUs);
    }
}

} // namespace

std::string CSingleInstance::RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime)) return runtime;
    const std::string fallback = "/tmp/quorvane-" + std::to_string(geteuid());
    if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return "";
    // Another user may have made the name first: then it is not ours to use.
    return IsPrivateFolder(fallback) ? fallback : "";
}

CSingleInstance::CSingleInstance(const std::string& instanceName) : m_name(FileNameOf(instanceName)) {
    const std::string folder = RuntimeFolder();
    if (!folder.empty()) m_socketPath = folder + "/" + m_name + ".sock";
}

CSingleInstance::~CSingleInstance() {
    if (m_server.joinable()) {
        const char wake = 0;
        if (write(m_wakePipe[1], &wake, 1) < 0) {
            // The pipe is ours and empty; a failed write leaves only the join below to wait on.
        }
        m_server.join();
    }
    if (m_listener >= 0) {
        close(m_listener);
        unlink(m_socketPath.c_str());
    }
    for (int fd : m_wakePipe)
        if (fd >= 0) close(fd);
}

bool CSingleInstance::AnotherRunsAndWasAsked() {
    if (!m_checked) {
        m_checked = true;
        const std::string folder = RuntimeFolder();
        // Without a private folder the lock goes to the home folder, wx's own place for it.
        const bool created = folder.empty() ? m_checker.Create(wxString::FromUTF8(m_name + ".lock"))
                                            : m_checker.Create(wxString::FromUTF8(m_name + ".lock"),
                                                               wxString::FromUTF8(folder));
        m_other = created && m_checker.IsAnotherRunning();
        if (m_other && !m_socketPath.empty()) AskToRaise(m_socketPath);
    }
    return m_other;
}

bool CSingleInstance::Listen(std::function<void()> raise) {
    if (m_socketPath.empty() || m_listener >= 0) return false;
    sockaddr_un address{};
    if (!FillAddress(m_socketPath, address)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // We hold the lock, so a socket left at this name is a dead copy's.
    unlink(m_socketPath.c_str());
    const mode_t oldMask = umask(077);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    umask(oldMask);
    if (!bound || chmod(m_socketPath.c_str(), 0600) != 0 || listen(fd, 4) != 0 ||
        pipe2(m_wakePipe, O_CLOEXEC) != 0) {
        close(fd);
        if (bound) unlink(m_socketPath.c_str());
        return false;
    }
    m_listener = fd;
    m_raise = std::move(raise);
    m_server = std::thread([this] { Serve(); });
    return true;
}

void CSingleInstance::Serve() {
    for (;;) {
        pollfd waits[2] = {{m_listener, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (waits[1].revents) return;
        if (!(waits[0].revents & POLLIN)) continue;
        const int peer = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) continue;
        // A peer that says nothing must not hold up the next one.
        pollfd reading{peer, POLLIN, 0};
        char word[sizeof kRaiseWord] = {};
        size_t got = 0;
        while (got < sizeof kRaiseWord - 1 && poll(&reading, 1, 1000) > 0) {
            const ssize_t n = recv(peer, word + got, sizeof kRaiseWord - 1 - got, 0);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        close(peer);
        if (got == sizeof kRaiseWord - 1 && std::memcmp(word, kRaiseWord, got) == 0 && wxTheApp && m_raise)
            wxTheApp->CallAfter(m_raise);
    }
}

void CSingleInstance::BringToFront(wxTopLevelWindow* window) {
    if (!window) return;
    window->Show();
    if (window->IsIconized()) window->Iconize(false);
    if (window->IsMaximized()) window->Maximize(false);
    window->Raise();
}

void CSingleInstance::BringShownWindowsToFront() {
    auto* main = wxTheApp ? dynamic_cast<wxTopLevelWindow*>(wxTheApp->GetTopWindow()) : nullptr;
    if (main && main->IsShown() && !main->IsBeingDeleted()) BringToFront(main);
    for (wxWindow* window : wxTopLevelWindows) {
        auto* shown = dynamic_cast<wxTopLevelWindow*>(window);
        if (shown && shown != main && shown->IsShown() && !shown->IsBeingDeleted()) {
            if (shown->IsIconized()) shown->Iconize(false);
            // A window that stays on top (the splash) does not take the focus from the others.
            if (shown->HasFlag(wxSTAY_ON_TOP))
                StackOnTop(shown);
            else
                shown->Raise();
        }
    }
}

} // namespace qv
