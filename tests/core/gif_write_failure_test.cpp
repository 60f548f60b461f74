// GIF writer failures: streams that stop taking bytes, and images the format cannot hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/color_depth.h"
#include "core/encode.h"
#include "imaging/memory_stream.h"
#include "imaging/ximage.h"
#include "support/gif_encode.h"

namespace {

// The LastError text that each stream failure must leave.
const char kWriteError[] = "Write Error in GIF file";

// Accepts `limit` bytes, then fails every write; optionally fails only at the flush.
class FailingStream : public CxStream {
public:
    // FAIL_AFTER_LIMIT keeps the first m_limit bytes and fails from there. FAIL_ON_FLUSH takes
    // every byte but fails Flush. REPORT_ERROR takes every byte and flushes fine, but Error() is
    // nonzero from the start.
    enum Mode { FAIL_AFTER_LIMIT, FAIL_ON_FLUSH, REPORT_ERROR };
    FailingStream(Mode mode, size_t limit) : m_mode(mode), m_limit(limit) {}

    bool Close() override { return true; }
    size_t Read(void*, size_t, size_t) override { return 0; }
    // Returns the number of whole items written, as fwrite does. A short write keeps the bytes
    // that fit, returns fewer items and marks the stream failed. With limit 5 after 3 bytes,
    // Write(p, 1, 4) stores 2 and returns 2.
    size_t Write(const void* buffer, size_t size, size_t count) override {
        const size_t bytes = size * count;
        if (m_mode != FAIL_AFTER_LIMIT) {
            m_written.insert(m_written.end(), static_cast<const uint8_t*>(buffer),
                             static_cast<const uint8_t*>(buffer) + bytes);
            return count;
        }
        // Clamped so that a stream already at its limit gets no room instead of a wrapped size.
        const size_t room = m_written.size() < m_limit ? m_limit - m_written.size() : 0;
        const size_t n = bytes < room ? bytes : room;
        m_written.insert(m_written.end(), static_cast<const uint8_t*>(buffer),
                         static_cast<const uint8_t*>(buffer) + n);
        if (n < bytes) m_failed = true;
        // A zero item size would divide by zero, so 0 items are reported.
        return size ? n / size : 0;
    }
    // Seek always fails, yet the roomy stream in the first test must succeed.
    bool Seek(long, int) override { return false; }
    long Tell() override { return long(m_written.size()); }
    long Size() override { return long(m_written.size()); }
    // Fails once any write fell short, and always in FAIL_ON_FLUSH.
    bool Flush() override {
        if (m_mode == FAIL_ON_FLUSH) m_failed = true;
        return !m_failed;
    }
    // Write-only: reads, GetC and Eof report nothing to read.
    bool Eof() override { return true; }
    int Error() override { return (m_failed || m_mode == REPORT_ERROR) ? 1 : 0; }
    int GetC() override { return -1; }

    size_t Written() const { return m_written.size(); }

private:
    Mode m_mode;
    size_t m_limit;
    bool m_failed = false;
    std::vector<uint8_t> m_written;
};

// An image whose header claims a size the kit would not create, for the field-size checks.
class OversizedImage : public CxImage {
public:
    // Allocates a zeroed DIB by hand and fills its header without Create, so sizes beyond the GIF
    // fields reach the writer. The buffer is a 40-byte header, 4 bytes per palette entry (2^bits
    // up to 8 bits, none above) and the rows. For 70000 × 1 at 8 bits that is 40 + 1024 + one row.
    OversizedImage(int32_t width, int32_t height, uint16_t bits) {
        const uint32_t colors = bits <= 8 ? 1u << bits : 0;
        const size_t size = 40 + 4 * size_t(colors) + size_t(RowSizeFor(width, bits)) * size_t(height);
        m_dib = static_cast<uint8_t*>(std::calloc(1, size));
        auto* h = HeaderMutable();
        h->biSize = 40;
        h->biWidth = width;
        h->biHeight = height;
        h->biPlanes = 1;
        h->biBitCount = bits;
        h->biClrUsed = colors;
    }
};

struct Source {
    const char* name;
    uint32_t bits;
    int32_t codec;
};

// At 24 bits, a 60 × 40 picture of varied colours. Other depths get 200 × 150 indices, kept in
// range by the modulo on 1 << bits.
void MakeSource(CxImage& image, const Source& s) {
    if (s.bits == 24) {
        image.Create(60, 40, 24, FORMAT_BMP);
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 60; ++x)
                WritePixelColour(image, x, y, MakeRgbQuad(uint8_t(x * 4), uint8_t(y * 6), uint8_t(x ^ y)),
                                 false);
    } else {
        std::vector<uint8_t> pixels(200 * 150);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t((i * 7 + i / 13) % (1u << s.bits));
        qvtest::MakeIndexedImage(image, 200, 150, s.bits, pixels);
    }
    // 0, 1 and 2 pick the coders named in kSources.
    image.Info().codecOption = s.codec;
}

const Source kSources[] = {
    {"run-length", 8, 0},       {"uncoded", 8, 1},      {"lzw", 8, 2},
    {"run-length 1 bit", 1, 0}, {"true colour", 24, 0},
};

