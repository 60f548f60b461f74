#pragma once

#include <cstdint>

#include "imaging/ximage.h"

struct QuantizerNode;

// Octree colour quantizer: reads every pixel of a packed bitmap into a tree whose leaf count
// stays bounded, then writes the averaged leaf colours into a 256-entry colour table.
// Calling order: construct, one ScanDib, and only when it succeeded one FillColorTable.
class CColorQuantizer {
public:
    CColorQuantizer(uint32_t wantedColors, int32_t colorBits);
    virtual ~CColorQuantizer();
    CColorQuantizer(const CColorQuantizer&) = delete;
    CColorQuantizer& operator=(const CColorQuantizer&) = delete;

    // The packed bitmap: a 40-byte header followed by its palette and pixel rows.
    // FALSE (tree untouched) for depths other than 1, 4, 8 and 24, and when a tree node
    // cannot be allocated.
    bool ScanDib(const BITMAPINFOHEADER* dib);
    // Writes the palette into a caller-supplied, zero-filled table of 256 entries.
    void FillColorTable(RGBQUAD* table);
    uint32_t LeafCount() const { return m_leafCount; }

private:
    // Returns false when a node on the colour's path cannot be allocated.
    bool InsertColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t fourth);
    // The first leaf on the colour's path, made (with the nodes above it) where missing.
    QuantizerNode* FindLeaf(uint8_t red, uint8_t green, uint8_t blue);
    QuantizerNode* NewNode(int32_t level, uint32_t path);
    // False when there is nothing left to merge.
    bool MergeNode();
    static void FreeTree(QuantizerNode*& node);
    // Depth-first, children in index order; writes at most `capacity` entries.
    static void CollectLeaves(const QuantizerNode* node, RGBQUAD* table, uint32_t& index, uint64_t* counts,
                              uint32_t capacity);
    // The 24-bit scan on the core's threads. The tree's shape depends only on the order in which
    // colours first appear (a known colour creates nothing and merges nothing), so threads list
    // the first appearances of their bands, one thread replays those lists in band order, and
    // the threads then add every pixel into the leaf that ends its path. Not taken for small
    // pictures, one thread, many leaves, or lists past their memory cap.
    enum class ParallelScan { kDone, kOutOfMemory, kNotTaken };
    ParallelScan ScanTrueColorInParallel(const uint8_t* rows, int32_t width, int32_t height, uint32_t stride);
    // The leaf that ends the path of a colour already in the tree; changes nothing.
    const QuantizerNode* FinalLeaf(uint8_t red, uint8_t green, uint8_t blue) const;
    static uint8_t ReadPixelIndex(int32_t x, int32_t row, uint32_t bits, uint32_t stride,
                                  const uint8_t* rows);

    QuantizerNode* m_root = nullptr;
    uint32_t m_leafCount = 0;
    QuantizerNode* m_reducible[9] = {};
    uint32_t m_leafLimit = 16;
    uint32_t m_wantedColors = 0;
    int32_t m_colorBits = 8;
    bool m_outOfMemory = false;

    // Shortcuts that change no result. The prefix table holds, for the first kPrefixLevels
    // levels of a colour's path, the node the path reaches at that depth, or the leaf that ends
    // it earlier (null: not known yet); a merge above that depth points its whole range at the
    // merged node. The last leaf serves runs of one colour until the next merge.
    static constexpr int32_t kPrefixLevels = 5;
    bool m_shortcuts = true;
    QuantizerNode** m_prefix = nullptr;
    QuantizerNode* m_lastLeaf = nullptr;
    uint32_t m_lastRgb = 0;
};
