#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/ximage.h"

// Independent views of a GIF file for the writer tests: giflib's decoding, and a plain walk
// over the block structure with a code splitter that follows a standard decoder's table.
namespace qvtest {

struct GifRgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const GifRgb& o) const { return red == o.red && green == o.green && blue == o.blue; }
    bool operator!=(const GifRgb& o) const { return !(*this == o); }
};

struct GifDecodedFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    std::vector<GifRgb> localColors; // empty without a local table
    std::vector<uint8_t> indices;    // picture order: top row first, left to right
    bool hasControl = false;
    int transparentIndex = -1;
    int delay = 0;
    int disposal = 0;
};

struct GifDecoded {
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<GifRgb> globalColors; // empty without a global table
    std::vector<GifDecodedFrame> frames;
};

// Decodes the whole file with giflib (DGifOpen over the bytes, DGifSlurp). False with giflib's
// error text when the file does not decode.
bool DecodeGifWithGiflib(const std::vector<uint8_t>& bytes, GifDecoded& out, std::string& error);

// The block structure as stored, read without giflib.
struct GifRawImage {
    uint8_t descriptor[9] = {}; // left, top, width, height (LE16 each), packed byte
    size_t localTableEntries = 0;
    int codeSize = 0;
    std::vector<size_t> subBlockLengths;
    std::vector<uint8_t> data; // the sub-blocks' bytes joined
};

struct GifRawLayout {
    char signature[7] = {};
    uint8_t screen[7] = {}; // width, height (LE16 each), packed, background, aspect
    size_t globalTableEntries = 0;
    std::vector<std::vector<uint8_t>> controlBlocks; // the 4 data bytes of each control extension
    size_t commentCount = 0;
    std::vector<GifRawImage> images;
    bool trailer = false;
    size_t trailerOffset = 0;
};

// False when the bytes end early or hold an unknown block.
bool ParseGifLayout(const std::vector<uint8_t>& bytes, GifRawLayout& layout);

struct GifCode {
    int code = 0;
    int width = 0;
};

// Splits a code stream into codes the way a standard decoder reads it: the width starts at
// code size + 1 and grows when the decoder's next table entry reaches 2^width (at most 12); a
// clear code resets it. Stops after the end code or when the data runs out.
std::vector<GifCode> SplitGifCodes(const std::vector<uint8_t>& data, int codeSize);
std::vector<int> CodeValues(const std::vector<GifCode>& codes);

// A palette image of the given depth with distinct colours whose pixels, in picture order (top
// row first), are `indices`.
void MakeIndexedImage(CxImage& image, int32_t width, int32_t height, uint32_t bits,
                      const std::vector<uint8_t>& indices);
// The image's indices in picture order.
std::vector<uint8_t> PictureIndices(const CxImage& image);

} // namespace qvtest
