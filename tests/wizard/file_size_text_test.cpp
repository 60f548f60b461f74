/*
 * Checks the two size texts that qv::FormatFileSize and qv::FormatFileSizeGrouped give, and
 * qv::ParseFileSizeText, which reads either text back into the tightest closed range of sizes that
 * gives it again. One table of sizes drives the first two tests, so each text is checked both
 * forwards and backwards. A fixture gives each test its own temporary folder for
 * qv::GetFileSizeByPath, which returns false when it cannot read a size.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <unistd.h>

#include "wizard/file_size_text.h"

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kGiB = std::uint64_t(1) << 30;

// One size with the text each form must give; an empty text is the expected result from kGiB
// upwards in both forms.
struct SizeCase {
    std::uint64_t size;
    const char* cell;    // FormatFileSize
    const char* grouped; // FormatFileSizeGrouped
};

// The limits of both forms, and sizes far past what 32 bits hold.
const SizeCase kCases[] = {
    {0, "0 bytes", "0 bytes"},
    {1, "1 bytes", "1 bytes"},
    {999, "999 bytes", "999 bytes"},
    {1000, "1000 bytes", "1,000 bytes"},
    {1023, "1023 bytes", "1,023 bytes"},
    {1024, "2 KB", "1,024 bytes"},
    {2047, "2 KB", "2,047 bytes"},
    {2048, "3 KB", "2,048 bytes"},
    {123456, "121 KB", "123,456 bytes"},
    {1048575, "1024 KB", "1,048,575 bytes"},
    {1048576, "1 MB", "1,025 KB"},
    {2097151, "1 MB", "2,048 KB"},
    {1073741823, "1023 MB", "1,048,576 KB"},
    {kGiB, "", ""},
    {kGiB + 1, "", ""},
    {std::uint64_t(5) * kGiB + 123, "", ""}, // its low 32 bits alone would read as 123 bytes
    {std::uint64_t(1) << 32, "", ""},
    {kMax - 1, "", ""},
    {kMax, "", ""},
};

// The table shows the rules: the cell form gives floor(size/1024)+1 KB from 1024 bytes, so 2047
// gives 2 KB and 2048 gives 3 KB, and floor(size/1048576) MB from 1 MB. The grouped form keeps
// bytes, with commas, up to 1,048,575, then switches to KB.
TEST(FileSizeText, FormatsEachSizeInBothForms) {
    for (const SizeCase& c : kCases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(qv::FormatFileSize(c.size), c.cell);
        EXPECT_EQ(qv::FormatFileSizeGrouped(c.size), c.grouped);
    }
}

// The forms differ for most sizes, so each text is checked against the form that produced it. When
// both forms give the same text, as "0 bytes" does, the cell form is used.
TEST(FileSizeText, EveryTextReadsBackToARangeHoldingItsSize) {
    for (const SizeCase& c : kCases) {
        for (const std::string& text : {qv::FormatFileSize(c.size), qv::FormatFileSizeGrouped(c.size)}) {
            SCOPED_TRACE(c.size);
            SCOPED_TRACE(text);
            const auto range = qv::ParseFileSizeText(text);
            ASSERT_TRUE(range.has_value());
            EXPECT_LE(range->low, c.size);
            EXPECT_GE(range->high, c.size);
            // Both ends of the range give the same text again.
            const auto format =
                qv::FormatFileSize(c.size) == text ? qv::FormatFileSize : qv::FormatFileSizeGrouped;
            EXPECT_EQ(format(range->low), text);
            EXPECT_EQ(format(range->high), text);
        }
    }
}

// Worked example: "2 KB" is floor(size/1024)+1 = 2, so the size runs from 1024 to 2047. The empty
// text covers kGiB up to kMax.
TEST(FileSizeText, ReadsTheRangeATextStandsFor) {
    struct {
        const char* text;
        qv::FileSizeRange range;
    } const cases[] = {
        {"0 bytes", {0, 0}},
        {"1,048,575 bytes", {1048575, 1048575}},
        {"2 KB", {1024, 2047}},
        {"1024 KB", {1047552, 1048575}},
        {"1,025 KB", {1048576, 1049599}},
        {"1,048,576 KB", {1073740800, 1073741823}},
        {"1 MB", {1048576, 2097151}},
        {"1023 MB", {1072693248, 1073741823}},
        {"", {kGiB, kMax}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto range = qv::ParseFileSizeText(c.text);
        ASSERT_TRUE(range.has_value());
        EXPECT_EQ(*range, c.range);
    }
}

// Neither form produces any of these texts: stray or doubled spaces, other unit spellings, signs,
// leading zeros, misplaced commas, ungrouped bytes above 1023, KB or MB values out of range,
// numbers past 64 bits, and trailing words.
TEST(FileSizeText, RefusesTextsNoSizeGives) {
    for (const char* text : {" ",
                             "bytes",
                             "12",
                             "12bytes",
                             "12  bytes",
                             " 12 bytes",
                             "12 bytes ",
                             "12 Bytes",
                             "12 kb",
                             "12 GB",
                             "-1 bytes",
                             "+1 bytes",
                             "1.5 MB",
                             "007 bytes",
                             "1,0000 bytes",
                             ",123 bytes",
                             "1,23 bytes",
                             "12,34,567 bytes",
                             "1048576 bytes",
                             "0 KB",
                             "1 KB",
                             "1048577 KB",
                             "0 MB",
                             "1024 MB",
                             "99999999999999999999999 bytes",
                             "1 MB x"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(qv::ParseFileSizeText(text).has_value());
    }
}

class FileSizeByPath : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel test processes and the fixture's tests in
        // separate folders.
        m_dir = std::filesystem::temp_directory_path() /
                ("qv_file_size_" + std::to_string(::getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path m_dir;
};

TEST_F(FileSizeByPath, GivesTheSizeOfAFile) {
    const std::string path = (m_dir / "image.png").string();
    std::ofstream(path, std::ios::binary) << std::string(3000, 'x');
    // The size starts at a value other than 3000, so a call that did not write it would fail the
    // check.
    std::uint64_t size = 7;
    ASSERT_TRUE(qv::GetFileSizeByPath(path, size));
    EXPECT_EQ(size, 3000u);
}

TEST_F(FileSizeByPath, GivesSizesBeyond32Bits) {
    const std::string path = (m_dir / "sparse.bin").string();
    std::ofstream(path, std::ios::binary).put('x');
    const std::uint64_t big = std::uint64_t(5) * kGiB + 17;
    std::filesystem::resize_file(path, big); // sparse: takes no room on the disk
    std::uint64_t size = 0;
    ASSERT_TRUE(qv::GetFileSizeByPath(path, size));
    EXPECT_EQ(size, big);
    // A size past 1 GiB gives empty text, as in the table.
    EXPECT_EQ(qv::FormatFileSize(size), "");
}

TEST_F(FileSizeByPath, LeavesTheSizeAloneWhenNothingIsThere) {
    std::uint64_t size = 42;
    EXPECT_FALSE(qv::GetFileSizeByPath((m_dir / "missing.jpg").string(), size));
    // An empty path counts as a failure too.
    EXPECT_FALSE(qv::GetFileSizeByPath("", size));
    EXPECT_EQ(size, 42u);
}

} // namespace
