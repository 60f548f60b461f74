#pragma once

#include <cstdint>
#include <vector>

// What drawing and scanning programs write for a large page: white, with a few lines drawn on
// it, at libpng's highest compression. Such files hold several hundred bytes of picture for
// each byte of data.
namespace qvtest {

// The colour of pixel (x, y), row 0 at the top: black on the drawn lines, white elsewhere.
uint8_t DrawingLevelAt(uint32_t x, uint32_t y, uint32_t width, uint32_t height);

// The page as a PNG written by libpng, grey or RGB of 8 bits a sample.
std::vector<uint8_t> WriteDrawingPng(uint32_t width, uint32_t height, bool grey);

} // namespace qvtest
