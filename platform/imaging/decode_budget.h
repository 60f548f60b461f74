#pragma once

#include <cstdint>

#include "imaging/xstream.h"

// The decoding work a file may cause, in proportion to its size.
//
// Compressed formats can claim far more picture than their data holds: deflate expands up to
// 1032 times, LZW some 2700 times, and a JPEG 2000 code stream of a hundred bytes can describe
// 2^28 empty samples (JPEG 2000 has a rule of its own, beside its reader). Real files pay for their pixels in
// data; a file is allowed a fixed amount of work plus an amount for every byte it has, and a reader refuses a
// file whose picture needs more before it decodes any of it. The unit is about the cost of one byte of
// inflated PNG data; each reader weighs its own steps in it.
namespace decodebudget {

constexpr uint64_t kAllowance = uint64_t(192) << 20;
constexpr uint64_t kPerInputByte = 128;

// Weights of the readers' steps, in units.
constexpr uint64_t kPngRawByte = 1;
constexpr uint64_t kPngInterlacedRawByte = 3;
constexpr uint64_t kGifPixel = 5;
constexpr uint64_t kTiffDecodedByte = 2;

// The bytes from the stream's position to its end; -1 when the stream cannot tell.
int64_t BytesLeft(CxStream& stream);

// True when `work` units are within what a file of `inputBytes` may cause (unknown size: the
// fixed allowance alone).
bool Covered(uint64_t work, int64_t inputBytes);

// JPEG 2000 counts samples: OpenJPEG transforms and the reader converts every one of them. The
// kit's and the core's writers give at least a byte for 1800 samples even at their lowest
// quality, so a file may have 2048 samples a byte beyond a fixed allowance.
constexpr uint64_t kSampleAllowance = uint64_t(1) << 25;
constexpr uint64_t kSamplesPerInputByte = 2048;
bool SamplesCovered(uint64_t samples, int64_t inputBytes);

// JPEG data that libjpeg decodes out of reach of its monitor (inside TIFF strips): the work
// measured by JpegStreamWork against the JPEG reader's own budget.
bool JpegWorkCovered(uint64_t work, int64_t inputBytes);

// Test hook: replaces the fixed allowances (0 restores them), so that small fixtures can stand
// for large pictures.
void SetAllowanceForTesting(uint64_t allowance);

} // namespace decodebudget
