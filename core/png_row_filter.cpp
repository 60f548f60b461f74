/*
 * Applies PNG row filters as libpng does by default: it picks the filters an image type allows,
 * then for each row applies the single allowed filter or tries each allowed one and keeps the one
 * with the least sum of signed byte sizes, ties going to the earlier in libpng's order. Each
 * filter writes after the type byte, and a trial stops early once it cannot win.
 */
#include "png_row_filter.h"

#include <png.h>

#include <cstring>
#include <utility>

namespace qv {

namespace {

// Reads the byte as signed: 200 counts 56, 100 counts 100.
inline size_t Distance(uint8_t v) {
    return v < 128 ? v : 256u - v;
}

// Predicts from left a, above b and upper-left c; pa, pb and pc are |p-a|, |p-b| and |p-c| for p =
// a + b - c, with ties going to a, then b.
inline uint8_t PaethPredictor(int a, int b, int c) {
    const int p = b - c, q = a - c;
    const int pa = p < 0 ? -p : p;
    const int pb = q < 0 ? -q : q;
    const int pc = p + q < 0 ? -(p + q) : p + q;
    return uint8_t(pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
}

// Each filter writes its row into out + 1 and returns the sum of distances, stopping early once
// the sum passes `limit` (the row is then unusable, which is all the caller needs to know).
size_t Sub(const uint8_t* row, const uint8_t*, size_t n, unsigned bpp, uint8_t* out, size_t limit) {
    size_t sum = 0, i = 0;
    // The first pixel has no left neighbour, so it is kept as it is.
    for (; i < bpp && i < n; ++i)
        sum += Distance(out[i] = row[i]);
    for (; i < n; ++i) {
        sum += Distance(out[i] = uint8_t(row[i] - row[i - bpp]));
        if (sum > limit) break;
    }
    return sum;
}

size_t Up(const uint8_t* row, const uint8_t* prev, size_t n, unsigned, uint8_t* out, size_t limit) {
    size_t sum = 0;
    for (size_t i = 0; i < n; ++i) {
        sum += Distance(out[i] = uint8_t(row[i] - prev[i]));
        if (sum > limit) break;
    }
    return sum;
}

size_t Average(const uint8_t* row, const uint8_t* prev, size_t n, unsigned bpp, uint8_t* out, size_t limit) {
    size_t sum = 0, i = 0;
    // With no left neighbour, the first pixel's prediction is half the byte above.
    for (; i < bpp && i < n; ++i)
        sum += Distance(out[i] = uint8_t(row[i] - (prev[i] >> 1)));
    for (; i < n; ++i) {
        sum += Distance(out[i] = uint8_t(row[i] - ((prev[i] + row[i - bpp]) >> 1)));
        if (sum > limit) break;
    }
    return sum;
}

size_t Paeth(const uint8_t* row, const uint8_t* prev, size_t n, unsigned bpp, uint8_t* out, size_t limit) {
    size_t sum = 0, i = 0;
    // With left and upper-left both zero, Paeth predicts the byte above.
    for (; i < bpp && i < n; ++i)
        sum += Distance(out[i] = uint8_t(row[i] - prev[i]));
    for (; i < n; ++i) {
        sum += Distance(out[i] = uint8_t(row[i] - PaethPredictor(row[i - bpp], prev[i], prev[i - bpp])));
        if (sum > limit) break;
    }
    return sum;
}

using FilterFunction = size_t (*)(const uint8_t*, const uint8_t*, size_t, unsigned, uint8_t*, size_t);

struct Candidate {
    unsigned flag;
    uint8_t type;
    FilterFunction apply;
};

// libpng's order of trial, which decides ties.
constexpr Candidate kCandidates[] = {
    {PNG_FILTER_SUB, PNG_FILTER_VALUE_SUB, Sub},
    {PNG_FILTER_UP, PNG_FILTER_VALUE_UP, Up},
    {PNG_FILTER_AVG, PNG_FILTER_VALUE_AVG, Average},
    {PNG_FILTER_PAETH, PNG_FILTER_VALUE_PAETH, Paeth},
};

} // namespace

unsigned PngDefaultFilters(int colorType, int bitDepth, uint32_t width, uint32_t height) {
    unsigned filters =
        colorType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8 ? PNG_FILTER_NONE : PNG_ALL_FILTERS;
    if (height == 1) filters &= ~unsigned(PNG_FILTER_UP | PNG_FILTER_AVG | PNG_FILTER_PAETH);
    if (width == 1) filters &= ~unsigned(PNG_FILTER_SUB | PNG_FILTER_AVG | PNG_FILTER_PAETH);
    return filters == 0 ? PNG_FILTER_NONE : filters;
}

void FilterPngRow(const uint8_t* row, const uint8_t* previous, size_t rowBytes, unsigned pixelBytes,
                  unsigned filters, uint8_t* out, uint8_t* scratch) {
    // A single filter needs no trial.
    for (const Candidate& c : kCandidates)
        if (filters == c.flag) {
            out[0] = c.type;
            c.apply(row, previous, rowBytes, pixelBytes, out + 1, size_t(-1));
            return;
        }
    out[0] = PNG_FILTER_VALUE_NONE;
    std::memcpy(out + 1, row, rowBytes);
    if (filters == PNG_FILTER_NONE) return;

    // Without None, starts near the maximum but leaves room, so that a sum which overshoots the
    // limit before stopping cannot wrap.
    size_t best = size_t(-1) - 256;
    if (filters & PNG_FILTER_NONE) {
        best = 0;
        for (size_t i = 0; i < rowBytes; ++i)
            best += Distance(row[i]);
    }
    // Swaps buffers instead of copying: the winner so far stays in `chosen`, and the next trial
    // overwrites the other buffer.
    uint8_t* chosen = out;
    uint8_t* trial = scratch;
    for (const Candidate& c : kCandidates) {
        if (!(filters & c.flag)) continue;
        trial[0] = c.type;
        const size_t sum = c.apply(row, previous, rowBytes, pixelBytes, trial + 1, best);
        // Strict less-than keeps the earlier filter on ties, None before all.
        if (sum < best) {
            best = sum;
            std::swap(chosen, trial);
        }
    }
    if (chosen != out) std::memcpy(out, chosen, rowBytes + 1);
}

} // namespace qv
