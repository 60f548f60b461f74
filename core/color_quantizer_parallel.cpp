#include <atomic>
#include <memory>
#include <new>
#include <vector>

#include "color_quantizer_node.h"
#include "color_quantizer_testing.h"
#include "core/color_quantizer.h"
#include "system/thread_pool.h"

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

// A band whose list, over its first thirty-second or more, is on course for more than twice its
// share of the cap gives up at once rather than at the cap: the serial scan then starts with
// little work thrown away. Twice, since new colours come thickest at a band's start: a
// photograph's bands would look bound for their share when they are not.
constexpr int32_t kProjectAfterPart = 32;
constexpr uint64_t kProjectionMargin = 2;

struct BandFirsts {
    std::vector<uint32_t> colors; // 0xRRGGBB in order of first appearance within the band
};

// The colours a band has met, as a bit a colour in blocks of 16 x 16 x 16 colours that are made
// on first use: a photograph's band touches a fraction of the cube, so it costs far less than the
// 2 MiB of a flat bit table.
class ColorSeenSet {
public:
    // False when memory runs out (nothing is recorded then).
    bool Insert(uint32_t rgb, bool& inserted) {
        const uint32_t block = ((rgb >> 12) & 0xF00u) | ((rgb >> 8) & 0xF0u) | ((rgb >> 4) & 0xFu);
        const uint32_t local = ((rgb >> 8) & 0xF00u) | ((rgb >> 4) & 0xF0u) | (rgb & 0xFu);
        uint64_t* words = m_blocks[block];
        if (!words && !(words = m_blocks[block] = NewBlock())) return false;
        uint64_t& word = words[local >> 6];
        const uint64_t bit = uint64_t(1) << (local & 63);
        inserted = !(word & bit);
        word |= bit;
        return true;
    }

private:
    static constexpr size_t kBlockWords = 4096 / 64;
    static constexpr size_t kChunkBlocks = 64;

    uint64_t* NewBlock() {
        if (m_chunkUsed == kChunkBlocks) {
            std::unique_ptr<uint64_t[]> chunk(new (std::nothrow) uint64_t[kChunkBlocks * kBlockWords]());
            if (!chunk) return nullptr;
            try {
                m_chunks.push_back(std::move(chunk));
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
            m_chunkUsed = 0;
        }
        return m_chunks.back().get() + kBlockWords * m_chunkUsed++;
    }

    uint64_t* m_blocks[4096] = {};
    std::vector<std::unique_ptr<uint64_t[]>> m_chunks;
    size_t m_chunkUsed = kChunkBlocks;
};

thread_local long t_listCap = -1;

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

void SetQuantizerListCapForTesting(long entries) {
    t_listCap = entries < 0 ? -1 : entries;
}

CColorQuantizer::ParallelScan CColorQuantizer::ScanTrueColorInParallel(const uint8_t* rows, int32_t width,
                                                                       int32_t height, uint32_t stride) {
    const int64_t pixels = int64_t(width) * height;
    if (qv::ThreadBudget() < 2 || pixels < kParallelPixels || m_leafLimit > kMaxParallelLeaves)
        return ParallelScan::kNotTaken;
    // One band a thread; the threads stay the step's for the leaves' sums too.
    qv::ParallelStep step(qv::ThreadBudget());
    const unsigned threads = step.Threads();
    if (threads < 2) return ParallelScan::kNotTaken;
    const unsigned bands = unsigned(height) < threads ? unsigned(height) : threads;
    const auto bandRows = [&](unsigned band, int32_t& first, int32_t& end) {
        first = int32_t(int64_t(height) * band / bands);
        end = int32_t(int64_t(height) * (band + 1) / bands);
    };

    // 1. Each band's first appearances, in pixel order. Lists past the cap together, a band on
    // course for far more than its share, or memory running out stop every band, and the serial
    // scan starts at once.
    std::vector<BandFirsts> firsts;
    try {
        firsts.resize(bands);
    } catch (const std::bad_alloc&) {
        return ParallelScan::kNotTaken;
    }
    const int64_t entries =
        pixels / kPixelsPerListEntry > kMinListEntries ? pixels / kPixelsPerListEntry : kMinListEntries;
    const size_t cap = t_listCap >= 0 ? size_t(t_listCap) : size_t(entries / bands);
    // The cap is on all lists together: one band with many colours may use what others leave.
    const size_t totalCap = cap * bands;
    std::atomic<size_t> listed{0};
    std::atomic<bool> abandoned{false};
    step.Run(bands, [&](unsigned band) {
        std::vector<uint32_t>& out = firsts[band].colors;
        const auto giveUp = [&] {
            abandoned.store(true, std::memory_order_relaxed);
            std::vector<uint32_t>().swap(out);
        };
        std::unique_ptr<ColorSeenSet> seen(new (std::nothrow) ColorSeenSet);
        if (!seen) return giveUp();
        int32_t first, end;
        bandRows(band, first, end);
        const int32_t bandHeight = end - first;
        uint32_t last = 0xFFFFFFFFu;
        for (int32_t y = first; y < end; ++y) {
            if (abandoned.load(std::memory_order_relaxed)) return giveUp();
            const int32_t done = y - first;
            if (done >= bandHeight / kProjectAfterPart && done > 0 &&
                uint64_t(out.size()) * uint64_t(bandHeight) >
                    kProjectionMargin * uint64_t(cap) * uint64_t(done))
                return giveUp();
            const size_t before = out.size();
            const uint8_t* row = rows + size_t(y) * stride;
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = row + 3 * size_t(x);
                const uint32_t rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                if (rgb == last) continue;
                last = rgb;
                bool inserted = false;
                if (!seen->Insert(rgb, inserted)) return giveUp();
                if (!inserted) continue;
                try {
                    out.push_back(rgb);
                } catch (const std::bad_alloc&) {
                    return giveUp();
                }
            }
            const size_t added = out.size() - before;
            if (listed.fetch_add(added, std::memory_order_relaxed) + added > totalCap) return giveUp();
        }
    });
    if (abandoned.load(std::memory_order_relaxed)) return ParallelScan::kNotTaken;

    // 2. The tree's shape: the lists replayed in band order on this thread (a colour an earlier
    // band already brought changes nothing, as in the serial scan).
    for (BandFirsts& band : firsts) {
        for (const uint32_t rgb : band.colors) {
            if (!FindLeaf(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)))
                return ParallelScan::kOutOfMemory;
            while (m_leafCount > m_leafLimit && MergeNode()) {
            }
        }
        std::vector<uint32_t>().swap(band.colors);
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
    step.Run(bands, [&](unsigned band) {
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
