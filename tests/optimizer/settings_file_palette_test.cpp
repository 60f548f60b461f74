/*
 * Loads a 40 by 24 gradient into an image pane that reports to a RecordingSink, and attaches the
 * settings pane to it. A six-colour palette is written to a file and read back, then applied for
 * GIF and PNG-8 with dithering off and on. The expected image is rebuilt from the working image
 * with the core colour-depth functions, and every pixel is compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/color_depth.h"
#include "core/palette_file.h"
#include "optimizer/image_pane.h"
#include "optimizer/settings_pane.h"
#include "optimizer_fixtures.h"
#include "support/test_images.h"

// A palette read from a file drives the palette targets' reduction: the optimized image is the
// core's reduction of the working image onto that same table, with the quantizer left out.
namespace {

using qvopt_test::RecordingSink;

class SettingsFilePaletteTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        const std::string photo = qvopt_test::WritePpm(m_folder, "photo.ppm", 40, 24, qvopt_test::Gradient);
        ASSERT_TRUE(m_image.Load(photo).ok());
        m_settings.SetImagePane(&m_image);
    }
    void TearDown() override { qvtest::RemoveTree(m_folder); }

    std::string m_folder;
    RecordingSink m_sink;
    qv::ImagePane m_image{&m_sink};
    qv::SettingsPane m_settings;
};

TEST_F(SettingsFilePaletteTest, LoadedTableIsThePaletteOfGifAndPng8) {
    // Six colours and 250 black entries, through a file as the user would load it.
    std::vector<RGBQUAD> six(256, RGBQUAD{0, 0, 0, 0});
    const RGBQUAD colors[6] = {{0, 0, 255, 0},     {0, 255, 0, 0},   {255, 0, 0, 0},
                               {200, 200, 200, 0}, {40, 90, 160, 0}, {128, 128, 0, 0}};
    std::copy(colors, colors + 6, six.begin());
    const std::string path = m_folder + "/six.pal";
    ASSERT_TRUE(qv::WritePaletteFile(path, six.data(), 6));
    const qv::PaletteReadResult read = qv::ReadPaletteFile(path);
    ASSERT_TRUE(read.ok());

    for (const char* format : {"GIF", "PNG-8"}) {
        for (int dither : {0, 1}) {
            // Index 0 selects GIF and index 3 selects PNG-8 in the format list.
            const int formatIndex = std::string(format) == "GIF" ? 0 : 3;
            m_settings.SelectFormat(formatIndex);
            m_settings.SelectDither(dither);
            // The count is typed before the palette is set, because typing a count drops the file
            // palette, as the end of the test shows.
            m_settings.TypeColors("6");
            m_settings.SetFilePalette(read.colors.data());
            // setColorsCalls counts new tables sent to the grid; it must not move when Apply
            // reduces onto the file's table.
            const int quantized = m_sink.setColorsCalls;
            m_settings.Apply(true);
            ASSERT_GT(m_settings.OptimizedSize(), 0u) << format;
            EXPECT_EQ(m_sink.setColorsCalls, quantized) << "the quantizer stays out";
            EXPECT_TRUE(m_settings.HasFilePalette());

            CxImage expected;
            ASSERT_TRUE(expected.CopyFrom(m_image.WorkingImage()));
            // The expected image is raised to 24 bits and then reduced to 8 bits on the file's
            // table with the same dither flag, the path the optimized image has to match.
            ASSERT_TRUE(RaiseColorDepth(expected, 24));
            ASSERT_TRUE(ReduceColorDepth(expected, 8, dither == 1, read.colors.data(), 0));
            const CxImage& got = m_image.OptimizedImage();
            ASSERT_EQ(got.Width(), expected.Width());
            ASSERT_EQ(got.Height(), expected.Height());
            int differing = 0;
            for (int y = 0; y < got.Height(); ++y)
                for (int x = 0; x < got.Width(); ++x) {
                    const RGBQUAD a = got.PixelColourAt(x, y), b = expected.PixelColourAt(x, y);
                    // Only red, green and blue are compared; the reserved byte is left out.
                    differing += a.rgbRed != b.rgbRed || a.rgbGreen != b.rgbGreen || a.rgbBlue != b.rgbBlue;
                }
            EXPECT_EQ(differing, 0) << format << " dither " << dither;
        }
    }
    // Touching the colour count gives the quantizer back.
    m_settings.TypeColors("16");
    EXPECT_FALSE(m_settings.HasFilePalette());
    m_settings.Apply(true);
    EXPECT_EQ(m_sink.colorCount, 16);
}

} // namespace
