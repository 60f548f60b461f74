#include "system/cpu_info.h"

#include <cstring>

namespace qv {

namespace {

constexpr uint32_t kExtendedBase = 0x80000000u;
constexpr uint32_t kLeafMask = 0x7FFFFFFFu;

void AppendRegister(std::string& text, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        text.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Processors that are known to have no extended leaves, and may answer them with nonsense.
bool LacksExtendedLeaves(CpuVendor vendor, uint32_t family, uint32_t model) {
    switch (vendor) {
    case VENDOR_AMD:
        return family < 5 || (family == 5 && model < 6);
    case VENDOR_CYRIX:
        return family < 5 || (family == 5 && model < 4) || (family == 6 && model < 5);
    case VENDOR_CENTAUR:
        return family < 5 || (family == 5 && model < 8);
    case VENDOR_TRANSMETA:
        return family < 5;
    case VENDOR_INTEL:
        return family < 15;
    default:
        return false;
    }
}

} // namespace

CpuVendor VendorFromString(const std::string& vendor) {
    static const struct {
        const char* text;
        CpuVendor vendor;
    } kVendors[] = {
        {"GenuineIntel", VENDOR_INTEL},     {"UMC UMC UMC ", VENDOR_UMC},
        {"AuthenticAMD", VENDOR_AMD},       {"AMD ISBETTER", VENDOR_AMD},
        {"CyrixInstead", VENDOR_CYRIX},     {"NexGenDriven", VENDOR_NEXGEN},
        {"CentaurHauls", VENDOR_CENTAUR},   {"RiseRiseRise", VENDOR_RISE},
        {"GenuineTMx86", VENDOR_TRANSMETA}, {"TransmetaCPU", VENDOR_TRANSMETA},
        {"Geode By NSC", VENDOR_NSC},
    };
    for (const auto& entry : kVendors)
        if (vendor == entry.text) return entry.vendor;
    return VENDOR_UNKNOWN;
}

bool RecordedCpuid::Query(uint32_t leaf, CpuidRegs& regs) const {
    const auto found = m_leaves.find(leaf);
    if (found == m_leaves.end()) return false;
    regs = found->second;
    return true;
}

CCpuInfo::CCpuInfo() : CCpuInfo(NativeCpuid()) {}

CCpuInfo::CCpuInfo(const CpuidSource& source) : m_source(source) {
    Identify();
}

void CCpuInfo::Identify() {
    if (!HasCpuid()) return;
    // Without vendor and signature every later step would work on made-up values: the name stays
    // empty instead of naming a processor that was never identified.
    if (!ReadVendorAndSignature()) return;
    ReadExtendedFeatures();
    if (!ReadBrandString()) NameFromTables();
}

bool CCpuInfo::HasCpuid() {
    CpuidRegs regs;
    return m_source.Query(0, regs);
}

bool CCpuInfo::ReadVendorAndSignature() {
    CpuidRegs leaf0;
    if (!m_source.Query(0, leaf0)) return false;
    // Leaf 1 exists only when leaf 0 reports it; beyond that limit a processor answers with
    // whatever its highest leaf holds, which is no signature.
    CpuidRegs leaf1;
    if (leaf0.eax >= 1 && !m_source.Query(1, leaf1)) return false;
    std::string vendor;
    AppendRegister(vendor, leaf0.ebx);
    AppendRegister(vendor, leaf0.edx);
    AppendRegister(vendor, leaf0.ecx);
    m_vendor = VendorFromString(vendor);
    m_family = (leaf1.eax >> 8) & 0xF;
    m_model = (leaf1.eax >> 4) & 0xF;
    m_extendedFamily = (leaf1.eax >> 20) & 0xFF;
    return true;
}

bool CCpuInfo::ReadExtendedFeatures() {
    if (m_vendor == VENDOR_INTEL) return false;
    if (!IsExtendedLeafAvailable(kExtendedBase + 1)) return false;
    CpuidRegs regs;
    if (!m_source.Query(kExtendedBase + 1, regs)) return false;
    m_multiprocessor = (regs.edx >> 19) & 1;
    return true;
}

bool CCpuInfo::IsExtendedLeafAvailable(uint32_t leaf) {
    if (LacksExtendedLeaves(m_vendor, m_family, m_model)) return false;
    CpuidRegs regs;
    if (!m_source.Query(kExtendedBase, regs)) return false;
    return (leaf & kLeafMask) <= (regs.eax & kLeafMask);
}

bool CCpuInfo::ReadBrandString() {
    for (uint32_t leaf = kExtendedBase + 2; leaf <= kExtendedBase + 4; ++leaf)
        if (!IsExtendedLeafAvailable(leaf)) return false;
    std::string brand;
    for (uint32_t leaf = kExtendedBase + 2; leaf <= kExtendedBase + 4; ++leaf) {
        CpuidRegs regs;
        if (!m_source.Query(leaf, regs)) return false;
        AppendRegister(brand, regs.eax);
        AppendRegister(brand, regs.ebx);
        AppendRegister(brand, regs.ecx);
        AppendRegister(brand, regs.edx);
    }
    if (m_vendor == VENDOR_INTEL) {
        // Intel right-aligns its brand string: the name starts at its first character that is
        // neither a blank nor a zero. A text of blanks and zeros only stays as it is.
        const size_t first = brand.find_first_not_of(std::string(" \0", 2));
        if (first != std::string::npos) brand.erase(0, first);
    }
    // The text ends at its first zero, as the processor's terminated string does.
    brand.resize(std::strlen(brand.c_str()));
    m_name = brand;
    return true;
}

} // namespace qv
