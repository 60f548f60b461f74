#include <openjpeg.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "format_writers.h"
#include "j2k_planes.h"
#include "system/thread_pool.h"
#include "writer_oracles_testing.h"

namespace {

thread_local bool t_serialPlanesForTesting = false;

} // namespace

void SetJ2kSerialPlanesForTesting(bool serial) {
    t_serialPlanesForTesting = serial;
}

namespace {

constexpr const char* kFailed = "J2K failed to encode image";

// OpenJPEG always writes a comment segment; a one-letter text keeps its share of the budget
// small and known, and the segment is cut from the main header before anything is written.
constexpr char kComment[] = "Q";
constexpr int64_t kCommentSegment = 2 + 2 + 2 + (sizeof(kComment) - 1); // marker, Lcom, Rcom, text

// OpenJPEG's rate control leaves out the tile-part header (SOT and SOD) when it turns the ratio
// into bytes, so the first attempt aims this much below the budget.
constexpr int64_t kTilePartHeader = 14;

constexpr int kMaxResolutions = 6;

// Collects the code stream in memory up to a fixed capacity and keeps counting past it, so the
// real length of an oversized stream is known without storing it.
struct J2kSink {
    std::vector<uint8_t> bytes;
    uint64_t capacity = 0;
    uint64_t position = 0;
    uint64_t length = 0;
};

OPJ_SIZE_T SinkWrite(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* sink = static_cast<J2kSink*>(user);
    const uint64_t end = sink->position + count;
    if (sink->position < sink->capacity) {
        const uint64_t stored = std::min(end, sink->capacity);
        // No exception may cross the library's C frames: a sink that cannot grow fails the write.
        try {
            if (sink->bytes.size() < stored) sink->bytes.resize(size_t(stored));
        } catch (const std::bad_alloc&) {
            return OPJ_SIZE_T(-1);
        }
        std::memcpy(sink->bytes.data() + sink->position, buffer, size_t(stored - sink->position));
    }
    sink->position = end;
    sink->length = std::max(sink->length, end);
    return count;
}

OPJ_OFF_T SinkSkip(OPJ_OFF_T count, void* user) {
    auto* sink = static_cast<J2kSink*>(user);
    if (count < 0 && uint64_t(-count) > sink->position) return -1;
    sink->position += uint64_t(count);
    return count;
}

OPJ_BOOL SinkSeek(OPJ_OFF_T position, void* user) {
    if (position < 0) return OPJ_FALSE;
    static_cast<J2kSink*>(user)->position = uint64_t(position);
    return OPJ_TRUE;
}

// The library's messages never reach the terminal; the writer reports one text for every failure.
void SilentMessage(const char*, void*) {}

// Six resolutions need at least 32 samples on the shorter side; smaller images get as many as
// they can hold instead of being refused.
int ResolutionsFor(int32_t width, int32_t height) {
    int32_t side = std::min(width, height);
    int levels = 1;
    while (side > 1 && levels < kMaxResolutions) {
        side >>= 1;
        ++levels;
    }
    return levels;
}

// quality × width × height / 600 bytes, in 64 bits so that large images keep their budget.
int64_t J2kBudget(uint8_t quality, int32_t width, int32_t height) {
    const int64_t budget = int64_t(quality) * int64_t(width) * int64_t(height) / 600;
    return std::min<int64_t>(budget, INT_MAX);
}

// One encoding into the sink, aiming the packets at `target` bytes.
bool EncodeOnce(const CxImage& image, bool grey, int64_t target, J2kSink& sink) {
    const int components = grey ? 1 : 3;
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tile_size_on = OPJ_FALSE;
    params.cp_tx0 = params.cp_ty0 = 0;
    params.csty = 0;
    params.prog_order = OPJ_LRCP;
    params.numpocs = 0;
    params.tcp_numlayers = 1;
    params.cp_disto_alloc = 1;
    // The library takes the layer's size as a ratio to the raw sample bytes.
    const double raw = double(components) * double(image.Width()) * double(image.Height());
    params.tcp_rates[0] = float(raw / double(std::max<int64_t>(target, 1)));
    params.tcp_mct = components == 3 ? 1 : 0;
    params.numresolution = ResolutionsFor(image.Width(), image.Height());
    params.cblockw_init = params.cblockh_init = 64;
    params.mode = 0;
    params.irreversible = 0;
    params.roi_compno = -1;
    params.res_spec = 0;
    params.cp_comment = const_cast<char*>(kComment);

    opj_image_t* j2k =
        t_serialPlanesForTesting ? MakeJ2kPlanesSerially(image, grey) : MakeJ2kPlanes(image, grey);
    if (!j2k) return false;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    bool ok = codec && stream;
    if (ok) {
        opj_set_error_handler(codec, SilentMessage, nullptr);
        opj_set_warning_handler(codec, SilentMessage, nullptr);
        opj_set_info_handler(codec, SilentMessage, nullptr);
        opj_stream_set_user_data(stream, &sink, nullptr);
        opj_stream_set_write_function(stream, SinkWrite);
        opj_stream_set_skip_function(stream, SinkSkip);
        opj_stream_set_seek_function(stream, SinkSeek);
        // The library's threads hold seats of the budget while this thread waits for them.
        const qv::LibraryThreads library;
        ok = opj_setup_encoder(codec, &params, j2k) &&
             (!opj_has_thread_support() || opj_codec_set_threads(codec, int(library.Workers()))) &&
             opj_start_compress(codec, j2k, stream) && opj_encode(codec, stream) &&
             opj_end_compress(codec, stream);
    }
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
    opj_image_destroy(j2k);
    return ok;
}

// Cuts every comment segment from the main header (SOC up to the first SOT) and returns the
// number of bytes cut; -1 when the header cannot be walked.
int64_t RemoveComments(std::vector<uint8_t>& bytes) {
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0x4F) return -1;
    int64_t removed = 0;
    size_t p = 2;
    while (p + 4 <= bytes.size()) {
        if (bytes[p] != 0xFF) return -1;
        const uint8_t marker = bytes[p + 1];
        if (marker == 0x90) return removed; // SOT: the main header ends here
        const size_t segment = 2 + (size_t(bytes[p + 2]) << 8 | bytes[p + 3]);
        if (p + segment > bytes.size()) return -1;
        if (marker == 0x64) {
            bytes.erase(bytes.begin() + std::ptrdiff_t(p), bytes.begin() + std::ptrdiff_t(p + segment));
            removed += int64_t(segment);
        } else {
            p += segment;
        }
    }
    return -1;
}

