#include <memory>
#include <new>
#include <vector>

#include "color_quantizer_node.h"
#include "core/color_quantizer.h"
#include "core/thread_pool.h"

namespace {

// Below this many pixels the serial scan is faster than handing out bands.
constexpr int64_t kParallelPixels = int64_t(1) << 16;
// The sum tables hold one entry a leaf for every band.
constexpr uint32_t kMaxParallelLeaves = 4096;
// The first-appearance lists together may hold one entry for every eight pixels (half a byte a
// pixel), or 1 Mi entries in a smaller picture; a picture with more distinct colours per band is
// scanned serially.
constexpr int64_t kPixelsPerListEntry = 8;
constexpr int64_t kMinListEntries = int64_t(1) << 20;

struct BandFirsts {
    std::vector<uint32_t> colours; // 0xRRGGBB in order of first appearance within the band
    bool taken = true;             // false: past the cap or out of memory
};

struct LeafSums {
    uint64_t pixels = 0, red = 0, green = 0, blue = 0;
};

void CollectLeafNodes(QuantizerNode* node, std::vector<QuantizerNode*>& leaves) {
    if (!node) return;
    if (node->leaf) {
        node->slot = uint32_t(leaves.size());
        leaves.push_back(node);
        return;
    }
    for (QuantizerNode* child : node->children)
        CollectLeafNodes(child, leaves);
}

} // namespace

CColorQuantizer::ParallelScan CColorQuantizer::ScanTrueColourInParallel(const uint8_t* rows, int32_t width,
                                                                       int32_t height, uint32_t stride) {
    const unsigned threads = qv::CoreThreadBudget();
    const int64_t pixels = int64_t(width) * height;
    if (threads < 2 || pixels < kParallelPixels || m_leafLimit > kMaxParallelLeaves) return ParallelScan::kNotTaken;
    const unsigned bands = unsigned(height) < threads ? unsigned(height) : threads;
    const auto bandRows = [&](unsigned band, int32_t& first, int32_t& end) {
        first = int32_t(int64_t(height) * band / bands);
        end = int32_t(int64_t(height) * (band + 1) / bands);
    };

    // 1. Each band's first appearances, in pixel order.
    std::vector<BandFirsts> firsts;
    try {
        firsts.resize(bands);
    } catch (const std::bad_alloc&) {
        return ParallelScan::kNotTaken;
    }
    const int64_t entries = pixels / kPixelsPerListEntry > kMinListEntries ? pixels / kPixelsPerListEntry : kMinListEntries;
    const size_t cap = size_t(entries / bands);
    qv::ParallelFor(bands, [&](unsigned band) {
        BandFirsts& out = firsts[band];
        std::unique_ptr<uint64_t[]> seen(new (std::nothrow) uint64_t[(size_t(1) << 24) / 64]());
        if (!seen) {
            out.taken = false;
            return;
        }
        int32_t first, end;
        bandRows(band, first, end);
        uint32_t last = 0xFFFFFFFFu;
        for (int32_t y = first; y < end; ++y) {
            const uint8_t* row = rows + size_t(y) * stride;
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = row + 3 * size_t(x);
                const uint32_t rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                if (rgb == last) continue;
                last = rgb;
                uint64_t& word = seen[rgb >> 6];
                const uint64_t bit = uint64_t(1) << (rgb & 63);
                if (word & bit) continue;
                word |= bit;
                if (out.colours.size() >= cap) {
                    out.taken = false;
                    return;
                }
                try {
                    out.colours.push_back(rgb);
                } catch (const std::bad_alloc&) {
                    out.taken = false;
                    return;
                }
            }
        }
    });
    for (const BandFirsts& band : firsts)
        if (!band.taken) return ParallelScan::kNotTaken;

    // 2. The tree's shape: the lists replayed in band order on this thread (a colour an earlier
    // band already brought changes nothing, as in the serial scan).
    for (BandFirsts& band : firsts) {
        for (const uint32_t rgb : band.colours) {
            if (!FindLeaf(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb))) return ParallelScan::kOutOfMemory;
            while (m_leafCount > m_leafLimit && MergeNode()) {
            }
        }
        std::vector<uint32_t>().swap(band.colours);
    }
    m_lastLeaf = nullptr;

    // 3. Every pixel into the final leaf on its path; sums are added, so their order is free.
    std::vector<QuantizerNode*> leaves;
    std::vector<std::vector<LeafSums>> sums;
    try {
        CollectLeafNodes(m_root, leaves);
        sums.assign(bands, std::vector<LeafSums>(leaves.size()));
    } catch (const std::bad_alloc&) {
        return ParallelScan::kOutOfMemory;
    }
    qv::ParallelFor(bands, [&](unsigned band) {
        std::vector<LeafSums>& out = sums[band];
        int32_t first, end;
        bandRows(band, first, end);
        uint32_t last = 0xFFFFFFFFu;
        LeafSums* leaf = nullptr;
        for (int32_t y = first; y < end; ++y) {
            const uint8_t* row = rows + size_t(y) * stride;
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = row + 3 * size_t(x);
                const uint32_t rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                if (rgb != last) {
                    leaf = &out[FinalLeaf(p[2], p[1], p[0])->slot];
                    last = rgb;
                }
                ++leaf->pixels;
                leaf->red += p[2];
                leaf->green += p[1];
                leaf->blue += p[0];
            }
        }
    });
    for (const std::vector<LeafSums>& band : sums)
        for (size_t i = 0; i < leaves.size(); ++i) {
            leaves[i]->pixelCount += band[i].pixels;
            leaves[i]->redSum += band[i].red;
            leaves[i]->greenSum += band[i].green;
            leaves[i]->blueSum += band[i].blue;
        }
    return ParallelScan::kDone;
}
