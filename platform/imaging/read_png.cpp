#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "decode_budget.h"
#include "imaging/codecs.h"
#include "png_limits.h"
#include "png_pipeline.h"
#include "png_store.h"
#include "system/prefault.h"

namespace {

using qv::PngShape;
using qv::PrepareImage;
using qv::StoreRow;

// What one decoding call shares with libpng's callbacks and leaves for its caller to release.
// Plain data only: libpng's errors longjmp across the frames that use it.
struct PngJob {
    CxStream* stream;
    CxImage* image;
    png_bytep pixels; // the decoded rows (all of them when interlaced, else one)
    png_bytepp rows;  // row pointers into pixels for an interlaced image
    qv::Prefault* prefault;
    bool pipelineAllowed; // the stream can go back to where the file starts
    bool retrySerial;     // the pipeline gave up: read again the serial way
    uint8_t lastRead[8];  // the last 8-byte read: a chunk header once the header chunks are in
    size_t lastReadLength;
    char message[256];
};

void PngError(png_structp png, png_const_charp text) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof(job->message), "%s", text ? text : "PNG error");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep data, png_size_t length) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (job->stream->Read(data, 1, length) != length) png_error(png, "Read Error: the file is truncated");
    job->lastReadLength = length;
    if (length == 8) std::memcpy(job->lastRead, data, 8);
}

void TakeResolution(png_structp png, png_infop info, CxImage& image) {
    png_uint_32 xRes = 0, yRes = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &xRes, &yRes, &unit) && unit == PNG_RESOLUTION_METER && xRes > 0 && yRes > 0)
        image.SetResolution(int32_t(xRes * 0.0254 + 0.5), int32_t(yRes * 0.0254 + 0.5));
}

// The rows as they come out of the inflater, each with its filter byte: the data still to come
// must be able to hold them.
uint64_t InflatedBytes(uint64_t width, uint64_t height, unsigned bitsPerPixel, bool interlaced) {
    auto rowsOf = [&](uint64_t columns, uint64_t rows) {
        return columns == 0 ? 0 : rows * ((columns * bitsPerPixel + 7) / 8 + 1);
    };
    if (!interlaced) return rowsOf(width, height);
    // Adam7: each pass's rows have a filter byte of their own.
    static const unsigned kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t bytes = 0;
    for (const auto& p : kPass)
        bytes += rowsOf(width > p[0] ? (width - p[0] + p[2] - 1) / p[2] : 0,
                        height > p[1] ? (height - p[1] + p[3] - 1) / p[3] : 0);
    return bytes;
}

// The rows of a large plain image on two threads, once libpng has read the chunks before the
// image data and stopped at the first IDAT's header.
bool ReadRowsPipelined(PngJob& job, png_structp png, png_infop info, const PngShape& shape,
                       int paletteCount) {
    if (job.lastReadLength != 8 || std::memcmp(job.lastRead + 4, "IDAT", 4) != 0) return false;
    const uint32_t idatBytes = uint32_t(job.lastRead[0]) << 24 | uint32_t(job.lastRead[1]) << 16 |
                               uint32_t(job.lastRead[2]) << 8 | uint32_t(job.lastRead[3]);
    CxImage& image = *job.image;
    qv::PngPipelineJob pipeline{job.stream, idatBytes, shape, png_get_channels(png, info), paletteCount, [&] {
                                    if (!PrepareImage(png, info, shape, image)) return false;
                                    job.prefault->Start(image.Bits(), size_t(image.RowSize()) * shape.height);
                                    return true;
                                }};
    return qv::ReadPngRowsPipelined(pipeline, image);
}

bool DestroyAndFail(PngJob& job, png_structp png, png_infop info, const char* text) {
    std::snprintf(job.message, sizeof(job.message), "%s", text);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
}

// The steps of one decoding. Each gives null when it has done its part, or the text of the
// failure; libpng's own errors jump back to DecodePng, so no step holds anything that must be
// destroyed.

struct PngHeader {
    png_uint_32 width, height;
    int bitDepth, colorType;
    bool interlaced;
    unsigned channels;
};

// The chunks before the image data, checked against the kit's limits and against what the data
// still to come can inflate to.
const char* ReadHeader(PngJob& job, png_structp png, png_infop info, PngHeader& h) {
    png_read_info(png, info);
    int interlace = 0;
    png_get_IHDR(png, info, &h.width, &h.height, &h.bitDepth, &h.colorType, &interlace, nullptr, nullptr);
    h.interlaced = interlace != PNG_INTERLACE_NONE;
    h.channels = png_get_channels(png, info);
    if (!CheckImageLimits(*job.image, h.width, h.height)) return job.image->LastError();
    if (!decodebudget::CodingCanGive(
            InflatedBytes(h.width, h.height, h.channels * unsigned(h.bitDepth), h.interlaced),
            decodebudget::BytesLeft(*job.stream), decodebudget::kDeflateBytesPerByte))
        return "PNG: more decoding work than the file's data can need";
    return nullptr;
}

// The kit's depth for the file's, and libpng's transformations toward it: indices and grey levels
// one a byte, colour samples blue first.
const char* ChooseDepth(png_structp png, png_infop info, const PngHeader& h, qv::PngShape& shape,
                        int& paletteCount) {
    uint32_t bits = 24;
    if (h.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp palette = nullptr;
        if (!png_get_PLTE(png, info, &palette, &paletteCount) || paletteCount <= 0)
            return "PNG: palette image without a palette";
        bits = h.bitDepth == 1 ? 1 : h.bitDepth <= 4 ? 4 : 8;
        png_set_packing(png);
    } else if (h.colorType == PNG_COLOR_TYPE_GRAY || h.colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        bits = 8;
        png_set_expand_gray_1_2_4_to_8(png);
    } else {
        png_set_bgr(png);
    }
    shape = qv::PngShape{h.width, h.height, bits, h.colorType, h.bitDepth};
    return nullptr;
}

