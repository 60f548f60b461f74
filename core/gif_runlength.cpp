// The GIF run-length coder. It builds no string table of its own: it groups the pixels into
// runs of one value and sends each run as plain codes or as the codes the decoder's table has
// by then defined as runs of 2, 3, 4, ... copies of one value. It tracks the decoder's table
// size so that widths and clears happen exactly where a standard decoder expects them.
//
// After the diffusion this is the longest serial step of a GIF, so it runs as one loop over the
// index rows: the table counters and the bit buffer are locals the compiler keeps in registers,
// and code bytes go four at a time into a plain buffer cut into sub-blocks only when it is full.
#include <vector>

#include "gif_code_bytes.h"
#include "gif_writer.h"
#include "writer_oracles_testing.h"

namespace {

constexpr int32_t kLastCode = 4093;    // 2^12 - 3: the codes a table may assign after clear + 2
constexpr size_t kRunBlockBytes = 255; // sub-blocks of this coder carry 255 bytes

thread_local bool t_formerGifCoders = false;

// GifTriangleCount of the short runs most pictures are made of, looked up: the count does not
// depend on the codes a table holds while a run is shorter than the smallest table's triangle
// (every table here holds more than 3000 codes).
constexpr uint32_t kShortRuns = 4096;
constexpr uint32_t kSmallestTableLimit = 91; // 91 * 92 / 2 >= kShortRuns

struct ShortRunCodes {
    uint16_t codes[kShortRuns];
    ShortRunCodes() {
        for (uint32_t n = 0; n < kShortRuns; ++n)
            codes[n] = uint16_t(CxGifWriter::GifTriangleCount(n, kSmallestTableLimit));
    }
};

uint32_t TriangleCount(uint32_t count, uint32_t tableLimit) {
    static const ShortRunCodes shortRuns;
    if (count < kShortRuns && tableLimit >= kSmallestTableLimit) return shortRuns.codes[count];
    return CxGifWriter::GifTriangleCount(count, tableLimit);
}

} // namespace

void SetFormerGifCodersForTesting(bool former) {
    t_formerGifCoders = former;
}

bool FormerGifCodersForTesting() {
    return t_formerGifCoders;
}

