#include "atomic_save.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace qv {
namespace {

void (*g_stageHook)(SaveStage) = nullptr;
bool g_forceNamedTemporary = false;

void ReachStage(SaveStage stage) {
    if (g_stageHook) g_stageHook(stage);
}

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd = -1) {
        if (m_fd >= 0) close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// ---- Temporary names that a signal must not leave behind ----
//
// A temporary name exists only where the filesystem refuses files without a name, and briefly
// between naming a finished file and renaming it over the target. While one exists, SIGINT, SIGTERM
// and SIGHUP first remove every such name and then take their previous course. The handler reads
// only these fixed buffers and lock-free flags, so it stays async-signal-safe.

constexpr int kSlotCount = 8;
enum SlotState : int { kFree, kClaimed, kArmed };
struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};
Slot g_slots[kSlotCount];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slot states");

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
struct sigaction g_previous[kSignalCount];
bool g_installed[kSignalCount];

std::mutex g_slotLock;
std::condition_variable g_slotFreed;
int g_slotUsers = 0;

extern "C" void RemoveTemporariesAndReraise(int signal) {
    const int savedErrno = errno;
    for (Slot& slot : g_slots)
        if (slot.state.load() == kArmed) unlink(slot.path);
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signal) sigaction(signal, &g_previous[i], nullptr);
    // The signal is blocked while this handler runs: it is delivered again, with its previous
    // action (for the default one: the end of the process), as soon as the handler returns.
    raise(signal);
    errno = savedErrno;
}

void InstallHandlers() {
    for (int i = 0; i < kSignalCount; ++i) {
        g_installed[i] = false;
        if (sigaction(kSignals[i], nullptr, &g_previous[i]) != 0) continue;
        // An ignored signal stays ignored (a run under nohup must survive its hang-up).
        if (!(g_previous[i].sa_flags & SA_SIGINFO) && g_previous[i].sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = RemoveTemporariesAndReraise;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        g_installed[i] = sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

void RestoreHandlers() {
    for (int i = 0; i < kSignalCount; ++i)
        if (g_installed[i]) sigaction(kSignals[i], &g_previous[i], nullptr);
}

// Keeps the three signals away while a name is created and recorded, so that no signal finds a
// name that is not yet recorded.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int signal : kSignals)
            sigaddset(&set, signal);
        pthread_sigmask(SIG_BLOCK, &set, &m_old);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }

private:
    sigset_t m_old;
};

std::string RandomSuffix() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[8];
    if (getrandom(bytes, sizeof(bytes), 0) != ssize_t(sizeof(bytes)))
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(std::rand());
    std::string suffix;
    for (unsigned char b : bytes)
        suffix += kChars[b % (sizeof(kChars) - 1)];
    return suffix;
}

// A hidden name in the folder that the handler removes while it is armed, and the destructor on
// every path that has not renamed it over the target.
class TemporaryName {
public:
    TemporaryName() = default;
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    ~TemporaryName() { Remove(); }

    // Creates an empty file under a new name: its descriptor, or -1 with errno set.
    int Create(const std::string& folder) {
        int fd = -1;
        Make(folder, [&](const char* path) {
            fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            return fd >= 0;
        });
        return fd;
    }

    // Gives the file behind `fd` a new name: 0, or the errno of the failure.
    int Link(int fd, const std::string& folder, int (*link)(int, const char*)) {
        int error = 0;
        Make(folder, [&](const char* path) {
            error = link(fd, path);
            errno = error;
            return error == 0;
        });
        return error == 0 ? 0 : error;
    }

    const char* Path() const { return m_slot ? m_slot->path : ""; }

    // After a successful rename: the name is the target's now and must not be removed.
    void Forget() { Release(); }

