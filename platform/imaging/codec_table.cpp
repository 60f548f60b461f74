/*
 * Detects an image format from its leading bytes and dispatches reading and writing through one
 * table of per-format entries. DetectFormat walks the table in order and returns the first entry
 * whose check matches. FindKitCodec looks an entry up by number. WriteKitFormat runs an entry's
 * writer on a shared view of the image and copies any failure text back.
 */
#include "imaging/codec_table.h"

#include <cstring>
#include <iterator>

#include "imaging/codecs.h"

namespace {

bool StartsWith(const uint8_t* head, size_t length, const char* magic, size_t n) {
    // The length check comes first, so memcmp never reads past the bytes given.
    return length >= n && std::memcmp(head, magic, n) == 0;
}

bool IsSpace(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool LooksLikePng(const uint8_t* h, size_t n) {
    return StartsWith(h, n, "\x89PNG\r\n\x1a\n", 8);
}
bool LooksLikeGif(const uint8_t* h, size_t n) {
    return StartsWith(h, n, "GIF8", 4);
}
bool LooksLikeJpeg(const uint8_t* h, size_t n) {
    return StartsWith(h, n, "\xFF\xD8", 2);
}
bool LooksLikeBmp(const uint8_t* h, size_t n) {
    return StartsWith(h, n, "BM", 2);
}

bool LooksLikeTiff(const uint8_t* h, size_t n) {
    return StartsWith(h, n, "II*\0", 4) || StartsWith(h, n, "MM\0*", 4) || StartsWith(h, n, "II+\0", 4) ||
           StartsWith(h, n, "MM\0+", 4);
}

bool LooksLikeJp2(const uint8_t* h, size_t n) {
    return StartsWith(h, n, "\x00\x00\x00\x0CjP  \r\n\x87\n", 12);
}
bool LooksLikeJ2k(const uint8_t* h, size_t n) {
    return StartsWith(h, n, "\xFF\x4F\xFF\x51", 4);
}
bool LooksLikeRas(const uint8_t* h, size_t n) {
    return StartsWith(h, n, "\x59\xA6\x6A\x95", 4);
}

bool LooksLikePnm(const uint8_t* h, size_t n) {
    return n >= 3 && h[0] == 'P' && h[1] >= '1' && h[1] <= '6' && IsSpace(h[2]);
}

bool LooksLikePgx(const uint8_t* h, size_t n) {
    return n >= 5 && h[0] == 'P' && h[1] == 'G' && IsSpace(h[2]) &&
           ((h[3] == 'M' && h[4] == 'L') || (h[3] == 'L' && h[4] == 'M'));
}

bool LooksLikePcx(const uint8_t* h, size_t n) {
    // Only four header bytes are checked, so unrelated data can pass this test.
    if (n < 4 || h[0] != 0x0A) return false;
    const uint8_t version = h[1], encoding = h[2], bits = h[3];
    return (version == 0 || version == 2 || version == 3 || version == 4 || version == 5) && encoding <= 1 &&
           (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

bool LooksLikeTga(const uint8_t* h, size_t n) {
    if (n < 18) return false;
    const uint8_t mapType = h[1], type = h[2], depth = h[16];
    // Width and height are little-endian 16-bit fields: bytes 0x20 and 0x03 at offsets 12 and 13
    // give a width of 800.
    const unsigned width = h[12] | h[13] << 8, height = h[14] | h[15] << 8;
    if (mapType > 1) return false;
    if (!(type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11)) return false;
    if (!(depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32)) return false;
    // Types 1 and 9 are accepted only with map type 1.
    if ((type == 1 || type == 9) && mapType != 1) return false;
    return width > 0 && height > 0;
}

// In the order detection tries them: the exact signatures first, the loose PCX and TGA header
// checks last.
constexpr qv::KitCodec kCodecs[] = {
    {FORMAT_PNG, LooksLikePng, ReadPng, nullptr},      {FORMAT_GIF, LooksLikeGif, ReadGif, nullptr},
    {FORMAT_JPEG, LooksLikeJpeg, ReadJpeg, nullptr},   {FORMAT_BMP, LooksLikeBmp, ReadBmp, WriteBmp},
    {FORMAT_TIFF, LooksLikeTiff, ReadTiff, WriteTiff}, {FORMAT_JP2, LooksLikeJp2, ReadJp2, WriteJp2},
    {FORMAT_J2K, LooksLikeJ2k, ReadJ2k, nullptr},      {FORMAT_JPC, nullptr, ReadJ2k, WriteJpc},
    {FORMAT_RAS, LooksLikeRas, ReadRas, WriteRas},     {FORMAT_PNM, LooksLikePnm, ReadPnm, WritePnm},
    {FORMAT_PGX, LooksLikePgx, ReadPgx, WritePgx},     {FORMAT_PCX, LooksLikePcx, ReadPcx, WritePcx},
    {FORMAT_TGA, LooksLikeTga, ReadTga, WriteTga},
};

} // namespace

int DetectFormat(const uint8_t* head, size_t length) {
    // A null head counts as unknown even when length is nonzero.
    if (!head) return FORMAT_UNKNOWN;
    for (const qv::KitCodec& codec : kCodecs)
        if (codec.detect && codec.detect(head, length)) return codec.format;
    return FORMAT_UNKNOWN;
}

namespace qv {

const KitCodec* FindKitCodec(int format) {
    for (const KitCodec& codec : kCodecs)
        if (codec.format == format) return &codec;
    return nullptr;
}

bool WriteKitFormat(CxImage& image, CxStream& stream, int format) {
    const KitCodec* codec = FindKitCodec(format);
    // Formats with no entry and formats whose writer lives outside the kit both fail here.
    if (!codec || !codec->write) {
        image.SetLastError("Encode: Unknown format");
        return false;
    }
    CxImage view;
    view.MakeSharedView(&image);
    // CheckEncodable returns true when encoding must not start, so the writer runs only when it
    // returns false. Either failure leaves its text in the view.
    const bool ok = !view.CheckEncodable(&stream) && codec->write(view, stream);
    if (!ok) image.SetLastError(view.LastError());
    // Releases only what the view allocated itself; the pixels it borrowed from image remain.
    view.FreeData();
    return ok;
}

} // namespace qv
