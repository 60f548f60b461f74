/*
 * Runs the console program as a child on a large generated PPM and stops it with each of four
 * signals while it saves a JPEG, then checks that the working folder is unchanged. The fixture
 * makes a temporary folder and keeps its canonical path, so that link targets under /proc can be
 * compared with it as plain strings. Listing takes a snapshot of the folder's names before and
 * after each run. HoldsAnOutputOpen polls the child's open descriptors to catch the moment a save
 * has begun.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "console_fixtures.h"
#include "support/test_images.h"

extern char** environ;

namespace {

const std::string kProgram = QV_CONSOLE_PATH;

// Compares names only, not contents, so a leftover temporary under any name changes the set.
std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// True while the process holds a file in `folder` open other than `input`: the file it saves
// into, named or not.
bool HoldsAnOutputOpen(pid_t pid, const std::string& folder, const std::string& input) {
    // Each entry in /proc/<pid>/fd is a symlink whose target is the path of the open file. When
    // the process is gone and the directory cannot be opened, the answer is false.
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(fds.c_str());
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        char link[4096];
        // One byte is kept free because readlink does not add a terminator. The "." and ".."
        // entries are not links, so n <= 0 skips them.
        const ssize_t n = readlink((fds + "/" + entry->d_name).c_str(), link, sizeof(link) - 1);
        if (n <= 0) continue;
        const std::string target(link, size_t(n));
        // The prefix includes the "/" so that a sibling such as "/tmp/abc2" is not taken for
        // "/tmp/abc". The input is excluded because the program holds it open while it reads.
        if (target.compare(0, folder.size() + 1, folder + "/") == 0 && target != input) found = true;
    }
    closedir(dir);
    return found;
}

class InterruptedSaveTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string made = qvtest::MakeTempFolder();
        ASSERT_FALSE(made.empty());
        // Resolves symlinks in the temporary path, because /proc link targets are resolved paths
        // and would not match an unresolved prefix.
        m_folder = std::filesystem::canonical(made).string();
    }
    void TearDown() override { qvtest::RemoveTree(m_folder); }
    std::string m_folder;
};

// QvConsole stopped by a signal while it writes a 24-megapixel JPEG leaves the folder as it was:
// the old output whole, and no partial file under any name.
TEST_F(InterruptedSaveTest, ASignalDuringALargeSaveLeavesTheFolderAsItWas) {
    const std::string input = m_folder + "/big.ppm";
    const std::string output = m_folder + "/big.jpg";
    // 6000 x 4000 is the 24 megapixels the test is named for, so the save lasts long enough to be
    // caught in the middle.
    ASSERT_TRUE(qvtest::WriteWholeFile(input, qvconsole_test::MakePpm(6000, 4000)));
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    ASSERT_TRUE(qvtest::WriteWholeFile(output, old));
    const std::set<std::string> before = Listing(m_folder);

    for (int signal : {SIGKILL, SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // Relative paths resolve against the child's working directory, which addchdir_np sets
        // below.
        std::string argv0 = "QvConsole", in = "/i:big.ppm", out = "/o:jpg";
        char* argv[] = {argv0.data(), in.data(), out.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Only stdin and stdout go to /dev/null, so stderr stays inherited for diagnostics.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, m_folder.c_str());
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, kProgram.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);

        // Wait for the save to begin, then interrupt it.
        int status = 0;
        bool interrupted = false;
        // WNOHANG returns 0 while the child still runs, and the loop polls every 200 microseconds.
        // If the child ends first, this call reaps it and the loop exits with interrupted still
        // false.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (HoldsAnOutputOpen(pid, m_folder, input)) {
                ASSERT_EQ(kill(pid, signal), 0);
                interrupted = true;
                break;
            }
            usleep(200);
        }
        // Waits again only after a kill, because a child that ended by itself was already reaped
        // by the loop.
        if (interrupted) {
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
        }
        ASSERT_TRUE(interrupted) << "the program ended before it began to save";
        // The program must die of the signal itself, not catch it and exit normally.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);

        EXPECT_EQ(Listing(m_folder), before);
        EXPECT_EQ(qvtest::ReadWholeFile(output), old);
    }
}

} // namespace
