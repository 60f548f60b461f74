// The processor names by vendor, family and model, for processors without a brand string (and
// Intel processors before the Pentium 4, which are never asked for one). The texts are the names
// as the programs have always shown them, three of them with a final blank.
#include "system/cpu_info.h"

namespace qv {

namespace {

// One table row. Tables may skip model numbers and list them in any order, so Pick searches each
// row.
struct ModelName {
    uint32_t model;
    const char* name;
};

// The name of `model` in `names`, or `unknown` for a model the table does not list.
template <size_t N> const char* Pick(const ModelName (&names)[N], uint32_t model, const char* unknown) {
    // The first matching row wins, so if a model appeared twice, the later name would never be
    // returned.
    for (const ModelName& entry : names)
        if (entry.model == model) return entry.name;
    return unknown;
}

// Family 15 is the only case that also depends on extendedFamily, and the only one that can return
// null.
const char* IntelName(uint32_t family, uint32_t model, uint32_t extendedFamily) {
    static const ModelName k486[] = {
        {0, "i80486DX-25/33"},      {1, "i80486DX-50"}, {2, "i80486SX"},
        {3, "i80486DX2"},           {4, "i80486SL"},    {5, "i80486SX2"},
        {7, "i80486DX2 WriteBack"}, {8, "i80486DX4"},   {9, "i80486DX4 WriteBack"}};
    static const ModelName kP5[] = {{0, "P5 A-Step"}, {1, "P5"},   {2, "P54C"},         {3, "P24T OverDrive"},
                                    {4, "P55C"},      {7, "P54C"}, {8, "P55C (0.25µm)"}};
    static const ModelName kP6[] = {
        {0, "P6 A-Step"},
        {1, "P6"},
        {3, "Pentium® II (0.28 µm)"},
        {5, "Pentium® II (0.25 µm)"},
        {6, "Pentium® II With On-Die L2 Cache"},
        {7, "Pentium® III (0.25 µm)"},
        {8, "Pentium® III (0.18 µm) With 256 KB On-Die L2 Cache "},
        {10, "Pentium® III (0.18 µm) With 1 Or 2 MB On-Die L2 Cache "},
        {11, "Pentium® III (0.13 µm) With 256 Or 512 KB On-Die L2 Cache "},
    };
    static const ModelName kP4[] = {
        {0, "Pentium® IV (0.18 µm)"}, {1, "Pentium® IV (0.18 µm)"}, {2, "Pentium® IV (0.13 µm)"}};
    switch (family) {
    case 3:
        return "Newer i80386 family";
    case 4:
        return Pick(k486, model, "Unknown 80486 family");
    case 5:
        return Pick(kP5, model, "Unknown Pentium® family");
    case 6:
        return Pick(kP6, model, "Unknown P6 family");
    case 7:
        return "Intel Merced (IA-64)";
    case 15:
        // For example, family 15, extended family 0, model 2 gives "Pentium® IV (0.13 µm)", while
        // model 3 falls to "Unknown Pentium 4 family".
        if (extendedFamily == 0) return Pick(kP4, model, "Unknown Pentium 4 family");
        if (extendedFamily == 1) return "Intel McKinley (IA-64)";
        // Extended families above 1 return null, which NameFromTables treats as having no name.
        return nullptr;
    default:
        return "Unknown Intel family";
    }
}

// The multiprocessor flag is bit 19 of edx from extended leaf 1, set by ReadExtendedFeatures. It
// stays false when that leaf was not read.
const char* AmdName(uint32_t family, uint32_t model, bool multiprocessor) {
    static const ModelName k486[] = {{3, "80486DX2"}, {7, "80486DX2 WriteBack"},
                                     {8, "80486DX4"}, {9, "80486DX4 WriteBack"},
                                     {14, "5x86"},    {15, "5x86WB"}};
    static const ModelName k586[] = {
        {0, "SSA5 (PR75, PR90, PR100)"},
        {1, "5k86 (PR120, PR133)"},
        {2, "5k86 (PR166)"},
        {3, "5k86 (PR200)"},
        {6, "K6 (0.30 µm)"},
        {7, "K6 (0.25 µm)"},
        {8, "K6-2"},
        {9, "K6-III"},
        {13, "K6-2+ or K6-III+ (0.18 µm)"},
    };
    static const ModelName kK7[] = {{1, "Athlon™ (0.25 µm)"},       {2, "Athlon™ (0.18 µm)"},
                                    {3, "Duron™ (SF core)"},        {4, "Athlon™ (Thunderbird core)"},
                                    {6, "Athlon™ (Palomino core)"}, {7, "Duron™ (Morgan core)"}};
    switch (family) {
    case 4:
        return Pick(k486, model, "Unknown 80486 family");
    case 5:
        return Pick(k586, model, "Unknown 80586 family");
    case 6:
        // Model 8 is handled before the table because its name depends on the multiprocessor flag;
        // kK7 has no row 8, so this case would otherwise give "Unknown K7 family".
        if (model == 8)
            return multiprocessor ? "Athlon™ MP (Thoroughbred core)" : "Athlon™ XP (Thoroughbred core)";
        return Pick(kK7, model, "Unknown K7 family");
    default:
        return "Unknown AMD family";
    }
}

// Each family has a fallback text, so this never returns null.
const char* CyrixName(uint32_t family, uint32_t model) {
    static const ModelName k5x86[] = {{4, "MediaGX GX, GXm"}, {9, "5x86"}};
    static const ModelName k6x86[] = {{2, "Cx6x86"}, {4, "MediaGX GXm"}};
    static const ModelName kMx[] = {{0, "6x86MX"},
                                    {5, "Cyrix M2 Core"},
                                    {6, "WinChip C5A Core"},
                                    {7, "WinChip C5B\\C5C Core"},
                                    {8, "WinChip C5C-T Core"}};
    switch (family) {
    case 4:
        return Pick(k5x86, model, "Unknown Cx5x86 family");
    case 5:
        return Pick(k6x86, model, "Unknown Cx6x86 family");
    case 6:
        return Pick(kMx, model, "Unknown 6x86MX\\Cyrix III family");
    default:
        return "Unknown Cyrix family";
    }
}

// Covers the vendors without their own function. NSC gets one name whatever its family and model,
// and VENDOR_UNKNOWN, like any vendor not listed, gets "Unknown family".
const char* OtherName(CpuVendor vendor, uint32_t family, uint32_t model) {
    switch (vendor) {
    case VENDOR_NSC:
        return "Cx486SLC \\ DLC \\ Cx486S A-Step";
    case VENDOR_UMC:
        if (family == 4 && model == 1) return "U5D";
        if (family == 4 && model == 2) return "U5S";
        return "Unknown UMC family";
    case VENDOR_NEXGEN:
        return family == 5 && model == 0 ? "Nx586 or Nx586FPU" : "Unknown NexGen family";
    case VENDOR_CENTAUR:
        if (family == 5 && model == 4) return "C6";
        if (family == 5 && model == 8) return "C2";
        if (family == 5 && model == 9) return "C3";
        if (family == 6 && model == 6) return "VIA Cyrix III - Samuel";
        return "Unknown IDT\\Centaur family";
    case VENDOR_RISE:
        if (family == 5 && model == 0) return "mP6 (0.25 µm)";
        if (family == 5 && model == 2) return "mP6 (0.18 µm)";
        return "Unknown Rise family";
    case VENDOR_TRANSMETA:
        // Transmeta is named only for family 5 model 4; any other family 5 model is an unknown
        // Crusoe.
        if (family != 5) return "Unknown Transmeta family";
        return model == 4 ? "Crusoe TM3x00 and TM5x00" : "Unknown Crusoe family";
    default:
        return "Unknown family";
    }
}

} // namespace

// Identify calls this only when ReadBrandString failed, after vendor, family, model and the
// multiprocessor flag are set. It returns true even when no name was found.
bool CCpuInfo::NameFromTables() {
    const char* name = nullptr;
    switch (m_vendor) {
    case VENDOR_INTEL:
        name = IntelName(m_family, m_model, m_extendedFamily);
        break;
    case VENDOR_AMD:
        name = AmdName(m_family, m_model, m_multiprocessor);
        break;
    case VENDOR_CYRIX:
        name = CyrixName(m_family, m_model);
        break;
    default:
        name = OtherName(m_vendor, m_family, m_model);
        break;
    }
    // Null occurs only for Intel family 15 with an extended family above 1. The name then stays as
    // it was, which on the constructor's path is empty.
    if (name) m_name = name;
    return true;
}

} // namespace qv
