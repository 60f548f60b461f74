// How a window program ends: the status each way of ending gives, and where its log goes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app_probe_run.h"

namespace {

using qv::test::Outcome;
using qv::test::RunProbe;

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
    std::remove(path.c_str());
    ASSERT_EQ(RunProbe("profile '" + path + "'").status, 0);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Probe=7"), std::string::npos) << text.str();
}

} // namespace
