#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/jpeg_errors.h"

// Decoding work bounded by the size of the input, for every road that decodes a JPEG file.
//
// libjpeg decodes each scan of a multi-scan file over the picture's whole coefficient buffer, so
// its work grows with scans × blocks while the data needed for a near-empty scan stays a few
// bytes: a hundred kilobytes can keep a large picture busy for a minute. Real files pay for their
// blocks in data (a Huffman-coded block costs at least a bit in every DC scan, and a photograph a
// good many bytes), so the work a file may cause is a fixed allowance plus an amount per byte of
// input. Sequential Huffman-coded files pay for every block with bits of their data, so only
// progressive and arithmetic-coded scans are charged. Each such scan is charged, before libjpeg decodes it,
// for its blocks (a fixed cost each) and their coefficients, and the first also for the output pass over all
// blocks; a file whose scans ask for more than its allowance is refused with "JPEG: more decoding work than
// the file's data can need". More than 100 scans are refused as well ("JPEG: more than 100 scans"), as
// browsers and libtiff refuse them.
struct JpegWorkBudget {
    jpeg_progress_mgr pub;
    JpegErrorManager* err;
    uint64_t allowed;
    uint64_t spent;
    int chargedScans;
};

// Work units a byte of input pays for, and the allowance every file has whatever its size.
constexpr uint64_t kJpegWorkPerByte = 400;
constexpr uint64_t kJpegWorkAllowance = uint64_t(256) << 20;

// Hangs `budget` on the decompressor as its progress monitor, for an input of `inputBytes` from the
// start of the JPEG data (negative when unknown: the fixed allowance alone). Call after
// jpeg_create_decompress; an exceeded budget formats its message and jumps to err.recovery.
void UseJpegWorkBudget(j_decompress_ptr cinfo, JpegWorkBudget& budget, JpegErrorManager& err,
                       int64_t inputBytes);

// The work libjpeg would charge for the JPEG data in `bytes` by the same measure, read from its
// markers alone (for the JPEG streams inside TIFF strips, which libtiff decodes out of reach of
// a monitor). Marker segments it cannot follow end the count.
uint64_t JpegStreamWork(const uint8_t* bytes, size_t size);
