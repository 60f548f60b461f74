/*
 * Runs one fuzz or corpus input through the console's preparation and each encoder, entirely in
 * memory. RunEncodePipeline decodes the input by content and rejects inputs that are empty, over
 * the byte bound or over the pixel bound. It takes quality, dither and the GIF depth from the
 * input's last two bytes. For each target in kTargets it copies the source, prepares the copy,
 * encodes it and hands the bytes to ReadBackSize. The run stops at the first target whose output
 * does not decode at the prepared size.
 */
#include "encode_pipeline.h"

#include <cstdlib>
#include <vector>

#include "console/convert_file.h"
#include "core/encode.h"
#include "imaging/ximage.h"
#include "support/gif_decode.h"
#include "support/j2k_decode.h"
#include "support/jpeg_decode.h"
#include "support/png_decode.h"

namespace qvtest {

namespace {

struct Target {
    const char* name;
    int format;
    // A bits value of 0 marks the target that uses the GIF depth chosen by the input's bytes.
    int bits; // 0: the GIF depth the input chooses
};

// Targets are tried in this order, so a failure names the first mismatching target in this list.
constexpr Target kTargets[] = {
    {"JPEG", FORMAT_JPEG, 8},   {"JPEG 2000", FORMAT_J2K, 8}, {"PNG-8", FORMAT_PNG, 8},
    {"PNG-24", FORMAT_PNG, 24}, {"GIF", FORMAT_GIF, 0},
};

// The width and height the codec library reads from the written bytes; false when it cannot.
bool ReadBackSize(const std::vector<uint8_t>& bytes, int format, int64_t& width, int64_t& height) {
    switch (format) {
    case FORMAT_JPEG: {
        const DecodedJpeg d = DecodeJpeg(bytes.data(), bytes.size());
        width = d.width;
        height = d.height;
        return d.ok;
    }
    case FORMAT_J2K: {
        const J2kDecoded d = DecodeJ2k(bytes);
        width = d.width;
        height = d.height;
        return d.ok;
    }
    case FORMAT_PNG: {
        const PngDecoded d = DecodePng(bytes);
        width = d.width;
        height = d.height;
        return d.ok;
    }
    // The reported size is the screen size, not a frame size. Every frame must lie inside the
    // screen for the read to count.
    case FORMAT_GIF: {
        // A true-colour picture is written as tiles, each its own frame inside the screen.
        GifDecoded d;
        std::string error;
        if (!DecodeGifWithGiflib(bytes, d, error) || d.frames.empty()) return false;
        for (const GifDecodedFrame& f : d.frames)
            if (f.left + f.width > d.screenWidth || f.top + f.height > d.screenHeight) return false;
        width = d.screenWidth;
        height = d.screenHeight;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

PipelineOutcome RunEncodePipeline(const uint8_t* data, size_t size, int64_t maxPixels) {
    PipelineOutcome outcome;
    // Inputs that are empty or larger than 4 MiB (1 << 22 bytes) are skipped, and `decoded` stays
    // false.
    if (size == 0 || size > (1u << 22)) return outcome;
    CxImage source;
    if (!DecodeFromMemory(source, data, int32_t(size), FORMAT_UNKNOWN) || !source.HasPixels()) return outcome;
    // The product is taken in 64 bits, so that 65535 x 65535 cannot overflow before the
    // comparison.
    if (int64_t(source.Width()) * source.Height() > maxPixels) return outcome;
    outcome.decoded = true;

    // The console takes any number for quality (-1: the writer's default), dither (0 or not) and
    // bits (8 and 24 change the depth, others keep it).
    const uint8_t last = data[size - 1];
    // A one-byte input uses 0 as the choice byte.
    const uint8_t choice = size > 1 ? data[size - 2] : 0;
    // A last byte of 0 gives quality -1, and 255 gives 254.
    const int quality = int(last) - 1;
    const int dither = choice & 1;
    // Choice 5, for example, gives dither 1; 5 >> 1 is 2, and 2 % 3 is 2, which gives bits 1. That
    // value keeps the loaded depth.
    const int gifBits = (choice >> 1) % 3 == 0 ? 8 : (choice >> 1) % 3 == 1 ? 24 : 1;

    for (const Target& target : kTargets) {
        CxImage prepared;
        // Each target works on its own copy, so one target's preparation cannot change what the
        // next one starts from. If the copy fails, the target is skipped and not counted as
        // written.
        if (!prepared.CopyFrom(source)) continue;
        qv::PrepareForFormat(prepared, target.format, quality, dither, target.bits ? target.bits : gifBits);
        uint8_t* buffer = nullptr;
        int32_t length = 0;
        if (!EncodeToMemory(prepared, buffer, length, target.format)) continue;
        const std::vector<uint8_t> bytes(buffer, buffer + length);
        std::free(buffer);
        ++outcome.written;
        int64_t width = 0, height = 0;
        const bool read = ReadBackSize(bytes, target.format, width, height);
        // A decoder failure or a size mismatch records the reason and returns at once, so later
        // targets are not tried.
        if (!read || width != prepared.Width() || height != prepared.Height()) {
            outcome.failure = std::string(target.name) + ": written " + std::to_string(prepared.Width()) +
                              "x" + std::to_string(prepared.Height()) + ", read back " +
                              (read ? std::to_string(width) + "x" + std::to_string(height) : "nothing");
            return outcome;
        }
    }
    return outcome;
}

} // namespace qvtest