    void Remove() {
        if (!m_slot) return;
        if (m_slot->state.load() == kArmed) unlink(m_slot->path);
        Release();
    }

private:
    template <typename MakeName> void Make(const std::string& folder, MakeName make) {
        Claim();
        SignalsHeld held;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string path = folder + "/.qv-save-" + RandomSuffix();
            if (path.size() >= PATH_MAX) {
                errno = ENAMETOOLONG;
                break;
            }
            std::memcpy(m_slot->path, path.c_str(), path.size() + 1);
            if (make(m_slot->path)) {
                m_slot->state.store(kArmed);
                return;
            }
            if (errno != EEXIST) break;
        }
        const int error = errno;
        Release();
        errno = error;
    }

    void Claim() {
        std::unique_lock<std::mutex> lock(g_slotLock);
        for (;;) {
            for (Slot& slot : g_slots)
                if (slot.state.load() == kFree) {
                    slot.state.store(kClaimed);
                    m_slot = &slot;
                    if (++g_slotUsers == 1) InstallHandlers();
                    return;
                }
            g_slotFreed.wait(lock);
        }
    }

    void Release() {
        if (!m_slot) return;
        std::lock_guard<std::mutex> lock(g_slotLock);
        m_slot->state.store(kFree);
        m_slot = nullptr;
        if (--g_slotUsers == 0) RestoreHandlers();
        g_slotFreed.notify_one();
    }

    Slot* m_slot = nullptr;
};

// ---- Naming a file that has none ----

// 0 or errno. Through /proc any owner of the descriptor may link it; AT_EMPTY_PATH serves where
// /proc is not mounted and the process has the right to use it.
int LinkDescriptor(int fd, const char* path) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) return 0;
    const int error = errno;
    if (error == EEXIST) return error;
    if (linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0) return 0;
    return error;
}

// ---- Paths, owner and mode ----

// The file that a save finally writes: symbolic links are followed, so the link stays and its
// target gets the new contents, as opening the link for writing would do.
std::string ResolveTarget(const char* fileName) {
    struct stat st;
    if (lstat(fileName, &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(fileName, resolved)) return resolved;
    }
    return fileName;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The process's umask without changing it (changing it, even briefly, would race other threads).
mode_t CurrentUmask() {
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof(line), status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return mode_t(mask);
    }
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The replacing file takes over the replaced one's owner and group where the process may set them,
// then its mode (after the owner, since a change of owner clears the set-id bits). 0 or errno.
int TakeOwnerAndMode(int fd, const struct stat& existing) {
    if (existing.st_uid != geteuid() || existing.st_gid != getegid()) {
        if (fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            if (errno != EPERM) return errno;
            // An ordinary user may still hand the file to one of its own groups.
            if (fchown(fd, uid_t(-1), existing.st_gid) != 0 && errno != EPERM) return errno;
        }
    }
    return fchmod(fd, existing.st_mode & 07777) == 0 ? 0 : errno;
}

void SyncFolder(const std::string& folder) {
    UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) fsync(dir.Get());
}

bool Fail(std::string& reason, int error) {
    reason = std::strerror(error ? error : EIO);
    return false;
}

// The stream writes straight to the descriptor and keeps the reason of the first write that
// failed: a writer that gives up on a short write knows only its own text, while a full disk or a
// file-size limit is what the user must be told.
struct DescriptorSink {
    int fd;
    int error;
};

ssize_t SinkWrite(void* cookie, const char* data, size_t size) {
    auto* sink = static_cast<DescriptorSink*>(cookie);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(sink->fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (!sink->error) sink->error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += size_t(n);
    }
    return ssize_t(done);
}

int SinkSeek(void* cookie, off64_t* offset, int whence) {
    const off64_t at = lseek64(static_cast<DescriptorSink*>(cookie)->fd, *offset, whence);
    if (at < 0) return -1;
    *offset = at;
    return 0;
}

// A file-size limit ends the process with SIGXFSZ by default; ignored, the write fails with
// EFBIG instead and the save reports it like any other write error.
void IgnoreFileSizeSignal() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction previous;
        if (sigaction(SIGXFSZ, nullptr, &previous) == 0 && !(previous.sa_flags & SA_SIGINFO) &&
            previous.sa_handler == SIG_DFL)
            signal(SIGXFSZ, SIG_IGN);
    });
}

