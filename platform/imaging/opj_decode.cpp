#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "decode_budget.h"
#include "failure.h"
#include "opj_colour.h"
#include "opj_io.h"
#include "opj_pixels.h"
#include "opj_threads.h"
#include "system/thread_pool.h"

// JPEG 2000 decoding over OpenJPEG for the J2K, JPC and JP2 readers: the checks that bound its
// cost, then the decoder, then the pixels in the colours the file names (opj_pixels.cpp).

namespace {

// Header checks before any decoding work: sizes within the kit's limits, sane components, and
// no more samples than the kit would accept as pixels (OpenJPEG holds 4 bytes a sample).
bool HeaderAcceptable(const opj_image_t& img, CxImage& image) {
    if (img.numcomps == 0 || !img.comps || img.x1 <= img.x0 || img.y1 <= img.y0) {
        image.SetLastError("JPEG 2000: invalid image size");
        return false;
    }
    if (!CheckImageLimits(image, int64_t(img.x1) - img.x0, int64_t(img.y1) - img.y0)) return false;
    int64_t samples = 0;
    for (OPJ_UINT32 c = 0; c < img.numcomps; ++c) {
        const opj_image_comp_t& comp = img.comps[c];
        if (comp.dx == 0 || comp.dy == 0 || comp.prec == 0 || comp.prec > 31) {
            image.SetLastError("JPEG 2000: invalid component");
            return false;
        }
        samples += int64_t(comp.w) * comp.h;
    }
    if (samples > CxImageLimits::kMaxPixels) {
        image.SetLastError("Image too large");
        return false;
    }
    return true;
}

// ---- a look at the code stream's size marker before OpenJPEG sees it -------------------------
// OpenJPEG sets up per-tile and per-component state while it reads the main header, so a few
// bytes claiming a huge image or millions of tiny tiles would cost memory before any check of
// ours could run. The size marker tells all of that; it is read here first.

struct SizeMarker {
    uint32_t x1 = 0, y1 = 0, x0 = 0, y0 = 0, tileWidth = 0, tileHeight = 0, tileX0 = 0, tileY0 = 0;
    uint16_t components = 0;
};

bool ReadBytes(CxStream& stream, uint8_t* buffer, size_t n) {
    return stream.Read(buffer, 1, n) == n;
}
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t Be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

// Moves to the code stream inside a JP2 file: the contents of the first top-level "jp2c" box.
bool SeekToCodeStream(CxStream& stream) {
    for (int boxes = 0; boxes < 256; ++boxes) {
        uint8_t head[8];
        const long at = stream.Tell();
        if (at < 0 || !ReadBytes(stream, head, 8)) return false;
        uint64_t length = Be32(head);
        uint64_t headerLength = 8;
        if (length == 1) {
            uint8_t extended[8];
            if (!ReadBytes(stream, extended, 8)) return false;
            length = uint64_t(Be32(extended)) << 32 | Be32(extended + 4);
            headerLength = 16;
        }
        if (std::memcmp(head + 4, "jp2c", 4) == 0) return true;
        if (length == 0 || length < headerLength || length > uint64_t(LONG_MAX - at)) return false;
        if (!stream.Seek(long(at + int64_t(length)), SEEK_SET)) return false;
    }
    return false;
}

bool ReadSizeMarker(CxStream& stream, bool jp2, SizeMarker& siz) {
    if (jp2 && !SeekToCodeStream(stream)) return false;
    uint8_t m[42];
    if (!ReadBytes(stream, m, sizeof(m))) return false;
    if (Be16(m) != 0xFF4F || Be16(m + 2) != 0xFF51) return false;
    siz.x1 = Be32(m + 8);
    siz.y1 = Be32(m + 12);
    siz.x0 = Be32(m + 16);
    siz.y0 = Be32(m + 20);
    siz.tileWidth = Be32(m + 24);
    siz.tileHeight = Be32(m + 28);
    siz.tileX0 = Be32(m + 32);
    siz.tileY0 = Be32(m + 36);
    siz.components = Be16(m + 40);
    return true;
}

// The samples of the largest tile: a whole tile, or the picture where it is smaller.
uint64_t LargestTileSamples(const SizeMarker& siz) {
    const uint64_t width = std::min<uint64_t>(siz.tileWidth, uint64_t(siz.x1) - siz.x0);
    const uint64_t height = std::min<uint64_t>(siz.tileHeight, uint64_t(siz.y1) - siz.y0);
    return width * height * siz.components;
}

bool SizeMarkerAcceptable(const SizeMarker& siz, CxImage& image) {
    if (siz.x1 <= siz.x0 || siz.y1 <= siz.y0 || siz.tileWidth == 0 || siz.tileHeight == 0 ||
        siz.components == 0 || siz.tileX0 > siz.x0 || siz.tileY0 > siz.y0) {
        image.SetLastError("JPEG 2000: invalid image size");
        return false;
    }
    if (!CheckImageLimits(image, int64_t(siz.x1) - siz.x0, int64_t(siz.y1) - siz.y0)) return false;
    const uint64_t across = (uint64_t(siz.x1) - siz.tileX0 + siz.tileWidth - 1) / siz.tileWidth;
    const uint64_t down = (uint64_t(siz.y1) - siz.tileY0 + siz.tileHeight - 1) / siz.tileHeight;
    // Enough for every sensible tiling of an image within the limits; OpenJPEG itself stops at
    // 65,535 tiles.
    constexpr uint64_t kMaxTileComponents = 65536;
    if (across * down * siz.components > kMaxTileComponents) {
        image.SetLastError("JPEG 2000: too many tiles or components");
        return false;
    }
    return true;
}

// OpenJPEG visits every packet the coding parameters define (layers x resolutions per tile and
// component) even where the stream holds no data for it, so a few header bytes claiming 65,535
// layers and many components cost minutes while the picture stays tiny. Real files have a few
// dozen layers and resolutions per tile-component; a count beyond this, or beyond one per sample
// for a large picture, is refused before decoding.
constexpr uint64_t kMaxPacketsAnyPicture = uint64_t(1) << 22;

bool PacketCountAcceptable(opj_codec_t* codec, const opj_image_t& img, CxImage& image) {
    opj_codestream_info_v2_t* info = opj_get_cstr_info(codec);
    if (!info) return true;
    const opj_tile_info_v2_t& tile = info->m_default_tile_info;
    uint64_t resolutions = 0;
    for (OPJ_UINT32 c = 0; c < info->nbcomps && tile.tccp_info; ++c)
        resolutions += tile.tccp_info[c].numresolutions;
    const uint64_t packets = uint64_t(info->tw) * info->th * tile.numlayers * resolutions;
    opj_destroy_cstr_info(&info);
    uint64_t samples = 0;
    for (OPJ_UINT32 c = 0; c < img.numcomps; ++c)
        samples += uint64_t(img.comps[c].w) * img.comps[c].h;
    if (packets > std::max(kMaxPacketsAnyPicture, samples)) {
        image.SetLastError("JPEG 2000: too many packets for the picture");
        return false;
    }
    return true;
}

// A code stream of a hundred bytes can describe 2^28 empty samples: one that claims more than
// its bytes can pay for is refused before its data is decoded.
bool SamplesCoveredByData(const opj_image_t& img, int64_t inputBytes, CxImage& image) {
    uint64_t samples = 0;
    for (OPJ_UINT32 c = 0; c < img.numcomps; ++c)
        samples += uint64_t(img.comps[c].w) * img.comps[c].h;
    if (decodebudget::SamplesCovered(samples, inputBytes)) return true;
    image.SetLastError("JPEG 2000: more decoding work than the file's data can need");
    return false;
}

} // namespace

