#include "color_nearest.h"

#include <new>

uint8_t LinearNearestIndex(const RGBQUAD* palette, uint32_t count, uint8_t red, uint8_t green, uint8_t blue) {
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

bool NearestColourSearch::Init(const RGBQUAD* palette, uint32_t count) {
    if (count > 256) count = 256;
    try {
        m_palette.clear();
        for (uint32_t i = 0; i < count; ++i)
            m_palette.push_back(Candidate{palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue, uint8_t(i)});
        // No entries at all: the linear search answers 0 for every colour.
        if (m_palette.empty()) m_palette.push_back(Candidate{0, 0, 0, 0});
        // The whole palette leads the candidate store: a cell that cannot be stored falls
        // back to it.
        m_candidates = m_palette;
        m_candidates.reserve(m_palette.size() * 64);
        m_cells.assign(size_t(1) << 15, kUnbuilt);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

namespace {

// Smallest and largest squared distance along one axis from value v to the range [lo, lo + 7].
inline void AxisRange(int v, int lo, int& nearSq, int& farSq) {
    const int hi = lo + 7;
    const int nearD = v < lo ? lo - v : (v > hi ? v - hi : 0);
    const int farD = v - lo > hi - v ? v - lo : hi - v;
    nearSq = nearD * nearD;
    farSq = farD * farD;
}

} // namespace

uint32_t NearestColourSearch::BuildCell(uint32_t cell) {
    const int r0 = int((cell >> 10) & 31) << 3;
    const int g0 = int((cell >> 5) & 31) << 3;
    const int b0 = int(cell & 31) << 3;
    const size_t n = m_palette.size();
    int nearest[256];
    int bound = 1 << 30;
    for (size_t i = 0; i < n; ++i) {
        const Candidate& e = m_palette[i];
        int nr, fr, ng, fg, nb, fb;
        AxisRange(e.red, r0, nr, fr);
        AxisRange(e.green, g0, ng, fg);
        AxisRange(e.blue, b0, nb, fb);
        nearest[i] = nr + ng + nb;
        const int farthest = fr + fg + fb;
        if (farthest < bound) bound = farthest;
    }
    const uint32_t fullSpan = uint32_t(n - 1);
    const size_t first = m_candidates.size();
    try {
        for (size_t i = 0; i < n; ++i)
            if (nearest[i] <= bound) m_candidates.push_back(m_palette[i]);
    } catch (const std::bad_alloc&) {
        m_candidates.resize(first);
        m_cells[cell] = fullSpan;
        return fullSpan;
    }
    const uint32_t span = uint32_t(first << 8) | uint32_t(m_candidates.size() - first - 1);
    m_cells[cell] = span;
    return span;
}
