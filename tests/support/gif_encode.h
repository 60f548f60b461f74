#pragma once

#include <cstdint>
#include <vector>

#include "gif_decode.h"
#include "imaging/ximage.h"

// GIF files written by the core's writer, split for the writer tests.
namespace qvtest {

// Writes the image as GIF through EncodeToStream into memory; false when the writer fails.
bool EncodeGifBytes(CxImage& image, std::vector<uint8_t>& bytes);
// One written GIF: its bytes, its block structure and the codes of its first image.
struct EncodedGif {
    std::vector<uint8_t> bytes;
    GifRawLayout layout;
    std::vector<GifCode> codes;
};
// Writes the image as GIF with its present codecOption and splits the result.
EncodedGif EncodeAndSplitGif(CxImage& image);
// giflib decodes the file to exactly these indices (picture order) in one frame.
void ExpectGiflibIndices(const EncodedGif& e, const std::vector<uint8_t>& pixels);

} // namespace qvtest
