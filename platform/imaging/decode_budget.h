#pragma once

#include <cstdint>

#include "imaging/xstream.h"

// The decoding work a file may cause, in proportion to its size.
//
// A coding with a hard ratio bounds the picture its bytes can hold: deflate gives at most 1032
// bytes for a byte (a 258-byte match in two bits), LZW at most 4096 pixels for a 12-bit code. A
// real file, however blank its picture, always stays within that, so a reader refuses only a file
// whose picture needs more than its coding can give from the bytes it has: the file cannot be
// complete, and it fails before the big allocation instead of after it. The pixel cap bounds the
// rest.
//
// Codings without such a ratio can claim far more picture than their data holds: a JPEG 2000
// code stream of a hundred bytes can describe 2^28 empty samples (JPEG 2000 has a rule of its
// own, beside its reader), a run-length bitmap's end marker leaves any picture blank. For them a
// file is allowed a fixed amount of work plus an amount for every byte it has. The unit is about
// the cost of one byte of inflated PNG data; each reader weighs its own steps in it.
namespace decodebudget {

constexpr uint64_t kAllowance = uint64_t(192) << 20;
constexpr uint64_t kPerInputByte = 128;

// Weights of the readers' steps, in units.
constexpr uint64_t kTiffDecodedByte = 2;
constexpr uint64_t kBmpRunLengthPixel = 1;

// What the codings give from a byte of their data at most.
constexpr uint64_t kDeflateBytesPerByte = 1032;
constexpr uint64_t kLzwSamplesPerByte = 4096 * 8 / 12 + 1;
constexpr uint64_t kPackBitsBytesPerByte = 64; // a run of 128 in two bytes
// The bytes a coding may give before its ratio holds (a stream's first literals, its headers).
constexpr uint64_t kCodingSlack = 4096;

// Run-length codings whose every packet gives a bounded run: a Targa packet at most 128 pixels
// for its header byte and one pixel's bytes, a PCX run at most 63 bytes for its two.
constexpr uint64_t kTgaPixelsPerPacket = 128;
constexpr uint64_t kPcxBytesPerRun = 63;
constexpr uint64_t kPcxRunBytes = 2;

// The bytes from the stream's position to its end; -1 when the stream cannot tell.
int64_t BytesLeft(CxStream& stream);

// True when `work` units are within what a file of `inputBytes` may cause (unknown size: the
// fixed allowance alone).
bool Covered(uint64_t work, int64_t inputBytes);

// True when a coding that gives at most `perByte` output units from a byte can give `output`
// from `inputBytes` (unknown size: the fixed allowance alone).
bool CodingCanGive(uint64_t output, int64_t inputBytes, uint64_t perByte);

// True when `inputBytes` of packets of `packetBytes` each, every one giving at most `perPacket`
// output units, can give `output`. Their readers hold the whole file, so its size is known.
bool RunsCanGive(uint64_t output, uint64_t inputBytes, uint64_t perPacket, uint64_t packetBytes);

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
