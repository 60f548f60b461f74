#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "imaging/codec_table.h"
#include "imaging/codecs.h"
#include "imaging/memory_stream.h"

bool CxImage::DecodeFromStream(CxStream& stream, int format) {
    const long start = stream.Tell();
    if (format == FORMAT_UNKNOWN) {
        uint8_t head[kDetectHeadLength];
        const size_t n = stream.Read(head, 1, sizeof(head));
        format = DetectFormat(head, n);
        if (start < 0 || !stream.Seek(start, SEEK_SET)) {
            SetLastError("Cannot rewind the stream");
            return false;
        }
        if (format == FORMAT_UNKNOWN) {
            SetLastError("Unknown image format");
            return false;
        }
    }
    const qv::KitCodec* codec = qv::FindKitCodec(format);
    if (!codec) {
        SetLastError("Decode: Unknown format");
        return false;
    }
    CxImage decoded(format);
    errno = 0;
    if (!codec->read(stream, decoded) || !decoded.HasPixels()) {
        // A reader whose allocation failed names the lack of memory with the system's text; every
        // allocator on the way (the heap, new, the libraries' own) leaves ENOMEM in errno.
        if (errno == ENOMEM)
            SetLastError(std::strerror(ENOMEM));
        else
            SetLastError(decoded.LastError()[0] ? decoded.LastError() : "Cannot decode the image");
        return false;
    }
    decoded.Info().imageType = format;
    TakeOver(decoded);
    return true;
}

bool CxImage::LoadFile(const char* path, int format) {
    if (!path || !*path) {
        SetLastError("No file name");
        return false;
    }
    // Opened without blocking and checked on the open descriptor, so a FIFO or device put in
    // the file's place can neither hang the load nor be read.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(std::strerror(errno));
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        SetLastError("Not a regular file");
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        SetLastError(std::strerror(errno));
        return false;
    }
    CxStdioStream stream(file, true);
    return DecodeFromStream(stream, format);
}

bool DecodeFromMemory(CxImage& image, const uint8_t* buffer, int32_t size, int format) {
    if (!buffer || size <= 0) {
        image.SetLastError("Empty buffer");
        return false;
    }
    CxMemoryStream stream(buffer, size);
    return image.DecodeFromStream(stream, format);
}
