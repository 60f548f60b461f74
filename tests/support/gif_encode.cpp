/*
 * Writes an image as GIF into memory and passes the bytes to the block parser and the code
 * splitter, so writer tests can check the stored structure and codes. The tests can also compare
 * giflib's decoding against the expected indices.
 */
#include "gif_encode.h"

#include <gtest/gtest.h>

#include "core/encode.h"
#include "imaging/memory_stream.h"

namespace qvtest {

bool EncodeGifBytes(CxImage& image, std::vector<uint8_t>& bytes) {
    CxMemoryStream stream;
    if (!EncodeToStream(image, stream, FORMAT_GIF)) return false;
    bytes.assign(stream.Buffer(), stream.Buffer() + stream.Size());
    return true;
}

EncodedGif EncodeAndSplitGif(CxImage& image) {
    EncodedGif e;
    EXPECT_TRUE(EncodeGifBytes(image, e.bytes)) << image.LastError();
    EXPECT_TRUE(ParseGifLayout(e.bytes, e.layout));
    // Codes are split only for the first image; when no image was parsed, `codes` stays empty.
    if (!e.layout.images.empty())
        e.codes = SplitGifCodes(e.layout.images[0].data, e.layout.images[0].codeSize);
    return e;
}

void ExpectGiflibIndices(const EncodedGif& e, const std::vector<uint8_t>& pixels) {
    GifDecoded decoded;
    std::string error;
    ASSERT_TRUE(DecodeGifWithGiflib(e.bytes, decoded, error)) << error;
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_TRUE(decoded.frames[0].indices == pixels);
}

} // namespace qvtest
