#include "png_unfilter.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qv {

namespace {

void UnfilterSub(uint8_t* row, size_t bytes, unsigned bpp) {
    for (size_t i = bpp; i < bytes; ++i)
        row[i] = uint8_t(row[i] + row[i - bpp]);
}

void UnfilterUp(uint8_t* row, const uint8_t* previous, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
        row[i] = uint8_t(row[i] + previous[i]);
}

void UnfilterAverage(uint8_t* row, const uint8_t* previous, size_t bytes, unsigned bpp) {
    for (size_t i = 0; i < bpp && i < bytes; ++i)
        row[i] = uint8_t(row[i] + (previous[i] >> 1));
    for (size_t i = bpp; i < bytes; ++i)
        row[i] = uint8_t(row[i] + ((unsigned(row[i - bpp]) + previous[i]) >> 1));
}

// The predictor without branches: the left, upper or upper-left byte, whichever is nearest to
// left + upper - upper-left, ties going in that order.
inline unsigned PaethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int notA = (pa > pb) | (pa > pc);
    const int useC = notA & (pb > pc);
    const int bOrC = useC ? c : b;
    return unsigned(notA ? bOrC : a);
}

void UnfilterPaethScalar(uint8_t* row, const uint8_t* previous, size_t bytes, unsigned bpp) {
    for (size_t i = 0; i < bpp && i < bytes; ++i)
        row[i] = uint8_t(row[i] + previous[i]); // left and upper-left are zero: the upper wins
    for (size_t i = bpp; i < bytes; ++i)
        row[i] = uint8_t(row[i] + PaethPredictor(row[i - bpp], previous[i], previous[i - bpp]));
}

#ifdef __SSE2__
// bpp is a constant at every call (3 or 4). Three bytes are put together in a register: a
// three-byte copy through memory would be read back wider than it was written, which the
// processor cannot forward from its stores and which stalls every pixel.
template <unsigned bpp> inline __m128i LoadPixel(const uint8_t* p) {
    uint32_t v;
    if (bpp == 4) {
        std::memcpy(&v, p, 4);
    } else if (bpp == 3) {
        v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    } else if (bpp == 2) {
        uint16_t two;
        std::memcpy(&two, p, 2);
        v = two;
    } else {
        v = p[0];
    }
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), _mm_setzero_si128());
}

// The same where a byte follows the pixel (any but a row's last): a three-byte pixel is read as
// four, the fourth lane going along unused. Only rows not written in the loop that reads them are
// read this way, so no load spans a recent narrower store.
template <unsigned bpp> inline __m128i LoadPixelWide(const uint8_t* p) {
    if (bpp != 3) return LoadPixel<bpp>(p);
    uint32_t v;
    std::memcpy(&v, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), _mm_setzero_si128());
}

template <unsigned bpp> inline void StorePixel(uint8_t* p, __m128i v) {
    const uint32_t bytes = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    if (bpp == 4) {
        std::memcpy(p, &bytes, 4);
    } else if (bpp == 3) {
        const uint16_t two = uint16_t(bytes);
        std::memcpy(p, &two, 2);
        p[2] = uint8_t(bytes >> 16);
    } else if (bpp == 2) {
        const uint16_t two = uint16_t(bytes);
        std::memcpy(p, &two, 2);
    } else {
        p[0] = uint8_t(bytes);
    }
}

