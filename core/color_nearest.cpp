/*
 * Finds the palette entry nearest to a colour, both by a plain scan and by a cell search that
 * gives the same index. Init copies the palette to the head of one candidate store and marks every
 * cell unbuilt. FindInCell builds a cell on first use with KeptCandidates, appends its list to the
 * store and records a span. After enough searches, StoreCell fills a block with the answers for
 * all the cell's colours.
 */
#include "color_nearest.h"

#include <algorithm>
#include <new>

uint8_t LinearNearestIndex(const RGBQUAD* palette, uint32_t count, uint8_t red, uint8_t green, uint8_t blue) {
    // Ties keep the earlier entry, because only a strictly smaller distance replaces the best.
    long best = 200000; // above 3 * 255^2, so entry 0 is always the first candidate
    uint32_t bestIndex = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const long dr = long(palette[i].rgbRed) - red;
        const long dg = long(palette[i].rgbGreen) - green;
        const long db = long(palette[i].rgbBlue) - blue;
        const long d = dr * dr + dg * dg + db * db;
        if (d == 0) return uint8_t(i);
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    return uint8_t(bestIndex);
}

bool NearestColorSearch::Init(const RGBQUAD* palette, uint32_t count) {
    if (count > 256) count = 256;
    try {
        m_palette.clear();
        for (uint32_t i = 0; i < count; ++i)
            m_palette.push_back(
                Candidate{palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue, uint8_t(i), 0});
        // No entries at all: the linear search answers 0 for every colour.
        if (m_palette.empty()) m_palette.push_back(Candidate{0, 0, 0, 0, 0});
        // The whole palette leads the candidate store: a cell that cannot be stored falls
        // back to it.
        m_candidates = m_palette;
        m_candidates.reserve(m_palette.size() * 64);
        // There are 32 cells along each axis, 32768 in all, and the block starts and use counts
        // are sized alike.
        m_cells.assign(size_t(1) << (3 * kAxisBits), kUnbuilt);
        m_blocks.assign(m_cells.size(), kNone);
        m_uses.assign(m_cells.size(), 0);
        m_memo.clear();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

namespace {

// Smallest and largest squared distance along one axis from value v to the range [lo, hi].
inline void AxisRange(int v, int lo, int hi, int& nearSq, int& farSq) {
    const int nearD = v < lo ? lo - v : (v > hi ? v - hi : 0);
    // Example: v = 10 against [16, 23] gives nearSq 36 and farSq 169.
    const int farD = v - lo > hi - v ? v - lo : hi - v;
    nearSq = nearD * nearD;
    farSq = farD * farD;
}

} // namespace

size_t nearestcell::KeptCandidates(const NearestCandidate* palette, size_t n, uint32_t cell,
                                   NearestCandidate* kept) {
    const int axisMask = (1 << kAxisBits) - 1, side = 1 << kCellShift;
    const int r0 = int((cell >> (2 * kAxisBits)) & axisMask) << kCellShift;
    const int g0 = int((cell >> kAxisBits) & axisMask) << kCellShift;
    const int b0 = int(cell & axisMask) << kCellShift;
    int nearest[256];
    // The entry that sets bound is always kept, since its near never exceeds its far, so the count
    // returned is never 0.
    int bound = 1 << 30;
    for (size_t i = 0; i < n; ++i) {
        const NearestCandidate& e = palette[i];
        int nr, fr, ng, fg, nb, fb;
        AxisRange(e.red, r0, r0 + side - 1, nr, fr);
        AxisRange(e.green, g0, g0 + side - 1, ng, fg);
        AxisRange(e.blue, b0, b0 + side - 1, nb, fb);
        nearest[i] = nr + ng + nb;
        const int farthest = fr + fg + fb;
        if (farthest < bound) bound = farthest;
    }
    size_t count = 0;
    for (size_t i = 0; i < n; ++i)
        if (nearest[i] <= bound) {
            kept[count] = palette[i];
            kept[count++].nearSq = nearest[i];
        }
    std::sort(kept, kept + count, [](const NearestCandidate& a, const NearestCandidate& b) {
        return a.nearSq != b.nearSq ? a.nearSq < b.nearSq : a.index < b.index;
    });
    return count;
}

void nearestcell::CellColor(uint32_t cell, uint32_t local, uint8_t& red, uint8_t& green, uint8_t& blue) {
    const uint32_t axisMask = (1u << kAxisBits) - 1, localMask = (1u << kCellShift) - 1;
    // Example: cell (3 << 10) | (5 << 5) | 7 with local (2 << 6) | (1 << 3) | 4 gives red 26,
    // green 41 and blue 60.
    red = uint8_t(((cell >> (2 * kAxisBits)) << kCellShift) + (local >> (2 * kCellShift)));
    green = uint8_t((((cell >> kAxisBits) & axisMask) << kCellShift) + ((local >> kCellShift) & localMask));
    blue = uint8_t(((cell & axisMask) << kCellShift) + (local & localMask));
}

uint32_t NearestColorSearch::BuildCell(uint32_t cell) {
    const size_t n = m_palette.size();
    // This span covers the palette copy that starts the store: first 0, count n, every near 0, so
    // a search of it visits each entry by index, as the linear search does.
    const uint32_t fullSpan = uint32_t(n - 1);
    Candidate kept[256];
    const size_t count = nearestcell::KeptCandidates(m_palette.data(), n, cell, kept);
    const size_t first = m_candidates.size();
    // first must stay below 1 << 24 so that first << 8 still fits in 32 bits.
    if (first + count > kMaxCandidates) { // the span could not address it
        m_cells[cell] = fullSpan;
        return fullSpan;
    }
    try {
        m_candidates.insert(m_candidates.end(), kept, kept + count);
    } catch (const std::bad_alloc&) {
        m_cells[cell] = fullSpan;
        return fullSpan;
    }
    // Example: 5 candidates appended at 300 give (300 << 8) | 4.
    const uint32_t span = uint32_t(first << 8) | uint32_t(m_candidates.size() - first - 1);
    m_cells[cell] = span;
    return span;
}

uint8_t NearestColorSearch::SearchCandidates(uint32_t span, uint8_t red, uint8_t green, uint8_t blue) const {
    return nearestcell::SearchCandidates(m_candidates.data() + (span >> 8), (span & 0xFF) + 1, red, green,
                                         blue);
}

uint8_t NearestColorSearch::FindInCell(uint32_t cell, uint8_t red, uint8_t green, uint8_t blue) {
    uint32_t span = m_cells[cell];
    if (span == kUnbuilt) span = BuildCell(cell);
    // m_uses is 16 bits wide. When storing fails, the count wraps and reaches the threshold again
    // after 65536 more searches, and the store is tried once more.
    if (++m_uses[cell] == kMemoAfter) StoreCell(cell, span);
    return SearchCandidates(span, red, green, blue);
}

void NearestColorSearch::StoreCell(uint32_t cell, uint32_t span) {
    const size_t first = m_memo.size();
    // Every stored block start stays at most kNone minus one block, so it can never read as kNone,
    // and first + local never overflows.
    if (first > kNone - kCellColors) return;
    try {
        m_memo.resize(first + kCellColors);
    } catch (const std::bad_alloc&) {
        return; // the cell keeps being searched
    }
    for (uint32_t local = 0; local < kCellColors; ++local) {
        uint8_t r, g, b;
        nearestcell::CellColor(cell, local, r, g, b);
        m_memo[first + local] = SearchCandidates(span, r, g, b);
    }
    // The block start is set only after all its answers are written, so Find never reads a
    // half-filled block.
    m_blocks[cell] = uint32_t(first);
}
