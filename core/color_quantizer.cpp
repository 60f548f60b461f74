/*
 * Builds an octree colour quantizer: each colour descends one bit of each channel per level to a
 * leaf at depth m_colorBits, which adds up its pixel count and channel sums, and whenever the
 * leaves exceed the limit the deepest reducible node is folded into a single leaf. A prefix table
 * indexed by the top five bits of each channel caches the node reached at level five (or a
 * shallower leaf), so lookups skip the upper levels, and a last-leaf cache skips runs of one
 * colour. ScanDib feeds a bitmap through InsertColor, or through the parallel 24-bit scan, and
 * FillColorTable then turns each leaf's averages into palette entries. Per-thread hooks cap node
 * allocations and switch the shortcuts off.
 */
#include "core/color_quantizer.h"

#include <new>

#include "color_quantizer_node.h"
#include "color_quantizer_testing.h"

namespace {

// Per thread, so that a test's hooks never reach a quantizer running on another thread.
thread_local long t_nodeBudget = -1;
thread_local bool t_shortcuts = true;

QuantizerNode* AllocateNode() {
    // A budget of zero fails every allocation, a positive one counts down to zero, and -1 means no
    // limit.
    if (t_nodeBudget == 0) return nullptr;
    if (t_nodeBudget > 0) --t_nodeBudget;
    return new (std::nothrow) QuantizerNode();
}

} // namespace

void SetQuantizerNodeBudgetForTesting(long count) {
    t_nodeBudget = count < 0 ? -1 : count;
}
void SetQuantizerShortcutsForTesting(bool enabled) {
    t_shortcuts = enabled;
}

CColorQuantizer::CColorQuantizer(uint32_t wantedColors, int32_t colorBits) {
    // The unsigned cast sends negative values to the clamp as well: -1 becomes 0xFFFFFFFF and so
    // 8.
    m_colorBits = uint32_t(colorBits) >= 8 ? 8 : colorBits;
    m_wantedColors = wantedColors;
    // At least 16 leaves, which MergeNode's "cannot happen" relies on.
    m_leafLimit = wantedColors > 16 ? wantedColors : 16;
    // Without the table every colour simply descends from the root.
    m_shortcuts = t_shortcuts;
    // 2^15 = 32768 slots, all null at first; if this allocation fails, m_prefix stays null and
    // every lookup walks from the root.
    if (m_shortcuts) m_prefix = new (std::nothrow) QuantizerNode*[size_t(1) << (3 * kPrefixLevels)]();
}

CColorQuantizer::~CColorQuantizer() {
    FreeTree(m_root);
    delete[] m_prefix;
}

// Takes the pointer by reference so that the parent's slot is nulled once its subtree has been
// freed, children first.
void CColorQuantizer::FreeTree(QuantizerNode*& node) {
    if (!node) return;
    for (QuantizerNode*& child : node->children)
        FreeTree(child);
    delete node;
    node = nullptr;
}

QuantizerNode* CColorQuantizer::NewNode(int32_t level, uint32_t path) {
    QuantizerNode* node = AllocateNode();
    if (!node) return nullptr;
    node->level = level;
    node->path = path;
    // Only nodes above leaf depth go on their level's reducible list, which MergeNode pops from.
    if (level == m_colorBits) {
        node->leaf = 1;
        ++m_leafCount;
    } else {
        node->next = m_reducible[level];
        m_reducible[level] = node;
    }
    return node;
}

namespace {

// Spreads the five bits of v to bits 12, 9, 6, 3 and 0.
constexpr uint32_t Spread5(uint32_t v) {
    // For example, v = 21 (binary 10101) sets bits 12, 6 and 0, giving 0x1041.
    return ((v & 16u) << 8) | ((v & 8u) << 6) | ((v & 4u) << 4) | ((v & 2u) << 2) | (v & 1u);
}

} // namespace

QuantizerNode* CColorQuantizer::FindLeaf(uint8_t red, uint8_t green, uint8_t blue) {
    static_assert(kPrefixLevels == 5, "the key below takes five bits of each channel");
    // Interleaves the channels as red-green-blue triples from the top bit down, so the key equals
    // the path of the level-5 node, which is what MergeNode's range fill depends on.
    const uint32_t key = (Spread5(red >> 3) << 2) | (Spread5(green >> 3) << 1) | Spread5(blue >> 3);
    QuantizerNode** slot = &m_root;
    int32_t level = 0;
    uint32_t path = 0;
    // Resumes one level below the cached inner node, taking its level and path from the node
    // itself.
    if (m_prefix && m_prefix[key]) {
        QuantizerNode* node = m_prefix[key];
        if (node->leaf) return node;
        level = node->level;
        path = node->path;
        // Level 0 reads bit 7 of each channel, level 1 bit 6, and so on.
        const int shift = 7 - level;
        const unsigned child =
            (((red >> shift) & 1u) << 2) | (((green >> shift) & 1u) << 1) | ((blue >> shift) & 1u);
        slot = &node->children[child];
        path = path << 3 | child;
        ++level;
    }
    for (;; ++level) {
        // Missing nodes are created along the way; when an allocation fails the slot stays null,
        // so the tree is left consistent.
        if (!*slot && !(*slot = NewNode(level, path))) return nullptr;
        QuantizerNode* node = *slot;
        // Caches the level-5 node, or a leaf above level 5, which occurs only when m_colorBits is
        // below 5.
        if (m_prefix && (level == kPrefixLevels || (node->leaf && level < kPrefixLevels)))
            m_prefix[key] = node;
        if (node->leaf) return node;
        const int shift = 7 - level;
        const unsigned child =
            (((red >> shift) & 1u) << 2) | (((green >> shift) & 1u) << 1) | ((blue >> shift) & 1u);
        slot = &node->children[child];
        path = path << 3 | child;
    }
}