inline __m128i Abs16(__m128i v) {
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Whole pixels at a time in 16-bit lanes: the chain from one pixel to the next is a handful of
// vector operations instead of one scalar predictor per byte. Each predictor gives the filtered
// pixel x plus its prediction from the left pixel a, the upper b and the upper-left c.
struct SubStep {
    static __m128i Apply(__m128i a, __m128i, __m128i, __m128i x) {
        return _mm_and_si128(_mm_add_epi16(x, a), _mm_set1_epi16(0xFF));
    }
};

struct AverageStep {
    static __m128i Apply(__m128i a, __m128i b, __m128i, __m128i x) {
        const __m128i mean = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
        return _mm_and_si128(_mm_add_epi16(x, mean), _mm_set1_epi16(0xFF));
    }
};

// The left, upper or upper-left pixel, whichever is nearest to left + upper - upper-left, ties
// going in that order.
struct PaethStep {
    static __m128i Apply(__m128i a, __m128i b, __m128i c, __m128i x) {
        const __m128i pa0 = _mm_sub_epi16(b, c); // p - a
        const __m128i pb0 = _mm_sub_epi16(a, c); // p - b
        const __m128i pa = Abs16(pa0), pb = Abs16(pb0), pc = Abs16(_mm_add_epi16(pa0, pb0));
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        const __m128i nearest =
            Select(_mm_cmpeq_epi16(smallest, pa), a, Select(_mm_cmpeq_epi16(smallest, pb), b, c));
        return _mm_and_si128(_mm_add_epi16(nearest, x), _mm_set1_epi16(0xFF));
    }
};

// One row; the left pixel stays in a register, where byte loops would load each byte they have
// just stored. bytes is a whole number of pixels.
template <class Predictor, unsigned bpp>
void UnfilterPixels(uint8_t* row, const uint8_t* previous, size_t bytes) {
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    size_t i = 0;
    for (; i + bpp < bytes; i += bpp) {
        const __m128i b = LoadPixelWide<bpp>(previous + i);
        a = Predictor::Apply(a, b, c, LoadPixelWide<bpp>(row + i));
        StorePixel<bpp>(row + i, a);
        c = b;
    }
    if (i + bpp == bytes)
        StorePixel<bpp>(row + i,
                        Predictor::Apply(a, LoadPixel<bpp>(previous + i), c, LoadPixel<bpp>(row + i)));
}

// A pixel's bytes as the low bytes of a word; wide: a byte follows the pixel, so a three-byte
// pixel is read as four (only from rows not written in the same loop, so that no load spans a
// recent narrower store).
template <unsigned bpp, bool wide> inline uint32_t LoadPixelBits(const uint8_t* p) {
    uint32_t v = 0;
    if (bpp == 4 || (bpp == 3 && wide)) {
        std::memcpy(&v, p, 4);
    } else if (bpp == 3) {
        v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    } else if (bpp == 2) {
        uint16_t two;
        std::memcpy(&two, p, 2);
        v = two;
    } else {
        v = p[0];
    }
    return v;
}

template <unsigned bpp> inline void StorePixelBits(uint8_t* p, uint32_t bytes) {
    if (bpp == 4) {
        std::memcpy(p, &bytes, 4);
    } else if (bpp == 3) {
        const uint16_t two = uint16_t(bytes);
        std::memcpy(p, &two, 2);
        p[2] = uint8_t(bytes >> 16);
    } else if (bpp == 2) {
        const uint16_t two = uint16_t(bytes);
        std::memcpy(p, &two, 2);
    } else {
        p[0] = uint8_t(bytes);
    }
}

// Two rows' pixels side by side in one register of eight 16-bit lanes: the first row's pixel in
// lanes 0 to 3, the second row's pixel to its left in lanes 4 to 7.
inline __m128i PixelPair(uint32_t first, uint32_t second) {
    const __m128i both = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(first)), _mm_cvtsi32_si128(int(second)));
    return _mm_unpacklo_epi8(both, _mm_setzero_si128());
}

