#include "rgb_order.h"

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define QV_RGB_ORDER_SSSE3 1
#endif

namespace qv {

namespace {

void CopyReversingTriplesScalar(uint8_t* dst, const uint8_t* src, size_t pixels) {
    for (size_t x = 0; x < pixels; ++x, dst += 3, src += 3) {
        const uint8_t first = src[0], second = src[1], third = src[2];
        dst[0] = third;
        dst[1] = second;
        dst[2] = first;
    }
}

void SplitReversingQuadsScalar(uint8_t* dst, uint8_t* alpha, const uint8_t* src, size_t pixels) {
    for (size_t x = 0; x < pixels; ++x, dst += 3, src += 4) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        alpha[x] = src[3];
    }
}

#ifdef QV_RGB_ORDER_SSSE3
// Sixteen-byte stores: byte stores into a picture larger than the caches keep only a line or two
// of it in flight and run at memory latency, several times slower than the shuffles.

// Four pixels a step: sixteen bytes are read and written, the last four passed through unchanged,
// so in place they stay as they were and in a copy the next step overwrites them. Two pixels
// beyond the four must exist in both buffers.
__attribute__((target("ssse3"))) void CopyReversingTriplesSsse3(uint8_t* dst, const uint8_t* src,
                                                                size_t pixels) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 12, 13, 14, 15);
    size_t x = 0;
    for (; x + 6 <= pixels; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * x), _mm_shuffle_epi8(v, order));
    }
    CopyReversingTriplesScalar(dst + 3 * x, src + 3 * x, pixels - x);
}

__attribute__((target("ssse3"))) void SplitReversingQuadsSsse3(uint8_t* dst, uint8_t* alpha,
                                                               const uint8_t* src, size_t pixels) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m128i alphas = _mm_setr_epi8(3, 7, 11, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    size_t x = 0;
    for (; x + 6 <= pixels; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * x), _mm_shuffle_epi8(v, order));
        const int four = _mm_cvtsi128_si32(_mm_shuffle_epi8(v, alphas));
        __builtin_memcpy(alpha + x, &four, 4);
    }
    SplitReversingQuadsScalar(dst + 3 * x, alpha + x, src + 4 * x, pixels - x);
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

} // namespace

void CopyReversingTriples(uint8_t* dst, const uint8_t* src, size_t pixels) {
#ifdef QV_RGB_ORDER_SSSE3
    if (HasSsse3()) return CopyReversingTriplesSsse3(dst, src, pixels);
#endif
    CopyReversingTriplesScalar(dst, src, pixels);
}

void SplitReversingQuads(uint8_t* dst, uint8_t* alpha, const uint8_t* src, size_t pixels) {
#ifdef QV_RGB_ORDER_SSSE3
    if (HasSsse3()) return SplitReversingQuadsSsse3(dst, alpha, src, pixels);
#endif
    SplitReversingQuadsScalar(dst, alpha, src, pixels);
}

} // namespace qv
