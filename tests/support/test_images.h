#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/ximage.h"

namespace qvtest {

// Sets the colour of pixel (x, memory row y) of a 24-bit image; other images are left alone.
void SetColor24(CxImage& image, int32_t x, int32_t y, RGBQUAD color);
// A 24-bit image whose colour at (x, memory row y) is red = x*7, green = y*5, blue = (x+y)*3,
// all modulo 256: every pixel distinct enough to catch row order and channel swaps.
void MakeGradient24(CxImage& image, int32_t width, int32_t height);
// An 8-bit image with the identity grey palette whose index at (x, y) is (x + 3y) mod 256.
void MakeGreyRamp8(CxImage& image, int32_t width, int32_t height);
// A palette image of the given depth with distinct colours and index (x + y) mod 2^bits.
void MakePaletteImage(CxImage& image, int32_t width, int32_t height, uint32_t bits);

// Decodes bytes with our own kit (format 0: by content).
bool DecodeBytes(const std::vector<uint8_t>& bytes, CxImage& image, int format = FORMAT_UNKNOWN);

// Writes one of the kit's own formats into a new buffer (null on entry; the caller frees it),
// as the core's EncodeToMemory does for these formats.
bool WriteKitBytes(CxImage& image, uint8_t*& buffer, int32_t& size, int format);
// The same into a file at `path`.
bool WriteKitFile(CxImage& image, const std::string& path, int format);

std::vector<uint8_t> ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
// A fresh empty folder under the system's temporary folder; removed by RemoveTree.
std::string MakeTempFolder();
void RemoveTree(const std::string& path);

} // namespace qvtest