// An interlaced picture decodes whole before the image is made.
const char* ReadInterlacedRows(PngJob& job, png_structp png, png_infop info, const qv::PngShape& shape,
                               int paletteCount) {
    CxImage& image = *job.image;
    const size_t rowBytes = png_get_rowbytes(png, info);
    job.pixels = static_cast<png_bytep>(std::malloc(rowBytes * shape.height));
    job.rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * shape.height));
    if (!job.pixels || !job.rows) return "PNG: cannot allocate memory";
    for (png_uint_32 y = 0; y < shape.height; ++y)
        job.rows[y] = job.pixels + rowBytes * y;
    png_read_image(png, job.rows);
    if (!PrepareImage(png, info, shape, image)) return image.LastError();
    for (png_uint_32 y = 0; y < shape.height; ++y)
        if (!StoreRow(job.rows[y], int32_t(shape.height - 1 - y), shape.colorType, paletteCount, image))
            return "PNG: palette index out of range";
    return nullptr;
}

// A plain picture row by row; the image is made once the first row has decoded.
const char* ReadRowByRow(PngJob& job, png_structp png, png_infop info, const qv::PngShape& shape,
                         int paletteCount) {
    CxImage& image = *job.image;
    job.pixels = static_cast<png_bytep>(std::malloc(png_get_rowbytes(png, info)));
    if (!job.pixels) return "PNG: cannot allocate memory";
    // Grey and RGB rows are stored as decoded, so once the image exists libpng writes them
    // straight into their memory rows.
    const bool direct = shape.colorType == PNG_COLOR_TYPE_GRAY || shape.colorType == PNG_COLOR_TYPE_RGB;
    for (png_uint_32 y = 0; y < shape.height; ++y) {
        const int32_t memoryRow = int32_t(shape.height - 1 - y);
        if (y > 0 && direct) {
            png_read_row(png, image.PixelRowAt(memoryRow), nullptr);
            continue;
        }
        png_read_row(png, job.pixels, nullptr);
        if (y == 0) {
            if (!PrepareImage(png, info, shape, image)) return image.LastError();
            job.prefault->Start(image.Bits(), size_t(image.RowSize()) * shape.height);
        }
        if (!StoreRow(job.pixels, memoryRow, shape.colorType, paletteCount, image))
            return "PNG: palette index out of range";
    }
    return nullptr;
}

// The rows, by the pipeline when it takes the picture, else by libpng. The image is made only
// once rows have decoded, so that a few bytes claiming a large picture fail before the big
// allocation.
const char* ReadRows(PngJob& job, png_structp png, png_infop info, const PngHeader& h,
                     const qv::PngShape& shape, int paletteCount) {
    if (job.pipelineAllowed && qv::PngPipelineTakes(shape, h.interlaced, h.channels)) {
        job.retrySerial = !ReadRowsPipelined(job, png, info, shape, paletteCount);
        return job.retrySerial ? "PNG: cannot decode the image" : nullptr;
    }
    png_set_scale_16(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return passes > 1 ? ReadInterlacedRows(job, png, info, shape, paletteCount)
                      : ReadRowByRow(job, png, info, shape, paletteCount);
}

bool DecodePng(PngJob& job) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, PngError, PngWarning);
    if (!png) {
        std::snprintf(job.message, sizeof(job.message), "PNG: cannot allocate memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) return DestroyAndFail(job, png, nullptr, "PNG: cannot allocate memory");
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &job, PngRead);
    LimitPngChunkWork(png);

    PngHeader header{};
    qv::PngShape shape{};
    int paletteCount = 0;
    const char* failure = ReadHeader(job, png, info, header);
    if (!failure) failure = ChooseDepth(png, info, header, shape, paletteCount);
    if (!failure) failure = ReadRows(job, png, info, header, shape, paletteCount);
    if (failure) return DestroyAndFail(job, png, info, failure);
    TakeResolution(png, info, *job.image);
    // The rows are complete; chunks after the image data carry nothing the kit keeps.
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// One reading of the file from where the stream stands.
bool DecodeOnce(CxStream& stream, CxImage& image, bool pipelineAllowed, bool& retrySerial) {
    qv::Prefault prefault;
    PngJob job{&stream, &image, nullptr, nullptr, &prefault, pipelineAllowed, false, {}, 0, {}};
    const bool ok = DecodePng(job);
    prefault.Join();
    std::free(job.pixels);
    std::free(job.rows);
    retrySerial = job.retrySerial;
    if (!ok) {
        image.FreeData();
        image.SetLastError(job.message[0] ? job.message : "PNG: cannot decode the image");
    }
    return ok;
}

} // namespace

bool ReadPng(CxStream& stream, CxImage& image) {
    // The serial road decides every file the pipeline gives up on, from the same starting state.
    const long start = stream.Tell();
    const CxImageInfo before = image.Info();
    bool retrySerial = false;
    if (DecodeOnce(stream, image, start >= 0, retrySerial)) return true;
    if (!retrySerial) return false;
    image.Info() = before;
    if (!stream.Seek(start, SEEK_SET)) {
        image.SetLastError("PNG: cannot decode the image");
        return false;
    }
    errno = 0; // what the pipeline met is no reason of the serial road's
    return DecodeOnce(stream, image, false, retrySerial);
}
