#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace qv {

// The maker of the processor, from the vendor string of identification leaf 0.
enum CpuVendor : int32_t {
    VENDOR_AMD = 0,
    VENDOR_INTEL = 1,
    VENDOR_NSC = 2,
    VENDOR_UMC = 3,
    VENDOR_CYRIX = 4,
    VENDOR_NEXGEN = 5,
    VENDOR_CENTAUR = 6,
    VENDOR_RISE = 7,
    VENDOR_TRANSMETA = 8,
    VENDOR_UNKNOWN = 9,
};

// The vendor number of a 12-character vendor string (exact comparison).
CpuVendor VendorFromString(const std::string& vendor);

// The four registers one identification leaf answers with.
struct CpuidRegs {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

// Where the identification's answers come from: the processor itself, or a recording of one.
// Query returns false when the instruction cannot run (a processor fault, another architecture).
class CpuidSource {
public:
    virtual ~CpuidSource() = default;
    virtual bool Query(uint32_t leaf, CpuidRegs& regs) const = 0;
};

// The running processor's own answers; on other processor families every query fails.
const CpuidSource& NativeCpuid();

// Recorded answers by leaf; a leaf that was not recorded fails as a fault would.
class RecordedCpuid : public CpuidSource {
public:
    RecordedCpuid() = default;
    RecordedCpuid(std::map<uint32_t, CpuidRegs> leaves) : m_leaves(std::move(leaves)) {}
    void Set(uint32_t leaf, CpuidRegs regs) { m_leaves[leaf] = regs; }
    bool Query(uint32_t leaf, CpuidRegs& regs) const override;

private:
    std::map<uint32_t, CpuidRegs> m_leaves;
};

// Names the processor: its vendor, family and model, then its own brand string where the vendor
// and model are known to offer one, else a name from built-in tables. Filled once, when made.
class CCpuInfo {
public:
    CCpuInfo(); // the running processor
    explicit CCpuInfo(const CpuidSource& source);

    // The name in UTF-8; empty when the processor could not be identified.
    const char* GetName() const { return m_name.c_str(); }

    CpuVendor Vendor() const { return m_vendor; }
    uint32_t Family() const { return m_family; }
    uint32_t Model() const { return m_model; }
    uint32_t ExtendedFamily() const { return m_extendedFamily; }
    bool IsMultiprocessorCapable() const { return m_multiprocessor; }

    // The steps of the identification, in the order the constructor runs them.
    bool HasCpuid();
    bool ReadVendorAndSignature();
    bool ReadExtendedFeatures();
    bool ReadBrandString();
    bool NameFromTables();
    bool IsExtendedLeafAvailable(uint32_t leaf);

private:
    void Identify();

    const CpuidSource& m_source;
    CpuVendor m_vendor = VENDOR_AMD;
    uint32_t m_family = 0;
    uint32_t m_model = 0;
    uint32_t m_extendedFamily = 0;
    bool m_multiprocessor = false;
    std::string m_name;
};

} // namespace qv
