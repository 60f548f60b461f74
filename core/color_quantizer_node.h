#pragma once

#include <cstdint>

// Sums and counts are 64-bit: a leaf of a large flat area would wrap 32-bit sums.
struct QuantizerNode {
    int32_t leaf = 0;
    uint64_t pixelCount = 0;
    uint64_t redSum = 0;
    uint64_t greenSum = 0;
    uint64_t blueSum = 0;
    uint64_t fourthSum = 0;
    QuantizerNode* children[8] = {};
    QuantizerNode* next = nullptr;
    int32_t level = 0;
    uint32_t path = 0; // the child indices from the root, three bits a level
    uint32_t slot = 0; // the leaf's place in the parallel scan's sum tables
};
