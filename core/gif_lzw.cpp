// The uncoded and the LZW compressors of the GIF writer and the bit packer they share. Both
// count the entries the decoder's table gains so that the code width grows exactly when a
// decoder expects it to.
#include <vector>

#include "gif_code_bytes.h"
#include "gif_writer.h"
#include "writer_oracles_testing.h"

namespace {

constexpr uint32_t kMasks[17] = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F, 0x003F, 0x007F, 0x00FF,
                                 0x01FF, 0x03FF, 0x07FF, 0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};
constexpr int16_t kTableSize = 4096;
constexpr int32_t kMaxCodeWidth = 12;
constexpr size_t kLzwBlockBytes = 254; // sub-blocks of the LZW coder carry 254 bytes

} // namespace

void CxGifWriter::SetUpGifCodes(int32_t initialWidth, CxStream& stream) {
    m_output = &stream;
    m_initialCodeWidth = initialWidth;
    m_codeWidth = initialWidth;
    m_resetPending = 0;
    m_bitAccumulator = 0;
    m_bitsPending = 0;
    m_packetLength = 0;
    m_largestCode = int16_t((1 << initialWidth) - 1);
    m_clearCode = 1 << (initialWidth - 1);
    m_endCode = m_clearCode + 1;
    m_nextFreeCode = int16_t(m_clearCode + 2);
}

void CxGifWriter::EmitGifCode(int16_t code) {
    m_bitAccumulator &= kMasks[m_bitsPending];
    if (m_bitsPending > 0)
        m_bitAccumulator |= uint32_t(code) << m_bitsPending;
    else
        m_bitAccumulator = uint32_t(code);

    m_bitsPending += m_codeWidth;
    while (m_bitsPending >= 8) {
        PutGifPacketByte(uint8_t(m_bitAccumulator & 0xFF));
        m_bitAccumulator >>= 8;
        m_bitsPending -= 8;
    }

    // The code just written went out at the width in force before this step.
    if (m_nextFreeCode > m_largestCode || m_resetPending) {
        if (m_resetPending) {
            m_codeWidth = m_initialCodeWidth;
            m_largestCode = int16_t((1 << m_codeWidth) - 1);
            m_resetPending = 0;
        } else {
            ++m_codeWidth;
            m_largestCode = m_codeWidth == kMaxCodeWidth ? kTableSize : int16_t((1 << m_codeWidth) - 1);
        }
    }

    if (code == m_endCode) {
        while (m_bitsPending > 0) {
            PutGifPacketByte(uint8_t(m_bitAccumulator & 0xFF));
            m_bitAccumulator >>= 8;
            m_bitsPending -= 8;
        }
        FlushGifPacket();
        if (!m_output->Flush() || m_output->Error() != 0) m_writeFailed = true;
    }
}

// Sub-blocks of these two compressors carry 254 bytes.
void CxGifWriter::PutGifPacketByte(uint8_t b) {
    m_packet[m_packetLength++] = b;
    if (m_packetLength >= 254) FlushGifPacket();
}

void CxGifWriter::FlushGifPacket() {
    if (m_packetLength <= 0) return;
    PutStreamByte(*m_output, m_packetLength);
    PutStreamBytes(*m_output, m_packet, size_t(m_packetLength));
    m_packetLength = 0;
}

void CxGifWriter::ClearGifHash(int32_t slots) {
    for (int32_t i = 0; i < slots; ++i)
        m_hashKeys[i] = -1;
}

// One code per pixel; the clear code comes when the decoder's table would be full.
void CxGifWriter::CompressGifUncoded(int32_t initialWidth, CxStream& stream) {
    SetUpGifCodes(initialWidth, stream);
    int32_t previous = NextGifPixel();
    EmitGifCode(int16_t(m_clearCode));
    while (previous != -1) {
        const int32_t current = NextGifPixel();
        EmitGifCode(int16_t(previous));
        previous = current;
        if (m_nextFreeCode < kTableSize) {
            ++m_nextFreeCode;
        } else {
            m_nextFreeCode = int16_t(m_clearCode + 2);
            m_resetPending = 1;
            EmitGifCode(int16_t(m_clearCode));
        }
    }
    EmitGifCode(int16_t(m_endCode));
}

