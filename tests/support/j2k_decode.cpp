/*
 * Reads JPEG 2000 code streams in two ways apart from the kit's reader: a walk over the main
 * header's marker segments, and a full OpenJPEG decode through read, skip and seek callbacks over
 * a byte vector. A second part runs OpenJPEG's encoder into callbacks that only count bytes. Both
 * OpenJPEG paths silence the library's messages and destroy what they created before returning.
 */
#include "j2k_decode.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>

namespace qvtest {

std::vector<J2kSegment> J2kMainHeader(const std::vector<uint8_t>& bytes) {
    std::vector<J2kSegment> header;
    // Only a stream starting with SOC is walked; SOC has no length field, so it is recorded with
    // an empty body.
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0x4F) return header;
    header.push_back({0xFF4F, {}});
    // The length counts itself but not the marker, so the body is length - 2 bytes at p + 4; e.g.
    // FF 51 00 29 gives a 39-byte body and moves p by 43.
    for (size_t p = 2; p + 4 <= bytes.size();) {
        J2kSegment s;
        s.marker = uint16_t(bytes[p] << 8 | bytes[p + 1]);
        // The walk ends at the first SOT, which closes the main header, or at a length too short
        // or running past the bytes.
        if (s.marker == 0xFF90) break;
        const size_t length = size_t(bytes[p + 2]) << 8 | bytes[p + 3];
        if (length < 2 || p + 2 + length > bytes.size()) break;
        s.body.assign(bytes.begin() + std::ptrdiff_t(p + 4), bytes.begin() + std::ptrdiff_t(p + 2 + length));
        header.push_back(std::move(s));
        p += 2 + length;
    }
    return header;
}

const J2kSegment* FindSegment(const std::vector<J2kSegment>& header, uint16_t marker) {
    for (const J2kSegment& s : header)
        if (s.marker == marker) return &s;
    return nullptr;
}

uint64_t BigEndianBytes(const uint8_t* p, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | p[i];
    return value;
}

namespace {

struct Source {
    const std::vector<uint8_t>* bytes;
    size_t position;
};

// At the end of the bytes this returns (OPJ_SIZE_T)-1, OpenJPEG's end-of-stream signal; otherwise
// it copies as many bytes as are left, up to n.
OPJ_SIZE_T ReadBytes(void* out, OPJ_SIZE_T n, void* user) {
    auto* s = static_cast<Source*>(user);
    const size_t left = s->bytes->size() - s->position;
    if (left == 0) return OPJ_SIZE_T(-1);
    const size_t count = std::min<size_t>(n, left);
    std::memcpy(out, s->bytes->data() + s->position, count);
    s->position += count;
    return count;
}

// Skips are clamped to the bytes, so a skip past either end stops there, and the distance actually
// moved is returned.
OPJ_OFF_T SkipBytes(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<Source*>(user);
    const OPJ_OFF_T target =
        std::clamp<OPJ_OFF_T>(OPJ_OFF_T(s->position) + n, 0, OPJ_OFF_T(s->bytes->size()));
    const OPJ_OFF_T moved = target - OPJ_OFF_T(s->position);
    s->position = size_t(target);
    return moved;
}

// Seeks are absolute; a target beyond the bytes is refused and leaves the position as it was.
OPJ_BOOL SeekBytes(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<Source*>(user);
    if (n < 0 || size_t(n) > s->bytes->size()) return OPJ_FALSE;
    s->position = size_t(n);
    return OPJ_TRUE;
}

void Quiet(const char*, void*) {}

} // namespace