TEST(GifWriteFailure, AStreamThatStopsTakingBytesFailsTheWrite) {
    for (const Source& s : kSources) {
        CxImage image;
        MakeSource(image, s);
        std::vector<uint8_t> whole;
        // A reference encode, whose size places the failure limits below.
        ASSERT_TRUE(qvtest::EncodeGifBytes(image, whole));
        // Fail in the header, the tables, the code stream, and at the very last byte.
        for (size_t limit : {size_t(0), size_t(5), size_t(13), size_t(400), whole.size() / 2,
                             whole.size() - 2, whole.size() - 1}) {
            SCOPED_TRACE(std::string(s.name) + " after " + std::to_string(limit) + " bytes");
            // Cleared first, so the expected text shows this very encode set it.
            image.SetLastError("");
            FailingStream stream(FailingStream::FAIL_AFTER_LIMIT, limit);
            EXPECT_FALSE(EncodeToStream(image, stream, FORMAT_GIF));
            EXPECT_STREQ(image.LastError(), kWriteError);
        }
        // Exactly enough room succeeds with the same byte count. The limit whole.size() − 1 above
        // fails, so the write of the last byte is checked too.
        FailingStream roomy(FailingStream::FAIL_AFTER_LIMIT, whole.size());
        EXPECT_TRUE(EncodeToStream(image, roomy, FORMAT_GIF)) << s.name;
        EXPECT_EQ(roomy.Written(), whole.size());
    }
}

TEST(GifWriteFailure, AFailedFlushOrAnErrorStateFailsTheWrite) {
    for (const Source& s : kSources) {
        // In FAIL_ON_FLUSH every write succeeds, so only a checked Flush catches the failure. In
        // REPORT_ERROR writes and Flush both succeed, so only Error() shows it.
        for (FailingStream::Mode mode : {FailingStream::FAIL_ON_FLUSH, FailingStream::REPORT_ERROR}) {
            SCOPED_TRACE(std::string(s.name) +
                         (mode == FailingStream::FAIL_ON_FLUSH ? " flush" : " error state"));
            CxImage image;
            MakeSource(image, s);
            FailingStream stream(mode, 0);
            EXPECT_FALSE(EncodeToStream(image, stream, FORMAT_GIF));
            EXPECT_STREQ(image.LastError(), kWriteError);
        }
    }
}

TEST(GifWriteFailure, EncodeToMemoryHandsOutNothingOnFailure) {
    // 70000 exceeds the 16-bit width field, so the encode fails.
    OversizedImage image(70000, 1, 8);
    uint8_t* buffer = nullptr;
    // A sentinel: on failure neither output may be touched.
    int32_t size = -5;
    EXPECT_FALSE(EncodeToMemory(image, buffer, size, FORMAT_GIF));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, -5);
}

TEST(GifWriteFailure, SizesAndOffsetsBeyondTheFieldsAreRefusedBeforeWriting) {
    struct Case {
        int32_t width, height;
        uint16_t bits;
        int32_t xOffset, yOffset;
        const char* text;
    };
    // GIF sizes and offsets are unsigned 16-bit fields, so 65536 and above and negative offsets
    // are refused, at every depth.
    const char* tooLarge = "GIF: image wider or taller than 65535 pixels";
    const char* badOffset = "GIF: image offset outside 0 to 65535";
    const Case cases[] = {
        {65536, 1, 1, 0, 0, tooLarge},  {1, 65536, 8, 0, 0, tooLarge}, {65536, 1, 24, 0, 0, tooLarge},
        {1, 70000, 24, 0, 0, tooLarge}, {4, 4, 8, -1, 0, badOffset},   {4, 4, 8, 0, 65536, badOffset},
        {4, 4, 4, 70000, 3, badOffset}, {4, 4, 1, 0, -200, badOffset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " offset " +
                     std::to_string(c.xOffset) + "," + std::to_string(c.yOffset));
        OversizedImage image(c.width, c.height, c.bits);
        image.Info().xOffset = c.xOffset;
        image.Info().yOffset = c.yOffset;
        CxMemoryStream stream;
        EXPECT_FALSE(EncodeToStream(image, stream, FORMAT_GIF));
        EXPECT_STREQ(image.LastError(), c.text);
        // Nothing reaches the stream before the refusal.
        EXPECT_EQ(stream.Size(), 0);
    }
    // The largest sizes and offsets the fields hold are written.
    OversizedImage wide(65535, 1, 1);
    wide.Info().xOffset = 65535;
    wide.Info().yOffset = 65535;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(qvtest::EncodeGifBytes(wide, bytes)) << wide.LastError();
    qvtest::GifRawLayout layout;
    ASSERT_TRUE(qvtest::ParseGifLayout(bytes, layout));
    const uint8_t* d = layout.images[0].descriptor;
    EXPECT_EQ(std::vector<uint8_t>(d, d + 8),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00}));
}

TEST(GifWriteFailure, AnImageWithoutPixelsIsRefused) {
    CxImage empty;
    CxMemoryStream stream;
    // A default CxImage with no pixel data.
    EXPECT_FALSE(EncodeToStream(empty, stream, FORMAT_GIF));
    EXPECT_STREQ(empty.LastError(), "null image!!!");
    // Refused before anything is written.
    EXPECT_EQ(stream.Size(), 0);
}

} // namespace
