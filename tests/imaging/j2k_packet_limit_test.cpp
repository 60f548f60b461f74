#include <gtest/gtest.h>
#include <openjpeg.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "imaging/ximage.h"
#include "support/test_images.h"

// Code streams whose headers promise far more packets than the picture has samples.
namespace {

struct Sink {
    std::vector<uint8_t> bytes;
    size_t at = 0;
};

OPJ_SIZE_T SinkWrite(void* data, OPJ_SIZE_T n, void* user) {
    auto* sink = static_cast<Sink*>(user);
    if (sink->bytes.size() < sink->at + n) sink->bytes.resize(sink->at + n);
    std::memcpy(sink->bytes.data() + sink->at, data, n);
    sink->at += n;
    return n;
}
OPJ_OFF_T SinkSkip(OPJ_OFF_T n, void* user) {
    static_cast<Sink*>(user)->at += size_t(n);
    return n;
}
OPJ_BOOL SinkSeek(OPJ_OFF_T to, void* user) {
    static_cast<Sink*>(user)->at = size_t(to);
    return OPJ_TRUE;
}

// A side x side picture of `components` grey components, written by OpenJPEG with `layers`
// quality layers and one resolution; the layer count in the coding style is then set to
// `claimedLayers` (0: left as written).
std::vector<uint8_t> Write(uint32_t side, uint32_t components, int layers, int claimedLayers) {
    std::vector<opj_image_cmptparm_t> params(components);
    for (auto& p : params) {
        std::memset(&p, 0, sizeof(p));
        p.dx = p.dy = 1;
        p.w = p.h = side;
        p.prec = 8;
    }
    opj_image_t* image = opj_image_create(components, params.data(), OPJ_CLRSPC_UNSPECIFIED);
    image->x1 = image->y1 = side;
    for (uint32_t c = 0; c < components; ++c)
        for (uint32_t i = 0; i < side * side; ++i)
            image->comps[c].data[i] = int32_t((i * 7 + c * 13) & 0xFF);
    opj_cparameters_t p;
    opj_set_default_encoder_parameters(&p);
    p.numresolution = 1;
    p.tcp_numlayers = layers;
    p.cp_disto_alloc = 1;
    for (int l = 0; l < layers; ++l)
        p.tcp_rates[l] = float(layers - l);
    p.tcp_rates[layers - 1] = 0; // the last layer lossless
    Sink sink;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    opj_stream_set_user_data(stream, &sink, nullptr);
    opj_stream_set_write_function(stream, SinkWrite);
    opj_stream_set_skip_function(stream, SinkSkip);
    opj_stream_set_seek_function(stream, SinkSeek);
    const bool ok = opj_setup_encoder(codec, &p, image) && opj_start_compress(codec, image, stream) &&
                    opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    if (!ok) return {};
    sink.bytes.resize(sink.at);
    // Walk the main header to the coding style segment: Scod, progression, two bytes of layers.
    for (size_t i = 2; claimedLayers > 0 && i + 8 < sink.bytes.size();) {
        const unsigned marker = unsigned(sink.bytes[i]) << 8 | sink.bytes[i + 1];
        const size_t length = size_t(sink.bytes[i + 2]) << 8 | sink.bytes[i + 3];
        if (marker == 0xFF90) break;
        if (marker == 0xFF52) {
            sink.bytes[i + 6] = uint8_t(claimedLayers >> 8);
            sink.bytes[i + 7] = uint8_t(claimedLayers);
        }
        i += 2 + length;
    }
    return sink.bytes;
}

TEST(J2kPacketLimit, ThousandsOfEmptyLayersOverManyComponentsAreRefused) {
    // 65 components x 65,535 layers: over four million packets for 65 samples.
    const std::vector<uint8_t> file = Write(1, 65, 1, 65535);
    ASSERT_FALSE(file.empty());
    CxImage image;
    EXPECT_FALSE(qvtest::DecodeBytes(file, image, FORMAT_J2K));
    EXPECT_FALSE(image.HasPixels());
    EXPECT_STREQ(image.LastError(), "JPEG 2000: too many packets for the picture");
}

TEST(J2kPacketLimit, RealLayerCountsStillLoad) {
    for (const auto& [side, components, layers] :
         {std::tuple{1u, 3u, 10}, std::tuple{40u, 3u, 20}, std::tuple{9u, 1u, 1}}) {
        const std::vector<uint8_t> file = Write(side, components, layers, 0);
        ASSERT_FALSE(file.empty());
        CxImage image;
        EXPECT_TRUE(qvtest::DecodeBytes(file, image, FORMAT_J2K))
            << side << " " << layers << ": " << image.LastError();
        EXPECT_EQ(image.Width(), int32_t(side));
    }
}

} // namespace
