/*
 * Checks the names qv::CCpuInfo gives processors by feeding it qv::RecordedCpuid answers built
 * from a vendor string, a signature, an extended-leaf limit, extended features and a brand. Record
 * turns each Recording into the leaves CPUID would return, and each test compares GetName or the
 * decoded fields. Leaves that were never set fault when queried, which drives the fallback cases
 * and the empty-name cases.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "system/cpu_info.h"

namespace {

using qv::CpuidRegs;

// Packs four characters into a word in memory order, so the word's bytes read back as the same
// text.
uint32_t Word(const char* bytes) {
    uint32_t value = 0;
    std::memcpy(&value, bytes, 4);
    return value;
}

uint32_t Signature(uint32_t family, uint32_t model, uint32_t extendedFamily = 0, uint32_t extendedModel = 0) {
    // Stepping sits in bits 0-3, model in 4-7, family in 8-11, extended model in 16-19 and
    // extended family in 20-27, so Signature(15, 1, 0x0B, 1) is 0x00B10F12.
    return (extendedFamily << 20) | (extendedModel << 16) | (family << 8) | (model << 4) | 2; // stepping 2
}

// One processor as its answers were recorded. An extended limit of 0 records no extended leaf; an
// empty brand records no brand leaves, so asking for them faults.
struct Recording {
    const char* label;
    const char* vendor;
    uint32_t basicLimit;
    uint32_t signature;
    uint32_t extendedLimit;
    uint32_t extendedFeaturesEdx;
    std::string brand;
    std::string expected;
};

qv::RecordedCpuid Record(const Recording& r) {
    qv::RecordedCpuid cpu;
    const char* v = r.vendor;
    // Leaf 0 holds the basic limit, followed by the vendor's characters 0-3, 8-11 and 4-7 in the
    // next three words.
    cpu.Set(0, {r.basicLimit, Word(v), Word(v + 8), Word(v + 4)});
    // Leaf 1 holds only the signature, and every feature word is zero.
    cpu.Set(1, {r.signature, 0, 0, 0});
    if (r.extendedLimit) {
        cpu.Set(0x80000000, {r.extendedLimit, 0, 0, 0});
        // Only the fourth word of the extended features is set, and it carries kMpBit when that is
        // given.
        cpu.Set(0x80000001, {0, 0, 0, r.extendedFeaturesEdx});
    }
    if (!r.brand.empty()) {
        std::string bytes = r.brand;
        // The brand is padded with NULs to 48 bytes and split into the three 16-byte leaves
        // 0x80000002 to 0x80000004; a longer brand would be cut off.
        bytes.resize(48, '\0');
        for (uint32_t i = 0; i < 3; ++i) {
            const char* p = bytes.data() + 16 * i;
            cpu.Set(0x80000002 + i, {Word(p), Word(p + 4), Word(p + 8), Word(p + 12)});
        }
    }
    return cpu;
}

// Fourteen leading blanks, which the Intel brand case expects to be dropped.
const std::string kBlanks14(14, ' ');
// Bit 19 of the fourth extended-features word: with it the Thoroughbred Athlon is named MP,
// without it XP.
constexpr uint32_t kMpBit = 1u << 19;

// A name comes from the brand string when its leaves lie within the extended limit and are
// recorded; otherwise it comes from the vendor, family and model table. Limits of 0x80000003 or
// 0x80000001 stop short of the brand, and brand leaves with no recording fault. AMD family 5 model
// 5 and Intel family 6 get the table's name even when a brand is recorded. A brand of 48 blanks
// stays whole, and Intel family 15 with extended family 2 gets an empty name.
const Recording kRecordings[] = {
    {"IntelBrandLosesLeadingBlanks", "GenuineIntel", 2, Signature(15, 2), 0x80000004, 0,
     kBlanks14 + "Intel(R) Pentium(R) 4 CPU 2.40GHz", "Intel(R) Pentium(R) 4 CPU 2.40GHz"},
    {"AmdBrandKeepsLeadingBlanks", "AuthenticAMD", 1, Signature(6, 8), 0x80000008, 0,
     "  AMD Athlon(tm) XP 2400+", "  AMD Athlon(tm) XP 2400+"},
    {"PentiumIIINeverAsksForItsBrand", "GenuineIntel", 3, Signature(6, 8), 0x80000004, 0, "Intel Pentium III",
     "Pentium® III (0.18 µm) With 256 KB On-Die L2 Cache "},
    {"PentiumIVWithoutTheWholeBrand", "GenuineIntel", 2, Signature(15, 1), 0x80000003, 0, "",
     "Pentium® IV (0.18 µm)"},
    {"AthlonMpFromTheFeatureBit", "AuthenticAMD", 1, Signature(6, 8), 0x80000001, kMpBit, "",
     "Athlon™ MP (Thoroughbred core)"},
    {"AthlonXpWithoutTheFeatureBit", "AuthenticAMD", 1, Signature(6, 8), 0x80000001, 0, "",
     "Athlon™ XP (Thoroughbred core)"},
    {"TransmetaByItsFirstString", "GenuineTMx86", 1, Signature(5, 4), 0, 0, "", "Crusoe TM3x00 and TM5x00"},
    {"TransmetaByItsSecondString", "TransmetaCPU", 1, Signature(5, 4), 0, 0, "", "Crusoe TM3x00 and TM5x00"},
    {"UnknownVendor", "SomeVendorXY", 1, Signature(6, 1), 0, 0, "", "Unknown family"},
    {"Geode", "Geode By NSC", 1, Signature(5, 5), 0, 0, "", "Cx486SLC \\ DLC \\ Cx486S A-Step"},
    {"AmdK5RefusedExtendedLeaves", "AuthenticAMD", 1, Signature(5, 5), 0x80000004, 0, "AMD-K5",
     "Unknown 80586 family"},
    {"WinChipWithABackslash", "CyrixInstead", 1, Signature(6, 7), 0, 0, "", "WinChip C5B\\C5C Core"},
    {"BrandLeafFaultFallsToTables", "AuthenticAMD", 1, Signature(6, 2), 0x80000004, 0, "",
     "Athlon™ (0.18 µm)"},
    {"IntelFamily15OtherExtendedFamily", "GenuineIntel", 2, Signature(15, 1, 2), 0x80000001, 0, "", ""},
    {"IntelBrandOfBlanksStays", "GenuineIntel", 2, Signature(15, 2), 0x80000004, 0, std::string(48, ' '),
     std::string(48, ' ')},
    // Processors of today: AMD's brand string; Intel's family 6 never asks for its brand, so the
    // table names it by the low model bits.
    {"AmdEpycOfToday", "AuthenticAMD", 16, Signature(15, 1, 0x0B, 1), 0x80000028, kMpBit,
     "AMD EPYC 9B14 96-Core Processor               ", "AMD EPYC 9B14 96-Core Processor               "},
    {"IntelCoreOfToday", "GenuineIntel", 32, Signature(6, 7, 0, 9), 0x80000008, 0,
     "12th Gen Intel(R) Core(TM) i7-12700", "Pentium® III (0.25 µm)"},
    // Leaf 1 lies beyond a limit of 0: its answer is no signature and is not read.
    {"BasicLimitOfZero", "GenuineIntel", 0, Signature(6, 8), 0, 0, "", "Unknown Intel family"},
};

class CpuNames : public testing::TestWithParam<Recording> {};

// Each recording goes to a fresh CCpuInfo, and its name is compared with the expected text.
TEST_P(CpuNames, NameFromTheRecordedLeaves) {
    const qv::RecordedCpuid cpu = Record(GetParam());
    EXPECT_EQ(qv::CCpuInfo(cpu).GetName(), GetParam().expected);
}

// Each test is named by its recording's label.
INSTANTIATE_TEST_SUITE_P(Recorded, CpuNames, testing::ValuesIn(kRecordings),
                         [](const testing::TestParamInfo<Recording>& info) { return info.param.label; });

// The tables, one processor of each family and each family's fallback, none with extended leaves.
struct TableCase {
    const char* vendor;
    uint32_t family, model, extendedFamily;
    const char* name;
};

TEST(CpuNameTables, NamesByVendorFamilyAndModel) {
    // Each row is one vendor, family and model. Family 15 with extended family 1 is its own row,
    // and AMD ISBETTER is read as AMD.
    const TableCase cases[] = {
        {"GenuineIntel", 3, 9, 0, "Newer i80386 family"},
        {"GenuineIntel", 4, 6, 0, "Unknown 80486 family"},
        {"GenuineIntel", 4, 9, 0, "i80486DX4 WriteBack"},
        {"GenuineIntel", 5, 8, 0, "P55C (0.25µm)"},
        {"GenuineIntel", 5, 5, 0, "Unknown Pentium® family"},
        {"GenuineIntel", 6, 11, 0, "Pentium® III (0.13 µm) With 256 Or 512 KB On-Die L2 Cache "},
        {"GenuineIntel", 6, 12, 0, "Unknown P6 family"},
        {"GenuineIntel", 7, 0, 0, "Intel Merced (IA-64)"},
        {"GenuineIntel", 9, 0, 0, "Unknown Intel family"},
        {"GenuineIntel", 15, 3, 0, "Unknown Pentium 4 family"},
        {"GenuineIntel", 15, 0, 1, "Intel McKinley (IA-64)"},
        {"AuthenticAMD", 4, 15, 0, "5x86WB"},
        {"AuthenticAMD", 4, 4, 0, "Unknown 80486 family"},
        {"AuthenticAMD", 5, 0, 0, "SSA5 (PR75, PR90, PR100)"},
        {"AMD ISBETTER", 6, 5, 0, "Unknown K7 family"},
        {"AuthenticAMD", 7, 0, 0, "Unknown AMD family"},
        {"CyrixInstead", 4, 9, 0, "5x86"},
        {"CyrixInstead", 5, 3, 0, "Unknown Cx6x86 family"},
        {"CyrixInstead", 6, 2, 0, "Unknown 6x86MX\\Cyrix III family"},
        {"CyrixInstead", 3, 0, 0, "Unknown Cyrix family"},
        {"UMC UMC UMC ", 4, 2, 0, "U5S"},
        {"UMC UMC UMC ", 5, 1, 0, "Unknown UMC family"},
        {"NexGenDriven", 5, 0, 0, "Nx586 or Nx586FPU"},
        {"NexGenDriven", 5, 1, 0, "Unknown NexGen family"},
        {"CentaurHauls", 6, 6, 0, "VIA Cyrix III - Samuel"},
        {"CentaurHauls", 5, 9, 0, "C3"},
        {"CentaurHauls", 6, 7, 0, "Unknown IDT\\Centaur family"},
        {"RiseRiseRise", 5, 2, 0, "mP6 (0.18 µm)"},
        {"RiseRiseRise", 6, 0, 0, "Unknown Rise family"},
        {"GenuineTMx86", 5, 3, 0, "Unknown Crusoe family"},
        {"TransmetaCPU", 6, 4, 0, "Unknown Transmeta family"},
    };
    for (const TableCase& c : cases) {
        // With basic limit 1 and extended limit 0, only leaves 0 and 1 are recorded, so every name
        // comes from the tables.
        const Recording r{"", c.vendor, 1, Signature(c.family, c.model, c.extendedFamily), 0, 0, "", ""};
        // The message names the vendor and the family/model of a failing row.
        EXPECT_STREQ(qv::CCpuInfo(Record(r)).GetName(), c.name)
            << c.vendor << " " << c.family << "/" << c.model;
    }
}

TEST(CpuInfo, FieldsFromTheSignature) {
    // Row 15 is the EPYC recording, with family 15, model 1, extended family 0x0B and kMpBit;
    // Family reports the base family alone.
    const qv::RecordedCpuid cpu = Record(kRecordings[15]);
    const qv::CCpuInfo info(cpu);
    EXPECT_EQ(info.Vendor(), qv::VENDOR_AMD);
    EXPECT_EQ(info.Family(), 15u);
    EXPECT_EQ(info.Model(), 1u);
    EXPECT_EQ(info.ExtendedFamily(), 0x0Bu);
    EXPECT_TRUE(info.IsMultiprocessorCapable());
}

// A processor without the instruction, or one whose vendor and signature fault: no name, rather
// than a name made up from cleared fields.
TEST(CpuInfo, FaultsLeaveTheNameEmpty) {
    // With no leaf recorded at all, even leaf 0 faults.
    EXPECT_STREQ(qv::CCpuInfo(qv::RecordedCpuid()).GetName(), "");
    // Only leaf 0 is copied from a full recording, so the vendor is known but the signature query
    // faults.
    qv::RecordedCpuid signatureFaults = Record(kRecordings[1]);
    qv::RecordedCpuid onlyLeaf0;
    CpuidRegs leaf0;
    ASSERT_TRUE(signatureFaults.Query(0, leaf0));
    onlyLeaf0.Set(0, leaf0);
    EXPECT_STREQ(qv::CCpuInfo(onlyLeaf0).GetName(), "");
}

TEST(CpuInfo, ExtendedLeavesUpToTheReportedLimit) {
    // Row 1 reports extended limit 0x80000008, the highest leaf counted as available.
    qv::RecordedCpuid cpu = Record(kRecordings[1]);
    qv::CCpuInfo info(cpu);
    EXPECT_TRUE(info.IsExtendedLeafAvailable(0x80000008));
    EXPECT_FALSE(info.IsExtendedLeafAvailable(0x80000009));
}

TEST(CpuVendor, StringsCompareExactly) {
    // Vendor strings must match in full: the trailing blank and the letter case both count.
    EXPECT_EQ(qv::VendorFromString("UMC UMC UMC "), qv::VENDOR_UMC);
    EXPECT_EQ(qv::VendorFromString("UMC UMC UMC"), qv::VENDOR_UNKNOWN);
    EXPECT_EQ(qv::VendorFromString("AMD ISBETTER"), qv::VENDOR_AMD);
    EXPECT_EQ(qv::VendorFromString("genuineintel"), qv::VENDOR_UNKNOWN);
}

// This machine's processor has a name on x86 (a brand string or a table's name), none elsewhere.
TEST(CpuInfo, NamesThisMachinesProcessor) {
    // The default constructor asks this machine's own processor.
    const std::string name = qv::CCpuInfo().GetName();
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_FALSE(name.empty());
#else
    EXPECT_TRUE(name.empty());
#endif
}

} // namespace
