#pragma once

#include <cstdint>
#include <vector>

// What drawing and scanning programs write for a large page: white, with a few lines drawn on
// it, written by libpng at its highest compression or by libjpeg with optimised Huffman tables.
// Such files hold several hundred bytes of picture for each byte of data.
namespace qvtest {

// The colour of pixel (x, y), row 0 at the top: black on the drawn lines, white elsewhere.
uint8_t DrawingLevelAt(uint32_t x, uint32_t y, uint32_t width, uint32_t height);

// The page as a PNG written by libpng, grey or RGB of 8 bits a sample.
std::vector<uint8_t> WriteDrawingPng(uint32_t width, uint32_t height, bool grey);

// The page as a baseline RGB JPEG written by libjpeg: no subsampling, optimised Huffman tables.
std::vector<uint8_t> WriteDrawingJpeg(uint32_t width, uint32_t height);

} // namespace qvtest
