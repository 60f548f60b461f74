/*
 * Classifies a file by its first bytes through a fixed chain of checks, returning the first format
 * that matches and FORMAT_UNKNOWN otherwise. Exact signatures are tested before the PCX and TGA
 * header checks, which only look at a few fields.
 */
#include <cstring>

#include "imaging/codecs.h"

namespace {

bool StartsWith(const uint8_t* head, size_t length, const char* magic, size_t n) {
    // Refuses a head shorter than the signature before comparing.
    return length >= n && std::memcmp(head, magic, n) == 0;
}

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool LooksLikePcx(const uint8_t* h, size_t n) {
    if (n < 4 || h[0] != 0x0A) return false;
    const uint8_t version = h[1], encoding = h[2], bits = h[3];
    return (version == 0 || version == 2 || version == 3 || version == 4 || version == 5) && encoding <= 1 &&
           (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

bool LooksLikeTga(const uint8_t* h, size_t n) {
    if (n < 18) return false;
    const uint8_t mapType = h[1], type = h[2], depth = h[16];
    // Little-endian: bytes 0x00 and 0x04 give 1024.
    const unsigned width = h[12] | h[13] << 8, height = h[14] | h[15] << 8;
    if (mapType > 1) return false;
    if (!(type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11)) return false;
    if (!(depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32)) return false;
    if ((type == 1 || type == 9) && mapType != 1) return false;
    return width > 0 && height > 0;
}

} // namespace

int DetectFormat(const uint8_t* h, size_t n) {
    // A null head is unknown whatever length is given.
    if (!h) return FORMAT_UNKNOWN;
    if (StartsWith(h, n, "\x89PNG\r\n\x1a\n", 8)) return FORMAT_PNG;
    if (StartsWith(h, n, "GIF8", 4)) return FORMAT_GIF;
    if (StartsWith(h, n, "\xFF\xD8", 2)) return FORMAT_JPEG;
    if (StartsWith(h, n, "BM", 2)) return FORMAT_BMP;
    if (StartsWith(h, n, "II*\0", 4) || StartsWith(h, n, "MM\0*", 4) || StartsWith(h, n, "II+\0", 4) ||
        StartsWith(h, n, "MM\0+", 4))
        return FORMAT_TIFF;
    if (StartsWith(h, n, "\x00\x00\x00\x0CjP  \r\n\x87\n", 12)) return FORMAT_JP2;
    if (StartsWith(h, n, "\xFF\x4F\xFF\x51", 4)) return FORMAT_J2K;
    if (StartsWith(h, n, "\x59\xA6\x6A\x95", 4)) return FORMAT_RAS;
    // PNM needs 'P', a digit from 1 to 6, then whitespace. A PGX head has 'G' as its second byte,
    // so it never matches here.
    if (n >= 3 && h[0] == 'P' && h[1] >= '1' && h[1] <= '6' && IsSpace(h[2])) return FORMAT_PNM;
    if (n >= 5 && h[0] == 'P' && h[1] == 'G' && IsSpace(h[2]) &&
        ((h[3] == 'M' && h[4] == 'L') || (h[3] == 'L' && h[4] == 'M')))
        return FORMAT_PGX;
    if (LooksLikePcx(h, n)) return FORMAT_PCX;
    // TGA is tried last; it needs at least 18 bytes and several fields within the accepted sets.
    if (LooksLikeTga(h, n)) return FORMAT_TGA;
    return FORMAT_UNKNOWN;
}