bool DecodeOpenJpeg(CxStream& stream, CxImage& image, OPJ_CODEC_FORMAT codecFormat) {
    OpjMessages messages;
    OpjStreamSource source{&stream, stream.Tell(), stream.Size()};
    if (source.start < 0 || source.end < source.start)
        return FailAndFree(image, messages.error, "JPEG 2000: cannot read the stream");

    SizeMarker siz;
    const bool sizRead = ReadSizeMarker(stream, codecFormat == OPJ_CODEC_JP2, siz);
    if (!stream.Seek(source.start, SEEK_SET))
        return FailAndFree(image, messages.error, "JPEG 2000: cannot read the stream");
    if (!sizRead) return FailAndFree(image, messages.error, "JPEG 2000: no code stream header");
    if (!SizeMarkerAcceptable(siz, image)) return false;

    std::unique_ptr<opj_stream_t, StreamDeleter> input(MakeOpjSourceStream(source));
    std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_decompress(codecFormat));
    if (!input || !codec) return FailAndFree(image, messages.error, "JPEG 2000: cannot start the decoder");
    CaptureOpjMessages(codec.get(), messages);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    // Strict: a code stream cut short fails instead of giving a partly decoded picture.
    if (!opj_setup_decoder(codec.get(), &parameters) || !opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE))
        return FailAndFree(image, messages.error, "JPEG 2000: cannot start the decoder");
    // Code blocks decode on seats of the shared thread budget, held while this thread waits for
    // the library's, as many as the tiles can use; the samples are the same for any number of
    // threads.
    const qv::LibraryThreads library(OpjDecoderThreads(LargestTileSamples(siz), qv::ThreadBudget()));
    if (opj_has_thread_support()) opj_codec_set_threads(codec.get(), int(library.Workers()));

    opj_image_t* raw = nullptr;
    const bool header = opj_read_header(input.get(), codec.get(), &raw);
    std::unique_ptr<opj_image_t, ImageDeleter> img(raw);
    if (!header || !img) return FailAndFree(image, messages.error, "JPEG 2000: cannot read the header");
    if (!HeaderAcceptable(*img, image) || !PacketCountAcceptable(codec.get(), *img, image) ||
        !SamplesCoveredByData(*img, source.end - source.start, image))
        return false;

    if (!opj_decode(codec.get(), input.get(), img.get()) || !opj_end_decompress(codec.get(), input.get()))
        return FailAndFree(image, messages.error, "JPEG 2000: cannot decode the image");
    const bool jp2 = codecFormat == OPJ_CODEC_JP2;
    const OpjColours colours = ColoursOf(*img, jp2 ? &stream : nullptr, source.start);
    return OpjComponentsToImage(*img, colours, image, messages);
}
