#pragma once

#include <cstdint>

// How many threads OpenJPEG's decoder can use on a code stream. It decodes one tile after the
// other and spreads only that tile's code blocks and wavelet rows over its threads, waking them
// and waiting for them at every step of every tile: a tile of a few code blocks gives each thread
// less work than the hand-overs cost, and a stream of thousands of small tiles decodes slower on
// eight threads than on one. So the tile's samples set the count: one thread for each
// kOpjSamplesPerThread of them, at least one, at most `budget`.
constexpr uint64_t kOpjSamplesPerThread = uint64_t(1) << 18;

// `tileSamples`: the samples of the largest tile, all components counted.
unsigned OpjDecoderThreads(uint64_t tileSamples, unsigned budget);
