// The identification instruction of the running processor. Only x86 processors have it; a build
// for any other family answers no query, so the processor's name stays empty.
#include "system/cpu_info.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace qv {

namespace {

class NativeSource : public CpuidSource {
public:
    bool Query(uint32_t leaf, CpuidRegs& regs) const override {
#if defined(__x86_64__) || defined(__i386__)
#if defined(__i386__)
        // An old 32-bit processor may lack the instruction; the compiler's probe of the flag
        // register tells (it reports 0 and leaves the vendor unread then).
        unsigned int vendorPart = 0;
        if (__get_cpuid_max(0, &vendorPart) == 0 && vendorPart == 0) return false;
#endif
        // The instruction answers every leaf, including those beyond the processor's limits;
        // the callers check the limits themselves.
        __cpuid(leaf, regs.eax, regs.ebx, regs.ecx, regs.edx);
        return true;
#else
        (void)leaf;
        (void)regs;
        return false;
#endif
    }
};

} // namespace

const CpuidSource& NativeCpuid() {
    static const NativeSource source;
    return source;
}

} // namespace qv