// The smallest code stream the library makes for the image: its one layer at the lowest rate
// (a target of one byte, which the library raises to its own floor), comment segment removed.
bool EncodeSmallest(const CxImage& image, bool grey, std::vector<uint8_t>& out) {
    J2kSink sink;
    sink.capacity = UINT64_MAX;
    if (!EncodeOnce(image, grey, 1, sink) || RemoveComments(sink.bytes) < 0) return false;
    out.swap(sink.bytes);
    return true;
}

// Encodes into `out` a code stream no longer than budget + 2 bytes: a first attempt aimed just
// below the budget, and one more lowered by what the first one overshot. When neither fits, the
// budget is below what the headers and the least packet data need (small images, low quality),
// or so close to it that the rate control cannot meet it; the budget is then raised to the
// smallest code stream, which is written instead, so every image can be written.
bool EncodeWithinBudget(const CxImage& image, bool grey, int64_t budget, std::vector<uint8_t>& out) {
    const int64_t limit = budget + 2;
    int64_t target = budget - kTilePartHeader + kCommentSegment;
    for (int attempt = 0; attempt < 2; ++attempt) {
        J2kSink sink;
        sink.capacity = uint64_t(limit + kCommentSegment);
        if (!EncodeOnce(image, grey, target, sink)) return false;
        const int64_t removed = RemoveComments(sink.bytes);
        const int64_t length = int64_t(sink.length) - (removed < 0 ? kCommentSegment : removed);
        if (removed >= 0 && sink.length <= sink.capacity && length <= limit) {
            out.swap(sink.bytes);
            return true;
        }
        target -= length - budget;
    }
    return EncodeSmallest(image, grey, out);
}

} // namespace

bool CxJ2kWriter::WriteJ2k(CxStream& stream) {
    if (CheckEncodable(&stream)) return false;
    const bool grey = ColorsUsed() != 0;
    if (grey && !HasGreyPalette()) {
        SetLastError("J2K can save only RGB or GrayScale images");
        return false;
    }
    std::vector<uint8_t> codeStream;
    const int64_t budget = J2kBudget(Quality(), Width(), Height());
    // The stream is built in private memory first, so a failure leaves the caller's stream as it was.
    if (!EncodeWithinBudget(*this, grey, budget, codeStream) ||
        stream.Write(codeStream.data(), codeStream.size(), 1) != 1) {
        SetLastError(kFailed);
        return false;
    }
    return true;
}
