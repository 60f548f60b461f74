/*
 * GIF helpers for tests. DecodeGifWithGiflib reads a byte buffer through giflib from memory into
 * plain frames with colours and control data. ParseGifLayout walks the block structure by hand to
 * expose raw descriptors, table sizes and sub-block lengths. SplitGifCodes unpacks LZW codes
 * together with their bit widths. MakeIndexedImage and PictureIndices move index rows between
 * top-down vectors and CxImage, whose rows count from the bottom.
 */
#include "gif_decode.h"

#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstring>

namespace qvtest {

namespace {

// Read position over the caller's vector; the vector must outlive the GifFileType opened on it.
struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    size_t position;
};

// giflib's input callback: it copies at most the bytes left and returns that count, so a read at
// the end returns fewer bytes than asked.
int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const size_t left = reader->bytes->size() - reader->position;
    const size_t n = size_t(length) < left ? size_t(length) : left;
    if (n > 0) std::memcpy(buffer, reader->bytes->data() + reader->position, n);
    reader->position += n;
    return int(n);
}

std::vector<GifRgb> ColorsOf(const ColorMapObject* map) {
    std::vector<GifRgb> colors;
    // A missing colour map gives an empty list, so a frame without a local table has empty
    // localColors.
    if (!map) return colors;
    for (int i = 0; i < map->ColorCount; ++i)
        colors.push_back(GifRgb{map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
    return colors;
}

} // namespace

bool DecodeGifWithGiflib(const std::vector<uint8_t>& bytes, GifDecoded& out, std::string& error) {
    MemoryReader reader{&bytes, 0};
    int code = 0;
    GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &code);
    if (!gif) {
        // GifErrorString may return null, in which case a fixed text is used.
        error = GifErrorString(code) ? GifErrorString(code) : "DGifOpen failed";
        return false;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        error = GifErrorString(gif->Error) ? GifErrorString(gif->Error) : "DGifSlurp failed";
        // Even after a failed slurp the handle is closed to free giflib's state.
        DGifCloseFile(gif, &code);
        return false;
    }
    // out is reset only after a successful read, so a failure leaves it as the caller passed it.
    out = GifDecoded{};
    out.screenWidth = gif->SWidth;
    out.screenHeight = gif->SHeight;
    out.globalColors = ColorsOf(gif->SColorMap);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GifDecodedFrame frame;
        frame.left = image.ImageDesc.Left;
        frame.top = image.ImageDesc.Top;
        frame.width = image.ImageDesc.Width;
        frame.height = image.ImageDesc.Height;
        frame.interlaced = image.ImageDesc.Interlace;
        frame.localColors = ColorsOf(image.ImageDesc.ColorMap);
        // RasterBits holds width times height indices; the product is taken in size_t.
        frame.indices.assign(image.RasterBits, image.RasterBits + size_t(frame.width) * size_t(frame.height));
        GraphicsControlBlock gcb;
        // hasControl is set only when this image really carries a graphics control extension
        // block; the delay, disposal and transparent index come from the converted block.
        if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) {
            for (int e = 0; e < image.ExtensionBlockCount; ++e)
                if (image.ExtensionBlocks[e].Function == GRAPHICS_EXT_FUNC_CODE) frame.hasControl = true;
            frame.transparentIndex = gcb.TransparentColor;
            frame.delay = gcb.DelayTime;
            frame.disposal = gcb.DisposalMode;
        }
        out.frames.push_back(std::move(frame));
    }
    DGifCloseFile(gif, &code);
    return true;
}

