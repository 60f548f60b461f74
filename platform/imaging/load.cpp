#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "codecs.h"

namespace {

using Reader = bool (*)(CxStream&, CxImage&);

Reader ReaderFor(int format) {
    switch (format) {
    case FORMAT_BMP: return ReadBmp;
    case FORMAT_GIF: return ReadGif;
    case FORMAT_JPEG: return ReadJpeg;
    case FORMAT_PNG: return ReadPng;
    case FORMAT_TIFF: return ReadTiff;
    case FORMAT_TGA: return ReadTga;
    case FORMAT_PCX: return ReadPcx;
    case FORMAT_J2K: return ReadJ2k;
    case FORMAT_JP2: return ReadJp2;
    case FORMAT_JPC: return ReadJ2k;
    case FORMAT_PGX: return ReadPgx;
    case FORMAT_PNM: return ReadPnm;
    case FORMAT_RAS: return ReadRas;
    default: return nullptr;
    }
}

} // namespace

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
    Reader read = ReaderFor(format);
    if (!read) {
        SetLastError("Decode: Unknown format");
        return false;
    }
    CxImage decoded(format);
    if (!read(stream, decoded) || !decoded.HasPixels()) {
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
    struct stat st;
    if (stat(path, &st) != 0) {
        SetLastError(std::strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        SetLastError("Not a regular file");
        return false;
    }
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        SetLastError(std::strerror(errno));
        return false;
    }
    CxStdioStream stream(file, true);
    return DecodeFromStream(stream, format);
}
