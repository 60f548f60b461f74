#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/ximage.h"

// The straightforward nearest-colour search over the first `count` palette entries: the
// lowest index of least squared RGB distance (the fourth byte is ignored). It is the
// reference that the fast search below must always agree with.
uint8_t LinearNearestIndex(const RGBQUAD* palette, uint32_t count, uint8_t red, uint8_t green, uint8_t blue);

// One palette entry as the cell searches keep it.
struct NearestCandidate {
    uint8_t red, green, blue, index;
    int32_t nearSq; // smallest squared distance to the cell
};

// The cell geometry both searches below share.
namespace nearestcell {
constexpr int kCellShift = 3;             // cells of 8 x 8 x 8 colours
constexpr int kAxisBits = 8 - kCellShift; // cells along one axis: 1 << kAxisBits
constexpr uint32_t kCellCount = 1u << (3 * kAxisBits);
constexpr uint32_t kCellColors = 1u << (3 * kCellShift);
inline uint32_t CellOf(uint8_t red, uint8_t green, uint8_t blue) {
    return (uint32_t(red >> kCellShift) << (2 * kAxisBits)) | (uint32_t(green >> kCellShift) << kAxisBits) |
           uint32_t(blue >> kCellShift);
}
inline uint32_t LocalOf(uint8_t red, uint8_t green, uint8_t blue) {
    constexpr uint32_t m = (1u << kCellShift) - 1;
    return ((red & m) << (2 * kCellShift)) | ((green & m) << kCellShift) | (blue & m);
}
// The entries of `palette` (n of them, 1..256) that can be nearest for some colour of the cell,
// ordered by (near, index), written to `kept`; returns their count.
size_t KeptCandidates(const NearestCandidate* palette, size_t n, uint32_t cell, NearestCandidate* kept);
// The nearest of the `count` candidates (at least one), walked in their (near, index) order
// until near exceeds the best distance found.
inline uint8_t SearchCandidates(const NearestCandidate* c, size_t count, uint8_t red, uint8_t green,
                                uint8_t blue) {
    const NearestCandidate* end = c + count;
    int best = 1 << 30;
    uint32_t bestIndex = 0;
    for (; c != end && c->nearSq <= best; ++c) {
        const int dr = int(c->red) - red, dg = int(c->green) - green, db = int(c->blue) - blue;
        const int d = dr * dr + dg * dg + db * db;
        if (d < best || (d == best && c->index < bestIndex)) {
            if (d == 0) return c->index;
            best = d;
            bestIndex = c->index;
        }
    }
    return uint8_t(bestIndex);
}
// The colour of the cell at local position `local`.
void CellColor(uint32_t cell, uint32_t local, uint8_t& red, uint8_t& green, uint8_t& blue);
} // namespace nearestcell

// Fast nearest-colour search giving exactly the index LinearNearestIndex gives.
//
// The colour cube is cut into cells of 8 x 8 x 8 colours. For a cell, B is the smallest over
// all entries of the largest squared distance from the entry to any point of the cell; every
// colour in the cell has some entry within B. An entry whose smallest squared distance to the
// cell ("near") exceeds B can never be nearest, not even tied, for a colour of the cell, so only
// the other entries are kept, ordered by (near, index). A search walks them until near exceeds
// the best distance found: every entry it skips is farther than that. Equal distances go to the
// lower index, and a distance of 0 can only come from entries with near 0, which come first and
// by index, so the first exact entry met is the lowest exact one. Cells are built on first use;
// a cell that is searched often gets the answers for all its colours stored (the same answers,
// computed by the same search), so most colours of a large picture cost one table read.
class NearestColorSearch {
public:
    // False when the tables cannot be allocated; the search is then unusable.
    bool Init(const RGBQUAD* palette, uint32_t count);

    uint8_t Find(uint8_t red, uint8_t green, uint8_t blue) {
        const uint32_t cell = CellOf(red, green, blue);
        const uint32_t block = m_blocks[cell];
        if (block != kNone) return m_memo[size_t(block) + LocalOf(red, green, blue)];
        return FindInCell(cell, red, green, blue);
    }

private:
    using Candidate = NearestCandidate;
    static constexpr uint32_t kUnbuilt = 0xFFFFFFFFu;
    static constexpr int kCellShift = nearestcell::kCellShift;
    static constexpr int kAxisBits = nearestcell::kAxisBits;
    static constexpr size_t kMaxCandidates = size_t(1) << 24;
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr uint32_t kCellColors = nearestcell::kCellColors;
    // A cell searched as often as it has colours gets the answers for all of them stored:
    // storing costs one search a colour, so no cell costs more than twice its searches.
    static constexpr uint16_t kMemoAfter = kCellColors;

    static uint32_t CellOf(uint8_t red, uint8_t green, uint8_t blue) {
        return nearestcell::CellOf(red, green, blue);
    }
    static uint32_t LocalOf(uint8_t red, uint8_t green, uint8_t blue) {
        return nearestcell::LocalOf(red, green, blue);
    }
    uint8_t FindInCell(uint32_t cell, uint8_t red, uint8_t green, uint8_t blue);
    uint8_t SearchCandidates(uint32_t span, uint8_t red, uint8_t green, uint8_t blue) const;
    // Appends the cell's candidates; returns (first << 8) | (count - 1).
    uint32_t BuildCell(uint32_t cell);
    void StoreCell(uint32_t cell, uint32_t span);

    std::vector<Candidate> m_palette;
    std::vector<uint32_t> m_cells; // candidate span of each cell, kUnbuilt at first
    std::vector<Candidate> m_candidates;
    std::vector<uint32_t> m_blocks; // start of the cell's stored answers in m_memo, or kNone
    std::vector<uint16_t> m_uses;   // searches made in the cell so far
    std::vector<uint8_t> m_memo;
};