// Two consecutive rows of one filter type in one loop, the second a pixel behind the first: its
// pixel x needs only pixels x - 1 and x of the first. Both rows' pixels share one register, so
// one pass of the predictor serves both, and each step hands the next its left pixels (the step's
// result) and its upper-left pixels (the step's upper pixels) in registers. bytes is a whole
// number of pixels, at least one.
template <class Predictor, unsigned bpp>
void UnfilterPairPixels(uint8_t* row, uint8_t* next, const uint8_t* previous, size_t bytes) {
    const __m128i zero = _mm_setzero_si128();
    // Left: the last result (the first row's pixel x - 1, the second row's x - 2); upper-left:
    // the last upper pixels (the row above's pixel x - 1, the first row's x - 2).
    __m128i left = zero, upperLeft = zero;
    const auto step = [&](uint32_t filtered, uint32_t nextFiltered, uint32_t above) {
        const __m128i upper =
            _mm_unpacklo_epi64(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(above)), zero), left);
        left = Predictor::Apply(left, upper, upperLeft, PixelPair(filtered, nextFiltered));
        upperLeft = upper;
        const __m128i packed = _mm_packus_epi16(left, left);
        return std::make_pair(uint32_t(_mm_cvtsi128_si32(packed)),
                              uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(packed, 4))));
    };
    // The first row's first pixel; the second row waits (its lanes see zeros and give zeros, its
    // left and upper-left pixels for pixel 0).
    const bool onePixel = bytes == bpp;
    {
        const auto out = onePixel
                             ? step(LoadPixelBits<bpp, false>(row), 0, LoadPixelBits<bpp, false>(previous))
                             : step(LoadPixelBits<bpp, true>(row), 0, LoadPixelBits<bpp, true>(previous));
        StorePixelBits<bpp>(row, out.first);
    }
    size_t i = bpp;
    for (; i + bpp < bytes; i += bpp) {
        const auto out = step(LoadPixelBits<bpp, true>(row + i), LoadPixelBits<bpp, true>(next + i - bpp),
                              LoadPixelBits<bpp, true>(previous + i));
        StorePixelBits<bpp>(row + i, out.first);
        StorePixelBits<bpp>(next + i - bpp, out.second);
    }
    if (i + bpp == bytes) {
        const auto out = step(LoadPixelBits<bpp, false>(row + i), LoadPixelBits<bpp, true>(next + i - bpp),
                              LoadPixelBits<bpp, false>(previous + i));
        StorePixelBits<bpp>(row + i, out.first);
        StorePixelBits<bpp>(next + i - bpp, out.second);
    }
    // The second row's last pixel; the first row's lanes go on unused.
    StorePixelBits<bpp>(next + bytes - bpp, step(0, LoadPixelBits<bpp, false>(next + bytes - bpp), 0).second);
}

