#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "system/huge_pages.h"

namespace {

constexpr size_t kMiB = size_t(1) << 20;

// Whether the mapping holding `address` carries the huge-page advice ("hg" in its VmFlags).
bool AdvisedAt(const uint8_t* address) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    const auto at = reinterpret_cast<uintptr_t>(address);
    while (std::getline(smaps, line)) {
        unsigned long long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx ", &from, &to) == 2) {
            inside = at >= from && at < to;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            std::istringstream flags(line.substr(8));
            std::string flag;
            while (flags >> flag)
                if (flag == "hg") return true;
            return false;
        }
    }
    return false;
}

struct AdviceCase {
    const char* name;
    size_t offset, length; // the block, from a 2 MiB boundary
    bool advised;
    size_t from, to; // the part that carries the advice, from the same boundary
};

// Only whole huge pages inside a block of at least 8 MiB are advised; the bytes stay.
TEST(HugePages, AdvisesTheAlignedInteriorOfLargeBlocksOnly) {
    const AdviceCase cases[] = {
        {"aligned at the minimum", 0, 8 * kMiB, true, 0, 8 * kMiB},
        {"one byte short", 0, 8 * kMiB - 1, false, 0, 0},
        {"unaligned start", 4096, 10 * kMiB, true, 2 * kMiB, 10 * kMiB},
    };
    for (const AdviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A huge page of room on each side, so that the probes just outside stay in this mapping.
        const size_t span = 20 * kMiB;
        void* map = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(map, MAP_FAILED);
        auto* base = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(map) + 2 * kMiB - 1) &
                                                ~uintptr_t(2 * kMiB - 1)) +
                     2 * kMiB;
        uint8_t* block = base + c.offset;
        for (size_t i = 0; i < c.length; i += 4096)
            block[i] = uint8_t(i / 4096 + 1);
        const bool taken = qv::AdviseHugePages(block, c.length);
        if (c.advised && !taken) {
            munmap(map, span);
            GTEST_SKIP() << "the kernel takes no huge-page advice";
        }
        EXPECT_EQ(taken, c.advised);
        if (c.advised) {
            EXPECT_FALSE(AdvisedAt(base + c.from - 1));
            EXPECT_TRUE(AdvisedAt(base + c.from));
            EXPECT_TRUE(AdvisedAt(base + c.to - 1));
            EXPECT_FALSE(AdvisedAt(base + c.to));
        } else {
            EXPECT_FALSE(AdvisedAt(block));
            EXPECT_FALSE(AdvisedAt(block + c.length - 1));
        }
        size_t wrong = 0;
        for (size_t i = 0; i < c.length; i += 4096)
            wrong += block[i] != uint8_t(i / 4096 + 1);
        EXPECT_EQ(wrong, 0u);
        munmap(map, span);
    }
}

} // namespace