bool ParseGifLayout(const std::vector<uint8_t>& bytes, GifRawLayout& layout) {
    layout = GifRawLayout{};
    size_t p = 0;
    // need(n) tells whether n more bytes remain after p; every read is guarded by it, so truncated
    // input returns false.
    auto need = [&](size_t n) { return p + n <= bytes.size(); };
    // Reads a sub-block chain (a length byte, then that many bytes) up to the zero-length
    // terminator, collecting lengths and data when pointers are given.
    auto subBlocks = [&](std::vector<size_t>* lengths, std::vector<uint8_t>* data) {
        for (;;) {
            if (!need(1)) return false;
            const size_t n = bytes[p++];
            if (n == 0) return true;
            if (!need(n)) return false;
            if (lengths) lengths->push_back(n);
            if (data) data->insert(data->end(), bytes.begin() + long(p), bytes.begin() + long(p + n));
            p += n;
        }
    };

    // A 6-byte signature, then the 7-byte screen descriptor, whose byte 4 holds the packed table
    // flags.
    if (!need(13)) return false;
    std::memcpy(layout.signature, bytes.data(), 6);
    std::memcpy(layout.screen, bytes.data() + 6, 7);
    p = 13;
    if (layout.screen[4] & 0x80) {
        // Worked: low bits 7 give 2 << 7 = 256 entries, so 768 bytes are skipped; low bits 0 give
        // 2 entries.
        layout.globalTableEntries = size_t(2) << (layout.screen[4] & 7);
        if (!need(3 * layout.globalTableEntries)) return false;
        p += 3 * layout.globalTableEntries;
    }
    while (need(1)) {
        const uint8_t introducer = bytes[p++];
        // The 0x3B trailer ends the parse successfully and its offset is recorded; any bytes after
        // it are ignored.
        if (introducer == 0x3B) {
            layout.trailer = true;
            layout.trailerOffset = p - 1;
            return true;
        }
        if (introducer == 0x21) {
            if (!need(1)) return false;
            const uint8_t label = bytes[p++];
            std::vector<uint8_t> data;
            if (!subBlocks(nullptr, &data)) return false;
            // Data of 0xF9 control blocks is kept, 0xFE comments are only counted, and other
            // labels are skipped.
            if (label == 0xF9) layout.controlBlocks.push_back(data);
            if (label == 0xFE) ++layout.commentCount;
            continue;
        }
        if (introducer != 0x2C || !need(10)) return false;
        GifRawImage image;
        std::memcpy(image.descriptor, bytes.data() + p, 9);
        p += 9;
        if (image.descriptor[8] & 0x80) {
            image.localTableEntries = size_t(2) << (image.descriptor[8] & 7);
            if (!need(3 * image.localTableEntries)) return false;
            p += 3 * image.localTableEntries;
        }
        if (!need(1)) return false;
        image.codeSize = bytes[p++];
        if (!subBlocks(&image.subBlockLengths, &image.data)) return false;
        layout.images.push_back(std::move(image));
    }
    // Running out of bytes before a trailer is a failure.
    return false;
}

// Codes are read least significant bit first. Worked for codeSize 2: clear is 4, end is 5, codes
// start at 3 bits and the first free entry is 6. The second code after a clear makes nextEntry 7,
// the third makes it 8 = 1 << 3, so the width becomes 4.
std::vector<GifCode> SplitGifCodes(const std::vector<uint8_t>& data, int codeSize) {
    std::vector<GifCode> codes;
    const int clear = 1 << codeSize;
    const int end = clear + 1;
    int width = codeSize + 1;
    int nextEntry = clear + 2;
    bool first = true;
    uint64_t bits = 0;
    int bitCount = 0;
    size_t p = 0;
    for (;;) {
        while (bitCount < width && p < data.size()) {
            bits |= uint64_t(data[p++]) << bitCount;
            bitCount += 8;
        }
        // Too few bits left for a whole code ends the list without an error.
        if (bitCount < width) break;
        const int code = int(bits & ((1u << width) - 1));
        bits >>= width;
        bitCount -= width;
        codes.push_back(GifCode{code, width});
        if (code == end) break;
        if (code == clear) {
            width = codeSize + 1;
            nextEntry = clear + 2;
            first = true;
            continue;
        }
        if (first) {
            first = false; // the first code after a clear defines no entry
            continue;
        }
        // nextEntry stops at 4096 and the width stops at 12, the largest GIF code width.
        if (nextEntry < 4096) ++nextEntry;
        if (nextEntry == (1 << width) && width < 12) ++width;
    }
    return codes;
}

std::vector<int> CodeValues(const std::vector<GifCode>& codes) {
    std::vector<int> values;
    values.reserve(codes.size());
    for (const GifCode& c : codes)
        values.push_back(c.code);
    return values;
}

} // namespace qvtest

namespace qvtest {

void MakeIndexedImage(CxImage& image, int32_t width, int32_t height, uint32_t bits,
                      const std::vector<uint8_t>& indices) {
    // Indices arrive top row first and are written to CxImage row height - 1 - row; the palette
    // colours are derived from each entry's number.
    image.Create(width, height, bits, FORMAT_BMP);
    const uint32_t n = image.ColorsUsed();
    for (uint32_t i = 0; i < n; ++i)
        image.SetPaletteColourAt(i, uint8_t(i * 53 + 7), uint8_t(i * 29 + 200), uint8_t(255 - i * 3));
    for (int32_t row = 0; row < height; ++row)
        for (int32_t x = 0; x < width; ++x)
            image.SetPixelIndexAt(x, height - 1 - row, indices[size_t(row) * size_t(width) + size_t(x)]);
}

// Reads rows from CxImage's last row down, so the vector starts with the top row, matching
// MakeIndexedImage's layout.
std::vector<uint8_t> PictureIndices(const CxImage& image) {
    std::vector<uint8_t> indices;
    indices.reserve(size_t(image.Width()) * size_t(image.Height()));
    for (int32_t row = image.Height() - 1; row >= 0; --row)
        for (int32_t x = 0; x < image.Width(); ++x)
            indices.push_back(image.PixelIndexAt(x, row));
    return indices;
}

} // namespace qvtest
