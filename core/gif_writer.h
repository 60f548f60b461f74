#pragma once

#include <cstdint>

#include "imaging/ximage.h"

// State of the run-length coder for one image block. The coder sends runs of one value either
// as plain codes or as codes the decoder's own table has defined as runs of 2, 3, 4, ...
// copies of the table pixel, and follows the decoder's table size to know the code width.
struct GifRunState {
    int32_t runPixel = -1;
    int32_t firstRepeatCode = 0; // clear code + 2: code firstRepeatCode + k - 2 is a run of k
    int32_t runLength = 0;       // 0 = no pending run
    int32_t tablePixel = -1;     // the value whose runs the decoder's table holds
    int32_t tableRunMax = 0;     // longest run of the table pixel with a known code
    int32_t afterClear = 0;      // nothing but a clear code since the last reset
    int32_t codeWidth = 0;
    int32_t initialCodeWidth = 0;
    int32_t codesSinceClear = 0;
    int32_t widenAt = 0;
    int32_t initialWidenAt = 0;
    int32_t clearAt = 0;
    int32_t initialClearAt = 0;
    int32_t tableLimit = 0; // codes that may follow a clear before the decoder's table is full
    int32_t clearCode = 0;
    int32_t endCode = 0;
    uint32_t bitBuffer = 0;
    int32_t bitCount = 0;
    uint8_t block[256] = {};
    int32_t blockLength = 0;
};

// The GIF format object. EncodeToStream makes one as a view of the image to write; the
// true-colour path makes another one that owns a small tile image.
class CxGifWriter : public CxImage {
public:
    CxGifWriter() : CxImage(FORMAT_GIF) {}
    bool WriteGif(CxStream& stream);

    static uint32_t GifTriangleCount(uint32_t count, uint32_t codes);
    static uint32_t IntegerSqrt(uint32_t x);

private:
    // The 16-bit size and position fields of a GIF cannot hold more.
    static constexpr int32_t kMaxGifField = 65535;

    bool CheckGifFields();
    void WriteGifHeader(CxStream& stream);
    void WriteGifControlExtension(CxStream& stream);
    void WriteGifComment(CxStream& stream);
    void WriteGifImageBlock(CxStream& stream, bool localTable);
    bool WriteTrueColourGif(CxStream& stream);
    // Writes the trailer, flushes and turns any write failure into the writer's error text.
    bool FinishGif(CxStream& stream);
    void WriteColorTable(CxStream& stream, uint32_t entries);
    int32_t NextGifPixel();
    void PutGifWord(int32_t value, CxStream& stream);

    // Stream access that remembers any short write, so a failing stream fails the writer.
    void PutStreamByte(CxStream& stream, int32_t value);
    void PutStreamBytes(CxStream& stream, const void* data, size_t length);

    // The uncoded and LZW compressors and their bit packer.
    void SetUpGifCodes(int32_t initialWidth, CxStream& stream);
    void CompressGifUncoded(int32_t initialWidth, CxStream& stream);
    void CompressGifLzw(int32_t initialWidth, CxStream& stream);
    void CompressGifLzwFormer(int32_t initialWidth, CxStream& stream);
    void EmitGifCode(int16_t code);
    void ClearGifHash(int32_t slots);
    void PutGifPacketByte(uint8_t b);
    void FlushGifPacket();

    // The run-length coder, and the former one with its steps as members.
    void CompressGifRuns(int32_t initialWidth, CxStream& stream);
    void CompressGifRunsFormer(int32_t initialWidth, CxStream& stream);
    void ResetGifRunTable(GifRunState& s);
    void FlushGifRun(GifRunState& s);
    void EmitGifRunPlain(GifRunState& s, int32_t code);
    void FlushGifRunFromClear(GifRunState& s, int32_t count);
    void ResetGifClearLimit(GifRunState& s);
    void FlushGifRunWithTable(GifRunState& s, int32_t count);
    void FlushGifRunClearOrRepeat(GifRunState& s, int32_t count);
    void EmitGifRunCode(GifRunState& s, int32_t code);
    void PutGifRunByte(GifRunState& s, uint8_t b);
    void WriteGifRunBlock(GifRunState& s);
    void FlushGifRunBlock(GifRunState& s);
    void FlushGifRunBits(GifRunState& s);

    static constexpr int32_t kHashSlots = 5003;

    uint8_t m_controlBlock[4] = {};
    int32_t m_nextColumn = 0;
    int32_t m_nextRow = 0;
    int32_t m_pixelsLeft = 0;
    const uint8_t* m_pixelRow = nullptr; // memory row of the next pixel, 8-bit images only
    uint32_t m_bitAccumulator = 0;
    int32_t m_bitsPending = 0;
    int32_t m_hashKeys[kHashSlots] = {};
    uint16_t m_hashCodes[kHashSlots] = {};
    int32_t m_codeWidth = 0;
    int16_t m_largestCode = 0;
    int16_t m_nextFreeCode = 0;
    int32_t m_resetPending = 0;
    int32_t m_initialCodeWidth = 0;
    CxStream* m_output = nullptr;
    int32_t m_clearCode = 0;
    int32_t m_endCode = 0;
    int32_t m_packetLength = 0;
    uint8_t m_packet[256] = {};
    char m_comment[256] = {};
    int32_t m_disposalMethod = 0;
    bool m_writeFailed = false;
};
