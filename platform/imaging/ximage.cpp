/*
 * Manages an image held as one block laid out like a Windows DIB: a 40-byte header, a palette of
 * four-byte entries for 1-, 4- and 8-bit images, and padded pixel rows, plus an optional plane of
 * one alpha byte per pixel. Each block has an ownership flag, so moves, TakeOver and
 * MakeSharedView can hand blocks over or borrow them, and FreeData releases only owned ones.
 * Create and CopyFrom build the new block before freeing the old one. Pixel, palette and alpha
 * readers return 0, black or opaque outside their range, and writers then do nothing.
 */
#include "imaging/ximage.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "imaging/picture_hook.h"
#include "rgb_order.h"
#include "system/huge_pages.h"
#include "system/thread_pool.h"

CxImage::CxImage(int imageType) {
    m_info.imageType = imageType;
}

CxImage::~CxImage() {
    FreeData();
}

CxImage::CxImage(CxImage&& other) noexcept
    : m_dib(other.m_dib), m_alpha(other.m_alpha), m_ownsDib(other.m_ownsDib), m_ownsAlpha(other.m_ownsAlpha),
      m_viewOf(other.m_viewOf), m_info(other.m_info) {
    // Resetting the source keeps its destructor from freeing blocks this image now holds.
    other.LeaveEmpty();
}

CxImage& CxImage::operator=(CxImage&& other) noexcept {
    if (&other == this) return *this;
    FreeData();
    m_dib = other.m_dib;
    m_alpha = other.m_alpha;
    m_ownsDib = other.m_ownsDib;
    m_ownsAlpha = other.m_ownsAlpha;
    m_viewOf = other.m_viewOf;
    m_info = other.m_info;
    other.LeaveEmpty();
    return *this;
}

// Forgets the blocks without releasing them: they have been handed to another image.
void CxImage::LeaveEmpty() noexcept {
    m_dib = nullptr;
    m_alpha = nullptr;
    m_ownsDib = true;
    m_ownsAlpha = true;
    m_viewOf = nullptr;
    m_info = CxImageInfo();
}

namespace {

// A zero-filled pixel block, offered to the kernel for huge pages when large: every reader writes
// all rows. Pages stay untouched until used, so a claimed size that a reader gives up on early
// costs no memory.
void* AllocateZeroed(size_t total) {
    // calloc zeroes the block, so a fresh image's palette is all black and its pixels all read
    // index 0.
    void* block = std::calloc(1, total);
    if (block) qv::AdviseHugePages(block, total);
    return block;
}

// A large block is copied in pieces on the pool's threads: the copy's time is mostly the
// kernel's first touch of each fresh page (on a virtual machine several times the copy itself),
// and the pieces take their faults side by side.
void CopyOnEveryCore(uint8_t* to, const uint8_t* from, size_t size) {
    // Below 16 MiB the copy runs on the calling thread. Above it, piece k covers size*k/pieces up
    // to size*(k+1)/pieces; with 100 bytes and 3 pieces the bounds are 0, 33, 66 and 100, so no
    // byte is skipped or copied twice.
    constexpr size_t kParallelBytes = size_t(16) << 20;
    if (size < kParallelBytes) {
        std::memcpy(to, from, size);
        return;
    }
    qv::ParallelStep step(qv::ThreadBudget());
    const unsigned pieces = step.Threads();
    step.Run(pieces, [&](unsigned k) {
        const size_t begin = size * k / pieces, end = size * (k + 1) / pieces;
        std::memcpy(to + begin, from + begin, end - begin);
    });
}

} // namespace

bool CheckImageLimits(CxImage& image, int64_t width, int64_t height) {
    // The sides arrive as int64_t, so width * height cannot overflow for any int32_t pair before
    // it is compared with the pixel limit.
    if (width <= 0 || height <= 0) {
        image.SetLastError("Invalid image size");
        return false;
    }
    if (width > CxImageLimits::kMaxSide || height > CxImageLimits::kMaxSide ||
        width * height > CxImageLimits::kMaxPixels) {
        image.SetLastError("Image too large");
        return false;
    }
    return true;
}

