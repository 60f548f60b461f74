/*
 * Checks the kit codec table and the two functions around it. Each format number from FORMAT_BMP
 * to FORMAT_RAS must find one entry with a reader, and numbers outside that span must find
 * nothing. Only GIF, JPEG, PNG and J2K lack a kit writer. WriteKitFormat must refuse those formats
 * and unknown numbers without writing. DetectFormat must name a format from a file's first bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/codec_table.h"
#include "imaging/codecs.h"
#include "imaging/memory_stream.h"
#include "support/test_images.h"

namespace {

TEST(KitCodecs, EveryFormatNumberHasOneEntryWithAReader) {
    // The loop treats FORMAT_BMP..FORMAT_RAS as one unbroken run of numbers, so a gap in the table
    // fails the ASSERT_NE for that number.
    for (int format = FORMAT_BMP; format <= FORMAT_RAS; ++format) {
        const qv::KitCodec* codec = qv::FindKitCodec(format);
        ASSERT_NE(codec, nullptr) << format;
        EXPECT_EQ(codec->format, format);
        EXPECT_NE(codec->read, nullptr) << format;
    }
    // Out-of-range numbers, including FORMAT_UNKNOWN and a negative one, must give nullptr rather
    // than the nearest entry.
    for (int format : {int(FORMAT_UNKNOWN), 14, -1, 99})
        EXPECT_EQ(qv::FindKitCodec(format), nullptr) << format;
}

// The target formats are written above the kit; every other format by the kit itself.
TEST(KitCodecs, TheKitWritesAllButTheTargets) {
    for (int format = FORMAT_BMP; format <= FORMAT_RAS; ++format) {
        const bool target =
            format == FORMAT_GIF || format == FORMAT_JPEG || format == FORMAT_PNG || format == FORMAT_J2K;
        // The comparison fails both ways: a target format that has a kit writer, and any other
        // format that lacks one.
        EXPECT_EQ(qv::FindKitCodec(format)->write == nullptr, target) << format;
    }
}

TEST(WriteKitFormat, TargetAndUnknownFormatsFailAndWriteNothing) {
    for (int format : {int(FORMAT_GIF), int(FORMAT_JPEG), int(FORMAT_PNG), int(FORMAT_J2K), 0, 14}) {
        CxImage image;
        qvtest::MakeGradient24(image, 4, 4);
        CxMemoryStream stream;
        // The refusal must leave both the error text and an empty stream, so no partial file
        // reaches the caller.
        EXPECT_FALSE(qv::WriteKitFormat(image, stream, format)) << format;
        EXPECT_STREQ(image.LastError(), "Encode: Unknown format") << format;
        EXPECT_EQ(stream.Size(), 0) << format;
    }
}

TEST(DetectFormat, FirstBytesNameTheFormat) {
    struct Case {
        std::string head;
        int format;
    } cases[] = {
        {std::string("\x89PNG\r\n\x1a\n", 8), FORMAT_PNG},
        {"GIF89a", FORMAT_GIF},
        {"\xFF\xD8\xFF\xE0", FORMAT_JPEG},
        {"BM\x36\x00", FORMAT_BMP},
        {std::string("II*\0", 4), FORMAT_TIFF},
        {std::string("MM\0+", 4), FORMAT_TIFF},
        {std::string("\x00\x00\x00\x0CjP  \r\n\x87\n", 12), FORMAT_JP2},
        {"\xFF\x4F\xFF\x51", FORMAT_J2K}, // a bare code stream, whichever name it was written under
        {"\x59\xA6\x6A\x95", FORMAT_RAS},
        {"P6\n", FORMAT_PNM},
        {"PG ML +8", FORMAT_PGX},
        {std::string("\x0A\x05\x01\x08", 4), FORMAT_PCX},
        {std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x04\0\x03\0\x18\0", 18), FORMAT_TGA},
        {"not a picture", FORMAT_UNKNOWN},
        {"", FORMAT_UNKNOWN},
    };
    // Heads holding zero bytes are built with explicit lengths so the zeros are kept; a plain
    // literal would end at the first zero and test a shorter head.
    for (const Case& c : cases)
        EXPECT_EQ(DetectFormat(reinterpret_cast<const uint8_t*>(c.head.data()), c.head.size()), c.format)
            << c.format;
    // A null buffer must give FORMAT_UNKNOWN even with a nonzero length, so the function cannot be
    // relying on the length alone.
    EXPECT_EQ(DetectFormat(nullptr, 8), FORMAT_UNKNOWN);
}

} // namespace
