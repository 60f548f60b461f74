#include "png_unfilter.h"

#include <cstdlib>
#include <cstring>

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
inline __m128i LoadPixel(const uint8_t* p, unsigned bpp) {
    uint32_t v = 0;
    std::memcpy(&v, p, bpp);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), _mm_setzero_si128());
}

inline void StorePixel(uint8_t* p, __m128i v, unsigned bpp) {
    const uint32_t bytes = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    std::memcpy(p, &bytes, bpp);
}

inline __m128i Abs16(__m128i v) {
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Whole pixels of three or four bytes at a time in 16-bit lanes: the chain from one pixel to the
// next is a handful of vector operations instead of three or four scalar predictors.
void UnfilterPaethPixels(uint8_t* row, const uint8_t* previous, size_t bytes, unsigned bpp) {
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(0xFF);
    for (size_t i = 0; i + bpp <= bytes; i += bpp) {
        const __m128i b = LoadPixel(previous + i, bpp);
        const __m128i x = LoadPixel(row + i, bpp);
        const __m128i pa0 = _mm_sub_epi16(b, c); // p - a
        const __m128i pb0 = _mm_sub_epi16(a, c); // p - b
        const __m128i pa = Abs16(pa0), pb = Abs16(pb0), pc = Abs16(_mm_add_epi16(pa0, pb0));
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        const __m128i nearest =
            Select(_mm_cmpeq_epi16(smallest, pa), a, Select(_mm_cmpeq_epi16(smallest, pb), b, c));
        a = _mm_and_si128(_mm_add_epi16(nearest, x), low);
        StorePixel(row + i, a, bpp);
        c = b;
    }
}
#endif

void UnfilterPaeth(uint8_t* row, const uint8_t* previous, size_t bytes, unsigned bpp) {
#ifdef __SSE2__
    if (bpp >= 3) return UnfilterPaethPixels(row, previous, bytes, bpp);
#endif
    UnfilterPaethScalar(row, previous, bytes, bpp);
}

} // namespace

bool UnfilterPngRow(uint8_t filter, uint8_t* row, const uint8_t* previous, size_t bytes,
                    unsigned pixelBytes) {
    switch (filter) {
    case 0:
        return true;
    case 1:
        UnfilterSub(row, bytes, pixelBytes);
        return true;
    case 2:
        UnfilterUp(row, previous, bytes);
        return true;
    case 3:
        UnfilterAverage(row, previous, bytes, pixelBytes);
        return true;
    case 4:
        UnfilterPaeth(row, previous, bytes, pixelBytes);
        return true;
    default:
        return false;
    }
}

} // namespace qv