// Four consecutive rows of one filter type in one loop, each a pixel behind the one before, in two
// registers of two rows each: the second register's upper pixels are the first's results of the
// step before, so the two chains of predictors run side by side. Lanes of a row outside its
// pixels see zeros and give zeros, which are the left and upper-left pixels of a row's first
// pixel. bytes is a whole number of pixels, at least one.
template <class Predictor, unsigned bpp>
void UnfilterQuadPixels(uint8_t* const rows[4], const uint8_t* previous, size_t bytes) {
    const __m128i zero = _mm_setzero_si128();
    // Results: rows 0 and 1 at pixels s and s - 1, rows 2 and 3 at s - 2 and s - 3.
    __m128i front = zero, back = zero, frontUpperLeft = zero, backUpperLeft = zero;
    const auto step = [&](uint32_t above, const uint32_t filtered[4], uint32_t out[4]) {
        const __m128i frontUpper =
            _mm_unpacklo_epi64(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(above)), zero), front);
        const __m128i backUpper = _mm_unpacklo_epi64(_mm_srli_si128(front, 8), back);
        front = Predictor::Apply(front, frontUpper, frontUpperLeft, PixelPair(filtered[0], filtered[1]));
        back = Predictor::Apply(back, backUpper, backUpperLeft, PixelPair(filtered[2], filtered[3]));
        frontUpperLeft = frontUpper;
        backUpperLeft = backUpper;
        const __m128i packedFront = _mm_packus_epi16(front, front), packedBack = _mm_packus_epi16(back, back);
        out[0] = uint32_t(_mm_cvtsi128_si32(packedFront));
        out[1] = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(packedFront, 4)));
        out[2] = uint32_t(_mm_cvtsi128_si32(packedBack));
        out[3] = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(packedBack, 4)));
    };
    const size_t pixels = bytes / bpp;
    // Where some row is outside its pixels: each lane checked, narrow loads only.
    const auto edgeStep = [&](size_t s) {
        uint32_t filtered[4] = {}, out[4];
        for (size_t k = 0; k < 4; ++k)
            if (s >= k && s - k < pixels) filtered[k] = LoadPixelBits<bpp, false>(rows[k] + (s - k) * bpp);
        step(s < pixels ? LoadPixelBits<bpp, false>(previous + s * bpp) : 0, filtered, out);
        for (size_t k = 0; k < 4; ++k)
            if (s >= k && s - k < pixels) StorePixelBits<bpp>(rows[k] + (s - k) * bpp, out[k]);
    };
    size_t s = 0;
    for (; s < 3 && s < pixels; ++s)
        edgeStep(s);
    // Every row inside its pixels, and a byte after each pixel loaded.
    for (; s + 1 < pixels; ++s) {
        const size_t i = s * bpp;
        const uint32_t filtered[4] = {
            LoadPixelBits<bpp, true>(rows[0] + i), LoadPixelBits<bpp, true>(rows[1] + i - bpp),
            LoadPixelBits<bpp, true>(rows[2] + i - 2 * bpp), LoadPixelBits<bpp, true>(rows[3] + i - 3 * bpp)};
        uint32_t out[4];
        step(LoadPixelBits<bpp, true>(previous + i), filtered, out);
        StorePixelBits<bpp>(rows[0] + i, out[0]);
        StorePixelBits<bpp>(rows[1] + i - bpp, out[1]);
        StorePixelBits<bpp>(rows[2] + i - 2 * bpp, out[2]);
        StorePixelBits<bpp>(rows[3] + i - 3 * bpp, out[3]);
    }
    for (; s < pixels + 3; ++s)
        edgeStep(s);
}

template <class Predictor>
bool UnfilterQuadAs(uint8_t* const rows[4], const uint8_t* previous, size_t bytes, unsigned bpp) {
    switch (bpp) {
    case 1:
        UnfilterQuadPixels<Predictor, 1>(rows, previous, bytes);
        return true;
    case 2:
        UnfilterQuadPixels<Predictor, 2>(rows, previous, bytes);
        return true;
    case 3:
        UnfilterQuadPixels<Predictor, 3>(rows, previous, bytes);
        return true;
    case 4:
        UnfilterQuadPixels<Predictor, 4>(rows, previous, bytes);
        return true;
    default:
        return false;
    }
}

template <class Predictor>
bool UnfilterPairAs(uint8_t* row, uint8_t* next, const uint8_t* previous, size_t bytes, unsigned bpp) {
    switch (bpp) {
    case 1:
        UnfilterPairPixels<Predictor, 1>(row, next, previous, bytes);
        return true;
    case 2:
        UnfilterPairPixels<Predictor, 2>(row, next, previous, bytes);
        return true;
    case 3:
        UnfilterPairPixels<Predictor, 3>(row, next, previous, bytes);
        return true;
    case 4:
        UnfilterPairPixels<Predictor, 4>(row, next, previous, bytes);
        return true;
    default:
        return false;
    }
}
#endif

void UnfilterPaeth(uint8_t* row, const uint8_t* previous, size_t bytes, unsigned bpp) {
#ifdef __SSE2__
    if (bpp == 3) return UnfilterPixels<PaethStep, 3>(row, previous, bytes);
    if (bpp == 4) return UnfilterPixels<PaethStep, 4>(row, previous, bytes);
#endif
    UnfilterPaethScalar(row, previous, bytes, bpp);
}

