#pragma once

#include <cstdint>
#include <vector>

#include "ximage.h"

// The straightforward nearest-colour search over the first `count` palette entries: the
// lowest index of least squared RGB distance (the fourth byte is ignored). It is the
// reference that the fast search below must always agree with.
uint8_t LinearNearestIndex(const RGBQUAD* palette, uint32_t count, uint8_t red, uint8_t green, uint8_t blue);

// Fast nearest-colour search giving exactly the index LinearNearestIndex gives.
//
// The colour cube is cut into 8x8x8 cells. For a cell, B is the smallest over all entries of
// the largest squared distance from the entry to any point of the cell; every colour in the
// cell therefore has some entry within B. An entry whose smallest squared distance to the cell
// exceeds B can never be nearest (not even tied) for a colour of the cell, so only the other
// entries are searched, in index order. Cells are built on first use.
class NearestColourSearch {
public:
    // False when the tables cannot be allocated; the search is then unusable.
    bool Init(const RGBQUAD* palette, uint32_t count);

    uint8_t Find(uint8_t red, uint8_t green, uint8_t blue) {
        const uint32_t cell = (uint32_t(red >> 3) << 10) | (uint32_t(green >> 3) << 5) | uint32_t(blue >> 3);
        uint32_t span = m_cells[cell];
        if (span == kUnbuilt) span = BuildCell(cell);
        const Candidate* c = m_candidates.data() + (span >> 8);
        const Candidate* end = c + (span & 0xFF) + 1;
        int best = 1 << 30;
        uint8_t bestIndex = c->index;
        for (; c != end; ++c) {
            const int dr = int(c->red) - red, dg = int(c->green) - green, db = int(c->blue) - blue;
            const int d = dr * dr + dg * dg + db * db;
            if (d < best) {
                if (d == 0) return c->index;
                best = d;
                bestIndex = c->index;
            }
        }
        return bestIndex;
    }

private:
    struct Candidate {
        uint8_t red, green, blue, index;
    };
    static constexpr uint32_t kUnbuilt = 0xFFFFFFFFu;
    // Appends the cell's candidates; returns (first << 8) | (count - 1).
    uint32_t BuildCell(uint32_t cell);

    std::vector<Candidate> m_palette;
    std::vector<uint32_t> m_cells;
    std::vector<Candidate> m_candidates;
};
