#pragma once

#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <memory>

// Delivers the decoded rows of a contiguous image in file order: scanline by scanline from
// strips (so a short strip fails at its first missing row, not after a whole strip's worth of
// memory), one band of tiles at a time from tiles. Of a tile only the rows and bytes that lie in
// the picture are decoded, so a tile far larger than its picture costs what the picture uses.
class TiffRowSource {
public:
    TiffRowSource(TIFF* tif, uint32_t height) : m_tif(tif), m_height(height) {}

    bool Init();
    size_t Scanline() const { return m_scanline; }

    // Row `row` of the file; rows are asked for in order.
    const uint8_t* Row(uint32_t row);

private:
    bool LoadTileBand(uint32_t band);

    TIFF* m_tif;
    uint32_t m_height;
    size_t m_scanline = 0, m_tileRowBytes = 0;
    uint32_t m_tileWidth = 0, m_bandRows = 1, m_loadedBand = UINT32_MAX;
    std::unique_ptr<uint8_t[]> m_band, m_tile;
};

// The bytes a TiffRowSource decodes for the whole picture: whole rows of every tile across, for
// the picture's rows.
uint64_t TiffRowSourceDecodedBytes(TIFF* tif, uint32_t height);
