/*
 * Delivers decoded file rows from strips or tiles. Init must run first: for strips it sizes one
 * scanline buffer, for tiles a band as tall as a tile (clipped to the picture) and a buffer for
 * one tile's rows. Row then reads strips scanline by scanline, or loads the band holding the row
 * and copies each tile's rows side by side into it. Later rows of the same band reuse it.
 * TiffRowSourceDecodedBytes counts the bytes that path decodes.
 */
#include "tiff_rows.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

bool Allocate(std::unique_ptr<uint8_t[]>& buffer, size_t bytes) {
    // nothrow makes a huge size give false instead of throwing.
    buffer.reset(new (std::nothrow) uint8_t[bytes]);
    return buffer != nullptr;
}

} // namespace

bool TiffRowSource::Init() {
    const tmsize_t scanline = TIFFScanlineSize(m_tif);
    if (scanline <= 0) return false;
    m_scanline = size_t(scanline);
    m_bandRows = 1;
    if (TIFFIsTiled(m_tif)) {
        TIFFGetField(m_tif, TIFFTAG_TILEWIDTH, &m_tileWidth);
        TIFFGetField(m_tif, TIFFTAG_TILELENGTH, &m_bandRows);
        const tmsize_t tileRow = TIFFTileRowSize(m_tif);
        if (m_tileWidth == 0 || m_bandRows == 0 || tileRow <= 0) return false;
        m_tileRowBytes = size_t(tileRow);
        // A band never holds more rows than the picture has.
        m_bandRows = std::min(m_bandRows, m_height);
        if (!Allocate(m_tile, m_tileRowBytes * m_bandRows)) return false;
    }
    return Allocate(m_band, m_scanline * m_bandRows);
}

const uint8_t* TiffRowSource::Row(uint32_t row) {
    if (!TIFFIsTiled(m_tif))
        return TIFFReadScanline(m_tif, m_band.get(), row, 0) == 1 ? m_band.get() : nullptr;
    // A band clipped to the picture is the picture's only band.
    const uint32_t band = row / m_bandRows;
    if (band != m_loadedBand && !LoadTileBand(band)) return nullptr;
    return m_band.get() + size_t(row % m_bandRows) * m_scanline;
}

bool TiffRowSource::LoadTileBand(uint32_t band) {
    // Nothing counts as loaded until every tile has been read, so a failed band is not served
    // later.
    m_loadedBand = UINT32_MAX;
    const uint32_t firstRow = band * m_bandRows;
    // The last band may be short, e.g. height 100 with 64-row tiles gives a second band of 36
    // rows.
    const uint32_t rows = std::min(m_bandRows, m_height - firstRow);
    // A tile's rows are stored from its top, so decoding stops after the rows the picture has.
    const tmsize_t wanted = tmsize_t(m_tileRowBytes * rows);
    // offset is where each tile's rows land in the scanline; the last tile is cut to what remains,
    // e.g. scanline 300 bytes with 128-byte tile rows copies 128, 128, then 44.
    for (uint64_t x = 0, offset = 0; offset < m_scanline; x += m_tileWidth, offset += m_tileRowBytes) {
        const ttile_t tile = TIFFComputeTile(m_tif, uint32_t(x), firstRow, 0, 0);
        // Anything but exactly the wanted bytes fails the band.
        if (TIFFReadEncodedTile(m_tif, tile, m_tile.get(), wanted) != wanted) return false;
        const size_t bytes = std::min<size_t>(m_tileRowBytes, m_scanline - size_t(offset));
        for (uint32_t r = 0; r < rows; ++r)
            std::memcpy(m_band.get() + r * m_scanline + offset, m_tile.get() + r * m_tileRowBytes, bytes);
    }
    m_loadedBand = band;
    return true;
}

uint64_t TiffRowSourceDecodedBytes(TIFF* tif, uint32_t height) {
    const uint64_t scanline = uint64_t(TIFFScanlineSize64(tif));
    if (!TIFFIsTiled(tif)) return scanline * height;
    uint32_t tileWidth = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    const uint64_t tileRow = TIFFTileRowSize64(tif);
    if (tileWidth == 0 || tileRow == 0) return 0;
    uint32_t width = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    const uint64_t across = (uint64_t(width) + tileWidth - 1) / tileWidth;
    // Tiles across are rounded up, e.g. width 300 and tile width 128 give 3.
    return across * tileRow * height;
}
