/*
 * Decodes the first image of a GIF through giflib into a paletted CxImage. ReadGif opens the
 * decoder over a CxStream via GifInput, and SkipToFirstImage walks the records before the first
 * image descriptor and keeps its graphic control block. ReadGif then checks size and work limits,
 * creates the canvas after the first decoded line and writes each line in place, interlaced or
 * not. GifHandle closes the decoder on every return path, and transparency and delay go into the
 * image info.
 */
#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "decode_budget.h"
#include "failure.h"
#include "imaging/codecs.h"

namespace {

// giflib's read callback: the stream sits in UserData, and the count of bytes actually read is
// returned, so giflib sees a short count at the end of the data.
int GifInput(GifFileType* gif, GifByteType* buffer, int length) {
    auto* stream = static_cast<CxStream*>(gif->UserData);
    if (length <= 0) return 0;
    return int(stream->Read(buffer, 1, size_t(length)));
}

struct GifCloser {
    // The close status is not used; DGifCloseFile also frees the handle.
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

bool FailWithGifError(CxImage& image, int code) {
    char text[256];
    // GifErrorString gives null for codes it does not know, which falls back to a generic message.
    const char* reason = GifErrorString(code);
    std::snprintf(text, sizeof(text), "GIF: %s", reason ? reason : "cannot decode the image");
    return FailAndFree(image, text);
}

// Depth that holds the colour count: 2 colours or fewer give 1 bit, 3 to 16 give 4 bits, 17 and up
// 8 bits.
uint32_t BitsFor(int colors) {
    return colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
}

// Reads records up to the first image's descriptor, keeping the last graphic control block.
bool SkipToFirstImage(GifFileType* gif, GraphicsControlBlock& gcb, bool& haveGcb, int& error) {
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) break;
        // After the descriptor, gif->Image holds the frame's position, size, interlace flag and
        // local colour table.
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_OK) return true;
            break;
        }
        if (record == TERMINATE_RECORD_TYPE) {
            error = D_GIF_ERR_NO_IMAG_DSCR;
            return false;
        }
        // Other record types are passed over.
        if (record != EXTENSION_RECORD_TYPE) continue;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) break;
        // block[0] is the block's length; a graphic control block needs 4 bytes, and a later one
        // overwrites an earlier one.
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 &&
            DGifExtensionToGCB(4, block + 1, &gcb) == GIF_OK)
            haveGcb = true;
        // The remaining sub-blocks of every extension are read through so the next record type
        // lines up.
        while (block) {
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
                error = gif->Error;
                return false;
            }
        }
    }
    // Failures from giflib leave their code in gif->Error.
    error = gif->Error;
    return false;
}

} // namespace

