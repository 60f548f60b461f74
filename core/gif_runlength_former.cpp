// The run-length coder as first written, a member call for each pixel and code byte: kept to
// compare the coder in gif_runlength.cpp against, byte for byte. It groups the pixels into runs
// of one value and sends each run as plain codes or as the codes the decoder's table has by then
// defined as runs of 2, 3, 4, ... copies of one value. It tracks the decoder's table size so
// that widths and clears happen exactly where a standard decoder expects them.
#include "gif_writer.h"

namespace {

constexpr int32_t kLastCode = 4093; // 2^12 - 3: the codes a table may assign after clear + 2

} // namespace

void CxGifWriter::CompressGifRunsFormer(int32_t initialWidth, CxStream& stream) {
    m_output = &stream;
    m_initialCodeWidth = initialWidth;

    GifRunState s;
    s.clearCode = 1 << (initialWidth - 1);
    s.endCode = s.clearCode + 1;
    s.firstRepeatCode = s.clearCode + 2;
    s.initialWidenAt = s.clearCode - 1;
    s.initialClearAt = initialWidth <= 3 ? 9 : s.clearCode - 2;
    s.initialCodeWidth = initialWidth;
    s.tableLimit = kLastCode - s.clearCode;
    s.runLength = 0;

    ResetGifRunTable(s);
    s.bitBuffer = 0;
    s.bitCount = 0;
    s.blockLength = 0;

    EmitGifRunCode(s, s.clearCode);
    for (;;) {
        const int32_t c = NextGifPixel();
        if (s.runLength > 0 && c != s.runPixel) FlushGifRun(s);
        if (c == -1) break;
        if (c == s.runPixel) {
            ++s.runLength;
        } else {
            s.runPixel = c;
            s.runLength = 1;
        }
    }
    EmitGifRunCode(s, s.endCode);
    FlushGifRunBits(s);
}

void CxGifWriter::ResetGifRunTable(GifRunState& s) {
    s.codeWidth = s.initialCodeWidth;
    s.widenAt = s.initialWidenAt;
    s.clearAt = s.initialClearAt;
    s.codesSinceClear = 0;
    s.tableRunMax = 0;
    s.afterClear = 1;
}

// Every code other than the clear and end codes goes through here, so the width and the
// forced clear follow the decoder's table exactly.
void CxGifWriter::EmitGifRunPlain(GifRunState& s, int32_t code) {
    s.afterClear = 0;
    EmitGifRunCode(s, code);
    ++s.codesSinceClear;
    if (s.codesSinceClear >= s.widenAt) {
        ++s.codeWidth;
        s.widenAt += 1 << (s.codeWidth - 1);
    }
    if (s.codesSinceClear >= s.clearAt) {
        EmitGifRunCode(s, s.clearCode);
        ResetGifRunTable(s);
    }
}

void CxGifWriter::ResetGifClearLimit(GifRunState& s) {
    s.clearAt = s.initialClearAt;
    if (s.codesSinceClear >= s.clearAt) {
        EmitGifRunCode(s, s.clearCode);
        ResetGifRunTable(s);
    }
}

void CxGifWriter::FlushGifRun(GifRunState& s) {
    const int32_t n = s.runLength;
    if (n == 1)
        EmitGifRunPlain(s, s.runPixel);
    else if (s.afterClear)
        FlushGifRunFromClear(s, n);
    else if (s.tableRunMax >= 2 && s.tablePixel == s.runPixel)
        FlushGifRunWithTable(s, n);
    else
        FlushGifRunClearOrRepeat(s, n);
    s.runLength = 0;
}