J2kDecoded DecodeJ2k(const std::vector<uint8_t>& bytes) {
    J2kDecoded out;
    Source source{&bytes, 0};
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    opj_stream_set_user_data(stream, &source, nullptr);
    opj_stream_set_user_data_length(stream, bytes.size());
    opj_stream_set_read_function(stream, ReadBytes);
    opj_stream_set_skip_function(stream, SkipBytes);
    opj_stream_set_seek_function(stream, SeekBytes);
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
    opj_set_error_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    opj_image_t* image = nullptr;
    if (opj_setup_decoder(codec, &params) && opj_read_header(stream, codec, &image) &&
        opj_decode(codec, stream, image) && opj_end_decompress(codec, stream)) {
        out.width = image->x1 - image->x0;
        out.height = image->y1 - image->y0;
        out.ok = true;
        for (OPJ_UINT32 c = 0; c < image->numcomps; ++c) {
            const opj_image_comp_t& comp = image->comps[c];
            // A component whose size differs from the image's, or that has no data, marks the
            // whole result not ok, and its samples are not kept.
            if (comp.w != out.width || comp.h != out.height || !comp.data)
                out.ok = false;
            else
                out.components.emplace_back(comp.data, comp.data + size_t(comp.w) * comp.h);
        }
    }
    if (image) opj_image_destroy(image);
    opj_destroy_codec(codec);
    opj_stream_destroy(stream);
    return out;
}

} // namespace qvtest

namespace qvtest {

namespace {

struct Counter {
    uint64_t position = 0;
    uint64_t length = 0;
};

// The length keeps the furthest position written, so a seek back to rewrite earlier bytes does not
// shorten it.
OPJ_SIZE_T CountWrite(void*, OPJ_SIZE_T n, void* user) {
    auto* c = static_cast<Counter*>(user);
    c->position += n;
    c->length = std::max(c->length, c->position);
    return n;
}
OPJ_OFF_T CountSkip(OPJ_OFF_T n, void* user) {
    static_cast<Counter*>(user)->position += uint64_t(n);
    return n;
}
OPJ_BOOL CountSeek(OPJ_OFF_T n, void* user) {
    static_cast<Counter*>(user)->position = uint64_t(n);
    return OPJ_TRUE;
}

} // namespace

int64_t SmallestJ2kLength(uint32_t width, uint32_t height,
                          const std::vector<std::vector<int32_t>>& components) {
    const OPJ_UINT32 count = OPJ_UINT32(components.size());
    opj_image_cmptparm_t params[3];
    std::memset(params, 0, sizeof(params));
    for (OPJ_UINT32 c = 0; c < count; ++c) {
        params[c].dx = params[c].dy = 1;
        params[c].w = width;
        params[c].h = height;
        params[c].prec = 8;
    }
    opj_image_t* image = opj_image_create(count, params, count == 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    image->x1 = width;
    image->y1 = height;
    for (OPJ_UINT32 c = 0; c < count; ++c)
        std::copy(components[c].begin(), components[c].end(), image->comps[c].data);

    opj_cparameters_t p;
    opj_set_default_encoder_parameters(&p);
    p.tcp_numlayers = 1;
    p.cp_disto_alloc = 1;
    // With cp_disto_alloc the rate is a compression ratio over the 8-bit samples, e.g. 48 for a 4
    // x 4 RGB picture.
    p.tcp_rates[0] = float(double(count) * width * height); // one byte: the library's floor decides
    p.tcp_mct = count == 3;
    // One resolution level per halving of the shorter side, capped at six: a 16 x 40 picture
    // halves 16 to 8, 4, 2 and 1, and gets 5 levels.
    int levels = 1;
    for (uint32_t side = std::min(width, height); side > 1 && levels < 6; side >>= 1)
        ++levels;
    p.numresolution = levels;
    char comment[] = "Q";
    p.cp_comment = comment;
    // The comment segment is two marker bytes, two length bytes, two registration bytes and the
    // one text byte: 7 in all.
    const int64_t commentSegment = 7;

    Counter counter;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    opj_set_error_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    opj_stream_set_user_data(stream, &counter, nullptr);
    opj_stream_set_write_function(stream, CountWrite);
    opj_stream_set_skip_function(stream, CountSkip);
    opj_stream_set_seek_function(stream, CountSeek);
    const bool ok = opj_setup_encoder(codec, &p, image) && opj_start_compress(codec, image, stream) &&
                    opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok ? int64_t(counter.length) - commentSegment : -1;
}

} // namespace qvtest
