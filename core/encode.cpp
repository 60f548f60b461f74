#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/encode.h"
#include "format_writers.h"
#include "imaging/codec_table.h"
#include "imaging/memory_stream.h"

namespace {

// Runs one writer on a view of `image` and copies the view's error text back on failure.
template <typename Writer, typename Write>
bool WriteThroughView(CxImage& image, Write write) {
    Writer view;
    view.MakeSharedView(&image);
    const bool ok = write(view);
    if (!ok) image.SetLastError(view.LastError());
    view.FreeData();
    return ok;
}

} // namespace

bool EncodeToStream(CxImage& image, CxStream& stream, int format) {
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

namespace {

// The file that a save finally writes: symbolic links are followed, so the link stays and its
// target gets the new contents, as opening the link for writing would do.
std::string ResolveTarget(const char* fileName) {
    struct stat st;
    if (lstat(fileName, &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(fileName, resolved)) return resolved;
    }
    return fileName;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

} // namespace

// Encodes into a temporary file beside the target and renames it over the target only when the
// whole encoding has been written and closed, so a failure never destroys or half-writes a file.
bool SaveToFile(CxImage& image, const char* fileName, int format) {
    if (!fileName || !*fileName || std::strlen(fileName) >= PATH_MAX) return false;
    const std::string target = ResolveTarget(fileName);
    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return false;
    if (exists && access(target.c_str(), W_OK) != 0) return false;

    const std::string folder = FolderOf(target);
    std::string temp = folder + "/.qv-save-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;

    mode_t mode;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);

    FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    const bool encoded = EncodeToStdioFile(image, file, format);
    bool ok = encoded && std::fflush(file) == 0 && !std::ferror(file);
    if (std::fclose(file) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        if (encoded) image.SetLastError(std::strerror(errno ? errno : EIO));
        unlink(temp.c_str());
    }
    return ok;
}
