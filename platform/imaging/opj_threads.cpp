/*
 * Threads for a tile: samples over 2^18, floored, between one and the budget.
 */
#include "opj_threads.h"

#include <algorithm>

unsigned OpjDecoderThreads(uint64_t tileSamples, unsigned budget) {
    const uint64_t useful = std::max<uint64_t>(1, tileSamples / kOpjSamplesPerThread);
    return unsigned(std::min<uint64_t>(useful, std::max(1u, budget)));
}