// Writes through stdio over the descriptor, which stays open for naming after the stream is
// closed; a failing flush is seen. 0 or errno; `writeFailed` when `write` itself failed for a
// reason of its own (a failed system write is reported as that write's error).
int WriteAndSync(int fd, const std::function<bool(FILE*)>& write, bool& writeFailed) {
    DescriptorSink sink{fd, 0};
    cookie_io_functions_t functions = {};
    functions.write = SinkWrite;
    functions.seek = SinkSeek;
    FILE* file = fopencookie(&sink, "wb", functions);
    if (!file) return errno ? errno : ENOMEM;
    ReachStage(SaveStage::Opened);
    if (!write(file)) {
        std::fclose(file);
        if (sink.error) return sink.error;
        writeFailed = true;
        return EIO;
    }
    errno = 0;
    int error = 0;
    if (std::fflush(file) != 0 || std::ferror(file)) error = sink.error ? sink.error : (errno ? errno : EIO);
    if (std::fclose(file) != 0 && !error) error = sink.error ? sink.error : (errno ? errno : EIO);
    if (!error && fsync(fd) != 0) error = errno;
    return error;
}

} // namespace

bool WriteFileAtomically(const char* fileName, const std::function<bool(FILE*)>& write, std::string& reason,
                         bool& writeFailed) {
    writeFailed = false;
    IgnoreFileSizeSignal();
    if (!fileName || !*fileName) return Fail(reason, ENOENT);
    if (std::strlen(fileName) >= PATH_MAX) return Fail(reason, ENAMETOOLONG);
    const std::string target = ResolveTarget(fileName);
    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) return Fail(reason, errno);
    if (exists && S_ISDIR(existing.st_mode)) return Fail(reason, EISDIR);
    if (exists && !S_ISREG(existing.st_mode)) {
        reason = "Not a regular file";
        return false;
    }
    // A write-protected file is not replaced, although the folder would allow it.
    if (exists && access(target.c_str(), W_OK) != 0) return Fail(reason, errno);

    const std::string folder = FolderOf(target);
    UniqueFd fd;
    TemporaryName temporary;
    if (!g_forceNamedTemporary) {
        fd.Reset(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        // Filesystems (and kernels) without files that have no name refuse in one of these ways.
        if (fd.Get() < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return Fail(reason, errno);
    }
    const bool unnamed = fd.Get() >= 0;
    if (!unnamed) {
        fd.Reset(temporary.Create(folder));
        if (fd.Get() < 0) return Fail(reason, errno);
        if (!exists && fchmod(fd.Get(), 0666 & ~CurrentUmask()) != 0) return Fail(reason, errno);
    }
    if (exists)
        if (const int error = TakeOwnerAndMode(fd.Get(), existing)) return Fail(reason, error);

    if (const int error = WriteAndSync(fd.Get(), write, writeFailed)) return Fail(reason, error);
    ReachStage(SaveStage::Written);

    if (unnamed) {
        // A new file gets its name in one step; otherwise (or when another process created the
        // target meanwhile) a temporary name first, renamed over the target at once.
        int error = exists ? EEXIST : LinkDescriptor(fd.Get(), target.c_str());
        if (error == EEXIST) error = temporary.Link(fd.Get(), folder, LinkDescriptor);
        if (error) return Fail(reason, error);
    }
    if (*temporary.Path()) {
        ReachStage(SaveStage::Named);
        if (std::rename(temporary.Path(), target.c_str()) != 0) return Fail(reason, errno);
        temporary.Forget();
    }
    SyncFolder(folder);
    return true;
}

void SetSaveStageHookForTesting(void (*hook)(SaveStage)) {
    g_stageHook = hook;
}

void ForceNamedTemporaryForTesting(bool force) {
    g_forceNamedTemporary = force;
}

} // namespace qv
