#pragma once

#include <cstdint>
#include <string>

namespace qv {

// Which line of Windows a version record describes.
enum OsPlatform : int32_t {
    PLATFORM_NONE = 0,  // undetermined, or no Windows at all
    PLATFORM_WIN16 = 1, // Windows 3.x under the Win32s layer
    PLATFORM_WIN9X = 2, // Windows 95, 98 and Me
    PLATFORM_NT = 3,    // Windows NT, 2000, XP, Server 2003
    PLATFORM_CE = 4,    // Windows CE
};

enum OsProductType : int32_t {
    PRODUCT_WORKSTATION = 0,
    PRODUCT_SERVER = 1,
    PRODUCT_DOMAIN_CONTROLLER = 2,
};

// What the system's version query reports, cleared to zero by the caller before it is filled.
struct OsVersionRecord {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0; // the low 16 bits of the reported build number
    OsPlatform platform = PLATFORM_NONE;
    bool personal = false; // the home edition
    OsProductType productType = PRODUCT_WORKSTATION;
};

// The answer of Windows' version query as it arrives: the extended form carries the product type
// and the suite mask, the basic form does not.
struct WindowsVersionReport {
    bool extended = false;
    uint32_t major = 0, minor = 0, build = 0;
    uint32_t platformId = 0;  // 0 Win32s, 1 the Windows 95 line, 2 the NT line, 3 CE
    uint32_t productType = 0; // 1 workstation, 2 domain controller, 3 server
    uint32_t suiteMask = 0;   // 0x0200: the personal edition
};

// Tells the Windows release from a version record.
class COsVersionInfo {
public:
    // Fills `record` (cleared by the caller) from the running system. On a system that is not
    // Windows it holds the kernel's release numbers and no platform, so that no release matches.
    // False when the system reports no version; the record then stays cleared.
    static bool ReadVersion(OsVersionRecord& record);

    // The record for Windows' extended or basic version query.
    static OsVersionRecord FromWindowsReport(const WindowsVersionReport& report);
    // The record for the oldest version query, which gives only major and minor in its low bytes.
    static OsVersionRecord FromOldVersionQuery(uint32_t version);

    static bool IsWinCe(const OsVersionRecord& r);
    static bool IsWin95(const OsVersionRecord& r);
    static bool IsWin95Sp1(const OsVersionRecord& r);
    static bool IsWin95Osr2(const OsVersionRecord& r);
    static bool IsWin98(const OsVersionRecord& r);
    static bool IsWin98Sp1(const OsVersionRecord& r);
    static bool IsWin98Se(const OsVersionRecord& r);
    static bool IsWinMe(const OsVersionRecord& r);
    static bool IsNt31(const OsVersionRecord& r);
    static bool IsNt35(const OsVersionRecord& r);
    static bool IsNt351(const OsVersionRecord& r);
    static bool IsNt4(const OsVersionRecord& r);
    static bool IsWin2000(const OsVersionRecord& r);
    static bool IsWinXpOrServer2003(const OsVersionRecord& r);
    static bool IsWinXp(const OsVersionRecord& r);
    static bool IsWinXpHome(const OsVersionRecord& r);
    static bool IsWinXpProfessional(const OsVersionRecord& r);

    // The name of the first release whose test holds; empty when none does.
    static std::string PlatformName(const OsVersionRecord& r);
};

// The version numbers at the start of a kernel release text ("6.1.0-18-amd64" gives 6, 1, 0);
// a missing number reads as 0.
OsVersionRecord RecordFromKernelRelease(const std::string& release);

} // namespace qv
