#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "atomic_save.h"
#include "core/encode.h"
#include "format_writers.h"
#include "imaging/codec_table.h"
#include "imaging/memory_stream.h"

namespace {

// Runs one writer on a view of `image` and copies the view's error text back on failure.
template <typename Writer, typename Write> bool WriteThroughView(CxImage& image, Write write) {
    Writer view;
    view.MakeSharedView(&image);
    const bool ok = write(view);
    if (!ok) image.SetLastError(view.LastError());
    view.FreeData();
    return ok;
}

// libjpeg's JPEG_MAX_DIMENSION. The other targets hold every side the kit makes (65,535).
constexpr int32_t kMaxJpegSide = 65500;

} // namespace

namespace qv {

bool FitsTargetFormat(CxImage& image, int format) {
    if (format == FORMAT_JPEG && std::max(image.Width(), image.Height()) > kMaxJpegSide) {
        image.SetLastError("Maximum supported image dimension is 65500 pixels"); // libjpeg's own words
        return false;
    }
    return true;
}

} // namespace qv

namespace {

bool EncodeWithWriter(CxImage& image, CxStream& stream, int format) {
    switch (format) {
    case FORMAT_GIF:
        return WriteThroughView<CxGifWriter>(image, [&](CxGifWriter& w) { return w.WriteGif(stream); });
    case FORMAT_JPEG:
        return WriteThroughView<CxJpegWriter>(image, [&](CxJpegWriter& w) { return w.WriteJpeg(stream); });
    case FORMAT_PNG:
        return WriteThroughView<CxPngWriter>(image, [&](CxPngWriter& w) { return w.WritePng(stream); });
    case FORMAT_J2K:
        return WriteThroughView<CxJ2kWriter>(image, [&](CxJ2kWriter& w) { return w.WriteJ2k(stream); });
    default:
        // Every other format the kit writes itself.
        return qv::WriteKitFormat(image, stream, format);
    }
}

} // namespace

// A writer whose allocation failed knows only its own text ("Error saving PNG file"); the
// system's text names the cause, as a full disk's does. Every allocator on the way (the heap,
// new, libpng's, zlib's, OpenJPEG's) leaves ENOMEM in errno when it fails.
bool EncodeToStream(CxImage& image, CxStream& stream, int format) {
    if (!qv::FitsTargetFormat(image, format)) return false;
    const int before = errno;
    errno = 0;
    const bool ok = EncodeWithWriter(image, stream, format);
    if (!ok && errno == ENOMEM) image.SetLastError(std::strerror(ENOMEM));
    if (ok) errno = before;
    return ok;
}

bool EncodeToStdioFile(CxImage& image, FILE* file, int format) {
    if (!file) {
        image.SetLastError("null file handler");
        return false;
    }
    CxStdioStream stream(file, false);
    return EncodeToStream(image, stream, format);
}

bool EncodeToMemory(CxImage& image, uint8_t*& buffer, int32_t& size, int format) {
    if (buffer) return false;
    CxMemoryStream stream;
    if (!EncodeToStream(image, stream, format)) return false;
    const int32_t length = int32_t(stream.Size());
    buffer = stream.Release();
    size = length;
    return true;
}

// Encodes into a file that gets the target's name only when it is complete, so a failure never
// destroys or half-writes a file. Every failure leaves its reason in the image's error text: the
// writer's own, or the system's.
bool SaveToFile(CxImage& image, const char* fileName, int format) {
    std::string reason;
    bool writeFailed = false;
    const bool ok = qv::WriteFileAtomically(
        fileName, [&](FILE* file) { return EncodeToStdioFile(image, file, format); }, reason, writeFailed);
    if (!ok && (!writeFailed || !*image.LastError())) image.SetLastError(reason.c_str());
    return ok;
}

namespace qv {

bool SaveBytesToFile(const uint8_t* bytes, size_t size, const char* fileName, std::string& reason) {
    bool writeFailed = false;
    const bool ok = WriteFileAtomically(
        fileName, [&](FILE* file) { return size == 0 || std::fwrite(bytes, 1, size, file) == size; }, reason,
        writeFailed);
    if (!ok && writeFailed && reason.empty()) reason = "write error";
    return ok;
}

} // namespace qv
