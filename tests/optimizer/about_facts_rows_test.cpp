/*
 * Checks that BuildAboutRows turns a set of AboutFacts into the ordered name and value rows of the
 * System Info list. It also covers the helpers that group digits with commas, compute free
 * percentages, size the name column and build the clipboard text. One set of facts is fixed, so
 * every row text is known in advance. Another is read from this machine and checked against
 * sysinfo and the system helpers.
 */
#include <gtest/gtest.h>

#include <sys/sysinfo.h>

#include <string>
#include <vector>

#include "optimizer/about_facts.h"
#include "system/cpu_info.h"
#include "system/kernel_name.h"
#include "system/temp_folder.h"

namespace {

// The available memory is exactly half the total, so those rows read 50%, and the zero swap must
// come out as 0% without a division error.
qv::AboutFacts KnownFacts() {
    qv::AboutFacts f;
    f.platformName = "Linux 6.1.0-18-amd64";
    f.version.major = 6;
    f.version.minor = 1;
    f.version.build = 0;
    f.tempFolder = "/tmp/";
    f.screen = {1280, 1024, 1920, 1200, 24, 32};
    f.totalPhysical = 536346624;
    f.availablePhysical = 268173312;
    f.totalSwap = 0; // no swap space: 0 bytes, nothing divided by zero
    f.availableSwap = 0;
    // 1 << 47 is 140,737,488,355,328 bytes, with half of it available.
    f.totalVirtual = uint64_t(1) << 47;
    f.availableVirtual = uint64_t(1) << 46;
    f.diskFree = 12884901888ull;
    f.hasUserDiskFigure = true;
    f.diskUserFree = 12000000000ull;
    f.processor = "AMD EPYC";
    // The comma-separated record is displayed with dots, as 3.0.0.17.
    f.programVersion = "3,0,0,17";
    return f;
}

TEST(AboutRows, TextsOfEveryRow) {
    const std::vector<qv::AboutRow> rows = qv::BuildAboutRows(KnownFacts());
    const std::vector<qv::AboutRow> expected = {
        {"Windows Plattform", "Linux 6.1.0-18-amd64"},
        {"Windows Version", "6.1.0"},
        {"Zusätzliche Plattforminformation", ""},
        {"Windows-Verzeichnis", ""},
        {"System-Verzeichnis", ""},
        {"Temporäres-Verzeichnis", "/tmp/"},
        {"Bildschirmauflösung", "1280 x 1024 (1920 x 1200 max.)"},
        {"Farbqualität", "24 bits (32 Bit max.)"},
        {"Physischer Speicher", "536,346,624 bytes (50% free)"},
        {"Auslagerungsdatei", "0 bytes (0% free)"},
        {"Virtueller Speicher", "140,737,488,355,328 bytes (50% free)"},
        {"Freier Festplattenspeicher", "12,884,901,888 bytes"},
        {"Freier Festplattenspeicher (User)", "12,000,000,000 bytes"},
        {"Prozessor", "AMD EPYC"},
        {"Internet Explorer Version", ""},
        {"Quorvane Version", "3.0.0.17"},
    };
    // ASSERT before indexing, so a short or long list stops the test instead of reading past
    // either vector.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, expected[i].name) << i;
        EXPECT_EQ(rows[i].value, expected[i].value) << i;
    }
}

// Without the user disk figure and the program version, those two rows drop and 16 rows become 14.
// A missing diskFree keeps its row with an empty value at index 11. The browser version fills the
// last row, which is now index 13.
TEST(AboutRows, OptionalRowsComeAndGo) {
    qv::AboutFacts f = KnownFacts();
    f.hasUserDiskFigure = false;
    f.programVersion.reset();
    f.diskFree.reset();
    f.browserVersion = "6.0.2900";
    const std::vector<qv::AboutRow> rows = qv::BuildAboutRows(f);
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[11].value, "");
    EXPECT_EQ(rows[12].name, "Prozessor");
    EXPECT_EQ(rows[13].value, "6.0.2900");
}

TEST(AboutRows, GroupingAndPercentages) {
    EXPECT_EQ(qv::GroupNumber(0), "0");
    EXPECT_EQ(qv::GroupNumber(100), "100");
    EXPECT_EQ(qv::GroupNumber(123), "123");
    EXPECT_EQ(qv::GroupNumber(123456), "123,456");
    EXPECT_EQ(qv::GroupNumber(1234567), "1,234,567");
    EXPECT_EQ(qv::GroupNumber(UINT64_MAX), "18,446,744,073,709,551,615");
    EXPECT_EQ(qv::GroupDigitText("12884901888"), "12,884,901,888");
    // Both zero gives 0. 1 of 3 truncates to 33. Half of UINT64_MAX gives 49, which shows the
    // division neither overflows nor rounds up. More free than total is capped at 100.
    EXPECT_EQ(qv::PercentFree(0, 0), 0u);
    EXPECT_EQ(qv::PercentFree(1, 3), 33u);
    EXPECT_EQ(qv::PercentFree(UINT64_MAX / 2, UINT64_MAX), 49u);
    EXPECT_EQ(qv::PercentFree(5, 4), 100u);
    // Widths 400 and 407 both give a name column of 150.
    EXPECT_EQ(qv::FactsNameColumnWidth(400), 150);
    EXPECT_EQ(qv::FactsNameColumnWidth(407), 150);
}

// The text has a heading and an underline, then one "name: value" line per row, each ending in
// CRLF. An empty value still gets its ": " and an empty list still gets the heading.
TEST(AboutRows, ClipboardTextUnderItsHeading) {
    const std::vector<qv::AboutRow> rows = {{"Windows Plattform", ""}, {"Prozessor", "AMD EPYC"}};
    EXPECT_EQ(qv::FactsClipboardText(rows), "SYSTEM INFORMATION\r\n==================\r\n"
                                            "Windows Plattform: \r\nProzessor: AMD EPYC\r\n");
    EXPECT_EQ(qv::FactsClipboardText({}), "SYSTEM INFORMATION\r\n==================\r\n");
}

// This machine's facts: the kernel names the platform, the processor its own name, memory in full.
TEST(AboutRows, ThisMachinesFacts) {
    const qv::AboutFacts facts = qv::AboutFactsFromSystem();
    const std::vector<qv::AboutRow> rows = qv::BuildAboutRows(facts);
    // The row count depends only on whether this build has a version record.
    ASSERT_EQ(rows.size(), facts.programVersion ? 16u : 15u);
    EXPECT_EQ(rows[0].value, qv::KernelNameAndRelease());
    EXPECT_EQ(rows[5].value, qv::TempFolder());
    EXPECT_EQ(rows[13].value, qv::CCpuInfo().GetName());
    struct sysinfo info {};
    ASSERT_EQ(sysinfo(&info), 0);
    // The total physical memory in bytes is totalram times mem_unit, and the first blank-separated
    // word of row 8 must equal its grouped form.
    const uint64_t total = uint64_t(info.totalram) * info.mem_unit;
    EXPECT_EQ(rows[8].value.substr(0, rows[8].value.find(' ')), qv::GroupNumber(total));
    // rfind with position 0 is a starts-with test: the swap row must begin with the grouped swap
    // size followed by " bytes (".
    EXPECT_EQ(rows[9].value.rfind(qv::GroupNumber(uint64_t(info.totalswap) * info.mem_unit) + " bytes (", 0),
              0u);
    EXPECT_NE(rows[11].value.find(" bytes"), std::string::npos);
    // The browser-version row is empty on this system.
    EXPECT_EQ(rows[14].value, "");
}

} // namespace