bool CxImage::Create(int32_t width, int32_t height, uint32_t bits, int32_t imageType) {
    if (!CheckImageLimits(*this, width, height)) return false;
    // Depths round up to those the block layout supports: 2 becomes 4, 5 becomes 8, and 16 or 32
    // become 24.
    if (bits <= 1)
        bits = 1;
    else if (bits <= 4)
        bits = 4;
    else if (bits <= 8)
        bits = 8;
    else
        bits = 24;
    const uint32_t colors = bits <= 8 ? 1u << bits : 0;
    const size_t rowSize = RowSizeFor(width, bits);
    const size_t imageSize = rowSize * size_t(height);
    // The total matches GetDibSize: the header, four bytes per palette entry (2, 16 or 256 of
    // them, none at 24 bits) and the padded rows.
    const size_t total = 40 + 4 * size_t(colors) + imageSize;
    // A false answer from the picture hook ends Create before any memory is claimed.
    if (!RunPictureHook(width, height)) {
        SetLastError("CxImage: the picture is no longer wanted");
        return false;
    }
    auto* block = static_cast<uint8_t*>(AllocateZeroed(total));
    if (!block) {
        SetLastError("CxImage: cannot allocate memory");
        return false;
    }
    // The old blocks are freed only once the new one exists, so a failed allocation leaves the
    // current pixels in place.
    FreeData();
    m_dib = block;
    m_ownsDib = true;
    auto* h = HeaderMutable();
    h->biSize = 40;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = uint16_t(bits);
    h->biCompression = 0;
    h->biSizeImage = uint32_t(imageSize);
    h->biXPelsPerMeter = DpiToPelsPerMeter(m_info.xDpi);
    h->biYPelsPerMeter = DpiToPelsPerMeter(m_info.yDpi);
    h->biClrUsed = colors;
    h->biClrImportant = 0;
    m_info.imageType = imageType;
    ClearNearestColorCache();
    return true;
}

void CxImage::FreeData() {
    // Borrowed blocks of a shared view are left to their owner.
    if (m_ownsDib) std::free(m_dib);
    if (m_ownsAlpha) std::free(m_alpha);
    m_dib = nullptr;
    m_alpha = nullptr;
    m_ownsDib = true;
    m_ownsAlpha = true;
}

// Hands over other's blocks and ownership flags and copies its info; other is left with no pixels
// but with its info unchanged.
void CxImage::TakeOver(CxImage& other) {
    if (&other == this) return;
    FreeData();
    m_dib = other.m_dib;
    m_alpha = other.m_alpha;
    m_ownsDib = other.m_ownsDib;
    m_ownsAlpha = other.m_ownsAlpha;
    m_info = other.m_info;
    other.m_dib = nullptr;
    other.m_alpha = nullptr;
    other.m_ownsDib = true;
    other.m_ownsAlpha = true;
}

void CxImage::CopySettingsFrom(const CxImage& other) {
    m_info = other.m_info;
}

void CxImage::CopySelectionFrom(const CxImage&) {}

void CxImage::CopyAlphaFrom(const CxImage& other) {
    // A source without alpha drops this image's plane. A size mismatch or missing pixels leaves
    // the plane untouched.
    if (!other.m_alpha) {
        DropAlphaPlane();
        return;
    }
    if (!m_dib || Width() != other.Width() || Height() != other.Height()) return;
    if (!m_alpha && !MakeAlphaPlane()) return;
    std::memcpy(m_alpha, other.m_alpha, size_t(Width()) * size_t(Height()));
}

