/*
 * Tests how CFilePath splits a path into folder, name and extension, and its length limits. Only
 * '/' ends the folder. The last '.' after it starts the extension, and the drive is empty in each
 * case shown. Split refuses null and overlong paths and keeps the previous split.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "core/file_path.h"

namespace {

// One case: the input and the three parts expected from it.
struct SplitCase {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
};

// Prints only the path, so a failing parameter is named by its input.
std::ostream& operator<<(std::ostream& out, const SplitCase& c) {
    return out << c.path;
}

class FilePathSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(FilePathSplitTest, SplitsIntoFolderNameAndExtension) {
    const SplitCase& c = GetParam();
    CFilePath path(c.path);
    EXPECT_EQ(path.GetPath(), c.path);
    EXPECT_EQ(path.GetDrive(), "");
    EXPECT_EQ(path.GetDir(), c.folder);
    EXPECT_EQ(path.GetName(), c.name);
    EXPECT_EQ(path.GetExt(), c.extension);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FilePathSplitTest,
    testing::Values(SplitCase{"/pics/photo.final.png", "/pics/", "photo.final", ".png"},
                    SplitCase{"photo", "", "photo", ""}, SplitCase{"photo.", "", "photo", "."},
                    SplitCase{"/d/.bmp", "/d/", "", ".bmp"},
                    SplitCase{"my.pics/photo", "my.pics/", "photo", ""}, SplitCase{"a/b/", "a/b/", "", ""},
                    SplitCase{"/", "/", "", ""}, SplitCase{"../up.gif", "../", "up", ".gif"},
                    // A backslash and a colon are ordinary characters: no drive, no folder.
                    SplitCase{"C:\\pics\\photo.png", "", "C:\\pics\\photo", ".png"},
                    SplitCase{"x/my.pics\\photo", "x/", "my", ".pics\\photo"}));

// A 300-character folder is kept whole, and a path of exactly kMaxPathLength characters is
// accepted.
TEST(FilePathLimits, KeepsLongPathsWholeUpToTheLimit) {
    const std::string folder = "/" + std::string(300, 'f') + "/";
    CFilePath path((folder + "n.jpg").c_str());
    EXPECT_EQ(path.GetDir(), folder);
    EXPECT_EQ(path.GetName(), "n");

    // One slash, kMaxPathLength - 5 letters and the four characters of ".bmp" add up to
    // kMaxPathLength.
    const std::string longest = "/" + std::string(CFilePath::kMaxPathLength - 5, 'x') + ".bmp";
    ASSERT_EQ(longest.size(), CFilePath::kMaxPathLength);
    EXPECT_TRUE(path.Split(longest.c_str()));
    EXPECT_EQ(path.GetPath(), longest);
    EXPECT_EQ(path.GetExt(), ".bmp");
}

// tooLong is kMaxPathLength + 5 characters. Refused input leaves the earlier split in place, while
// a constructor given it leaves path and name empty.
TEST(FilePathLimits, RefusesNullAndTooLongPathsWithoutChange) {
    CFilePath path("/keep/me.png");
    const std::string tooLong = "/" + std::string(CFilePath::kMaxPathLength, 'x') + ".bmp";
    EXPECT_FALSE(path.Split(tooLong.c_str()));
    EXPECT_FALSE(path.Split(nullptr));
    EXPECT_EQ(path.GetPath(), "/keep/me.png");
    EXPECT_EQ(path.GetDir(), "/keep/");
    EXPECT_EQ(path.GetName(), "me");
    EXPECT_EQ(path.GetExt(), ".png");

    CFilePath empty(tooLong.c_str());
    EXPECT_EQ(empty.GetPath(), "");
    EXPECT_EQ(empty.GetName(), "");
}

} // namespace