// Creates nothing: it follows existing children only, so it returns null when the path reaches a
// missing child; the parallel scan calls it only for colours already replayed into the tree.
const QuantizerNode* CColorQuantizer::FinalLeaf(uint8_t red, uint8_t green, uint8_t blue) const {
    const QuantizerNode* node = m_root;
    if (m_prefix) {
        const uint32_t key = (Spread5(red >> 3) << 2) | (Spread5(green >> 3) << 1) | Spread5(blue >> 3);
        if (m_prefix[key]) node = m_prefix[key];
    }
    while (node && !node->leaf) {
        const int shift = 7 - node->level;
        node = node->children[(((red >> shift) & 1u) << 2) | (((green >> shift) & 1u) << 1) |
                              ((blue >> shift) & 1u)];
    }
    return node;
}

bool CColorQuantizer::InsertColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t fourth) {
    const uint32_t rgb = uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
    QuantizerNode* leaf = m_lastLeaf;
    // m_lastLeaf stays null when the shortcuts are off, so every colour then descends.
    if (!leaf || rgb != m_lastRgb) {
        leaf = FindLeaf(red, green, blue);
        if (!leaf) return false;
        if (m_shortcuts) {
            m_lastLeaf = leaf;
            m_lastRgb = rgb;
        }
    }
    ++leaf->pixelCount;
    leaf->redSum += red;
    leaf->greenSum += green;
    leaf->blueSum += blue;
    leaf->fourthSum += fourth;
    return true;
}

bool CColorQuantizer::MergeNode() {
    // Takes the deepest level that has a reducible node, so the children being folded are leaves.
    int32_t level = m_colorBits - 1;
    while (level > 0 && !m_reducible[level])
        --level;
    // Covers m_colorBits of 0, where the starting level is -1.
    if (level < 0) level = 0;
    QuantizerNode* node = m_reducible[level];
    if (!node) return false; // cannot happen with a leaf limit of 16 or more
    m_reducible[level] = node->next;
    node->next = nullptr;

    uint64_t red = 0, green = 0, blue = 0, fourth = 0;
    uint32_t merged = 0;
    for (QuantizerNode*& child : node->children) {
        if (!child) continue;
        node->pixelCount += child->pixelCount;
        red += child->redSum;
        green += child->greenSum;
        blue += child->blueSum;
        fourth += child->fourthSum;
        FreeTree(child);
        ++merged;
    }
    node->leaf = 1;
    node->redSum = red;
    node->greenSum = green;
    node->blueSum = blue;
    node->fourthSum = fourth;
    // Folding three leaf children adds the node and removes three leaves, so the count falls by
    // two.
    m_leafCount = m_leafCount + 1 - merged;

    m_lastLeaf = nullptr; // it may have been one of the children
    // The cached descendants have just been freed, so every key under the node must now lead to
    // it: a level-3 node covers 2^6 = 64 consecutive keys beginning at path << 6.
    if (m_prefix && level < kPrefixLevels) {
        const int spare = 3 * (kPrefixLevels - level);
        const uint32_t first = node->path << spare, end = (node->path + 1) << spare;
        for (uint32_t k = first; k < end; ++k)
            m_prefix[k] = node;
    }
    return true;
}

uint8_t CColorQuantizer::ReadPixelIndex(int32_t x, int32_t row, uint32_t bits, uint32_t stride,
                                        const uint8_t* rows) {
    // Byte offset is x * bits / 8; at 4 bits the high nibble is the left pixel, and at 1 bit the
    // top bit is the leftmost.
    const uint8_t byte = rows[size_t(row) * stride + (size_t(x) * bits / 8)];
    switch (bits) {
    case 8:
        return byte;
    case 4:
        return (x & 1) ? (byte & 0x0F) : (byte >> 4);
    case 1:
        return (byte >> (7 - (x & 7))) & 1;
    default:
        return 0;
    }
}

