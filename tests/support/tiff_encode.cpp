/*
 * Builds TIFF fixtures by having libtiff write a LibtiffFile's fields and rows into a file in a
 * fresh temporary folder, then reads the bytes back and removes the folder. PackedRowBytes gives
 * the stride of the caller's rows and of each tile row, and PutSample fills those rows one sample
 * at a time.
 */
#include "tiff_encode.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/test_images.h"

namespace qvtest {

size_t PackedRowBytes(uint32_t width, unsigned samples, unsigned bits) {
    // Bits are rounded up to whole bytes: width 5 of one 1-bit sample gives (5 + 7) / 8 = 1 byte,
    // and width 3 of three 16-bit samples gives 144 bits, 18 bytes.
    return (size_t(width) * samples * bits + 7) / 8;
}

void PutSample(std::vector<uint8_t>& row, size_t offset, size_t index, unsigned bits, unsigned value) {
    if (bits == 16) {
        // The value is cut to 16 bits and copied in the machine's byte order.
        const auto v = uint16_t(value);
        std::memcpy(row.data() + offset + 2 * index, &v, 2);
        return;
    }
    // Bits are only ORed in, so the row must start zeroed: 4-bit value 0xA at index 1 sets bits 4
    // and 6, ORing 0x08 and 0x02 into the first byte.
    for (unsigned b = 0; b < bits; ++b) {
        const size_t bit = index * bits + b;
        if (value >> (bits - 1 - b) & 1) row[offset + bit / 8] |= uint8_t(0x80 >> (bit % 8));
    }
}

std::vector<uint8_t> WriteWithLibtiff(const LibtiffFile& f) {
    const std::string folder = MakeTempFolder();
    const std::string path = folder + "/fixture.tif";
    std::vector<uint8_t> bytes;
    // If the open or any write fails, the result stays empty; the folder is removed either way.
    if (TIFF* tif = TIFFOpen(path.c_str(), "w")) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, f.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, f.height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, f.bitsPerSample);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, f.samplesPerPixel);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, f.photometric);
        TIFFSetField(tif, TIFFTAG_ORIENTATION, f.orientation);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, f.compression);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, f.sampleFormat);
        if (f.extraSample) {
            const uint16_t types[1] = {f.extraSample};
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, types);
        }
        // Resolution fields are written only when xResolution is above 0, and yResolution is then
        // taken as it is.
        if (f.xResolution > 0) {
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, f.xResolution);
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, f.yResolution);
        }
        if (f.photometric == PHOTOMETRIC_SEPARATED) TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
        const size_t rowBytes = PackedRowBytes(f.width, f.samplesPerPixel, f.bitsPerSample);
        bool ok = true;
        // A raw tile is written as tile 0 exactly as given; otherwise the rows are cut into tiles.
        if (f.tileWidth) {
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, f.tileWidth);
            TIFFSetField(tif, TIFFTAG_TILELENGTH, f.tileLength);
            if (!f.rawTile.empty()) {
                ok = TIFFWriteRawTile(tif, 0, const_cast<uint8_t*>(f.rawTile.data()),
                                      tmsize_t(f.rawTile.size())) >= 0;
            } else {
                const size_t tileRow = PackedRowBytes(f.tileWidth, f.samplesPerPixel, f.bitsPerSample);
                const size_t pixelBits = size_t(f.samplesPerPixel) * f.bitsPerSample;
                std::vector<uint8_t> tile(tileRow * f.tileLength);
                for (uint32_t ty = 0; ok && ty < f.height; ty += f.tileLength)
                    for (uint32_t tx = 0; ok && tx < f.width; tx += f.tileWidth) {
                        // Each tile starts zeroed, so whatever lies past the picture's right or
                        // bottom edge is padding: width 40 with tiles 16 wide copies 8 columns
                        // into the last tile of each band.
                        std::fill(tile.begin(), tile.end(), 0);
                        for (uint32_t r = 0; r < f.tileLength && ty + r < f.height; ++r) {
                            const size_t columns = std::min(f.tileWidth, f.width - tx);
                            std::memcpy(tile.data() + r * tileRow,
                                        f.rows.data() + (ty + r) * rowBytes + tx * pixelBits / 8,
                                        (columns * pixelBits + 7) / 8);
                        }
                        ok = TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0) >= 0;
                    }
            }
        } else {
            // One strip holds the whole picture. Each row is copied into a writable buffer, since
            // f.rows is const, and writing stops at the first scanline that fails.
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, f.height);
            std::vector<uint8_t> row(rowBytes);
            for (uint32_t r = 0; ok && r < f.height; ++r) {
                std::memcpy(row.data(), f.rows.data() + r * rowBytes, rowBytes);
                ok = TIFFWriteScanline(tif, row.data(), r, 0) == 1;
            }
        }
        TIFFClose(tif);
        // The file is read only after TIFFClose has finished writing it.
        if (ok) bytes = ReadWholeFile(path);
    }
    RemoveTree(folder);
    return bytes;
}

} // namespace qvtest
