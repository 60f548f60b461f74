#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#include "ui/profile.h"
#include "ui/profile_text_model.h"

// The optimizer's profile in its configuration file under $XDG_CONFIG_HOME.
namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets a configuration folder of its own, named in XDG_CONFIG_HOME.
class Profile : public testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/qv-profile-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_root = folder;
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_hadOld = old != nullptr;
        if (old) m_old = old;
        setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
    }
    void TearDown() override {
        if (m_hadOld)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        const std::string command = "rm -rf '" + m_root + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string FilePath() const { return m_root + "/Velbrook/Quorvane 3/QvMain.conf"; }

    std::string m_root;
    std::string m_old;
    bool m_hadOld = false;
};

TEST_F(Profile, PathFollowsXdgConfigHomeElseHome) {
    EXPECT_EQ(qv::CProfile::DefaultPath(), FilePath());
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const std::string fromHome = std::string(home) + "/.config/Velbrook/Quorvane 3/QvMain.conf";
    for (const char* value : {"", "relative/folder"}) {
        setenv("XDG_CONFIG_HOME", value, 1);
        EXPECT_EQ(qv::CProfile::DefaultPath(), fromHome) << value;
    }
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(qv::CProfile::DefaultPath(), fromHome);
}

// Values written by one copy are read by the next from a file that lives where the folder did not
// exist before, one group per section.
TEST_F(Profile, ValuesComeBackInANewProfile) {
    const std::vector<uint8_t> record = {48, 0, 0, 0, 2, 0, 255, 1, 0, 0x7F};
    {
        qv::CProfile profile;
        EXPECT_EQ(profile.Path(), FilePath());
        EXPECT_TRUE(profile.WriteInt("Settings", "Quality", 75));
        EXPECT_TRUE(profile.WriteInt("Settings", "Colors", -256));
        EXPECT_TRUE(profile.WriteString("Options", "DefaultImageFolder", "/home/jö/Bilder $HOME/"));
        EXPECT_TRUE(profile.WriteBinary("Settings", "Window Position", record));
        EXPECT_TRUE(profile.WriteString("Control Bar State-Bar0", "Visible", "1"));
        EXPECT_TRUE(profile.WriteInt("Settings", "Gone", 1));
        EXPECT_TRUE(profile.DeleteValue("Settings", "Gone"));
    }
    const std::string text = ReadText(FilePath());
    EXPECT_NE(text.find("[Settings]"), std::string::npos) << text;
    EXPECT_NE(text.find("[Options]"), std::string::npos) << text;
    EXPECT_NE(text.find("Quality=75"), std::string::npos) << text;
    EXPECT_EQ(text.find("Gone"), std::string::npos) << text;

    qv::CProfile again;
    EXPECT_EQ(again.GetInt("Settings", "Quality", 1), 75);
    EXPECT_EQ(again.GetInt("Settings", "Colors", 1), -256);
    EXPECT_EQ(again.GetString("Options", "DefaultImageFolder", ""), "/home/jö/Bilder $HOME/");
    EXPECT_EQ(again.GetString("Control Bar State-Bar0", "Visible", ""), "1");
    std::vector<uint8_t> back;
    EXPECT_TRUE(again.GetBinary("Settings", "Window Position", back));
    EXPECT_EQ(back, record);
    EXPECT_EQ(again.GetInt("Settings", "Gone", 9), 9);
    EXPECT_EQ(again.GetString("Settings", "Missing", "leer"), "leer");
    EXPECT_FALSE(again.GetBinary("Settings", "Missing", back));
    EXPECT_TRUE(back.empty());
}

// A value of the wrong type reads as the caller's default; a number must be the whole text.
TEST_F(Profile, BadStoredValuesReadAsDefaults) {
    const std::string folder = m_root + "/Velbrook/Quorvane 3";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    std::ofstream(FilePath()) << "[Settings]\n"
                                 "Quality=12abc\n"
                                 "Format=\" 3\"\n"
                                 "Dither=\n"
                                 "Colors=99999999999\n"
                                 "Low=-2147483648\n"
                                 "Hex=0x10\n"
                                 "Float=1.5\n"
                                 "Plus=+7\n"
                                 "Window Position=not base64!\n";
    qv::CProfile profile;
    struct Case {
        const char* key;
        int32_t value;
    };
    const Case cases[] = {{"Quality", -5},    {"Format", -5}, {"Dither", -5}, {"Colors", -5},
                          {"Low", INT32_MIN}, {"Hex", -5},    {"Float", -5},  {"Plus", 7}};
    for (const Case& c : cases)
        EXPECT_EQ(profile.GetInt("Settings", c.key, -5), c.value) << c.key;
    std::vector<uint8_t> bytes{1};
    EXPECT_FALSE(profile.GetBinary("Settings", "Window Position", bytes));
    EXPECT_TRUE(bytes.empty());
}

// A file grown far past what the program writes is read only as far as the limit: what lies
// beyond reads as the default, and the next write leaves a file of the values read.
TEST_F(Profile, AHugeFileIsReadOnlyUpToTheLimit) {
    const std::string folder = m_root + "/Velbrook/Quorvane 3";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    {
        std::ofstream out(FilePath());
        out << "[Settings]\nQuality=75\n[Filler]\n";
        const std::string filler(1000, 'x');
        for (size_t written = 0; written < 4 * qv::kProfileReadLimit; written += filler.size() + 6)
            out << "a=" << filler << "\n"
                << "a=1\n";
        out << "[Settings]\nColors=16\n";
    }
    qv::CProfile profile;
    EXPECT_EQ(profile.GetInt("Settings", "Quality", -1), 75);
    EXPECT_EQ(profile.GetInt("Settings", "Colors", -1), -1);
    ASSERT_TRUE(profile.WriteInt("Settings", "Dither", 1));
    const std::string text = ReadText(FilePath());
    EXPECT_LT(text.size(), 2000u) << text.substr(0, 200);
    qv::CProfile again;
    EXPECT_EQ(again.GetInt("Settings", "Quality", -1), 75);
    EXPECT_EQ(again.GetInt("Settings", "Dither", -1), 1);
}

// Lines wx cannot read as meant are left out, read as defaults, and gone after the next write.
TEST_F(Profile, JunkLinesReadAsDefaultsAndLeaveTheFile) {
    const std::string folder = m_root + "/Velbrook/Quorvane 3";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    std::ofstream(FilePath()) << "[Settings]\n=1\nQuality=10\n!=2\nnothing\nquality=20\n[\nColors=5\n";
    qv::CProfile profile;
    EXPECT_EQ(profile.GetInt("Settings", "Quality", -1), 20);
    EXPECT_EQ(profile.GetInt("Settings", "Colors", -1), -1);
    ASSERT_TRUE(profile.WriteInt("Settings", "Dither", 1));
    EXPECT_EQ(ReadText(FilePath()), "[Settings]\nquality=20\nDither=1\n");
}

// A file that cannot be written is a failed write, not a hang behind a log window.
TEST_F(Profile, UnwritablePlaceFailsTheWrite) {
    const std::string blocker = m_root + "/Velbrook";
    std::ofstream(blocker) << "a file where the folder belongs";
    qv::CProfile profile;
    EXPECT_FALSE(profile.WriteInt("Settings", "Quality", 75));
    EXPECT_EQ(ReadText(blocker), "a file where the folder belongs");
}

} // namespace
