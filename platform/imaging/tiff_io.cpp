/*
 * Connects libtiff to the kit's streams and to memory. MakeTiffOpenOptions switches off the
 * process-wide handlers once, then sets handlers that keep the first error in a TiffMessages, and
 * the first warning that mentions an IO error. Each open function builds such options, opens a
 * client handle and frees the options. Reading goes through a CxStream whose offsets are shifted
 * by the source's start. Writing goes into a TiffMemoryFile that grows as libtiff writes and
 * seeks.
 */
#include "tiff_io.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// libtiff reads an offset of all ones as a failed seek.
constexpr toff_t kSeekFailed = toff_t(-1);

int CaptureError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* messages = static_cast<TiffMessages*>(user);
    // Only the first error is kept, and its text is cut to fit the 200-byte buffer.
    if (messages && messages->error.empty()) {
        char text[200];
        std::vsnprintf(text, sizeof(text), fmt, ap);
        messages->error =
            std::string("TIFF: ") + (module && *module ? std::string(module) + ": " : "") + text;
    }
    return 1; // handled: libtiff must not call the process-wide handler
}

int CaptureWarning(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* messages = static_cast<TiffMessages*>(user);
    // Once an IO error has been recorded, later warnings are dropped; others are formatted but
    // kept only when they mention an IO error.
    if (!messages || !messages->dataLost.empty()) return 1;
    char text[200];
    std::vsnprintf(text, sizeof(text), fmt, ap);
    if (std::strstr(text, "IO error"))
        messages->dataLost =
            std::string("TIFF: ") + (module && *module ? std::string(module) + ": " : "") + text;
    return 1;
}

// libtiff's default handlers print to stderr; a few messages are issued without a handle, so
// the process-wide handlers are switched off as well.
void SilenceProcessWideHandlers() {
    // Runs once per process, however many threads open files.
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

// Mapping is refused, so libtiff reads through SourceRead; closing does nothing, leaving the
// stream to its owner.
int NoMap(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void NoUnmap(thandle_t, tdata_t, toff_t) {}
int NoClose(thandle_t) {
    return 0;
}

// ---- reading over a CxStream ----------------------------------------------------------------

tmsize_t SourceRead(thandle_t h, tdata_t buffer, tmsize_t n) {
    auto* src = static_cast<TiffStreamSource*>(h);
    // A zero or negative request reads nothing; a short read hands libtiff the count actually
    // read.
    if (n <= 0) return 0;
    return tmsize_t(src->stream->Read(buffer, 1, size_t(n)));
}

// The reading handle refuses every write.
tmsize_t SourceWrite(thandle_t, tdata_t, tmsize_t) {
    return -1;
}

toff_t SourceSeek(thandle_t h, toff_t offset, int whence) {
    auto* src = static_cast<TiffStreamSource*>(h);
    const auto delta = int64_t(offset);
    int64_t target;
    if (whence == SEEK_SET)
        target = int64_t(src->start) + delta;
    else if (whence == SEEK_CUR)
        target = int64_t(src->stream->Tell()) + delta;
    else if (whence == SEEK_END)
        target = int64_t(src->stream->Size()) + delta;
    else
        return kSeekFailed;
    // A target before the TIFF's start, or beyond what a long seek reaches, fails; the result is
    // relative to start, e.g. start 100, SEEK_SET 8 seeks to 108 and returns 8.
    if (target < src->start || target > LONG_MAX) return kSeekFailed;
    if (!src->stream->Seek(long(target), SEEK_SET)) return kSeekFailed;
    return toff_t(target - src->start);
}

toff_t SourceSize(thandle_t h) {
    auto* src = static_cast<TiffStreamSource*>(h);
    const long size = src->stream->Size();
    // A stream no longer than start reports an empty file.
    return size > src->start ? toff_t(size - src->start) : 0;
}

// ---- writing into memory -----------------------------------------------------------------------

tmsize_t MemoryRead(thandle_t h, tdata_t buffer, tmsize_t n) {
    auto* file = static_cast<TiffMemoryFile*>(h);
    // Reading at or past the end gives 0 bytes rather than an error.
    if (n <= 0 || file->position >= file->bytes.size()) return 0;
    const uint64_t available = file->bytes.size() - file->position;
    const uint64_t count = std::min<uint64_t>(available, uint64_t(n));
    std::memcpy(buffer, file->bytes.data() + file->position, size_t(count));
    file->position += count;
    return tmsize_t(count);
}

tmsize_t MemoryWrite(thandle_t h, tdata_t buffer, tmsize_t n) {
    auto* file = static_cast<TiffMemoryFile*>(h);
    if (n <= 0) return 0;
    const uint64_t end = file->position + uint64_t(n);
    if (end > uint64_t(INT32_MAX)) return -1; // the kit's streams count in 32 bits
    try {
        if (end > file->bytes.size()) file->bytes.resize(size_t(end)); // zero-fills any gap
    } catch (const std::bad_alloc&) {
        return -1;
    }
    std::memcpy(file->bytes.data() + file->position, buffer, size_t(n));
    file->position = end;
    return n;
}

toff_t MemorySeek(thandle_t h, toff_t offset, int whence) {
    auto* file = static_cast<TiffMemoryFile*>(h);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = int64_t(file->position);
    else if (whence == SEEK_END)
        base = int64_t(file->bytes.size());
    else if (whence != SEEK_SET)
        return kSeekFailed;
    const int64_t target = base + int64_t(offset);
    // A seek past the end is allowed; a later MemoryWrite fills the gap with zeros.
    if (target < 0 || target > INT32_MAX) return kSeekFailed;
    file->position = uint64_t(target);
    return toff_t(target);
}

toff_t MemorySize(thandle_t h) {
    return static_cast<TiffMemoryFile*>(h)->bytes.size();
}

} // namespace

// Called on every open, so messages issued without a handle are silenced too.
TIFFOpenOptions* MakeTiffOpenOptions(TiffMessages& messages) {
    SilenceProcessWideHandlers();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    // The messages are passed as user data, so each handle writes into its own TiffMessages.
    TIFFOpenOptionsSetErrorHandlerExtR(options, CaptureError, &messages);
    TIFFOpenOptionsSetWarningHandlerExtR(options, CaptureWarning, &messages);
    return options;
}

TIFF* OpenTiffForReading(TiffStreamSource& source, TiffMessages& messages) {
    TIFFOpenOptions* options = MakeTiffOpenOptions(messages);
    if (!options) return nullptr;
    // "m": no memory mapping, the stream is not a file descriptor.
    TIFF* tif = TIFFClientOpenExt("stream", "rm", &source, SourceRead, SourceWrite, SourceSeek, NoClose,
                                  SourceSize, NoMap, NoUnmap, options);
    // Freed as soon as open returns, whether or not it succeeded.
    TIFFOpenOptionsFree(options);
    return tif;
}

TIFF* OpenTiffForWriting(TiffMemoryFile& file, TiffMessages& messages) {
    TIFFOpenOptions* options = MakeTiffOpenOptions(messages);
    if (!options) return nullptr;
    // Write mode without mapping, over the growable memory file.
    TIFF* tif = TIFFClientOpenExt("memory", "wm", &file, MemoryRead, MemoryWrite, MemorySeek, NoClose,
                                  MemorySize, NoMap, NoUnmap, options);
    TIFFOpenOptionsFree(options);
    return tif;
}
