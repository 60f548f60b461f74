#pragma once

#include <tiffio.h>

#include <cstdint>
#include <vector>

// TIFF files written by libtiff itself, as fixtures for our reader: the fields are set as given
// and the stored rows (or one raw tile) are written as they are.
namespace qvtest {

struct LibtiffFile {
    uint32_t width = 0, height = 0;
    uint16_t bitsPerSample = 8, samplesPerPixel = 1, photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t orientation = ORIENTATION_TOPLEFT, compression = COMPRESSION_NONE;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t extraSample = 0;
    // Dots per inch along the stored rows and columns; 0: no resolution fields.
    float xResolution = 0, yResolution = 0; // EXTRASAMPLE_* of a last sample that is alpha; 0: none
    // 0: strips of the whole picture; otherwise tiles of this size.
    uint32_t tileWidth = 0, tileLength = 0;
    // The stored rows, each packed to whole bytes as TIFF stores them (16-bit samples in the
    // machine's order); libtiff codes them.
    std::vector<uint8_t> rows;
    // When set, the only tile's data as it is, already coded: a tile may hold fewer bytes than
    // its size.
    std::vector<uint8_t> rawTile;
};

std::vector<uint8_t> WriteWithLibtiff(const LibtiffFile& file);

// A row's bytes: `samples` samples of `bits` bits, rounded up to whole bytes.
size_t PackedRowBytes(uint32_t width, unsigned samples, unsigned bits);
// Puts `value` as sample `index` into a row of `bits`-bit samples (16-bit ones in the machine's
// order, the others from the most significant bit on).
void PutSample(std::vector<uint8_t>& row, size_t offset, size_t index, unsigned bits, unsigned value);

} // namespace qvtest
