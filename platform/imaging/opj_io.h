#pragma once

#include <openjpeg.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/ximage.h"

// Owners of OpenJPEG's objects, for std::unique_ptr.
struct CodecDeleter {
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageDeleter {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};

// What OpenJPEG reported through its message callbacks; the first error is the one kept.
struct OpjMessages {
    std::string error;
};
void CaptureOpjMessages(opj_codec_t* codec, OpjMessages& messages);

// An OpenJPEG input stream over a CxStream from its current position (offsets counted from
// there). The caller keeps `source` alive while the stream lives.
struct OpjStreamSource {
    CxStream* stream;
    long start;
    long end;
};
opj_stream_t* MakeOpjSourceStream(OpjStreamSource& source);

// An OpenJPEG output stream into memory, so that a failed encoding writes nothing to the
// target and the JP2 writer may seek back to patch box lengths.
struct OpjMemorySink {
    std::vector<uint8_t> bytes;
    uint64_t position = 0;
    bool failed = false;
};
opj_stream_t* MakeOpjSinkStream(OpjMemorySink& sink);

// Decodes a JPEG 2000 code stream (OPJ_CODEC_J2K) or JP2 file (OPJ_CODEC_JP2) from the stream.
bool DecodeOpenJpeg(CxStream& stream, CxImage& image, OPJ_CODEC_FORMAT codecFormat);
