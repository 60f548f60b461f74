#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "system/browser.h"

namespace {

// Each road is reached through stand-in programs on a PATH of their own. A stand-in records the
// arguments it got, one per NUL-terminated field, so that blanks and quotes show as they arrived.
class BrowserOpenTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qv-browser-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_bin = m_root + "/bin";
        mkdir(m_bin.c_str(), 0700);
        mkdir((m_root + "/data").c_str(), 0700);
        mkdir((m_root + "/data/applications").c_str(), 0700);
        Save("PATH");
        Save("XDG_DATA_HOME");
        Save("XDG_DATA_DIRS");
        Save("BROWSER");
        setenv("PATH", m_bin.c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
        // This folder is never created, so no system-wide desktop files are seen.
        setenv("XDG_DATA_DIRS", (m_root + "/none").c_str(), 1);
        unsetenv("BROWSER");
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved) {
            if (value.first)
                setenv(name.c_str(), value.second.c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        const std::string command = "rm -rf '" + m_root + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    void Save(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        // The flag tells an unset variable from one set to an empty string, so TearDown can unset
        // it or restore it exactly.
        m_saved.push_back({name, {value != nullptr, value ? value : ""}});
    }
    void WriteFile(const std::string& path, const std::string& text, mode_t mode) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before chmod runs.
        std::ofstream(path, std::ios::binary) << text;
        chmod(path.c_str(), mode);
    }
    // A program in `folder` that records its arguments into <root>/<name>.args.
    std::string RecordingProgram(const std::string& folder, const std::string& name) {
        const std::string path = folder + "/" + name;
        const std::string record = m_root + "/" + name + ".args";
        // The script writes every argument, each followed by a NUL, into a .part file and then
        // renames it, so the record only appears once it is complete.
        WriteFile(path,
                  "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + record + ".part' && /bin/mv '" + record +
                      ".part' '" + record + "'\n",
                  0755);
        return path;
    }
    // The recorded arguments, once the program has written them (it runs on its own).
    std::vector<std::string> Recorded(const std::string& name) {
        const std::string record = m_root + "/" + name + ".args";
        for (int tries = 0; tries < 400 && access(record.c_str(), F_OK) != 0; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream file(record, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        std::vector<std::string> arguments;
        for (size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
            arguments.push_back(text.substr(start, end - start));
        return arguments;
    }
    bool WasRun(const std::string& name) {
        return access((m_root + "/" + name + ".args").c_str(), F_OK) == 0;
    }

    std::string m_root, m_bin;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
};

// Hostile targets arrive whole, as one argument, and nothing of them is run.
TEST_F(BrowserOpenTest, XdgOpenGetsTheTargetAsOneArgument) {
    RecordingProgram(m_bin, "xdg-open");
    const std::string witness = m_root + "/ran";
    // The blank, the quotes, the semicolon and the $(...) would each split the target, or run
    // touch and create the witness, if a shell read them.
    const std::string target =
        "/tmp/a b/\"q\" 'x'; /usr/bin/touch " + witness + " $(/usr/bin/touch " + witness + ")";
    ASSERT_TRUE(qv::OpenInBrowser(target));
    EXPECT_EQ(Recorded("xdg-open"), std::vector<std::string>{target});
    EXPECT_NE(access(witness.c_str(), F_OK), 0);
}

TEST_F(BrowserOpenTest, LeadingDashIsNoOption) {
    RecordingProgram(m_bin, "xdg-open");
    ASSERT_TRUE(qv::OpenInBrowser("-page.htm"));
    // A target that starts with a dash gets ./ in front of it, so xdg-open cannot take it for an
    // option.
    EXPECT_EQ(Recorded("xdg-open"), std::vector<std::string>{"./-page.htm"});
}

// Without xdg-open the program registered for text/html runs, its command cut at the placeholder.
TEST_F(BrowserOpenTest, RegisteredHandlerWithoutXdgOpen) {
    WriteFile(m_bin + "/xdg-mime",
              "#!/bin/sh\n[ \"$*\" = 'query default text/html' ] && echo web-b.desktop\n", 0755);
    // The browser lies outside PATH and has a blank in its name, so the only way to reach it is
    // the quoted path in Exec.
    const std::string browser = RecordingProgram(m_root, "b rowser");
    mkdir((m_root + "/data/applications/web").c_str(), 0700);
    WriteFile(m_root + "/data/applications/web/b.desktop",
              "[Desktop Entry]\nType=Application\nExec=\"" + browser + "\" --new \"%u\" -nohome\n", 0644);
    ASSERT_TRUE(qv::OpenInBrowser("https://www.velbrook.example/a b"));
    // The option after the placeholder is dropped, and the URL, blank included, comes last.
    EXPECT_EQ(Recorded("b rowser"), (std::vector<std::string>{"--new", "https://www.velbrook.example/a b"}));
}

TEST_F(BrowserOpenTest, BrowserVariableLast) {
    const std::string browser = RecordingProgram(m_bin, "plainbrowser");
    // $BROWSER lists commands separated by colons. The first names no program, so the second runs
    // with its option and the target added.
    setenv("BROWSER", ("missing-one:" + browser + " -x").c_str(), 1);
    ASSERT_TRUE(qv::OpenInBrowser("/h/default.htm"));
    EXPECT_EQ(Recorded("plainbrowser"), (std::vector<std::string>{"-x", "/h/default.htm"}));
}

TEST_F(BrowserOpenTest, NothingToStart) {
    // A handler whose desktop file is missing, and no $BROWSER.
    WriteFile(m_bin + "/xdg-mime", "#!/bin/sh\necho gone.desktop\n", 0755);
    // There is no xdg-open on PATH here, and the handler's desktop file does not exist.
    EXPECT_FALSE(qv::OpenInBrowser("/h/default.htm"));
    EXPECT_FALSE(qv::OpenInBrowser(""));
}

TEST_F(BrowserOpenTest, HelpPageBesideTheProgramThenInstalled) {
    const std::string bin = m_root + "/bin";
    EXPECT_EQ(qv::FindHelpPage(bin), "");
    mkdir((m_root + "/share").c_str(), 0700);
    mkdir((m_root + "/share/quorvane").c_str(), 0700);
    mkdir((m_root + "/share/quorvane/Help").c_str(), 0700);
    WriteFile(m_root + "/share/quorvane/Help/default.htm", "<html></html>", 0644);
    // With no Help folder beside the program, the installed page is found through
    // ../share/quorvane/Help, relative to the given folder.
    EXPECT_EQ(qv::FindHelpPage(bin), bin + "/../share/quorvane/Help/default.htm");
    mkdir((bin + "/Help").c_str(), 0700);
    WriteFile(bin + "/Help/default.htm", "<html></html>", 0644);
    // A page beside the program wins over the installed one, and a trailing slash on the folder
    // does not double the separator.
    EXPECT_EQ(qv::FindHelpPage(bin + "/"), bin + "/Help/default.htm");
}

} // namespace