// LZW with an open-addressed string table of 5003 slots (double hashing), as first written: a
// member call for each pixel and code byte. Kept to compare the coder below against.
void CxGifWriter::CompressGifLzwFormer(int32_t initialWidth, CxStream& stream) {
    SetUpGifCodes(initialWidth, stream);
    int32_t string = NextGifPixel();

    int32_t shift = 0;
    for (int32_t size = kHashSlots; size < 65536; size *= 2)
        ++shift;
    shift = 8 - shift;

    ClearGifHash(kHashSlots);
    EmitGifCode(int16_t(m_clearCode));

    int32_t c;
    while ((c = NextGifPixel()) != -1) {
        const int32_t key = (c << 12) + string;
        int32_t i = (c << shift) ^ string;
        if (m_hashKeys[i] == key) {
            string = m_hashCodes[i];
            continue;
        }
        if (m_hashKeys[i] >= 0) {
            const int32_t step = i == 0 ? 1 : kHashSlots - i;
            bool found = false;
            do {
                i -= step;
                if (i < 0) i += kHashSlots;
                if (m_hashKeys[i] == key) {
                    found = true;
                    break;
                }
            } while (m_hashKeys[i] > 0); // a slot holding key 0 ends the probe like a free one
            if (found) {
                string = m_hashCodes[i];
                continue;
            }
        }
        EmitGifCode(int16_t(string));
        string = c;
        if (m_nextFreeCode < kTableSize) {
            m_hashCodes[i] = uint16_t(m_nextFreeCode++);
            m_hashKeys[i] = key;
        } else {
            ClearGifHash(kHashSlots);
            m_nextFreeCode = int16_t(m_clearCode + 2);
            m_resetPending = 1;
            EmitGifCode(int16_t(m_clearCode));
        }
    }
    EmitGifCode(int16_t(string));
    EmitGifCode(int16_t(m_endCode));
}

// The same codes and bytes as the former coder, as one loop over the index rows: the table
// counters and the bit buffer are locals the compiler keeps in registers, the string table is
// reached through local pointers, and code bytes go four at a time into a plain buffer cut into
// sub-blocks only when it is full.
void CxGifWriter::CompressGifLzw(int32_t initialWidth, CxStream& stream) {
    const int32_t width = Width(), height = Height();
    if (FormerGifCodersForTesting() || width <= 0 || height <= 0)
        return CompressGifLzwFormer(initialWidth, stream);
    m_output = &stream;
    m_initialCodeWidth = initialWidth;

    const int32_t clearCode = 1 << (initialWidth - 1);
    const int32_t endCode = clearCode + 1;
    int32_t codeWidth = initialWidth;
    int32_t largestCode = (1 << initialWidth) - 1;
    int32_t nextFreeCode = clearCode + 2;
    bool resetPending = false;

    qv::GifCodeBytes bytes(stream, kLzwBlockBytes);
    uint8_t* const data = bytes.Data();
    size_t position = 0;
    uint64_t bitBuffer = 0;
    int32_t bitCount = 0;

    // The code goes out at the width in force before it; then the width follows the table.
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
        if (nextFreeCode > largestCode || resetPending) {
            if (resetPending) {
                codeWidth = initialWidth;
                largestCode = (1 << codeWidth) - 1;
                resetPending = false;
            } else {
                ++codeWidth;
                largestCode = codeWidth == kMaxCodeWidth ? kTableSize : (1 << codeWidth) - 1;
            }
        }
    };

    int32_t* const keys = m_hashKeys;
    uint16_t* const codes = m_hashCodes;
    int32_t shift = 0;
    for (int32_t size = kHashSlots; size < 65536; size *= 2)
        ++shift;
    shift = 8 - shift;

    std::vector<uint8_t> unpacked(Bpp() == 8 ? 0 : size_t(width));
    const auto pictureRow = [this, &unpacked, width](int32_t y) {
        if (Bpp() == 8) return static_cast<const uint8_t*>(PixelRowAt(y));
        for (int32_t x = 0; x < width; ++x)
            unpacked[size_t(x)] = PixelIndexAt(x, y);
        return static_cast<const uint8_t*>(unpacked.data());
    };

    ClearGifHash(kHashSlots);
    // Pixels in picture order: top row (the last memory row) first, each row left to right.
    const uint8_t* row = pictureRow(height - 1);
    int32_t string = row[0];
    emit(clearCode);
    int32_t x = 1;
    for (int32_t y = height - 1; y >= 0; --y, x = 0) {
        if (x == 0) row = pictureRow(y);
        for (; x < width; ++x) {
            const int32_t c = row[x];
            const int32_t key = (c << 12) + string;
            int32_t i = (c << shift) ^ string;
            if (keys[i] == key) {
                string = codes[i];
                continue;
            }
            if (keys[i] >= 0) {
                const int32_t step = i == 0 ? 1 : kHashSlots - i;
                bool found = false;
                do {
                    i -= step;
                    if (i < 0) i += kHashSlots;
                    if (keys[i] == key) {
                        found = true;
                        break;
                    }
                } while (keys[i] > 0); // a slot holding key 0 ends the probe like a free one
                if (found) {
                    string = codes[i];
                    continue;
                }
            }
            emit(string);
            string = c;
            if (nextFreeCode < kTableSize) {
                codes[i] = uint16_t(nextFreeCode++);
                keys[i] = key;
            } else {
                ClearGifHash(kHashSlots);
                nextFreeCode = clearCode + 2;
                resetPending = true;
                emit(clearCode);
            }
        }
    }
    emit(string);
    emit(endCode);
    for (; bitCount > 0; bitCount -= 8, bitBuffer >>= 8)
        data[position++] = uint8_t(bitBuffer);
    bytes.Finish(position);
    if (bytes.Failed() || !stream.Flush() || stream.Error() != 0) m_writeFailed = true;
}