bool CxImage::CopyFrom(const CxImage& other, bool pixels, bool /*selection*/, bool alpha) {
    if (&other == this) return true;
    uint8_t* dib = nullptr;
    uint8_t* plane = nullptr;
    // The blocks come the way Create's do: a large copy is filled through huge pages, not faulted
    // in page by page.
    if (pixels && other.m_dib) {
        // Both new blocks are made before FreeData, so on false this image is unchanged. The alpha
        // plane is copied only together with the pixels.
        const size_t n = other.GetDibSize();
        dib = static_cast<uint8_t*>(AllocateZeroed(n));
        if (!dib) return false;
        CopyOnEveryCore(dib, other.m_dib, n);
        if (alpha && other.m_alpha) {
            const size_t a = size_t(other.Width()) * size_t(other.Height());
            plane = static_cast<uint8_t*>(AllocateZeroed(a));
            if (!plane) {
                std::free(dib);
                return false;
            }
            std::memcpy(plane, other.m_alpha, a);
        }
    }
    // FreeData leaves both ownership flags set, so the new blocks belong to this image. With
    // pixels false or an empty source, the image ends up empty but with the source's info.
    FreeData();
    m_dib = dib;
    m_alpha = plane;
    m_info = other.m_info;
    return true;
}

size_t CxImage::GetDibSize() const {
    if (!m_dib) return 0;
    return 40 + 4 * size_t(ColorsUsed()) + size_t(RowSize()) * size_t(Height());
}

uint8_t* CxImage::PixelRowAt(int32_t y) {
    // Rows are RowSize bytes apart from the start of the pixel bits; any row outside 0..Height-1
    // gives null.
    if (!m_dib || y < 0 || y >= Height()) return nullptr;
    return Bits() + size_t(RowSize()) * size_t(y);
}

const uint8_t* CxImage::PixelRowAt(int32_t y) const {
    if (!m_dib || y < 0 || y >= Height()) return nullptr;
    return Bits() + size_t(RowSize()) * size_t(y);
}

void CxImage::SwapRedBlue(uint8_t* buffer, size_t len) {
    qv::CopyReversingTriples(buffer, buffer, len / 3);
}

void CxImage::SetLastError(const char* text) {
    if (!text) text = "";
    // strncpy does not terminate a text that fills the buffer, so the last byte is set to zero
    // explicitly; longer texts are cut.
    std::strncpy(m_info.lastError, text, sizeof(m_info.lastError) - 1);
    m_info.lastError[sizeof(m_info.lastError) - 1] = '\0';
}

// A file may claim up to 2^32 - 1 pixels per metre, which comes back here as about 109 million
// dpi, more than 2^31 pixels per metre: the result saturates at the int32 range, so the header
// and every writer see the largest resolution they can carry instead of a wrapped one.
int32_t CxImage::DpiToPelsPerMeter(int32_t dpi) {
    // 39.37007874015748 is inches per metre, and the result is rounded half up: 96 dpi gives
    // 3779.53 + 0.5, floored to 3780.
    const double pels = std::floor(dpi * 39.37007874015748 + 0.5);
    if (pels >= double(INT32_MAX)) return INT32_MAX;
    if (pels <= double(INT32_MIN)) return INT32_MIN;
    return int32_t(pels);
}

void CxImage::SetResolution(int32_t xDpi, int32_t yDpi) {
    m_info.xDpi = xDpi;
    m_info.yDpi = yDpi;
    // Without pixels only the info changes; Create converts it into the header later.
    if (m_dib) {
        HeaderMutable()->biXPelsPerMeter = DpiToPelsPerMeter(xDpi);
        HeaderMutable()->biYPelsPerMeter = DpiToPelsPerMeter(yDpi);
    }
}