bool CColorQuantizer::ScanDib(const BITMAPINFOHEADER* dib) {
    if (!dib) return false;
    const uint32_t bits = dib->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
    const int32_t width = dib->biWidth;
    const int32_t height = dib->biHeight;
    // An empty picture succeeds with nothing inserted.
    if (width <= 0 || height <= 0) return true;

    const uint8_t* base = reinterpret_cast<const uint8_t*>(dib);
    // Rows are padded to four bytes: width 3 at 24 bits gives (72 + 31) / 32 = 3 words, or 12
    // bytes.
    const uint32_t stride = ((uint32_t(width) * bits + 31) / 32) * 4;
    const uint32_t colorsUsed = dib->biClrUsed;
    const RGBQUAD* palette = reinterpret_cast<const RGBQUAD*>(base + 40);
    const uint8_t* rows = base + dib->biSize + 4 * size_t(colorsUsed);
    if (bits == 24) {
        switch (ScanTrueColorInParallel(rows, width, height, stride)) {
        case ParallelScan::kDone:
            return true;
        case ParallelScan::kOutOfMemory:
            m_outOfMemory = true;
            return false;
        case ParallelScan::kNotTaken:
            // Falls through to the serial loop below.
            break;
        }
    }

    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = rows + size_t(y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            bool ok;
            if (bits == 24) {
                const uint8_t* p = row + 3 * size_t(x);
                // Pixel bytes are stored blue, green, red.
                ok = InsertColor(p[2], p[1], p[0], 0);
            } else {
                // An index past the palette never reads beyond it; it counts as black.
                const uint8_t index = ReadPixelIndex(x, y, bits, stride, rows);
                const RGBQUAD c = index < colorsUsed ? palette[index] : RGBQUAD{0, 0, 0, 0};
                ok = InsertColor(c.rgbRed, c.rgbGreen, c.rgbBlue, c.rgbReserved);
            }
            if (!ok) {
                m_outOfMemory = true;
                return false;
            }
            // Merging after every pixel keeps the leaf count within the limit throughout the scan.
            while (m_leafCount > m_leafLimit && MergeNode()) {
            }
        }
    }
    return true;
}

void CColorQuantizer::CollectLeaves(const QuantizerNode* node, RGBQUAD* table, uint32_t& index,
                                    uint64_t* counts, uint32_t capacity) {
    if (!node) return;
    if (node->leaf) {
        // Leaves beyond the capacity are dropped; a leaf with no pixels still takes an index but
        // leaves its entry untouched.
        if (index >= capacity || node->pixelCount == 0) {
            if (index < capacity) ++index;
            return;
        }
        const uint64_t n = node->pixelCount;
        table[index].rgbRed = uint8_t(node->redSum / n);
        table[index].rgbGreen = uint8_t(node->greenSum / n);
        table[index].rgbBlue = uint8_t(node->blueSum / n);
        table[index].rgbReserved = uint8_t(node->fourthSum / n);
        if (counts) counts[index] = n;
        ++index;
        return;
    }
    for (const QuantizerNode* child : node->children)
        CollectLeaves(child, table, index, counts, capacity);
}

void CColorQuantizer::FillColorTable(RGBQUAD* table) {
    if (!table) return;
    if (m_wantedColors >= 16) {
        uint32_t index = 0;
        // Sixteen or more wanted colours: leaves are copied in tree order, up to 256.
        CollectLeaves(m_root, table, index, nullptr, 256);
        return;
    }
    RGBQUAD local[16] = {};
    uint64_t counts[16] = {};
    uint32_t n = 0;
    CollectLeaves(m_root, local, n, counts, 16);
    const uint32_t m = m_wantedColors;
    if (n <= m) {
        for (uint32_t i = 0; i < n; ++i)
            table[i] = local[i];
        return;
    }
    // More leaves than wanted colours: each entry is the count-weighted average of a run of
    // consecutive leaves (m > 0 here, since n > m).
    for (uint32_t c = 0; c < m; ++c) {
        // With n = 10 and m = 4, the runs are [0,2), [2,5), [5,7) and [7,10).
        const uint32_t first = (c * n) / m;
        const uint32_t end = ((c + 1) * n) / m;
        uint64_t weight = 0, red = 0, green = 0, blue = 0, fourth = 0;
        for (uint32_t i = first; i < end; ++i) {
            weight += counts[i];
            red += uint64_t(local[i].rgbRed) * counts[i];
            green += uint64_t(local[i].rgbGreen) * counts[i];
            blue += uint64_t(local[i].rgbBlue) * counts[i];
            fourth += uint64_t(local[i].rgbReserved) * counts[i];
        }
        // A run made only of empty leaves has no weight, and its entry is left as it was.
        if (weight == 0) continue;
        table[c].rgbRed = uint8_t(red / weight);
        table[c].rgbGreen = uint8_t(green / weight);
        table[c].rgbBlue = uint8_t(blue / weight);
        table[c].rgbReserved = uint8_t(fourth / weight);
    }
}
