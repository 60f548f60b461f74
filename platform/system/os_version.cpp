/*
 * Turns the answers of Windows' version queries, and a kernel release text, into OsVersionRecord
 * values, and names the Windows release a record describes. Each release test looks at the
 * platform, the major and minor numbers and, for the 95 and 98 lines, a range of build numbers;
 * the XP tests also read the personal flag and the product type. PlatformName tries the tests in a
 * fixed order and returns the first match. A record read from the kernel release has no platform,
 * so no test matches it and its name is empty.
 */
#include "system/os_version.h"

namespace qv {

namespace {

bool Is9x(const OsVersionRecord& r, uint32_t major) {
    return r.platform == PLATFORM_WIN9X && r.major == major;
}
bool IsNt(const OsVersionRecord& r, uint32_t major) {
    return r.platform == PLATFORM_NT && r.major == major;
}

} // namespace

OsVersionRecord COsVersionInfo::FromWindowsReport(const WindowsVersionReport& report) {
    OsVersionRecord record;
    record.major = report.major;
    record.minor = report.minor;
    // Windows 95, 98 and Me keep the version in the high 16 bits of the build number.
    record.build = report.build & 0xFFFF;
    // With platform id 0, only a basic report becomes a Win32s record, set to 3.10 build 0; an
    // extended report with id 0 keeps the platform at none, so no release test matches it.
    switch (report.platformId) {
    case 0: // Win32s: the record describes the Windows below the layer
        if (report.extended) break;
        record.platform = PLATFORM_WIN16;
        record.major = 3;
        record.minor = 10;
        record.build = 0;
        break;
    case 1:
        record.platform = PLATFORM_WIN9X;
        break;
    case 2:
        record.platform = PLATFORM_NT;
        break;
    case 3:
        record.platform = PLATFORM_CE;
        break;
    // Unknown platform ids leave the platform at none.
    default:
        break;
    }
    // A basic report has no product type or suite mask, so its record stays a workstation that is
    // not the personal edition.
    if (report.extended) {
        // Product type 1, and any value other than 2 or 3, stays a workstation.
        if (report.productType == 2) record.productType = PRODUCT_DOMAIN_CONTROLLER;
        if (report.productType == 3) record.productType = PRODUCT_SERVER;
        record.personal = (report.suiteMask & 0x0200) != 0;
    }
    return record;
}

OsVersionRecord COsVersionInfo::FromOldVersionQuery(uint32_t version) {
    OsVersionRecord record;
    // The low byte is the major number and the next byte the minor: 0x0A03 gives 3.10, which
    // IsNt31 matches. The platform is set to NT.
    record.major = version & 0xFF;
    record.minor = (version >> 8) & 0xFF;
    record.platform = PLATFORM_NT;
    return record;
}

bool COsVersionInfo::IsWinCe(const OsVersionRecord& r) {
    return r.platform == PLATFORM_CE;
}
bool COsVersionInfo::IsWin95(const OsVersionRecord& r) {
    return Is9x(r, 4) && r.minor == 0 && r.build == 950;
}
// The 95 line keeps minor versions below 10 (4.0 to 4.03), as the OSR2 test reads them; a 98 or Me
// build number in this range is no Windows 95.
bool COsVersionInfo::IsWin95Sp1(const OsVersionRecord& r) {
    return Is9x(r, 4) && r.minor < 10 && r.build >= 951 && r.build <= 1080;
}
bool COsVersionInfo::IsWin95Osr2(const OsVersionRecord& r) {
    // With IsWin95 at build 950, SP1 at 951 to 1080 and OSR2 above 1080, each 4.0x build from 950
    // up matches exactly one of the three; builds below 950 match none.
    return Is9x(r, 4) && r.minor < 10 && r.build > 1080;
}
bool COsVersionInfo::IsWin98(const OsVersionRecord& r) {
    return Is9x(r, 4) && r.minor == 10 && r.build == 1998;
}
bool COsVersionInfo::IsWin98Sp1(const OsVersionRecord& r) {
    return Is9x(r, 4) && r.minor == 10 && r.build >= 1999 && r.build <= 2182;
}
bool COsVersionInfo::IsWin98Se(const OsVersionRecord& r) {
    // Minor 10 splits into 1998, 1999 to 2182, and 2183 and above; a build below 1998 matches no
    // 98 release.
    return Is9x(r, 4) && r.minor == 10 && r.build >= 2183;
}
bool COsVersionInfo::IsWinMe(const OsVersionRecord& r) {
    // Any build counts for Me.
    return Is9x(r, 4) && r.minor == 90;
}
bool COsVersionInfo::IsNt31(const OsVersionRecord& r) {
    return IsNt(r, 3) && r.minor == 10;
}
bool COsVersionInfo::IsNt35(const OsVersionRecord& r) {
    return IsNt(r, 3) && r.minor == 50;
}
bool COsVersionInfo::IsNt351(const OsVersionRecord& r) {
    return IsNt(r, 3) && r.minor == 51;
}
bool COsVersionInfo::IsNt4(const OsVersionRecord& r) {
    // Any minor number counts for NT 4.
    return IsNt(r, 4);
}
bool COsVersionInfo::IsWin2000(const OsVersionRecord& r) {
    return IsNt(r, 5) && r.minor == 0;
}
bool COsVersionInfo::IsWinXpOrServer2003(const OsVersionRecord& r) {
    // Any 5.x with a nonzero minor, such as 5.1 or 5.2.
    return IsNt(r, 5) && r.minor != 0;
}
bool COsVersionInfo::IsWinXpHome(const OsVersionRecord& r) {
    return IsWinXpOrServer2003(r) && r.personal;
}
bool COsVersionInfo::IsWinXpProfessional(const OsVersionRecord& r) {
    // Servers and domain controllers fail both this and the Home test, so IsWinXp is false for
    // them.
    return IsWinXpOrServer2003(r) && r.productType == PRODUCT_WORKSTATION && !IsWinXpHome(r);
}
bool COsVersionInfo::IsWinXp(const OsVersionRecord& r) {
    return IsWinXpHome(r) || IsWinXpProfessional(r);
}

std::string COsVersionInfo::PlatformName(const OsVersionRecord& r) {
    static const struct {
        bool (*test)(const OsVersionRecord&);
        const char* name;
    } kReleases[] = {
        {IsWinCe, "Windows CE"},          {IsWin95, "Windows 95"},      {IsWin95Sp1, "Windows 95 SP1"},
        {IsWin95Osr2, "Windows 95 OSR2"}, {IsWin98, "Windows 98"},      {IsWin98Sp1, "Windows 98 SP1"},
        {IsWin98Se, "Windows 98 SE"},     {IsWinMe, "Windows Me"},      {IsNt31, "Windows NT 3.1"},
        {IsNt35, "Windows NT 3.5"},       {IsNt351, "Windows NT 3.51"}, {IsNt4, "Windows NT 4"},
        {IsWin2000, "Windows 2000"},
    };
    // The first test that holds gives the name, so the table's order decides when two tests
    // overlap.
    for (const auto& release : kReleases)
        if (release.test(r)) return release.name;
    if (IsWinXpOrServer2003(r)) {
        // A 5.1 or 5.2 record with product type server or domain controller, and not personal, is
        // not XP and is named Server 2003.
        if (!IsWinXp(r)) return "Windows Server 2003";
        return IsWinXpProfessional(r) ? "Windows XP Professional" : "Windows XP Home";
    }
    return std::string();
}

OsVersionRecord RecordFromKernelRelease(const std::string& release) {
    OsVersionRecord record;
    uint32_t* fields[] = {&record.major, &record.minor, &record.build};
    size_t at = 0;
    for (uint32_t* field : fields) {
        uint64_t value = 0;
        size_t digits = 0;
        while (at < release.size() && release[at] >= '0' && release[at] <= '9') {
            // Once the value reaches 32 bits it stops growing, but the remaining digits are still
            // consumed.
            if (value < 0xFFFFFFFFu) value = value * 10 + uint64_t(release[at] - '0');
            ++at;
            ++digits;
        }
        // A field without digits ends the parse, leaving it and the later fields at 0: "5.x" gives
        // 5, 0, 0.
        if (digits == 0) break;
        *field = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(value);
        // Any character other than a dot ends the parse: "6.1-rc2" gives 6, 1 and build 0.
        if (at >= release.size() || release[at] != '.') break;
        ++at;
    }
    // The build keeps only its low 16 bits, as FromWindowsReport does: a build of 70000 becomes
    // 4464.
    record.build &= 0xFFFF;
    return record;
}

} // namespace qv