void UnfilterSubRow(uint8_t* row, size_t bytes, unsigned bpp) {
#ifdef __SSE2__
    // The predictor reads no upper pixel: the row itself stands in for it.
    if (bpp == 3) return UnfilterPixels<SubStep, 3>(row, row, bytes);
    if (bpp == 4) return UnfilterPixels<SubStep, 4>(row, row, bytes);
#endif
    UnfilterSub(row, bytes, bpp);
}

void UnfilterAverageRow(uint8_t* row, const uint8_t* previous, size_t bytes, unsigned bpp) {
#ifdef __SSE2__
    if (bpp == 3) return UnfilterPixels<AverageStep, 3>(row, previous, bytes);
    if (bpp == 4) return UnfilterPixels<AverageStep, 4>(row, previous, bytes);
#endif
    UnfilterAverage(row, previous, bytes, bpp);
}

// True when two rows of the same filter type were reversed in one loop (Sub, Average or Paeth, a
// whole number of pixels, SSE2).
bool UnfilterPair(uint8_t filter, uint8_t* row, uint8_t* next, const uint8_t* previous, size_t bytes,
                  unsigned bpp) {
#ifdef __SSE2__
    if (bytes == 0 || bpp == 0 || bytes % bpp != 0) return false;
    switch (filter) {
    case 1:
        return UnfilterPairAs<SubStep>(row, next, row, bytes, bpp);
    case 3:
        return UnfilterPairAs<AverageStep>(row, next, previous, bytes, bpp);
    case 4:
        return UnfilterPairAs<PaethStep>(row, next, previous, bytes, bpp);
    default:
        return false;
    }
#else
    (void)filter, (void)row, (void)next, (void)previous, (void)bytes, (void)bpp;
    return false;
#endif
}

bool UnfilterQuad(uint8_t filter, uint8_t* const rows[4], const uint8_t* previous, size_t bytes,
                  unsigned bpp) {
#ifdef __SSE2__
    if (bytes == 0 || bpp == 0 || bytes % bpp != 0) return false;
    switch (filter) {
    case 1:
        return UnfilterQuadAs<SubStep>(rows, rows[0], bytes, bpp);
    case 3:
        return UnfilterQuadAs<AverageStep>(rows, previous, bytes, bpp);
    case 4:
        return UnfilterQuadAs<PaethStep>(rows, previous, bytes, bpp);
    default:
        return false;
    }
#else
    (void)filter, (void)rows, (void)previous, (void)bytes, (void)bpp;
    return false;
#endif
}

} // namespace

bool UnfilterPngQuad(uint8_t filter, uint8_t* const rows[4], const uint8_t* previous, size_t bytes,
                     unsigned pixelBytes) {
    if (UnfilterQuad(filter, rows, previous, bytes, pixelBytes)) return true;
    return UnfilterPngRows(filter, rows[0], filter, rows[1], previous, bytes, pixelBytes) &&
           UnfilterPngRows(filter, rows[2], filter, rows[3], rows[1], bytes, pixelBytes);
}

bool UnfilterPngRows(uint8_t filter, uint8_t* row, uint8_t nextFilter, uint8_t* next, const uint8_t* previous,
                     size_t bytes, unsigned pixelBytes) {
    if (filter == nextFilter && UnfilterPair(filter, row, next, previous, bytes, pixelBytes)) return true;
    return UnfilterPngRow(filter, row, previous, bytes, pixelBytes) &&
           UnfilterPngRow(nextFilter, next, row, bytes, pixelBytes);
}

bool UnfilterPngRow(uint8_t filter, uint8_t* row, const uint8_t* previous, size_t bytes,
                    unsigned pixelBytes) {
    switch (filter) {
    case 0:
        return true;
    case 1:
        UnfilterSubRow(row, bytes, pixelBytes);
        return true;
    case 2:
        UnfilterUp(row, previous, bytes);
        return true;
    case 3:
        UnfilterAverageRow(row, previous, bytes, pixelBytes);
        return true;
    case 4:
        UnfilterPaeth(row, previous, bytes, pixelBytes);
        return true;
    default:
        return false;
    }
}

} // namespace qv
