/*
 * Checks how the version layer turns Windows version reports and kernel release text into an
 * OsVersionRecord, and how PlatformName names a record. A table of records runs through a
 * parameterised suite that compares PlatformName with the expected name; the records are built
 * directly or through FromWindowsReport or FromOldVersionQuery, and an empty name means the record
 * names no release. Separate tests check the fields the two Windows readers fill and the numbers
 * parsed from kernel release strings. A last test checks that reading this system's version gives
 * the kernel's major number and no Windows name.
 */
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <string>

#include "system/os_version.h"

namespace {

using qv::COsVersionInfo;
using qv::OsVersionRecord;

// Builds a record field by field. The defaults describe a non-personal workstation, so only the
// Home, server and domain controller rows pass the last two arguments.
OsVersionRecord Record(qv::OsPlatform platform, uint32_t major, uint32_t minor, uint32_t build,
                       bool personal = false, qv::OsProductType product = qv::PRODUCT_WORKSTATION) {
    OsVersionRecord r;
    r.platform = platform;
    r.major = major;
    r.minor = minor;
    r.build = build;
    r.personal = personal;
    r.productType = product;
    return r;
}

// One table row. The label becomes the test name suffix through the name generator below, so each
// label must be unique and usable as part of a test identifier.
struct Release {
    const char* label;
    OsVersionRecord record;
    const char* name;
};

using qv::PLATFORM_NT;
using qv::PLATFORM_WIN9X;

// Rows with the same numbers differ only where the build number, minor version, personal flag or
// product type picks another release. For example, version 4.0 with builds 950, 999 and 1111 gives
// three different Windows 95 names.
const Release kReleases[] = {
    {"Ce", Record(qv::PLATFORM_CE, 3, 0, 0), "Windows CE"},
    {"Win95Retail", Record(PLATFORM_WIN9X, 4, 0, 950), "Windows 95"},
    {"Win95Sp1", Record(PLATFORM_WIN9X, 4, 0, 999), "Windows 95 SP1"},
    {"Win95Osr2", Record(PLATFORM_WIN9X, 4, 0, 1111), "Windows 95 OSR2"},
    {"Win95Osr21", Record(PLATFORM_WIN9X, 4, 3, 1212), "Windows 95 OSR2"},
    {"Win98", Record(PLATFORM_WIN9X, 4, 10, 1998), "Windows 98"},
    {"Win98Sp1", Record(PLATFORM_WIN9X, 4, 10, 2000), "Windows 98 SP1"},
    {"Win98Se", Record(PLATFORM_WIN9X, 4, 10, 2222), "Windows 98 SE"},
    {"WinMe", Record(PLATFORM_WIN9X, 4, 90, 3000), "Windows Me"},
    // The 95 line's service pack test reads minor versions below 10 only: a Me or 98 build number
    // in its range names no Windows 95.
    {"WinMeWithA95SpBuild", Record(PLATFORM_WIN9X, 4, 90, 1000), "Windows Me"},
    {"Win98WithA95SpBuild", Record(PLATFORM_WIN9X, 4, 10, 1000), ""},
    {"Nt31", Record(PLATFORM_NT, 3, 10, 511), "Windows NT 3.1"},
    {"Nt35", Record(PLATFORM_NT, 3, 50, 807), "Windows NT 3.5"},
    {"Nt351", Record(PLATFORM_NT, 3, 51, 1057), "Windows NT 3.51"},
    {"Nt4", Record(PLATFORM_NT, 4, 0, 1381), "Windows NT 4"},
    {"Win2000", Record(PLATFORM_NT, 5, 0, 2195), "Windows 2000"},
    {"XpHome", Record(PLATFORM_NT, 5, 1, 2600, true), "Windows XP Home"},
    {"XpProfessional", Record(PLATFORM_NT, 5, 1, 2600), "Windows XP Professional"},
    {"Server2003", Record(PLATFORM_NT, 5, 2, 3790, false, qv::PRODUCT_SERVER), "Windows Server 2003"},
    {"DomainController2003", Record(PLATFORM_NT, 5, 2, 3790, false, qv::PRODUCT_DOMAIN_CONTROLLER),
     "Windows Server 2003"},
    {"XpProfessionalX64", Record(PLATFORM_NT, 5, 2, 3790), "Windows XP Professional"},
    {"Vista", Record(PLATFORM_NT, 6, 0, 6000), ""},
    {"Win32s", COsVersionInfo::FromWindowsReport({false, 1, 30, 0, 0, 0, 0}), ""},
    {"OldQueryNt31", COsVersionInfo::FromOldVersionQuery(0x0A03), "Windows NT 3.1"},
    {"NoPlatform", Record(qv::PLATFORM_NONE, 4, 0, 950), ""},
};

class WindowsReleases : public testing::TestWithParam<Release> {};

TEST_P(WindowsReleases, NameFromTheRecord) {
    EXPECT_EQ(COsVersionInfo::PlatformName(GetParam().record), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Records, WindowsReleases, testing::ValuesIn(kReleases),
                         [](const testing::TestParamInfo<Release>& info) { return info.param.label; });

// In the extended query (first value true), the sixth value picks the product type: 1 gives a
// workstation, 3 a server and 2 a domain controller. With false, that value and the last are
// ignored, so 3 and 0x0200 still give a non-personal workstation.
TEST(WindowsReport, RecordFromTheExtendedAndTheBasicQuery) {
    // Windows 98 keeps its version in the build number's high 16 bits.
    const OsVersionRecord win98 = COsVersionInfo::FromWindowsReport({false, 4, 10, 0x040A07CE, 1, 0, 0});
    // Of 0x040A07CE only the low 16 bits, 0x07CE, are kept as the build, which is 1998.
    EXPECT_EQ(win98.build, 1998u);
    EXPECT_EQ(win98.platform, PLATFORM_WIN9X);

    const OsVersionRecord home = COsVersionInfo::FromWindowsReport({true, 5, 1, 2600, 2, 1, 0x0300});
    EXPECT_TRUE(home.personal);
    EXPECT_EQ(home.productType, qv::PRODUCT_WORKSTATION);
    EXPECT_EQ(COsVersionInfo::FromWindowsReport({true, 5, 2, 3790, 2, 3, 0}).productType, qv::PRODUCT_SERVER);
    EXPECT_EQ(COsVersionInfo::FromWindowsReport({true, 5, 2, 3790, 2, 2, 0}).productType,
              qv::PRODUCT_DOMAIN_CONTROLLER);
    // The basic query carries no product type and no suite mask.
    const OsVersionRecord basic = COsVersionInfo::FromWindowsReport({false, 5, 1, 2600, 2, 3, 0x0200});
    EXPECT_FALSE(basic.personal);
    EXPECT_EQ(basic.productType, qv::PRODUCT_WORKSTATION);
    // Platform value 7 matches no known platform, so the record gets PLATFORM_NONE.
    EXPECT_EQ(COsVersionInfo::FromWindowsReport({false, 4, 0, 0, 7, 0, 0}).platform, qv::PLATFORM_NONE);

    // Platform value 0 with version 1.30 is read as PLATFORM_WIN16 version 3.10 with build 0,
    // whatever build was passed (77 here).
    const OsVersionRecord win32s = COsVersionInfo::FromWindowsReport({false, 1, 30, 77, 0, 0, 0});
    EXPECT_EQ(win32s.platform, qv::PLATFORM_WIN16);
    EXPECT_EQ(win32s.major, 3u);
    EXPECT_EQ(win32s.minor, 10u);
    EXPECT_EQ(win32s.build, 0u);

    // The old query's value holds the major version in its low byte and the minor in its high
    // byte, so 0x0A03 gives 3.10.
    const OsVersionRecord old = COsVersionInfo::FromOldVersionQuery(0x0A03);
    EXPECT_EQ(old.major, 3u);
    EXPECT_EQ(old.minor, 10u);
    EXPECT_EQ(old.build, 0u);
}

TEST(KernelRelease, NumbersFromTheReleaseText) {
    struct Case {
        const char* text;
        uint32_t major, minor, build;
    };
    // Parsing takes up to three leading dot-separated numbers and stops at the first non-digit. It
    // keeps only the low 16 bits of the build (70000 becomes 4464) and leaves missing parts, or
    // all of a non-numeric text, at zero.
    const Case cases[] = {{"6.1.0-18-amd64", 6, 1, 0},
                          {"5.15.153.1-microsoft", 5, 15, 153},
                          {"4.19", 4, 19, 0},
                          {"", 0, 0, 0},
                          {"6.1.70000", 6, 1, 70000 & 0xFFFF},
                          {"x", 0, 0, 0}};
    for (const Case& c : cases) {
        const OsVersionRecord r = qv::RecordFromKernelRelease(c.text);
        EXPECT_EQ(r.major, c.major) << c.text;
        EXPECT_EQ(r.minor, c.minor) << c.text;
        EXPECT_EQ(r.build, c.build) << c.text;
        EXPECT_EQ(r.platform, qv::PLATFORM_NONE);
    }
}

// This system is no Windows: the record holds the kernel's numbers and names no release.
TEST(OsVersion, ThisSystemMatchesNoWindowsRelease) {
    // ReadVersion must succeed on this system. Its major must equal the one parsed from uname's
    // release, and a zero major would mean the parse found nothing.
    OsVersionRecord record;
    ASSERT_TRUE(COsVersionInfo::ReadVersion(record));
    EXPECT_EQ(COsVersionInfo::PlatformName(record), "");
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(record.major, qv::RecordFromKernelRelease(names.release).major);
    EXPECT_GT(record.major, 0u);
}

} // namespace
