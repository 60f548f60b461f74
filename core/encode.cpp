#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "codecs.h"
#include "format_writers.h"
#include "memory_stream.h"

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

// A format object for the kit's own writers.
class CxKitWriter : public CxImage {
public:
    explicit CxKitWriter(int format) : CxImage(format) {}
};

} // namespace

void CxImage::MakeSharedView(CxImage* source) {
    if (!source) return;
    FreeData();
    m_info = source->m_info;
    m_dib = source->m_dib;
    m_alpha = source->m_alpha;
    m_ownsDib = false;
    m_ownsAlpha = false;
    m_viewOf = source;
}

bool CxImage::CheckEncodable(const CxStream* stream) {
    if (!stream) {
        SetLastError("null file handler");
        return true;
    }
    if (!HasPixels()) {
        SetLastError("null image!!!");
        return true;
    }
    return false;
}

bool CxImage::EncodeToStream(CxStream& stream, int format) {
    switch (format) {
    case FORMAT_GIF:
        return WriteThroughView<CxGifWriter>(*this, [&](CxGifWriter& w) { return w.WriteGif(stream); });
    case FORMAT_JPEG:
        return WriteThroughView<CxJpegWriter>(*this, [&](CxJpegWriter& w) { return w.WriteJpeg(stream); });
    case FORMAT_PNG:
        return WriteThroughView<CxPngWriter>(*this, [&](CxPngWriter& w) { return w.WritePng(stream); });
    case FORMAT_J2K:
        return WriteThroughView<CxJ2kWriter>(*this, [&](CxJ2kWriter& w) { return w.WriteJ2k(stream); });
    case FORMAT_BMP:
    case FORMAT_TIFF:
    case FORMAT_TGA:
    case FORMAT_PCX:
    case FORMAT_JP2:
    case FORMAT_JPC:
    case FORMAT_PGX:
    case FORMAT_PNM:
    case FORMAT_RAS: {
        const bool other = format >= FORMAT_JP2;
        CxKitWriter view(other ? FORMAT_UNKNOWN : format);
        view.MakeSharedView(this);
        bool ok = false;
        if (!view.CheckEncodable(&stream)) {
            switch (format) {
            case FORMAT_BMP: ok = WriteBmp(view, stream); break;
            case FORMAT_TIFF: ok = WriteTiff(view, stream); break;
            case FORMAT_TGA: ok = WriteTga(view, stream); break;
            case FORMAT_PCX: ok = WritePcx(view, stream); break;
            default: ok = WriteOtherFormat(view, stream, format); break;
            }
        }
        if (!ok) SetLastError(view.LastError());
        view.FreeData();
        return ok;
    }
    default:
        SetLastError("Encode: Unknown format");
        return false;
    }
}

bool CxImage::EncodeToStdioFile(FILE* file, int format) {
    if (!file) {
        SetLastError("null file handler");
        return false;
    }
    CxStdioStream stream(file, false);
    return EncodeToStream(stream, format);
}

bool CxImage::EncodeToMemory(uint8_t*& buffer, int32_t& size, int format) {
    if (buffer) return false;
    CxMemoryStream stream;
    if (!EncodeToStream(stream, format)) return false;
    const int32_t length = int32_t(stream.Size());
    buffer = stream.Release();
    size = length;
    return true;
}

bool CxImage::DecodeFromMemory(const uint8_t* buffer, int32_t size, int format) {
    if (!buffer || size <= 0) {
        SetLastError("Empty buffer");
        return false;
    }
    CxMemoryStream stream(buffer, size);
    return DecodeFromStream(stream, format);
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
bool CxImage::SaveToFile(const char* fileName, int format) {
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
    const bool encoded = EncodeToStdioFile(file, format);
    bool ok = encoded && std::fflush(file) == 0 && !std::ferror(file);
    if (std::fclose(file) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        if (encoded) SetLastError(std::strerror(errno ? errno : EIO));
        unlink(temp.c_str());
    }
    return ok;
}