// Sends the run into a fresh table as codes for runs of 1, 2, 3, ... pixels: each code makes
// the decoder define the next repeat code as a run one longer than the code before.
void CxGifWriter::FlushGifRunFromClear(GifRunState& s, int32_t count) {
    s.clearAt = s.tableLimit;
    s.tablePixel = s.runPixel;
    int32_t k = 1;
    while (count > 0) {
        if (k == 1) {
            s.tableRunMax = 1;
            EmitGifRunPlain(s, s.runPixel);
            count -= 1;
        } else if (count >= k) {
            s.tableRunMax = k;
            EmitGifRunPlain(s, s.firstRepeatCode + k - 2);
            count -= k;
        } else if (count == 1) {
            ++s.tableRunMax;
            EmitGifRunPlain(s, s.runPixel);
            count = 0;
        } else {
            ++s.tableRunMax;
            EmitGifRunPlain(s, s.firstRepeatCode + count - 2);
            count = 0;
        }
        k = s.codesSinceClear == 0 ? 1 : k + 1; // a forced clear starts the runs over
    }
    ResetGifClearLimit(s);
}

// Sends the run with the repeat codes the table already holds, or starts a fresh table when
// that is cheaper.
void CxGifWriter::FlushGifRunWithTable(GifRunState& s, int32_t count) {
    int32_t repeats = count / s.tableRunMax;
    int32_t left = count % s.tableRunMax;
    int32_t leftCodes = left > 0 ? 1 : 0;
    if (s.codesSinceClear + repeats + leftCodes > s.tableLimit) {
        repeats = s.tableLimit - s.codesSinceClear;
        left = count - repeats * s.tableRunMax;
        leftCodes = int32_t(1 + GifTriangleCount(uint32_t(left), uint32_t(s.tableLimit)));
    }
    if (1 + GifTriangleCount(uint32_t(count), uint32_t(s.tableLimit)) < uint32_t(repeats + leftCodes)) {
        EmitGifRunCode(s, s.clearCode);
        ResetGifRunTable(s);
        FlushGifRunFromClear(s, count);
        return;
    }
    s.clearAt = s.tableLimit;
    for (int32_t i = 0; i < repeats; ++i)
        EmitGifRunPlain(s, s.firstRepeatCode + s.tableRunMax - 2);
    if (left > 0) {
        if (s.afterClear) // the table filled up during the repeats
            FlushGifRunFromClear(s, left);
        else if (left == 1)
            EmitGifRunPlain(s, s.runPixel);
        else
            EmitGifRunPlain(s, s.firstRepeatCode + left - 2);
    }
    ResetGifClearLimit(s);
}

// A run of another value than the table's: a clear and a fresh table, or plain codes.
void CxGifWriter::FlushGifRunClearOrRepeat(GifRunState& s, int32_t count) {
    const uint32_t withClear = 1 + GifTriangleCount(uint32_t(count), uint32_t(s.tableLimit));
    if (withClear < uint32_t(count)) {
        EmitGifRunCode(s, s.clearCode);
        ResetGifRunTable(s);
        FlushGifRunFromClear(s, count);
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        EmitGifRunPlain(s, s.runPixel);
}

void CxGifWriter::EmitGifRunCode(GifRunState& s, int32_t code) {
    s.bitBuffer |= uint32_t(code) << s.bitCount;
    s.bitCount += s.codeWidth;
    while (s.bitCount >= 8) {
        PutGifRunByte(s, uint8_t(s.bitBuffer & 0xFF));
        s.bitBuffer >>= 8;
        s.bitCount -= 8;
    }
}

// Sub-blocks of this coder carry 255 bytes.
void CxGifWriter::PutGifRunByte(GifRunState& s, uint8_t b) {
    s.block[s.blockLength++] = b;
    if (s.blockLength == 255) WriteGifRunBlock(s);
}

void CxGifWriter::WriteGifRunBlock(GifRunState& s) {
    PutStreamByte(*m_output, s.blockLength);
    PutStreamBytes(*m_output, s.block, size_t(s.blockLength));
    s.blockLength = 0;
}

void CxGifWriter::FlushGifRunBlock(GifRunState& s) {
    if (s.blockLength > 0) WriteGifRunBlock(s);
}

void CxGifWriter::FlushGifRunBits(GifRunState& s) {
    if (s.bitCount > 0) PutGifRunByte(s, uint8_t(s.bitBuffer & 0xFF));
    FlushGifRunBlock(s);
}
