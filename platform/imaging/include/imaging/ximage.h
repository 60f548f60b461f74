#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "imaging/image_format.h"
#include "imaging/xstream.h"

#pragma pack(push, 1)
// One palette entry as stored in a packed bitmap: blue, green, red and a fourth byte
// (an opacity where the alpha-palette flag is set, otherwise 0).
struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};

// The 40-byte header of a packed device-independent bitmap (little-endian on every
// platform we build for).
struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD is four bytes");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the bitmap header is 40 bytes");

inline uint32_t RgbQuadToU32(RGBQUAD c) {
    return uint32_t(c.rgbBlue) | uint32_t(c.rgbGreen) << 8 | uint32_t(c.rgbRed) << 16 |
           uint32_t(c.rgbReserved) << 24;
}
inline RGBQUAD MakeRgbQuad(uint8_t r, uint8_t g, uint8_t b, uint8_t fourth = 0) {
    return RGBQUAD{b, g, r, fourth};
}

// One-entry cache of the nearest palette colour; every palette write clears it.
struct NearestColorCache {
    uint32_t lastColor = 0;
    uint8_t lastIndex = 0;
    uint8_t valid = 0;
};

// The information block that travels with an image.
struct CxImageInfo {
    uint8_t quality = 75;     // JPEG / JPEG 2000 quality byte
    int32_t codecOption = 0;  // GIF coding (GifEncoding)
    char lastError[256] = {}; // last error text, at most 255 characters
    int32_t transparentIndex = -1;
    RGBQUAD transparentColor = {0, 0, 0, 0};
    int32_t xDpi = 96;
    int32_t yDpi = 96;
    int32_t frameDelay = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    uint8_t alphaMax = 255;
    bool alphaPalette = false;
    NearestColorCache nearestColourCache;
    int32_t imageType = FORMAT_UNKNOWN;
};

// Size limits every reader checks before it allocates.
struct CxImageLimits {
    static constexpr int64_t kMaxSide = 65535;
    static constexpr int64_t kMaxPixels = int64_t(1) << 28;
};

// The kit's image: a packed bottom-up bitmap (header, palette, rows padded to 4 bytes, memory
// row 0 = bottom picture row) in one contiguous block, an information block and an optional
// alpha plane (one byte a pixel, same row order as the bitmap).
//
// A shared view (a writer's format object) borrows the pixel block and alpha plane of the image
// it views and copies its information block; FreeData on a view releases only what the view
// allocated itself.
class CxImage {
public:
    explicit CxImage(int imageType = FORMAT_UNKNOWN);
    virtual ~CxImage();
    CxImage(const CxImage&) = delete;
    CxImage& operator=(const CxImage&) = delete;
    // Moving hands over the bitmap, the alpha plane, the information block and, for a shared
    // view, what it views and which blocks it borrows; the moved-from image is left empty with a
    // fresh information block, ready for reuse.
    CxImage(CxImage&& other) noexcept;
    CxImage& operator=(CxImage&& other) noexcept;

    // ---- container ---------------------------------------------------------------------
    // Allocates a zero-filled bitmap; bits are rounded up to 1, 4, 8 or 24; palette images
    // always carry 2^bits entries. Drops any alpha plane. False (image unchanged) when the
    // size is out of limits or memory cannot be had.
    bool Create(int32_t width, int32_t height, uint32_t bits, int32_t imageType);
    void FreeData();
    // Moves the other image's bitmap, alpha plane and information block into this one; the
    // other is left empty.
    void TakeOver(CxImage& other);
    // Copies the whole information block (cache included); meant for an image without pixels.
    void CopySettingsFrom(const CxImage& other);
    // Selections are never created in this system, so there is nothing to copy.
    void CopySelectionFrom(const CxImage& other);
    // Copies the alpha plane when the sizes match (drops this one's when the other has none).
    void CopyAlphaFrom(const CxImage& other);
    // Deep copy of the information block and, as asked, the pixels and the alpha plane.
    bool CopyFrom(const CxImage& other, bool pixels = true, bool selection = true, bool alpha = true);

    bool HasPixels() const { return m_dib != nullptr; }
    // False for a shared view: the pixel block belongs to the image it views.
    bool OwnsPixels() const { return m_dib != nullptr && m_ownsDib; }
    int32_t Width() const { return m_dib ? Header()->biWidth : 0; }
    int32_t Height() const { return m_dib ? Header()->biHeight : 0; }
    uint32_t Bpp() const { return m_dib ? Header()->biBitCount : 0; }
    uint32_t ColorsUsed() const { return m_dib ? Header()->biClrUsed : 0; }
    uint32_t ColorsImportant() const { return m_dib ? Header()->biClrImportant : 0; }
    void SetColorsImportant(uint32_t n) {
        if (m_dib) HeaderMutable()->biClrImportant = n;
    }
    uint32_t RowSize() const { return m_dib ? RowSizeFor(Width(), Bpp()) : 0; }
    static uint32_t RowSizeFor(int32_t width, uint32_t bits) {
        return ((uint32_t(width) * bits + 31) / 32) * 4;
    }

