/*
 * Decodes a PNG held in memory twice over: a direct walk of its chunks, then a libpng read into
 * raw samples, which are then expanded to RGBA. The chunk walk runs first, so a file libpng
 * rejects still reports its chunks, and libpng's error text lands in the result through the error
 * pointer handed to OnError. Only a file that gets through every step is marked ok.
 */
#include "png_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace qvtest {

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t BigEndian16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

const PngChunk* PngDecoded::Find(const std::string& type) const {
    for (const PngChunk& c : chunks)
        if (c.type == type) return &c;
    return nullptr;
}

// Runs of the same type collapse: IHDR, IDAT, IDAT, IEND gives IHDR, IDAT, IEND; a type that comes
// back later is listed again.
std::vector<std::string> PngDecoded::ChunkTypes() const {
    std::vector<std::string> types;
    for (const PngChunk& c : chunks)
        if (types.empty() || types.back() != c.type) types.push_back(c.type);
    return types;
}

namespace {

struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    // Reading beyond the bytes raises a libpng error, so a truncated file fails the decode.
    if (r->position + length > r->bytes->size()) png_error(png, "read past the end");
    std::memcpy(out, r->bytes->data() + r->position, length);
    r->position += length;
}

// Stores the message in the string given as error pointer, ReadRaw's error, then jumps back to
// ReadRaw's recovery point.
void OnError(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    *text = message;
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Plain data only across the recovery point.
bool ReadRaw(const std::vector<uint8_t>& bytes, PngDecoded& out, std::string& error) {
    Reader reader{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // volatile, because it changes after setjmp and is read again after a jump back.
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        delete[] rows;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.bitDepth = png_get_bit_depth(png, info);
    out.colorType = png_get_color_type(png, info);
    // Samples of 1, 2 or 4 bits become one byte each; nothing else is transformed, so palette
    // files keep their indices.
    if (out.bitDepth < 8) png_set_packing(png);
    // Needed before reading channels and row bytes, so they reflect the packing.
    png_read_update_info(png, info);
    out.channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    out.samples.assign(rowBytes * out.height, 0);
    rows = new png_bytep[out.height];
    for (uint32_t y = 0; y < out.height; ++y)
        rows[y] = out.samples.data() + rowBytes * y;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    delete[] rows;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

PngDecoded DecodePng(const std::vector<uint8_t>& bytes) {
    PngDecoded out;
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0) {
        out.error = "no PNG signature";
        return out;
    }
    // Every chunk takes 12 bytes besides its data: a 13-byte IHDR at 8 moves p to 33. CRCs are not
    // checked.
    for (size_t p = 8; p + 12 <= bytes.size();) {
        const uint32_t length = BigEndian32(&bytes[p]);
        // A chunk that overruns the bytes ends the list.
        if (p + 12 + length > bytes.size()) break;
        PngChunk chunk;
        chunk.type.assign(reinterpret_cast<const char*>(&bytes[p + 4]), 4);
        chunk.data.assign(bytes.begin() + std::ptrdiff_t(p + 8),
                          bytes.begin() + std::ptrdiff_t(p + 8 + length));
        out.chunks.push_back(std::move(chunk));
        p += 12 + length;
    }
    // On failure ok stays false while the chunk list stays filled.
    if (!ReadRaw(bytes, out, out.error)) return out;

    const PngChunk* plte = out.Find("PLTE");
    const PngChunk* trns = out.Find("tRNS");
    // Every pixel starts as opaque white.
    out.rgba.assign(size_t(out.width) * out.height * 4, 255);
    for (uint32_t row = 0; row < out.height; ++row)
        for (uint32_t x = 0; x < out.width; ++x) {
            uint8_t* p = &out.rgba[(size_t(row) * out.width + x) * 4];
            if (out.colorType == PNG_COLOR_TYPE_PALETTE) {
                const uint8_t index = out.Sample(x, row);
                // An index with no palette entry stays white; index 5 needs a PLTE of at least 18
                // bytes.
                if (plte && size_t(index) * 3 + 2 < plte->data.size())
                    std::memcpy(p, &plte->data[size_t(index) * 3], 3);
                // Indices past the end of tRNS stay opaque.
                if (trns && index < trns->data.size()) p[3] = trns->data[index];
            } else if (out.colorType == PNG_COLOR_TYPE_RGB || out.colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
                for (int c = 0; c < out.channels; ++c)
                    p[c] = out.Sample(x, row, c);
            } else {
                // Grey and grey-alpha use only the first channel; alpha stays 255.
                p[0] = p[1] = p[2] = out.Sample(x, row);
            }
        }
    out.ok = true;
    return out;
}

} // namespace qvtest
