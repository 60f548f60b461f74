#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "system/same_file.h"

namespace {

// A folder with a file, a hard link and a symbolic link to it, a second file and a subfolder,
// so one path can be spelt several ways.
class SameFileOnDisk : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qv-same-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        Write(m_root + "/a.png");
        Write(m_root + "/b.png");
        ASSERT_EQ(link((m_root + "/a.png").c_str(), (m_root + "/hard.png").c_str()), 0);
        ASSERT_EQ(symlink("a.png", (m_root + "/soft.png").c_str()), 0);
        ASSERT_EQ(mkdir((m_root + "/sub").c_str(), 0700), 0);
    }
    void TearDown() override {
        for (const char* name : {"/a.png", "/b.png", "/hard.png", "/soft.png"})
            unlink((m_root + name).c_str());
        rmdir((m_root + "/sub").c_str());
        rmdir(m_root.c_str());
    }
    static void Write(const std::string& path) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("x", f);
        std::fclose(f);
    }
    std::string m_root;
};

TEST_F(SameFileOnDisk, ComparesDeviceAndInodeWhateverThePathsSpelling) {
    struct Case {
        const char* first;
        const char* second;
        bool same;
    } cases[] = {
        {"/a.png", "/a.png", true},
        {"/a.png", "/sub/../a.png", true},
        {"/a.png", "/hard.png", true},
        {"/a.png", "/soft.png", true},
        {"/a.png", "/b.png", false},
        {"/a.png", "/A.PNG", false}, // no such file: names alone never make the same file
        {"/missing.png", "/missing.png", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::IsSameFileOnDisk((m_root + c.first).c_str(), (m_root + c.second).c_str()), c.same)
            << c.first << " and " << c.second;
}

} // namespace
