/*
 * Tests the window-free side of the options: reading and writing the Options section of a profile
 * held in memory, and the decision OK makes about the folder field. DecideOptionsOk is given a
 * FolderProbe whose two callbacks answer whether the current folder can be read and whether a
 * folder is usable. The table test fixes both answers per row. The last test uses the system probe
 * on a real directory made relative to the current one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "optimizer/options.h"

namespace {

using qv::FolderAction;

TEST(OptionsProfile, DefaultsAndStoredValues) {
    qv::MemoryProfileStore profile;
    qv::OptionsValues values = qv::LoadOptions(profile);
    EXPECT_TRUE(values.showSplash);
    EXPECT_TRUE(values.applyOnLoad);
    EXPECT_EQ(values.defaultImageFolder, "");

    // Any number but 0 switches an option on; a value that is no number reads as the default.
    profile.WriteInt("Options", "ShowSplash", 0);
    profile.WriteString("Options", "ApplyOnLoad", "7");
    profile.WriteString("Options", "DefaultImageFolder", "Bilder");
    values = qv::LoadOptions(profile);
    EXPECT_FALSE(values.showSplash);
    EXPECT_TRUE(values.applyOnLoad);
    EXPECT_EQ(values.defaultImageFolder, "Bilder");
    // A text that is not a number falls back to the default, on, so it does not read as off.
    profile.WriteString("Options", "ApplyOnLoad", "nein");
    EXPECT_TRUE(qv::ApplyOnLoad(profile));
    profile.WriteInt("Options", "ApplyOnLoad", 0);
    EXPECT_FALSE(qv::ApplyOnLoad(profile));
}

TEST(OptionsProfile, SwitchesStoredAsOneOrZero) {
    qv::MemoryProfileStore profile;
    // The folder field is passed but not written: storing the switches leaves DefaultImageFolder
    // out of the profile.
    ASSERT_TRUE(qv::StoreOptionSwitches(profile, {false, true, "ignored"}));
    EXPECT_EQ(profile.GetString("Options", "ShowSplash", ""), "0");
    EXPECT_EQ(profile.GetString("Options", "ApplyOnLoad", ""), "1");
    EXPECT_FALSE(profile.Has("Options", "DefaultImageFolder"));
    qv::OptionsValues values = qv::LoadOptions(profile);
    EXPECT_FALSE(values.showSplash);
    EXPECT_TRUE(values.applyOnLoad);
}

TEST(OptionsOk, FolderDecisions) {
    struct Case {
        const char* text;
        bool cwdReadable, usable;
        FolderAction action;
        bool close;
        const char* message;
    };
    // An empty text deletes the key and closes, whether the current folder is readable or not. An
    // unusable folder keeps the stored one and holds the dialog open with a message. A usable
    // folder is kept rather than stored when the current folder cannot be read, and it is stored
    // when the current folder can be read.
    const Case cases[] = {
        {"", true, false, FolderAction::Delete, true, ""},
        {"", false, false, FolderAction::Delete, true, ""},
        {"/home/u/Bilder", false, true, FolderAction::Keep, true, ""},
        {"C:\\Bilder", true, false, FolderAction::Keep, false, "C:\\Bilder ist kein gültiger Ordner!"},
        {"Bilder", true, true, FolderAction::Store, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        qv::FolderProbe probe;
        // The lambdas capture the row by reference; usableFolder also checks that it is asked
        // about exactly the typed text.
        probe.currentFolderReadable = [&] { return c.cwdReadable; };
        probe.usableFolder = [&](const std::string& folder) {
            EXPECT_EQ(folder, c.text);
            return c.usable;
        };
        const qv::OptionsOkResult result = qv::DecideOptionsOk(c.text, probe);
        EXPECT_EQ(result.folder, c.action);
        EXPECT_EQ(result.closeDialog, c.close);
        EXPECT_EQ(result.message, c.message);
    }
}

// A relative folder counts from the current folder; looking at it leaves the current folder.
TEST(OptionsOk, SystemProbeLooksWithoutMoving) {
    // The working directory is recorded so the end of the test can show that the probe did not
    // change it.
    char before[PATH_MAX];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    // The template is relative, so mkdtemp makes the folder inside the current directory and the
    // probe is given a relative name.
    char name[] = "qv-options-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const qv::FolderProbe probe = qv::SystemFolderProbe();
    EXPECT_TRUE(probe.currentFolderReadable());
    EXPECT_TRUE(probe.usableFolder(name));
    EXPECT_FALSE(probe.usableFolder(std::string(name) + "/missing"));
    // Mode 0600 drops the search bit, so the folder cannot be entered; root ignores permission
    // bits, so the check is skipped for it.
    chmod(name, 0600);
    if (geteuid() != 0) {
        EXPECT_FALSE(probe.usableFolder(name)); // a folder that may not be entered
    }
    const std::string file = std::string(name) + "/file";
    // Search permission comes back before a file is created inside; a plain file must not count as
    // a usable folder.
    chmod(name, 0700);
    std::fclose(std::fopen(file.c_str(), "w"));
    EXPECT_FALSE(probe.usableFolder(file));
    const qv::OptionsOkResult result = qv::DecideOptionsOk(name, probe);
    EXPECT_EQ(result.folder, FolderAction::Store);
    char after[PATH_MAX];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
    // The file goes first, because rmdir only removes an empty directory.
    std::remove(file.c_str());
    rmdir(name);
}

} // namespace
