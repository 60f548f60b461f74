// One running copy per user, between real processes.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app_probe_run.h"

namespace {

using qv::test::Outcome;
using qv::test::RunProbe;

// One copy per user: a second start asks the first to come to the front and ends with status 0;
// the first hears it and shows its window restored.
TEST(SingleInstanceTest, ASecondStartRaisesTheFirstAndEnds) {
    const std::string runtime = testing::TempDir() + "single_instance_runtime";
    ASSERT_EQ(std::system(("rm -rf '" + runtime + "' && mkdir -m 700 '" + runtime + "'").c_str()), 0);
    const std::string environment = "env XDG_RUNTIME_DIR='" + runtime + "'";
    const std::string first = environment + " '" QV_APP_STATUS_PROBE "' single 'Velbrook Probe'";
    FILE* firstCopy = popen(first.c_str(), "r");
    ASSERT_NE(firstCopy, nullptr);
    std::array<char, 128> line{};
    ASSERT_NE(std::fgets(line.data(), line.size(), firstCopy), nullptr);
    EXPECT_STREQ(line.data(), "listening\n");

    struct stat info {};
    ASSERT_EQ(stat((runtime + "/Velbrook Probe.sock").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const Outcome second = RunProbe("single 'Velbrook Probe'", environment);
    EXPECT_EQ(second.status, 0) << second.errors;

    ASSERT_NE(std::fgets(line.data(), line.size(), firstCopy), nullptr);
    EXPECT_STREQ(line.data(), "raised restored\n");
    const int raw = pclose(firstCopy);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
}

// Anything but the one word is ignored: the first copy stays as it is.
TEST(SingleInstanceTest, OnlyTheWordRaiseIsHeard) {
    const std::string runtime = testing::TempDir() + "single_instance_words";
    ASSERT_EQ(std::system(("rm -rf '" + runtime + "' && mkdir -m 700 '" + runtime + "'").c_str()), 0);
    const std::string environment = "env XDG_RUNTIME_DIR='" + runtime + "'";
    FILE* firstCopy = popen((environment + " '" QV_APP_STATUS_PROBE "' single Words").c_str(), "r");
    ASSERT_NE(firstCopy, nullptr);
    std::array<char, 128> line{};
    ASSERT_NE(std::fgets(line.data(), line.size(), firstCopy), nullptr);

    const std::string socketPath = runtime + "/Words.sock";
    for (const char* word : {"rais", "RAISE", "lower", ""}) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socketPath.c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(send(fd, word, std::strlen(word), 0), static_cast<ssize_t>(std::strlen(word)));
        close(fd);
    }
    // Then the true word ends it; had any other word been heard, the first line would say so.
    EXPECT_EQ(RunProbe("single Words", environment).status, 0);
    ASSERT_NE(std::fgets(line.data(), line.size(), firstCopy), nullptr);
    EXPECT_STREQ(line.data(), "raised restored\n");
    EXPECT_EQ(std::fgets(line.data(), line.size(), firstCopy), nullptr);
    pclose(firstCopy);
}

} // namespace
