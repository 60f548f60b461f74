#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/encode.h"
#include "core/j2k_quality.h"
#include "optimizer/image_pane.h"
#include "optimizer_fixtures.h"
#include "support/test_images.h"

// What the image pane encodes: exactly the bytes the target's writer makes of a copy of the
// working image raised to 24 bits, and the working image is left as it was.
namespace {

using qvopt_test::RecordingSink;

struct Case {
    const char* name;
    int format;
    int quality;
    bool dither;
    bool trueColor;
};

const Case kCases[] = {
    {"JPEG", FORMAT_JPEG, 60, false, false},       {"JPEG2000", FORMAT_J2K, MapJ2KQuality(60), false, false},
    {"PNG-24", FORMAT_PNG, 60, false, true},       {"PNG-8 dithered", FORMAT_PNG, 60, true, false},
    {"GIF dithered", FORMAT_GIF, 60, true, false},
};

std::vector<uint8_t> Pixels(const CxImage& image) {
    const uint8_t* dib = image.GetDib();
    return dib ? std::vector<uint8_t>(dib, dib + image.GetDibSize()) : std::vector<uint8_t>();
}

// The writer's bytes for a copy of `working` prepared as the pane prepares its 24-bit targets.
std::vector<uint8_t> ReferenceEncoding(const CxImage& working, const Case& c) {
    CxImage copy(FORMAT_UNKNOWN);
    EXPECT_TRUE(copy.CopyFrom(working));
    if (c.format == FORMAT_JPEG || c.format == FORMAT_J2K) copy.SetQuality(uint8_t(c.quality));
    if (c.format == FORMAT_PNG || c.format == FORMAT_GIF) copy.Info().codecOption = GIF_LZW;
    uint8_t* raw = nullptr;
    int32_t length = 0;
    if (!EncodeToMemory(copy, raw, length, c.format)) return {};
    std::vector<uint8_t> bytes(raw, raw + length);
    std::free(raw);
    return bytes;
}

class ImagePaneEncodingTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        m_photo = qvopt_test::WritePpm(m_folder, "photo.ppm", 61, 37, qvopt_test::Gradient);
        ASSERT_FALSE(m_photo.empty());
    }
    void TearDown() override { qvtest::RemoveTree(m_folder); }

    std::string m_folder, m_photo;
    RecordingSink m_sink;
    qv::ImagePane m_pane{&m_sink};
};

TEST_F(ImagePaneEncodingTest, TrueColorTargetsEncodeTheWorkingPixelsExactly) {
    ASSERT_TRUE(m_pane.Load(m_photo).ok());
    ASSERT_EQ(m_pane.WorkingImage().Bpp(), 24u);
    for (const Case& c : kCases) {
        if (c.format == FORMAT_GIF || (c.format == FORMAT_PNG && !c.trueColor)) continue;
        const std::vector<uint8_t> expected = ReferenceEncoding(m_pane.WorkingImage(), c);
        ASSERT_FALSE(expected.empty()) << c.name;
        // Twice: the first optimization must leave nothing behind that changes the second.
        for (int run = 0; run < 2; ++run) {
            const uint64_t size =
                m_pane.OptimizeImage(c.format, c.quality, c.dither, 256, nullptr, true, c.trueColor);
            EXPECT_EQ(size, expected.size()) << c.name;
            EXPECT_TRUE(m_sink.encoded == expected) << c.name << " run " << run;
        }
        EXPECT_EQ(m_pane.OptimizedImage().Width(), 61) << c.name;
    }
}

TEST_F(ImagePaneEncodingTest, EveryTargetLeavesTheWorkingAndLoadedImagesAsTheyWere) {
    ASSERT_TRUE(m_pane.Load(m_photo).ok());
    const std::vector<uint8_t> working = Pixels(m_pane.WorkingImage());
    const std::vector<uint8_t> loaded = Pixels(m_pane.LoadedImage());
    for (const Case& c : kCases) {
        ASSERT_GT(m_pane.OptimizeImage(c.format, c.quality, c.dither, 256, nullptr, true, c.trueColor), 0u)
            << c.name;
        EXPECT_TRUE(Pixels(m_pane.WorkingImage()) == working) << c.name;
        EXPECT_TRUE(Pixels(m_pane.LoadedImage()) == loaded) << c.name;
        // The shown result is the pane's own decoded image, never the working one.
        EXPECT_NE(m_pane.OptimizedImage().GetDib(), m_pane.WorkingImage().GetDib()) << c.name;
    }
}

} // namespace
