/*
 * Tests qv::MatchWildcard and qv::FindMatchingFiles. The match tables pin case-insensitive
 * matching, "?" as exactly one character and "*" as any run. Brackets are taken literally, and
 * "*.*" also matches names without a dot. A leading dot must be matched by a leading dot in the
 * pattern, and "." and ".." are never matched. FindMatchingFiles runs over a folder that also
 * holds a directory, a FIFO, and live and dangling symlinks. It is expected to return only regular
 * files, following links, sorted by name.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>

#include "console/wildcard.h"
#include "support/test_images.h"

namespace {

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

// gtest uses this to print a failing parameter as "pattern ~ name".
std::ostream& operator<<(std::ostream& out, const MatchCase& c) {
    return out << c.pattern << " ~ " << c.name;
}

// Each MatchCase is one parameter, and `matches` is the expected result for that pattern and name.
class WildcardMatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatchTest, MatchesNamesAgainstThePattern) {
    EXPECT_EQ(qv::MatchWildcard(GetParam().pattern, GetParam().name), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, WildcardMatchTest,
    testing::Values(MatchCase{"*.bmp", "a.bmp", true}, MatchCase{"*.bmp", "A.BMP", true},
                    MatchCase{"*.BMP", "photo.final.bmp", true}, MatchCase{"*.bmp", "a.bmp.png", false},
                    MatchCase{"*.bmp", "bmp", false}, MatchCase{"a?.png", "ab.png", true},
                    MatchCase{"a?.png", "a.png", false}, MatchCase{"a?.png", "abc.png", false},
                    MatchCase{"*", "anything", true}, MatchCase{"*.*", "noext", true},
                    MatchCase{"*.*", "x.y", true}, MatchCase{"a*.*", "abc", true},
                    MatchCase{"a*.*", "bcd", false}, MatchCase{"*a*b*", "xxaxxbxx", true},
                    MatchCase{"*a*b", "xxaxxbxxc", false}, MatchCase{"[ab].png", "a.png", false},
                    MatchCase{"[ab].png", "[AB].png", true}, MatchCase{"**?", "", false},
                    MatchCase{"", "", true}));

// Hidden names are taken only by a pattern that itself starts with a dot, as in the shell.
INSTANTIATE_TEST_SUITE_P(
    HiddenNames, WildcardMatchTest,
    testing::Values(MatchCase{"*", ".hidden", false}, MatchCase{"*.*", ".qv-save-abc", false},
                    MatchCase{"*.png", ".hidden.png", false}, MatchCase{"?hidden", ".hidden", false},
                    MatchCase{"*hidden*", ".hidden", false}, MatchCase{"", ".", false},
                    MatchCase{".*", ".hidden", true}, MatchCase{".*", ".qv-save-abc", true},
                    MatchCase{".H*.PNG", ".hidden.png", true}, MatchCase{".*.*", ".noext", true},
                    MatchCase{".*", "visible", false}, MatchCase{".*", "a.png", false},
                    MatchCase{".*", ".", false}, MatchCase{".*", "..", false}, MatchCase{"*", ".", false},
                    MatchCase{"*", "..", false}, MatchCase{"..", "..", false}, MatchCase{".?", "..", false}));

// 200 stars followed by a "b", against 5000 characters with no "b": a matcher that retries every
// star position would take exponential time. The test passes only if the call returns.
TEST(WildcardMatch, LongHostilePatternsFinish) {
    const std::string pattern = std::string(200, '*') + "b";
    const std::string name(5000, 'a');
    EXPECT_FALSE(qv::MatchWildcard(pattern, name));
}

class FindMatchingFilesTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        for (const char* name : {"b.bmp", "A.BMP", "c.png", "d.bmp.txt"})
            ASSERT_TRUE(qvtest::WriteWholeFile(m_folder + "/" + name, {1}));
        // A directory, a FIFO and a dangling link all carry ".bmp", yet none of them may be
        // listed. link.bmp points at a regular file, so it is listed.
        ASSERT_EQ(mkdir((m_folder + "/folder.bmp").c_str(), 0700), 0);
        ASSERT_EQ(mkfifo((m_folder + "/pipe.bmp").c_str(), 0600), 0);
        ASSERT_EQ(symlink("b.bmp", (m_folder + "/link.bmp").c_str()), 0);
        ASSERT_EQ(symlink("nowhere", (m_folder + "/dangling.bmp").c_str()), 0);
    }
    void TearDown() override { qvtest::RemoveTree(m_folder); }
    std::string m_folder;
};

TEST_F(FindMatchingFilesTest, TakesRegularFilesSortedByName) {
    using Names = std::vector<std::string>;
    // The sort is by byte value, so "A.BMP" comes before "b.bmp".
    EXPECT_EQ(qv::FindMatchingFiles(m_folder + "/", "*.bmp"), (Names{"A.BMP", "b.bmp", "link.bmp"}));
    EXPECT_EQ(qv::FindMatchingFiles(m_folder + "/", "*"),
              (Names{"A.BMP", "b.bmp", "c.png", "d.bmp.txt", "link.bmp"}));
    EXPECT_EQ(qv::FindMatchingFiles(m_folder + "/", "?.png"), (Names{"c.png"}));
    EXPECT_EQ(qv::FindMatchingFiles(m_folder + "/", "*.gif"), Names{});
    // A folder that does not exist, or a path that names a file, gives an empty list rather than
    // an error.
    EXPECT_EQ(qv::FindMatchingFiles(m_folder + "/missing/", "*"), Names{});
    EXPECT_EQ(qv::FindMatchingFiles(m_folder + "/b.bmp/", "*"), Names{});
}

TEST_F(FindMatchingFilesTest, LeavesHiddenFilesToPatternsThatNameThem) {
    using Names = std::vector<std::string>;
    for (const char* name : {".qv-save-abc", ".hidden.bmp", ".x"})
        ASSERT_TRUE(qvtest::WriteWholeFile(m_folder + "/" + name, {1}));
    // .git is a hidden directory, so even ".*" must leave it out, as it leaves out every
    // non-regular entry.
    ASSERT_EQ(mkdir((m_folder + "/.git").c_str(), 0700), 0);
    EXPECT_EQ(qv::FindMatchingFiles(m_folder + "/", "*.bmp"), (Names{"A.BMP", "b.bmp", "link.bmp"}));
    EXPECT_EQ(qv::FindMatchingFiles(m_folder + "/", "*.*"),
              (Names{"A.BMP", "b.bmp", "c.png", "d.bmp.txt", "link.bmp"}));
    EXPECT_EQ(qv::FindMatchingFiles(m_folder + "/", "*"),
              (Names{"A.BMP", "b.bmp", "c.png", "d.bmp.txt", "link.bmp"}));
    // ".*" takes the hidden regular files but not "." or "..", which are directories and are
    // refused by the matcher itself.
    EXPECT_EQ(qv::FindMatchingFiles(m_folder + "/", ".*"), (Names{".hidden.bmp", ".qv-save-abc", ".x"}));
    EXPECT_EQ(qv::FindMatchingFiles(m_folder + "/", ".*.bmp"), (Names{".hidden.bmp"}));
}

} // namespace
