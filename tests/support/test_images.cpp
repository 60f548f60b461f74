/*
 * Builds CxImage test images in memory, passes them through the kit's codec table in either
 * direction, and supplies the file and temporary-folder helpers the other fixtures use.
 */
#include "test_images.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "imaging/codec_table.h"
#include "imaging/memory_stream.h"

namespace qvtest {

void SetColor24(CxImage& image, int32_t x, int32_t y, RGBQUAD color) {
    uint8_t* row = image.PixelRowAt(y);
    // Does nothing outside the row, on a missing row or when the image is not 24-bit; bytes go in
    // blue, green, red order.
    if (!row || image.Bpp() != 24 || x < 0 || x >= image.Width()) return;
    uint8_t* p = row + 3 * size_t(x);
    p[0] = color.rgbBlue;
    p[1] = color.rgbGreen;
    p[2] = color.rgbRed;
}

void MakeGradient24(CxImage& image, int32_t width, int32_t height) {
    image.Create(width, height, 24, FORMAT_BMP);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            SetColor24(image, x, y, MakeRgbQuad(uint8_t(x * 7), uint8_t(y * 5), uint8_t((x + y) * 3)));
}

void MakeGreyRamp8(CxImage& image, int32_t width, int32_t height) {
    image.Create(width, height, 8, FORMAT_BMP);
    // A 256-entry grey palette, so index i shows grey level i; indices x + 3y wrap modulo 256.
    for (uint32_t i = 0; i < 256; ++i)
        image.SetPaletteColourAt(i, uint8_t(i), uint8_t(i), uint8_t(i));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.SetPixelIndexAt(x, y, uint8_t(x + 3 * y));
}

void MakePaletteImage(CxImage& image, int32_t width, int32_t height, uint32_t bits) {
    image.Create(width, height, bits, FORMAT_BMP);
    // Entries are filled for whatever count ColorsUsed reports, and pixels cycle through them
    // diagonally by (x + y) modulo that count.
    const uint32_t n = image.ColorsUsed();
    for (uint32_t i = 0; i < n; ++i)
        image.SetPaletteColourAt(i, uint8_t(i * 37 + 11), uint8_t(255 - i * 13), uint8_t(i * 91 + 5));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.SetPixelIndexAt(x, y, uint8_t((x + y) % n));
}

bool DecodeBytes(const std::vector<uint8_t>& bytes, CxImage& image, int format) {
    return DecodeFromMemory(image, bytes.data(), int32_t(bytes.size()), format);
}

bool WriteKitBytes(CxImage& image, uint8_t*& buffer, int32_t& size, int format) {
    // A non-null buffer is refused rather than overwritten.
    if (buffer) return false;
    CxMemoryStream stream;
    if (!qv::WriteKitFormat(image, stream, format)) return false;
    // The size is taken before the stream hands its memory to buffer.
    size = int32_t(stream.Size());
    buffer = stream.Release();
    return true;
}

bool WriteKitFile(CxImage& image, const std::string& path, int format) {
    CxMemoryStream stream;
    return qv::WriteKitFormat(image, stream, format) &&
           WriteWholeFile(path, std::vector<uint8_t>(stream.Buffer(), stream.Buffer() + stream.Size()));
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Reflects the stream state after the write, before the file is closed.
    return bool(out);
}

std::string MakeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
    // mkdtemp replaces the Xs in place and creates the folder; empty on failure.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

void RemoveTree(const std::string& path) {
    std::error_code ec;
    // The error_code overload keeps failures, including a missing path, from throwing.
    std::filesystem::remove_all(path, ec);
}

} // namespace qvtest
