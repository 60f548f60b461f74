/*
 * Tests the atomic save reached through SaveToFile. ForceNamedTemporaryForTesting chooses whether
 * the JPEG goes to an unnamed temporary or a named one before it takes the target's place.
 * SaveInChildUntil forks a child, installs StopAtStage as the save-stage hook, and lets the hook
 * freeze the save at one SaveStage and report it down a pipe. The parent can then signal or
 * quick-exit the child at exactly that point and compare the folder with its earlier snapshot.
 * Other tests cover modes, owners, error text and restored signal handlers. TearDown resets both
 * test switches so that no test's settings reach the next one.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/atomic_save.h"
#include "core/encode.h"
#include "support/jpeg_decode.h"
#include "support/test_images.h"

namespace {

using qv::SaveStage;

// Three bytes that no JPEG can equal, so a partly or wholly replaced target shows up.
const std::vector<uint8_t> kOldContents = {'o', 'l', 'd'};

std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The child's end of the pipe on which it reports the stage it has stopped at.
int g_reportFd = -1;
// Set in the child before the hook is installed. It is global because the hook is a plain function
// that receives only the stage.
SaveStage g_stopAt = SaveStage::Opened;

// Called by the save at each stage. At the chosen stage it writes the stage as one byte and then
// sleeps in pause, freezing the save there until a signal arrives. If the write fails, _exit(3)
// closes the pipe, so the parent's read sees end of file instead of hanging.
void StopAtStage(SaveStage stage) {
    if (stage != g_stopAt) return;
    const char byte = char(stage);
    if (write(g_reportFd, &byte, 1) != 1) _exit(3);
    for (;;)
        pause();
}

class AtomicSaveTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = qvtest::MakeTempFolder();
        ASSERT_FALSE(m_dir.empty());
    }
    void TearDown() override {
        qv::ForceNamedTemporaryForTesting(false);
        qv::SetSaveStageHookForTesting(nullptr);
        qvtest::RemoveTree(m_dir);
    }

    // Starts a child that saves a JPEG onto `target` and stops at `stage`: its pid once it has
    // stopped there, or -1 when it never got there.
    pid_t SaveInChildUntil(const std::string& target, SaveStage stage, bool named, bool ignoreHangUp = false,
                           void (*onUser1)(int) = nullptr) {
        // ends[0] is read by the parent and ends[1] is written by the child.
        int ends[2];
        if (pipe(ends) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(ends[0]);
            // Resets the catchable signals to their defaults so that an inherited disposition
            // cannot change how the child dies. The tests then expect death by the signal even
            // with the save's own handling in place.
            for (int signal : {SIGINT, SIGTERM, SIGHUP})
                ::signal(signal, SIG_DFL);
            // Comes after the reset so that SIGHUP starts out ignored, as it would under nohup.
            if (ignoreHangUp) ::signal(SIGHUP, SIG_IGN);
            if (onUser1) ::signal(SIGUSR1, onUser1);
            g_reportFd = ends[1];
            g_stopAt = stage;
            qv::SetSaveStageHookForTesting(StopAtStage);
            qv::ForceNamedTemporaryForTesting(named);
            CxImage image;
            qvtest::MakeGradient24(image, 256, 128);
            // Reached only when the hook never stopped the save. _exit keeps the child from
            // running the test runner's exit handlers.
            _exit(SaveToFile(image, target.c_str(), FORMAT_JPEG) ? 0 : 1);
        }
        // The parent drops its copy of the write end; otherwise read could never see end of file
        // when the child dies without reporting.
        close(ends[1]);
        char byte = 0;
        // Counts as stopped only when the reported byte names the requested stage. When fork
        // failed, pid is -1 and nothing is read.
        const bool stopped = pid > 0 && read(ends[0], &byte, 1) == 1 && byte == char(stage);
        close(ends[0]);
        // Kills and reaps a child that reported the wrong stage or that ended, so no process
        // outlives the case.
        if (!stopped && pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        return stopped ? pid : -1;
    }

    std::string m_dir;
};

// A save that is interrupted at any moment leaves the folder as it was: the replaced file whole and
// no temporary name. A file without a name survives even SIGKILL; a named temporary is removed on
// the catchable signals.
TEST_F(AtomicSaveTest, AnInterruptedSaveLeavesTheFolderAsItWas) {
    struct Case {
        SaveStage stage;
        int signal;
        bool targetExists;
    };
    std::vector<Case> cases;
    // 4 signals x 2 stages x 2 target states make 16 cases, and the Named stage adds 3 more for
    // 19. With the 4 SIGKILL cases skipped in named mode, 34 runs in all.
    for (int signal : {SIGKILL, SIGINT, SIGTERM, SIGHUP})
        for (SaveStage stage : {SaveStage::Opened, SaveStage::Written})
            for (bool exists : {true, false})
                cases.push_back({stage, signal, exists});
    // Between naming and renaming only a catchable signal can be answered.
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        cases.push_back({SaveStage::Named, signal, true});

    for (bool named : {false, true})
        for (const Case& c : cases) {
            // Nothing can answer SIGKILL: only a file without a name is safe from it.
            if (named && c.signal == SIGKILL) continue;
            SCOPED_TRACE(testing::Message() << "named " << named << " stage " << int(c.stage) << " signal "
                                            << c.signal << " exists " << c.targetExists);
            const std::string target = m_dir + "/out.jpg";
            // Clears the previous case's output so that each case starts from its own
            // targetExists.
            std::filesystem::remove(target);
            if (c.targetExists) {
                ASSERT_TRUE(qvtest::WriteWholeFile(target, kOldContents));
            }
            const std::set<std::string> before = Listing(m_dir);

            const pid_t pid = SaveInChildUntil(target, c.stage, named);
            ASSERT_GT(pid, 0);
            // The child is parked in pause inside the hook, so the signal lands at exactly the
            // chosen stage.
            ASSERT_EQ(kill(pid, c.signal), 0);
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            // The signal still ends the process, as it would have without the save.
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), c.signal);

            EXPECT_EQ(Listing(m_dir), before);
            if (c.targetExists) {
                EXPECT_EQ(qvtest::ReadWholeFile(target), kOldContents);
            }
        }
}

// A signal handler with C linkage. std::quick_exit runs at_quick_exit handlers but neither atexit
// handlers nor static destructors, so the folder stays clean only if the save's cleanup still runs
// on that path.
extern "C" void QuickExitOnSignal(int) {
    std::quick_exit(0);
}

// A program that ends at once with std::quick_exit (another thread's decision, here a signal's)
// while a save runs leaves the folder as it was too, named temporary or not.
TEST_F(AtomicSaveTest, AQuickExitDuringASaveLeavesTheFolderAsItWas) {
    for (bool named : {false, true})
        for (SaveStage stage : {SaveStage::Opened, SaveStage::Written, SaveStage::Named}) {
            if (!named && stage == SaveStage::Named) continue; // a new file is named in one step
            SCOPED_TRACE(testing::Message() << "named " << named << " stage " << int(stage));
            const std::string target = m_dir + "/out.jpg";
            std::filesystem::remove(target);
            const std::set<std::string> before = Listing(m_dir);
            const pid_t pid = SaveInChildUntil(target, stage, named, false, QuickExitOnSignal);
            ASSERT_GT(pid, 0);
            // SIGUSR1 runs QuickExitOnSignal in the child, so it must exit normally with status 0
            // rather than die of a signal.
            ASSERT_EQ(kill(pid, SIGUSR1), 0);
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(Listing(m_dir), before);
        }
}

// The child starts with SIGHUP ignored, and the save must keep it ignored: after SIGHUP the child
// is still alive for SIGTERM to end. The folder then holds only out.jpg, so the named temporary is
// gone.
TEST_F(AtomicSaveTest, AnIgnoredHangUpStaysIgnoredDuringASave) {
    const std::string target = m_dir + "/out.jpg";
    ASSERT_TRUE(qvtest::WriteWholeFile(target, kOldContents));
    const pid_t pid = SaveInChildUntil(target, SaveStage::Opened, true, true);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGHUP), 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(Listing(m_dir), std::set<std::string>{"out.jpg"});
}

// In both modes both files must decode at 32 x 16. A replaced file keeps its own mode, while a new
// file gets the umask's. SIGINT's handler afterwards must match the one recorded here.
TEST_F(AtomicSaveTest, ASaveReplacesOrCreatesTheFileInBothWays) {
    struct sigaction before;
    ASSERT_EQ(sigaction(SIGINT, nullptr, &before), 0);
    // The umask is process-wide, so it is restored after the loop.
    const mode_t oldMask = umask(027);
    for (bool named : {false, true}) {
        SCOPED_TRACE(named);
        qv::ForceNamedTemporaryForTesting(named);
        CxImage image;
        qvtest::MakeGradient24(image, 32, 16);
        const std::string replaced = m_dir + "/replaced.jpg";
        const std::string created = m_dir + "/created.jpg";
        std::filesystem::remove(created);
        ASSERT_TRUE(qvtest::WriteWholeFile(replaced, kOldContents));
        // 0604 differs from what the umask would give, so keeping it proves the old mode was
        // carried over.
        ASSERT_EQ(chmod(replaced.c_str(), 0604), 0);

        ASSERT_TRUE(SaveToFile(image, replaced.c_str(), FORMAT_JPEG));
        ASSERT_TRUE(SaveToFile(image, created.c_str(), FORMAT_JPEG));
        for (const std::string& path : {replaced, created}) {
            const std::vector<uint8_t> bytes = qvtest::ReadWholeFile(path);
            const qvtest::DecodedJpeg jpeg = qvtest::DecodeJpeg(bytes.data(), bytes.size());
            EXPECT_TRUE(jpeg.ok) << jpeg.error;
            EXPECT_EQ(jpeg.width, 32);
            EXPECT_EQ(jpeg.height, 16);
        }
        struct stat st;
        ASSERT_EQ(stat(replaced.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u);
        ASSERT_EQ(stat(created.c_str(), &st), 0);
        // 0666 & ~027 gives 0640.
        EXPECT_EQ(st.st_mode & 07777, 0640u); // 0666 under the umask
        EXPECT_EQ(Listing(m_dir), (std::set<std::string>{"created.jpg", "replaced.jpg"}));
    }
    umask(oldMask);
    // The handlers of a named temporary are gone with it.
    struct sigaction after;
    ASSERT_EQ(sigaction(SIGINT, nullptr, &after), 0);
    // Only sa_handler is compared, not the flags or the mask.
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST_F(AtomicSaveTest, TheReplacedFileKeepsItsOwnerAndGroup) {
    // chown to another user needs root.
    if (geteuid() != 0) GTEST_SKIP() << "only root may hand a file to another user";
    for (bool named : {false, true}) {
        SCOPED_TRACE(named);
        qv::ForceNamedTemporaryForTesting(named);
        const std::string path = m_dir + "/theirs.jpg";
        ASSERT_TRUE(qvtest::WriteWholeFile(path, kOldContents));
        ASSERT_EQ(chown(path.c_str(), 12345, 23456), 0);
        // chmod comes after chown because chown may clear the set-group-id bit.
        ASSERT_EQ(chmod(path.c_str(), 02640), 0);
        CxImage image;
        qvtest::MakeGradient24(image, 8, 8);
        ASSERT_TRUE(SaveToFile(image, path.c_str(), FORMAT_JPEG));
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 12345u);
        EXPECT_EQ(st.st_gid, 23456u);
        EXPECT_EQ(st.st_mode & 07777, 02640u); // the set-group-id bit survives the change of owner
        // The contents changed, so the save did replace the file.
        EXPECT_NE(qvtest::ReadWholeFile(path), kOldContents);
    }
}

// Every refusal says why, in the system's words, and leaves nothing behind.
TEST_F(AtomicSaveTest, EveryFailureLeavesItsReason) {
    ASSERT_TRUE(qvtest::WriteWholeFile(m_dir + "/file", kOldContents));
    ASSERT_EQ(mkfifo((m_dir + "/pipe.jpg").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    // An empty path gives ENOENT, and a path through a regular file gives ENOTDIR. A 300-character
    // name exceeds NAME_MAX and a 5000-character path exceeds PATH_MAX, both giving ENAMETOOLONG.
    // A FIFO gets the save's own message instead of a strerror text.
    const Case cases[] = {
        {"", std::strerror(ENOENT)},
        {m_dir + "/missing/x.jpg", std::strerror(ENOENT)},
        {m_dir + "/file/x.jpg", std::strerror(ENOTDIR)},
        {m_dir, std::strerror(EISDIR)},
        {m_dir + "/" + std::string(300, 'n') + ".jpg", std::strerror(ENAMETOOLONG)},
        {m_dir + "/" + std::string(5000, 'n'), std::strerror(ENAMETOOLONG)},
        {m_dir + "/pipe.jpg", "Not a regular file"},
    };
    for (bool named : {false, true}) {
        qv::ForceNamedTemporaryForTesting(named);
        for (const Case& c : cases) {
            CxImage image;
            qvtest::MakeGradient24(image, 4, 4);
            // Seeds an old message so that a failure which leaves LastError unset is caught.
            image.SetLastError("before");
            EXPECT_FALSE(SaveToFile(image, c.path.c_str(), FORMAT_JPEG)) << c.path.substr(0, 40);
            EXPECT_EQ(image.LastError(), c.reason) << c.path.substr(0, 40);
        }
        // In either mode no temporary is left beside the two fixture entries.
        EXPECT_EQ(Listing(m_dir), (std::set<std::string>{"file", "pipe.jpg"}));
    }
}

TEST_F(AtomicSaveTest, AWriteProtectedFileIsNotReplaced) {
    // Root ignores permission bits, so the refusal can only be seen as another user.
    if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
    const std::string path = m_dir + "/protected.jpg";
    ASSERT_TRUE(qvtest::WriteWholeFile(path, kOldContents));
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    CxImage image;
    qvtest::MakeGradient24(image, 4, 4);
    EXPECT_FALSE(SaveToFile(image, path.c_str(), FORMAT_JPEG));
    // EACCES is expected even though the folder is writable, so the target's own write permission
    // decides.
    EXPECT_STREQ(image.LastError(), std::strerror(EACCES));
    EXPECT_EQ(qvtest::ReadWholeFile(path), kOldContents);
}

} // namespace
