#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "system/desktop_entry.h"

namespace {

using Argv = std::vector<std::string>;

struct ExecCase {
    const char* exec;
    std::optional<Argv> expected;
};

// Opening "/t/a b.htm": the command is cut at its placeholder and the target goes last, whole.
TEST(DesktopEntryExec, SplitsAndCutsAtThePlaceholder) {
    const std::string target = "/t/a b.htm";
    const ExecCase cases[] = {
        // A quoted browser path, the quoted placeholder and an option after it.
        {R"("/opt/Brow ser/b" "%1" -nohome)", Argv{"/opt/Brow ser/b", target}},
        // No placeholder: the target is appended at the end.
        {"/usr/bin/b --new-window", Argv{"/usr/bin/b", "--new-window", target}},
        {"firefox-esr %u", Argv{"firefox-esr", target}},
        {"b %U --x", Argv{"b", target}},
        {"b -a %f", Argv{"b", "-a", target}},
        {"b %F", Argv{"b", target}},
        {"b %1", Argv{"b", target}},
        // Only what stood before the placeholder in its argument stays.
        {"b --url=%u -z", Argv{"b", "--url=", target}},
        // Quoting: escaped quote, backslash, dollar and back-tick inside quotes; blanks kept.
        {R"(b "x \"y\" \\ \$ \`" z)", Argv{"b", R"(x "y" \ $ `)", "z", target}},
        {R"(b "" z)", Argv{"b", "", "z", target}},
        // %% is a percent sign; the other field codes are left out.
        {"b 100%% %i %c %k", Argv{"b", "100%", target}},
        {"  b\t -p  ", Argv{"b", "-p", target}},
        // Nothing to run.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"%u", std::nullopt},
        {R"(b "open)", std::nullopt},
    };
    for (const ExecCase& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(qv::OpenCommandFromExec(c.exec, target), c.expected);
    }
}

TEST(DesktopEntryExec, ReadsExecOfTheEntryGroupOnly) {
    const std::string file = "# comment\n"
                             "[Desktop Action new]\nExec=wrong %u\n"
                             "[Desktop Entry]\nName=B\nExec[de]=localised\nExec = b\\s--a \"%u\"\n";
    EXPECT_EQ(qv::DesktopEntryExec(file), std::optional<std::string>("b --a \"%u\""));
    EXPECT_EQ(qv::DesktopEntryExec("[Desktop Entry]\nName=B\n"), std::nullopt);
    EXPECT_EQ(qv::DesktopEntryExec("Exec=b\n"), std::nullopt);
}

TEST(DesktopEntryExec, BrowserVariableEntries) {
    const std::string target = "a b;c";
    EXPECT_EQ(qv::BrowserVariableCommands("w3m:lynx -x %s:  :b --u=%s%%", target),
              (std::vector<Argv>{{"w3m", target}, {"lynx", "-x", target}, {"b", "--u=" + target + "%"}}));
    EXPECT_TRUE(qv::BrowserVariableCommands("", target).empty());
}

TEST(DesktopEntryExec, DesktopFileIdsArePlainNames) {
    EXPECT_EQ(qv::FindDesktopFile("../x.desktop"), std::nullopt);
    EXPECT_EQ(qv::FindDesktopFile(".desktop"), std::nullopt);
    EXPECT_EQ(qv::FindDesktopFile(""), std::nullopt);
}

} // namespace