bool ReadGif(CxStream& stream, CxImage& image) {
    int error = 0;
    GifHandle gif(DGifOpen(&stream, GifInput, &error));
    if (!gif) return FailWithGifError(image, error);
    // A screen size of 0 is checked as 1; the canvas is sized again from the frame below.
    if (!CheckImageLimits(image, std::max(gif->SWidth, 1), std::max(gif->SHeight, 1))) return false;

    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    bool haveGcb = false;
    if (!SkipToFirstImage(gif.get(), gcb, haveGcb, error)) return FailWithGifError(image, error);

    const GifImageDesc& frame = gif->Image;
    // The frame's local colour table, else the global one.
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount <= 0 || !map->Colors)
        return FailAndFree(image, "GIF: the image has no colour table");
    if (frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0)
        return FailAndFree(image, "GIF: invalid image position or size");

    // The first frame is placed on the logical screen, which grows to hold a frame that sticks out.
    const int64_t canvasWidth = std::max<int64_t>(gif->SWidth, int64_t(frame.Left) + frame.Width);
    const int64_t canvasHeight = std::max<int64_t>(gif->SHeight, int64_t(frame.Top) + frame.Height);
    if (!CheckImageLimits(image, canvasWidth, canvasHeight)) return false;
    // The frame's pixels come out of LZW; the canvas around it is filled without any data.
    const uint64_t framePixels = uint64_t(frame.Width) * uint64_t(frame.Height);
    // The bytes left in the stream bound the work: the frame's pixels against what LZW can produce
    // from them, the rest of the canvas against the byte count alone.
    const int64_t dataBytes = decodebudget::BytesLeft(stream);
    if (!decodebudget::CodingCanGive(framePixels, dataBytes, decodebudget::kLzwSamplesPerByte) ||
        !decodebudget::Covered(uint64_t(canvasWidth) * uint64_t(canvasHeight) - framePixels, dataBytes))
        return FailAndFree(image, "GIF: more decoding work than the file's data can need");

    const int colors = map->ColorCount;
    // Indexes above 255 cannot be stored, so they drop transparency.
    int transparent = haveGcb ? gcb.TransparentColor : NO_TRANSPARENT_COLOR;
    if (transparent > 255) transparent = NO_TRANSPARENT_COLOR;
    // The depth also holds a transparent index past the table: 4 colours with transparent index 9
    // give 4 bits.
    const uint32_t bits = BitsFor(std::max(colors, transparent + 1));
    uint8_t fill = 0;
    // Canvas outside the frame gets the transparent index, else the screen background index when
    // the frame uses the global table and the index is in it, else 0.
    if (transparent >= 0)
        fill = uint8_t(transparent);
    else if (!frame.ColorMap && gif->SBackGroundColor < colors)
        fill = uint8_t(gif->SBackGroundColor);
    // Made once the first row has decoded, so that a few bytes claiming a large picture fail
    // before the big allocation.
    auto makeCanvas = [&]() {
        if (!image.Create(int32_t(canvasWidth), int32_t(canvasHeight), bits, FORMAT_GIF)) return false;
        for (int i = 0; i < colors && i < int(image.ColorsUsed()); ++i)
            image.SetPaletteColourAt(uint32_t(i), map->Colors[i].Red, map->Colors[i].Green,
                                     map->Colors[i].Blue);
        // At 1 bit the only non-zero fill is index 1, so the pattern sets every bit.
        if (fill != 0) {
            // Every index of the canvas, padding included, as whole bytes.
            const uint8_t pattern = bits == 8 ? fill : bits == 4 ? uint8_t(fill << 4 | fill) : uint8_t(0xFF);
            std::memset(image.Bits(), pattern, size_t(image.RowSize()) * size_t(image.Height()));
        }
        return true;
    };

    std::vector<GifPixelType> line(size_t(frame.Width));
    // Interlaced frames arrive in four passes: rows 0, 8, 16..., then 4, 12..., then 2, 6..., then
    // the odd rows.
    static const int kPassStart[4] = {0, 4, 2, 1};
    static const int kPassStep[4] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = frame.Interlace ? kPassStart[pass] : 0;
        const int step = frame.Interlace ? kPassStep[pass] : 1;
        for (int row = start; row < frame.Height; row += step) {
            if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
                return FailWithGifError(image, gif->Error);
            if (!image.HasPixels() && !makeCanvas()) return false;
            // Canvas row 0 is the bottom, so frame row r lands at canvasHeight - 1 - (Top + r).
            const int32_t y = int32_t(canvasHeight - 1 - (frame.Top + row));
            for (int x = 0; x < frame.Width; ++x) {
                const int index = line[size_t(x)];
                // An index past the colour table is accepted only when it is the transparent one.
                if (index >= colors && index != transparent)
                    return FailAndFree(image, "GIF: colour index out of range");
                image.SetPixelIndexAt(frame.Left + x, y, uint8_t(index));
            }
        }
    }

    CxImageInfo& info = image.Info();
    info.codecOption = GIF_LZW;
    // Offsets are 0 because the frame has already been placed within the canvas.
    info.xOffset = 0;
    info.yOffset = 0;
    // The control block's delay, in hundredths of a second.
    if (haveGcb) info.frameDelay = gcb.DelayTime;
    if (transparent >= 0) {
        info.transparentIndex = transparent;
        info.transparentColor = image.PaletteColourAt(uint32_t(transparent));
    }
    return true;
}
