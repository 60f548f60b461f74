// The GIF89a file around the code stream: header, colour tables, control extension, image
// descriptor and trailer of a palette image.
#include <cstdint>
#include <cstring>

#include "gif_writer.h"

namespace {

const char kWriteError[] = "Write Error in GIF file";

} // namespace

bool CxGifWriter::WriteGif(CxStream& stream) {
    if (CheckEncodable(&stream)) return false;
    if (!CheckGifFields()) return false;
    m_writeFailed = false;
    if (Bpp() > 8) return WriteTrueColourGif(stream);

    WriteGifHeader(stream);
    WriteGifControlExtension(stream);
    WriteGifComment(stream);
    WriteGifImageBlock(stream, false);
    return FinishGif(stream);
}

// Sizes and positions go into 16-bit fields; anything larger would wrap into a corrupt file,
// so it is refused before the first byte is written.
bool CxGifWriter::CheckGifFields() {
    if (Width() > kMaxGifField || Height() > kMaxGifField) {
        SetLastError("GIF: image wider or taller than 65535 pixels");
        return false;
    }
    if (int64_t(Width()) * Height() > INT32_MAX) {
        SetLastError("GIF: image has too many pixels");
        return false;
    }
    if (Bpp() <= 8 && (m_info.xOffset < 0 || m_info.xOffset > kMaxGifField || m_info.yOffset < 0 ||
                       m_info.yOffset > kMaxGifField)) {
        SetLastError("GIF: image offset outside 0 to 65535");
        return false;
    }
    return true;
}

bool CxGifWriter::FinishGif(CxStream& stream) {
    PutStreamByte(stream, 0x3B);
    if (!stream.Flush() || stream.Error() != 0) m_writeFailed = true;
    if (m_writeFailed) {
        SetLastError(kWriteError);
        return false;
    }
    return true;
}

void CxGifWriter::PutStreamByte(CxStream& stream, int32_t value) {
    if (!stream.PutC(static_cast<unsigned char>(value & 0xFF))) m_writeFailed = true;
}

void CxGifWriter::PutStreamBytes(CxStream& stream, const void* data, size_t length) {
    if (length > 0 && stream.Write(data, 1, length) != length) m_writeFailed = true;
}

void CxGifWriter::PutGifWord(int32_t value, CxStream& stream) {
    PutStreamByte(stream, value);
    PutStreamByte(stream, value / 256);
}

// The table always holds as many entries as its size field announces; entries the palette
// lacks are written black so that the file stays readable.
void CxGifWriter::WriteColorTable(CxStream& stream, uint32_t entries) {
    uint8_t rgb[3 * 256];
    for (uint32_t i = 0; i < entries; ++i) {
        const RGBQUAD c = PaletteColourAt(i);
        rgb[3 * i] = c.rgbRed;
        rgb[3 * i + 1] = c.rgbGreen;
        rgb[3 * i + 2] = c.rgbBlue;
    }
    PutStreamBytes(stream, rgb, 3 * size_t(entries));
}

void CxGifWriter::WriteGifHeader(CxStream& stream) {
    PutStreamBytes(stream, "GIF89a", 6);
    PutGifWord(Width(), stream);
    PutGifWord(Height(), stream);
    const bool palette = PaletteData() != nullptr && Bpp() <= 8;
    const int32_t bits = int32_t(Bpp());
    // Global table present, table size 2^bits; the colour-resolution field is what the
    // arithmetic gives (0 for 1 bit, 6 for 4 and 8 bits).
    const int32_t packed = palette ? (0x80 | (((bits + 7) * 32) % 256) | (bits - 1)) : 0x11;
    PutStreamByte(stream, packed);
    PutStreamByte(stream, 0); // background colour index
    PutStreamByte(stream, 0); // pixel aspect ratio
    if (palette) WriteColorTable(stream, 1u << bits);
}

void CxGifWriter::WriteGifControlExtension(CxStream& stream) {
    PutStreamByte(stream, 0x21);
    PutStreamByte(stream, 0xF9);
    PutStreamByte(stream, 0x04);
    // Only an index the byte can hold marks a colour transparent; any other value would wrap
    // onto an unrelated entry, so it is written as "none".
    const bool transparent = m_info.transparentIndex >= 0 && m_info.transparentIndex <= 255;
    m_controlBlock[0] = uint8_t(((m_disposalMethod & 7) << 2) | (transparent ? 1 : 0));
    m_controlBlock[1] = uint8_t(m_info.frameDelay & 0xFF);
    m_controlBlock[2] = uint8_t((m_info.frameDelay >> 8) & 0xFF);
    m_controlBlock[3] = transparent ? uint8_t(m_info.transparentIndex) : 0xFF;
    PutStreamBytes(stream, m_controlBlock, 4);
    PutStreamByte(stream, 0x00);
}

void CxGifWriter::WriteGifComment(CxStream& stream) {
    const size_t n = strnlen(m_comment, 255);
    if (n == 0) return;
    PutStreamByte(stream, 0x21);
    PutStreamByte(stream, 0xFE);
    PutStreamByte(stream, int32_t(n));
    PutStreamBytes(stream, m_comment, n);
    PutStreamByte(stream, 0x00);
}

void CxGifWriter::WriteGifImageBlock(CxStream& stream, bool localTable) {
    m_nextColumn = 0;
    m_nextRow = Height() - 1;
    m_pixelsLeft = Width() * Height();
    m_pixelRow = Bpp() == 8 ? PixelRowAt(m_nextRow) : nullptr;

    PutStreamByte(stream, 0x2C);
    PutGifWord(m_info.xOffset, stream);
    PutGifWord(m_info.yOffset, stream);
    PutGifWord(Width(), stream);
    PutGifWord(Height(), stream);
    const int32_t bits = int32_t(Bpp());
    PutStreamByte(stream, localTable ? ((bits - 1) | 0x80) : 0x00);
    if (localTable) WriteColorTable(stream, 1u << bits);

    const int32_t codeSize = bits == 1 ? 2 : bits;
    PutStreamByte(stream, codeSize);
    const int32_t initialWidth = codeSize + 1;
    switch (m_info.codecOption) {
    case GIF_UNCOMPRESSED:
        CompressGifUncoded(initialWidth, stream);
        break;
    case GIF_LZW:
        CompressGifLzw(initialWidth, stream);
        break;
    default:
        CompressGifRuns(initialWidth, stream);
        break;
    }
    PutStreamByte(stream, 0x00);
}

// Pixels in picture order: top row (the last memory row) first, each row left to right.
// 8-bit rows are read straight from the row; other depths through PixelIndexAt.
int32_t CxGifWriter::NextGifPixel() {
    if (m_pixelsLeft == 0) return -1;
    --m_pixelsLeft;
    const int32_t value =
        m_pixelRow ? m_pixelRow[m_nextColumn] : PixelIndexAt(m_nextColumn, m_nextRow) & 0xFF;
    if (++m_nextColumn == Width()) {
        m_nextColumn = 0;
        --m_nextRow;
        if (m_pixelRow) m_pixelRow = m_nextRow >= 0 ? PixelRowAt(m_nextRow) : nullptr;
    }
    return value;
}
