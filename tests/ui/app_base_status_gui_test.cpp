// How a window program ends: the status each way of ending gives, and where its log goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app_probe_run.h"
#include "ui/app_base.h"
#include "ui/profile_text_model.h"

namespace {

using qv::test::Outcome;
using qv::test::RunProbe;

// RunProbe reports the probe's exit status, so each start-up mode maps to one status. A normal run
// and a handoff to a running copy both end with 0, and a failed start-up ends with 1.
TEST(AppBaseStatusTest, EachWayOfEndingGivesItsStatus) {
    const struct {
        const char* arguments;
        int status;
    } cases[] = {{"run", 0}, {"handoff", 0}, {"fail", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(RunProbe(c.arguments).status, c.status);
    }
}

TEST(AppBaseStatusTest, WithoutADisplayTheStatusIsOneAndSaysWhy) {
    // The environment prefix runs the probe with both display variables removed, and its stderr
    // must name DISPLAY.
    const Outcome outcome = RunProbe("run", "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find("DISPLAY"), std::string::npos) << outcome.errors;
}

TEST(AppBaseStatusTest, LoggedErrorsGoToStderrNotToAWindow) {
    // A modal log window would keep the program open; it ends at once with the line on stderr.
    const Outcome outcome = RunProbe("log");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find("probe log line"), std::string::npos) << outcome.errors;
}

TEST(AppBaseStatusTest, TheProfileOpenedAtStartUpReachesItsFile) {
    const std::string path = testing::TempDir() + "app base profile/QvProbe.conf";
    // The file is removed first, so a Probe=7 found below must have been written by this run.
    std::remove(path.c_str());
    // The quotes keep the space in the temporary path as one shell word.
    ASSERT_EQ(RunProbe("profile '" + path + "'").status, 0);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Probe=7"), std::string::npos) << text.str();
}

// Whatever the profile holds, the program starts, ends normally with no wx assertion, and leaves a
// profile of well-formed lines behind.
TEST(AppBaseStatusTest, AnyProfileContentStartsAndEndsCleanly) {
    // A fixed-seed linear congruential generator fills 64 KiB with the same bytes on every run, so
    // a failure repeats.
    std::string noise(64 * 1024, '\0');
    uint32_t state = 12345;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 23);
    }
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"a line without a name", "[Settings]\n=1\n"},
        {"random bytes", noise},
        {"random bytes after a group", "[Settings]\n" + noise},
        {"lines without a name or '='", "[Settings]\n  =\n\\ =2\n!=3\nno equals sign\n[\n[]\n[a/..]\n"},
        {"duplicate keys", "[Settings]\nProbe=1\nprobe=2\nProbe=3\n[settings]\nProbe=4\n"},
        {"a huge file", "[Settings]\n" + std::string(8 << 20, 'x') + "\nA=1\n"},
    };
    const std::string path = testing::TempDir() + "app base junk profile/QvProbe.conf";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder name holds spaces, hence the quoting. The folder is created before each
        // write.
        ASSERT_EQ(std::system(("mkdir -p '" + path.substr(0, path.rfind('/')) + "'").c_str()), 0);
        std::ofstream(path, std::ios::binary) << c.content;
        const Outcome outcome = RunProbe("profile '" + path + "'");
        EXPECT_EQ(outcome.status, 0) << outcome.errors;
        EXPECT_EQ(outcome.errors.find(qv::kAssertionLineStart), std::string::npos) << outcome.errors;
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // If CleanProfileText returns the file unchanged, every line the program left is
        // well-formed. Probe=7 shows that the program's own value survived the junk.
        EXPECT_EQ(qv::CleanProfileText(text.str()), text.str());
        EXPECT_NE(text.str().find("Probe=7"), std::string::npos) << text.str();
    }
}

} // namespace