    // The packed bitmap (header, palette, rows) and its length in bytes.
    uint8_t* GetDib() { return m_dib; }
    const uint8_t* GetDib() const { return m_dib; }
    size_t GetDibSize() const;
    const BITMAPINFOHEADER* Header() const { return reinterpret_cast<const BITMAPINFOHEADER*>(m_dib); }
    BITMAPINFOHEADER* HeaderMutable() { return reinterpret_cast<BITMAPINFOHEADER*>(m_dib); }
    uint8_t* Bits() { return m_dib ? m_dib + 40 + 4 * ColorsUsed() : nullptr; }
    const uint8_t* Bits() const { return m_dib ? m_dib + 40 + 4 * ColorsUsed() : nullptr; }
    // Stored row y (memory row 0 is the bottom picture row); null when out of range.
    uint8_t* PixelRowAt(int32_t y);
    const uint8_t* PixelRowAt(int32_t y) const;
    // Swaps bytes 0 and 2 of every 3-byte pixel in a row copy of len bytes.
    static void SwapRedBlue(uint8_t* buffer, size_t len);

    // ---- information block ---------------------------------------------------------------
    CxImageInfo& Info() { return m_info; }
    const CxImageInfo& Info() const { return m_info; }
    const char* LastError() const { return m_info.lastError; }
    void SetLastError(const char* text);
    uint8_t Quality() const { return m_info.quality; }
    void SetQuality(uint8_t q) { m_info.quality = q; }
    int32_t ImageType() const { return m_info.imageType; }
    // Resolution in dots per inch; the header's pixels per metre follow.
    void SetResolution(int32_t xDpi, int32_t yDpi);
    static int32_t DpiToPelsPerMeter(int32_t dpi);

    // ---- pixels and palette -----------------------------------------------------------------
    // Index at column x, memory row y (1-bit: most significant bit first; 4-bit: high nibble at
    // even x). 0 for 24-bit images or outside the image.
    uint8_t PixelIndexAt(int32_t x, int32_t y) const;
    void SetPixelIndexAt(int32_t x, int32_t y, uint8_t index);
    // The pixel's colour: the palette entry for a palette image, blue-green-red for 24 bits. The
    // fourth byte is the alpha value where an alpha plane exists.
    RGBQUAD PixelColourAt(int32_t x, int32_t y) const;
    RGBQUAD* PaletteData();
    const RGBQUAD* PaletteData() const;
    RGBQUAD PaletteColourAt(uint32_t index) const; // black outside the palette
    bool PaletteRgbAt(uint32_t index, uint8_t& red, uint8_t& green, uint8_t& blue) const;
    void SetPaletteColourAt(uint32_t index, uint8_t red, uint8_t green, uint8_t blue, uint8_t fourth = 0);
    void SetPaletteEntry(uint32_t index, RGBQUAD color);
    // Exchanges two palette entries and every pixel index a <-> b.
    void SwapPaletteIndices(uint8_t a, uint8_t b);
    // The kit's fixed palette: 16 VGA colours for 4 bits, a 6x6x6 cube plus greys for 8 bits.
    void ApplyStockPalette();
    bool PaletteHasAlpha() const;
    bool HasGreyPalette() const;
    // Palette image with a transparent index: that entry; otherwise the block's colour.
    RGBQUAD TransparentColour() const;
    // The colour type in PNG's numbering (bit 1 palette, bit 2 colour, bit 4 alpha): 6 where an
    // alpha plane exists, 3 for a palette image, 2 for true colour.
    int ColourKind() const { return HasAlpha() ? 6 : ColorsUsed() != 0 ? 3 : 2; }
    void ClearNearestColorCache() { m_info.nearestColourCache.valid = 0; }

    // ---- alpha plane ------------------------------------------------------------------------
    bool HasAlpha() const { return m_alpha != nullptr; }
    bool MakeAlphaPlane(); // initialised to 255
    void DropAlphaPlane();
    void FillAlpha(uint8_t value);
    uint8_t AlphaAt(int32_t x, int32_t y) const; // 255 without a plane
    void SetAlphaAt(int32_t x, int32_t y, uint8_t value);
    uint8_t* AlphaPlane() { return m_alpha; }
    const uint8_t* AlphaPlane() const { return m_alpha; }

    // ---- loading (the kit's readers) -------------------------------------------------------
    // Opens a regular file, decodes it (format 0: by content) and takes the result over. On
    // failure the image keeps its pixels and gets an error text.
    bool LoadFile(const char* path, int format = FORMAT_UNKNOWN);
    // Decodes from the stream's current position; format 0 detects by content.
    bool DecodeFromStream(CxStream& stream, int format = FORMAT_UNKNOWN);

    // ---- resampling ------------------------------------------------------------------------
    // mode 1: nearest pixel (keeps depth and palette); mode 0: smooth (bilinear when enlarging,
    // area averaging when shrinking; the result has 24 bits). In place; false leaves the image.
    bool ResampleTo(int32_t width, int32_t height, int mode = 1);

    // ---- writing ------------------------------------------------------------------------------
    // True when encoding must not start (no stream, no pixels); the text goes into this
    // image's error text.
    bool CheckEncodable(const CxStream* stream);
    // Format object: share the source's pixels and alpha plane, copy its information block.
    void MakeSharedView(CxImage* source);

private:
    void LeaveEmpty() noexcept;

protected:
    uint8_t* m_dib = nullptr;
    uint8_t* m_alpha = nullptr;
    bool m_ownsDib = true;
    bool m_ownsAlpha = true;
    CxImage* m_viewOf = nullptr;
    CxImageInfo m_info;
};

// Checks a reader's claimed size before any allocation; sets the error text and returns false
// when it is out of the kit's limits.
bool CheckImageLimits(CxImage& image, int64_t width, int64_t height);

// Decodes an encoded buffer (format 0: by content), as DecodeFromStream does.
bool DecodeFromMemory(CxImage& image, const uint8_t* buffer, int32_t size, int format);