void CxGifWriter::CompressGifRuns(int32_t initialWidth, CxStream& stream) {
    if (t_formerGifCoders) return CompressGifRunsFormer(initialWidth, stream);
    m_output = &stream;
    m_initialCodeWidth = initialWidth;

    const int32_t clearCode = 1 << (initialWidth - 1);
    const int32_t endCode = clearCode + 1;
    const int32_t firstRepeatCode = clearCode + 2; // code firstRepeatCode + k - 2 is a run of k
    const int32_t initialWidenAt = clearCode - 1;
    const int32_t initialClearAt = initialWidth <= 3 ? 9 : clearCode - 2;
    const int32_t tableLimit = kLastCode - clearCode; // codes that may follow a clear

    // The decoder's table as this coder follows it.
    int32_t codeWidth = 0, widenAt = 0, clearAt = 0, codesSinceClear = 0;
    int32_t tableRunMax = 0; // longest run of the table pixel with a known code
    int32_t tablePixel = -1; // the value whose runs the table holds
    bool afterClear = false; // nothing but a clear code since the last reset
    int32_t runPixel = -1, runLength = 0;

    qv::GifCodeBytes bytes(stream, kRunBlockBytes);
    uint8_t* const data = bytes.Data();
    size_t position = 0;
    uint64_t bitBuffer = 0;
    int32_t bitCount = 0;

    const auto emit = [&](int32_t code) QV_GIF_INLINE {
        bitBuffer |= uint64_t(uint32_t(code)) << bitCount;
        bitCount += codeWidth;
        if (bitCount >= 32) {
            qv::StoreGifCodeWord(data, position, bitBuffer);
            position += 4;
            bitBuffer >>= 32;
            bitCount -= 32;
            if (bytes.Full(position)) position = bytes.Drain(position);
        }
    };
    const auto resetTable = [&]() QV_GIF_INLINE {
        codeWidth = initialWidth;
        widenAt = initialWidenAt;
        clearAt = initialClearAt;
        codesSinceClear = 0;
        tableRunMax = 0;
        afterClear = true;
    };
    // Every code other than the clear and end codes goes through here, so the width and the
    // forced clear follow the decoder's table exactly.
    const auto emitPlain = [&](int32_t code) QV_GIF_INLINE {
        afterClear = false;
        emit(code);
        ++codesSinceClear;
        if (codesSinceClear >= widenAt) {
            ++codeWidth;
            widenAt += 1 << (codeWidth - 1);
        }
        if (codesSinceClear >= clearAt) {
            emit(clearCode);
            resetTable();
        }
    };
    const auto resetClearLimit = [&]() QV_GIF_INLINE {
        clearAt = initialClearAt;
        if (codesSinceClear >= clearAt) {
            emit(clearCode);
            resetTable();
        }
    };
    // The run into a fresh table as codes for runs of 1, 2, 3, ... pixels: each code makes the
    // decoder define the next repeat code as a run one longer than the code before.
    const auto flushFromClear = [&](int32_t count) QV_GIF_INLINE {
        clearAt = tableLimit;
        tablePixel = runPixel;
        int32_t k = 1;
        while (count > 0) {
            if (k == 1) {
                tableRunMax = 1;
                emitPlain(runPixel);
                count -= 1;
            } else if (count >= k) {
                tableRunMax = k;
                emitPlain(firstRepeatCode + k - 2);
                count -= k;
            } else if (count == 1) {
                ++tableRunMax;
                emitPlain(runPixel);
                count = 0;
            } else {
                ++tableRunMax;
                emitPlain(firstRepeatCode + count - 2);
                count = 0;
            }
            k = codesSinceClear == 0 ? 1 : k + 1; // a forced clear starts the runs over
        }
        resetClearLimit();
    };
    // The run with the repeat codes the table already holds, or a fresh table when that is
    // cheaper.
    const auto flushWithTable = [&](int32_t count) QV_GIF_INLINE {
        int32_t repeats = count / tableRunMax;
        int32_t left = count % tableRunMax;
        int32_t leftCodes = left > 0 ? 1 : 0;
        if (codesSinceClear + repeats + leftCodes > tableLimit) {
            repeats = tableLimit - codesSinceClear;
            left = count - repeats * tableRunMax;
            leftCodes = int32_t(1 + TriangleCount(uint32_t(left), uint32_t(tableLimit)));
        }
        if (1 + TriangleCount(uint32_t(count), uint32_t(tableLimit)) < uint32_t(repeats + leftCodes)) {
            emit(clearCode);
            resetTable();
            flushFromClear(count);
            return;
        }
        clearAt = tableLimit;
        for (int32_t i = 0; i < repeats; ++i)
            emitPlain(firstRepeatCode + tableRunMax - 2);
        if (left > 0) {
            if (afterClear) // the table filled up during the repeats
                flushFromClear(left);
            else if (left == 1)
                emitPlain(runPixel);
            else
                emitPlain(firstRepeatCode + left - 2);
        }
        resetClearLimit();
    };
    // A run of another value than the table's: a clear and a fresh table, or plain codes.
    const auto flushClearOrRepeat = [&](int32_t count) QV_GIF_INLINE {
        const uint32_t withClear = 1 + TriangleCount(uint32_t(count), uint32_t(tableLimit));
        if (withClear < uint32_t(count)) {
            emit(clearCode);
            resetTable();
            flushFromClear(count);
            return;
        }
        for (int32_t i = 0; i < count; ++i)
            emitPlain(runPixel);
    };
    const auto flushRun = [&]() QV_GIF_INLINE {
        const int32_t n = runLength;
        if (n == 1)
            emitPlain(runPixel);
        else if (afterClear)
            flushFromClear(n);
        else if (tableRunMax >= 2 && tablePixel == runPixel)
            flushWithTable(n);
        else
            flushClearOrRepeat(n);
        runLength = 0;
    };

    resetTable();
    emit(clearCode);
    const int32_t width = Width(), height = Height();
    std::vector<uint8_t> unpacked(Bpp() == 8 ? 0 : size_t(width));
    // Pixels in picture order: top row (the last memory row) first, each row left to right.
    for (int32_t y = height - 1; y >= 0; --y) {
        const uint8_t* row = PixelRowAt(y);
        if (Bpp() != 8) {
            for (int32_t x = 0; x < width; ++x)
                unpacked[size_t(x)] = PixelIndexAt(x, y);
            row = unpacked.data();
        }
        // Run by run: a tight scan for the end of each, the coder's work once a run.
        for (int32_t x = 0; x < width;) {
            const uint8_t c = row[x];
            int32_t end = x + 1;
            while (end < width && row[end] == c)
                ++end;
            if (c == runPixel) { // a run that goes on from the row above
                runLength += end - x;
            } else {
                if (runLength > 0) flushRun();
                runPixel = c;
                runLength = end - x;
            }
            x = end;
        }
    }
    if (runLength > 0) flushRun();
    emit(endCode);
    for (; bitCount > 0; bitCount -= 8, bitBuffer >>= 8)
        data[position++] = uint8_t(bitBuffer);
    bytes.Finish(position);
    if (bytes.Failed()) m_writeFailed = true;
}

// Codes a run of `count` pixels costs from a fresh table when at most `codes` codes can
// follow a clear.
uint32_t CxGifWriter::GifTriangleCount(uint32_t count, uint32_t codes) {
    const uint32_t perTable = (codes * (codes + 1)) >> 1;
    uint32_t cost = 0;
    while (count >= perTable) {
        count -= perTable;
        cost += codes;
    }
    if (count > 0) {
        // The smallest k with k(k + 1)/2 >= count.
        uint32_t k = IntegerSqrt(count);
        while (k * (k + 1) >= 2 * count)
            --k;
        while (k * (k + 1) < 2 * count)
            ++k;
        cost += k;
    }
    return cost;
}

uint32_t CxGifWriter::IntegerSqrt(uint32_t x) {
    if (x < 2) return x;
    uint32_t r = 1;
    for (uint32_t v = x; v != 0; v >>= 2)
        r <<= 1;
    for (;;) {
        const uint32_t v = (x / r + r) >> 1;
        if (v == r || v == r + 1) return r;
        r = v;
    }
}
