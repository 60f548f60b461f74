/*
 * Checks GetModuleLongPath against the resolved /proc/self/exe link, and ExpandLongFileName
 * against a file in a temporary folder. The fixture creates that folder before each test and
 * removes it after. ExpandLongFileName must give an absolute path with dot segments folded. It
 * must fail on a missing file, a null name, or a buffer with no room for the terminating zero.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "core/module_path.h"
#include "support/test_images.h"

namespace {

TEST(ModulePath, IsTheAbsolutePathOfTheRunningProgram) {
    char buffer[kModulePathBufferSize] = {};
    const size_t length = GetModuleLongPath(buffer, sizeof(buffer));
    char expected[PATH_MAX];
    ASSERT_NE(realpath("/proc/self/exe", expected), nullptr);
    // The returned length excludes the terminating zero, matching std::string's size.
    EXPECT_EQ(length, std::string(expected).size());
    EXPECT_STREQ(buffer, expected);
}

TEST(ModulePath, LeavesATooSmallBufferUnwrittenButReportsTheLength) {
    char small[4] = {'x', 'x', 'x', '\0'};
    // The full length is still returned even though it exceeds the three characters the buffer
    // could hold, and the old contents stay untouched.
    EXPECT_GT(GetModuleLongPath(small, sizeof(small)), 3u);
    EXPECT_STREQ(small, "xxx");
}

class ExpandLongFileNameTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        ASSERT_TRUE(qvtest::WriteWholeFile(m_folder + "/file.bin", {1, 2, 3}));
    }
    void TearDown() override { qvtest::RemoveTree(m_folder); }
    std::string m_folder;
};

TEST_F(ExpandLongFileNameTest, FoldsDotsOfAnAbsolutePath) {
    char buffer[PATH_MAX];
    const std::string winding = m_folder + "/./sub/../file.bin";
    // The folder "sub" does not exist: the path is folded as written, not resolved on disk.
    EXPECT_FALSE(ExpandLongFileName(winding.c_str(), buffer, sizeof(buffer)));
    const std::string plain = m_folder + "/.//file.bin";
    ASSERT_TRUE(ExpandLongFileName(plain.c_str(), buffer, sizeof(buffer)));
    EXPECT_EQ(std::string(buffer), m_folder + "/file.bin");
}

TEST_F(ExpandLongFileNameTest, MakesARelativePathAbsolute) {
    char old[PATH_MAX];
    ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
    // The working directory is shared by the whole process, so it is restored before any ASSERT on
    // the result can return early and strand later tests inside the temp folder.
    ASSERT_EQ(chdir(m_folder.c_str()), 0);
    char buffer[PATH_MAX];
    const bool ok = ExpandLongFileName("file.bin", buffer, sizeof(buffer));
    char cwd[PATH_MAX];
    // Compares against getcwd rather than m_folder, since getcwd may spell the folder's path
    // differently.
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir(old), 0);
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::string(buffer), std::string(cwd) + "/file.bin");
}

TEST_F(ExpandLongFileNameTest, FailsForMissingFilesAndSmallBuffers) {
    char buffer[PATH_MAX];
    EXPECT_FALSE(ExpandLongFileName((m_folder + "/missing").c_str(), buffer, sizeof(buffer)));
    EXPECT_FALSE(ExpandLongFileName(nullptr, buffer, sizeof(buffer)));
    const std::string path = m_folder + "/file.bin";
    EXPECT_FALSE(ExpandLongFileName(path.c_str(), buffer, path.size())); // no room for the zero
    // path.size() + 1 is exactly enough: the characters plus the zero.
    EXPECT_TRUE(ExpandLongFileName(path.c_str(), buffer, path.size() + 1));
}

} // namespace