uint8_t CxImage::PixelIndexAt(int32_t x, int32_t y) const {
    if (!m_dib || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    const uint8_t* row = PixelRowAt(y);
    switch (Bpp()) {
    case 8:
        return row[x];
    case 4: {
        // Two 4-bit pixels share a byte, high nibble first: x = 3 reads the low nibble of byte 1.
        uint8_t b = row[x >> 1];
        return (x & 1) ? (b & 0x0F) : (b >> 4);
    }
    case 1:
        // One-bit pixels go most significant bit first: x = 10 reads bit 5 of byte 1.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    default:
        return 0;
    }
}

void CxImage::SetPixelIndexAt(int32_t x, int32_t y, uint8_t index) {
    if (!m_dib || x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    uint8_t* row = PixelRowAt(y);
    switch (Bpp()) {
    case 8:
        row[x] = index;
        break;
    case 4: {
        uint8_t& b = row[x >> 1];
        if (x & 1)
            b = uint8_t((b & 0xF0) | (index & 0x0F));
        else
            b = uint8_t((b & 0x0F) | ((index & 0x0F) << 4));
        break;
    }
    case 1: {
        // For x = 10 the mask is 0x20 in byte 1. Only the lowest bit of index counts here, as only
        // the low nibble does at 4 bits.
        uint8_t mask = uint8_t(0x80 >> (x & 7));
        uint8_t& b = row[x >> 3];
        b = (index & 1) ? uint8_t(b | mask) : uint8_t(b & ~mask);
        break;
    }
    default:
        break;
    }
}

RGBQUAD CxImage::PixelColourAt(int32_t x, int32_t y) const {
    RGBQUAD c{0, 0, 0, 0};
    if (!m_dib || x < 0 || y < 0 || x >= Width() || y >= Height()) return c;
    // Palette images look the colour up, while true-colour rows hold blue, green and red per
    // pixel. The alpha plane, if any, overrides rgbReserved.
    if (ColorsUsed()) {
        c = PaletteColourAt(PixelIndexAt(x, y));
    } else {
        const uint8_t* p = PixelRowAt(y) + 3 * size_t(x);
        c.rgbBlue = p[0];
        c.rgbGreen = p[1];
        c.rgbRed = p[2];
    }
    if (m_alpha) c.rgbReserved = AlphaAt(x, y);
    return c;
}

RGBQUAD* CxImage::PaletteData() {
    // The palette sits right after the 40-byte header and exists only when ColorsUsed is non-zero.
    return (m_dib && ColorsUsed()) ? reinterpret_cast<RGBQUAD*>(m_dib + 40) : nullptr;
}

const RGBQUAD* CxImage::PaletteData() const {
    return (m_dib && ColorsUsed()) ? reinterpret_cast<const RGBQUAD*>(m_dib + 40) : nullptr;
}

RGBQUAD CxImage::PaletteColourAt(uint32_t index) const {
    const RGBQUAD* pal = PaletteData();
    // An index past the palette gives black with a zero fourth byte, instead of a read beyond the
    // entries.
    if (!pal || index >= ColorsUsed()) return RGBQUAD{0, 0, 0, 0};
    return pal[index];
}

bool CxImage::PaletteRgbAt(uint32_t index, uint8_t& red, uint8_t& green, uint8_t& blue) const {
    const RGBQUAD* pal = PaletteData();
    if (!pal || index >= ColorsUsed()) {
        red = green = blue = 0;
        return false;
    }
    red = pal[index].rgbRed;
    green = pal[index].rgbGreen;
    blue = pal[index].rgbBlue;
    return true;
}

void CxImage::SetPaletteColourAt(uint32_t index, uint8_t red, uint8_t green, uint8_t blue, uint8_t fourth) {
    SetPaletteEntry(index, MakeRgbQuad(red, green, blue, fourth));
}

void CxImage::SetPaletteEntry(uint32_t index, RGBQUAD color) {
    RGBQUAD* pal = PaletteData();
    if (!pal || index >= ColorsUsed()) return;
    pal[index] = color;
    // Cached nearest-colour answers depend on the palette, so any entry change drops them.
    ClearNearestColorCache();
}

void CxImage::SwapPaletteIndices(uint8_t a, uint8_t b) {
    RGBQUAD* pal = PaletteData();
    if (!pal || a >= ColorsUsed() || b >= ColorsUsed() || a == b) return;
    RGBQUAD t = pal[a];
    pal[a] = pal[b];
    pal[b] = t;
    // Pixels using a or b are remapped, so the picture looks the same after the entries swap.
    for (int32_t y = 0; y < Height(); ++y)
        for (int32_t x = 0; x < Width(); ++x) {
            uint8_t i = PixelIndexAt(x, y);
            if (i == a)
                SetPixelIndexAt(x, y, b);
            else if (i == b)
                SetPixelIndexAt(x, y, a);
        }
    ClearNearestColorCache();
}

void CxImage::ApplyStockPalette() {
    RGBQUAD* pal = PaletteData();
    if (!pal) return;
    const uint32_t n = ColorsUsed();
    if (n == 2) {
        pal[0] = MakeRgbQuad(0, 0, 0);
        pal[1] = MakeRgbQuad(255, 255, 255);
    } else if (n == 16) {
        static const uint8_t vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                           {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                           {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                           {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (int i = 0; i < 16; ++i)
            pal[i] = MakeRgbQuad(vga[i][0], vga[i][1], vga[i][2]);
    } else {
        // Any other count gets a 6x6x6 cube in steps of 51 (216 entries) followed by the ramp; for
        // 256 entries the ramp fills the last 40.
        uint32_t i = 0;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    pal[i++] = MakeRgbQuad(uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51));
        // The remaining 40 entries: a grey ramp between the cube's greys.
        for (uint32_t k = 0; i < n; ++i, ++k) {
            // k runs from 0 to 39 and v = (k + 1) * 255 / 41, so the ramp goes from 6 up to 248.
            uint8_t v = uint8_t((k + 1) * 255 / 41);
            pal[i] = MakeRgbQuad(v, v, v);
        }
    }
    ClearNearestColorCache();
}

bool CxImage::PaletteHasAlpha() const {
    const RGBQUAD* pal = PaletteData();
    if (!pal) return false;
    for (uint32_t i = 0; i < ColorsUsed(); ++i)
        if (pal[i].rgbReserved) return true;
    return false;
}

bool CxImage::HasGreyPalette() const {
    const RGBQUAD* pal = PaletteData();
    if (!pal) return false;
    for (uint32_t i = 0; i < ColorsUsed(); ++i)
        if (pal[i].rgbBlue != i || pal[i].rgbGreen != i || pal[i].rgbRed != i) return false;
    return true;
}

RGBQUAD CxImage::TransparentColour() const {
    // A palette image with a non-negative transparent index uses that entry's colour; otherwise
    // the stored colour is returned.
    if (ColorsUsed() && m_info.transparentIndex >= 0)
        return PaletteColourAt(uint32_t(m_info.transparentIndex));
    return m_info.transparentColor;
}

bool CxImage::MakeAlphaPlane() {
    if (!m_dib) return false;
    if (m_alpha) return true;
    // The plane holds one byte per pixel with no row padding, and row y starts at y * Width(). A
    // new plane starts fully opaque at 255.
    const size_t n = size_t(Width()) * size_t(Height());
    m_alpha = static_cast<uint8_t*>(std::malloc(n));
    if (!m_alpha) return false;
    std::memset(m_alpha, 255, n);
    m_ownsAlpha = true;
    return true;
}

void CxImage::DropAlphaPlane() {
    if (m_ownsAlpha) std::free(m_alpha);
    m_alpha = nullptr;
    m_ownsAlpha = true;
}

void CxImage::FillAlpha(uint8_t value) {
    if (m_alpha) std::memset(m_alpha, value, size_t(Width()) * size_t(Height()));
}

uint8_t CxImage::AlphaAt(int32_t x, int32_t y) const {
    // Without a plane, or outside the image, every pixel reads as opaque.
    if (!m_alpha || x < 0 || y < 0 || x >= Width() || y >= Height()) return 255;
    return m_alpha[size_t(y) * size_t(Width()) + size_t(x)];
}

void CxImage::SetAlphaAt(int32_t x, int32_t y, uint8_t value) {
    if (!m_alpha || x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    m_alpha[size_t(y) * size_t(Width()) + size_t(x)] = value;
}

void CxImage::MakeSharedView(CxImage* source) {
    if (!source) return;
    FreeData();
    m_info = source->m_info;
    m_dib = source->m_dib;
    m_alpha = source->m_alpha;
    // The view borrows source's blocks without owning them, so FreeData never releases them;
    // source must keep them alive while the view uses them.
    m_ownsDib = false;
    m_ownsAlpha = false;
    m_viewOf = source;
}

bool CxImage::CheckEncodable(const CxStream* stream) {
    // Returns true when encoding must not go ahead, with the reason stored as the last error.
    if (!stream) {
        SetLastError("null file handler");
        return true;
    }
    if (!HasPixels()) {
        SetLastError("null image!!!");
        return true;
    }
    return false;
}
