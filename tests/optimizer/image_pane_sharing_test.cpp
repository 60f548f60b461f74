#include <gtest/gtest.h>

#include <vector>

#include "core/encode.h"
#include "core/targets.h"
#include "optimizer/image_pane.h"
#include "optimizer_fixtures.h"
#include "support/png_decode.h"
#include "support/test_images.h"

// The working image shares the loaded image's pixels until a resize gives it its own, and the
// optimized image until an optimization or a palette edit: nothing the pane does may write through
// those views, and no view may outlive the pixels it shows.
namespace {

using qvopt_test::RecordingSink;

std::vector<uint8_t> DibBytes(const CxImage& image) {
    return std::vector<uint8_t>(image.GetDib(), image.GetDib() + image.GetDibSize());
}

class ImagePaneSharingTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        m_photo = qvopt_test::WritePpm(m_folder, "photo.ppm", 48, 32, qvopt_test::Gradient);
        m_other = qvopt_test::WritePpm(m_folder, "other.ppm", 20, 12, qvopt_test::Quarters);
        ASSERT_FALSE(m_photo.empty());
        ASSERT_FALSE(m_other.empty());
    }
    void TearDown() override { qvtest::RemoveTree(m_folder); }

    bool SharesTheLoadedPixels() const {
        return m_pane.WorkingImage().HasPixels() &&
               m_pane.WorkingImage().GetDib() == m_pane.LoadedImage().GetDib();
    }

    std::string m_folder, m_photo, m_other;
    RecordingSink m_sink;
    qv::ImagePane m_pane{&m_sink};
};

TEST_F(ImagePaneSharingTest, TheWorkingImageViewsTheLoadedOneUntilAResize) {
    ASSERT_TRUE(m_pane.Load(m_photo).ok());
    EXPECT_TRUE(SharesTheLoadedPixels());
    // Opening copies no pixels: the optimized image views them too.
    EXPECT_EQ(m_pane.OptimizedImage().GetDib(), m_pane.LoadedImage().GetDib());
    EXPECT_EQ(m_pane.WorkingDataSize(), m_pane.LoadedImage().GetDibSize());
    const std::vector<uint8_t> loaded = DibBytes(m_pane.LoadedImage());

    ASSERT_TRUE(m_pane.ResampleWorking(24, 16, true).done);
    EXPECT_FALSE(SharesTheLoadedPixels());
    EXPECT_EQ(m_pane.WorkingImage().Width(), 24);
    EXPECT_EQ(DibBytes(m_pane.LoadedImage()), loaded);

    // Back to the loaded size by the nearest pixel: the loaded pixels, in a block of its own.
    ASSERT_TRUE(m_pane.ResampleWorking(48, 32, false).done);
    EXPECT_FALSE(SharesTheLoadedPixels());
    EXPECT_EQ(DibBytes(m_pane.WorkingImage()), loaded);
    EXPECT_EQ(m_pane.ShownImage(), &m_pane.WorkingImage());
}

TEST_F(ImagePaneSharingTest, OptimizingEditingAndSavingLeaveTheLoadedPixels) {
    struct Target {
        int format;
        bool trueColor;
    };
    const Target targets[] = {{FORMAT_PNG, false}, {FORMAT_GIF, false}, {FORMAT_JPEG, false},
                              {FORMAT_J2K, false}, {FORMAT_PNG, true},  {FORMAT_GIF, true}};
    ASSERT_TRUE(m_pane.Load(m_photo).ok());
    const std::vector<uint8_t> loaded = DibBytes(m_pane.LoadedImage());
    for (const Target& t : targets) {
        ASSERT_GT(m_pane.OptimizeImage(t.format, 60, true, 16, nullptr, true, t.trueColor), 0u) << t.format;
        CxImage& edited = *m_pane.OptimizedImageForEditing();
        if (edited.ColorsUsed()) edited.SetPaletteColourAt(0, 1, 2, 3);
        ASSERT_TRUE(m_pane.SaveOptimized(m_folder + "/out.img", t.format)) << t.format;
        EXPECT_TRUE(SharesTheLoadedPixels()) << t.format;
        EXPECT_EQ(DibBytes(m_pane.LoadedImage()), loaded) << t.format << " " << t.trueColor;
    }
    // The palette edit reached the saved file, not the loaded image.
    ASSERT_GT(m_pane.OptimizeImage(FORMAT_PNG, 60, true, 16, nullptr, true, false), 0u);
    m_pane.OptimizedImageForEditing()->SetPaletteColourAt(0, 1, 2, 3);
    ASSERT_TRUE(m_pane.SaveOptimized(m_folder + "/edited.png", FORMAT_PNG));
    const qvtest::PngDecoded png = qvtest::DecodePng(qvtest::ReadWholeFile(m_folder + "/edited.png"));
    ASSERT_TRUE(png.ok) << png.error;
    ASSERT_NE(png.Find("PLTE"), nullptr);
    EXPECT_EQ(png.Find("PLTE")->data[0], 1);
    EXPECT_EQ(png.Find("PLTE")->data[2], 3);
    EXPECT_EQ(DibBytes(m_pane.LoadedImage()), loaded);
}

TEST_F(ImagePaneSharingTest, APaletteEditBeforeAnyOptimizationCopiesTheLoadedPicture) {
    // A palette picture as the colour grid may edit it straight after opening.
    CxImage eight(FORMAT_UNKNOWN);
    ASSERT_TRUE(eight.Create(6, 4, 8, FORMAT_PNG));
    for (int i = 0; i < 256; ++i)
        eight.SetPaletteColourAt(i, uint8_t(i), uint8_t(255 - i), 7);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            eight.SetPixelIndexAt(x, y, uint8_t(x * 4 + y));
    const std::string path = m_folder + "/eight.png";
    ASSERT_TRUE(SaveToFile(eight, path.c_str(), FORMAT_PNG));
    ASSERT_TRUE(m_pane.Load(path).ok());
    ASSERT_GT(m_pane.LoadedImage().ColorsUsed(), 0u);
    const std::vector<uint8_t> loaded = DibBytes(m_pane.LoadedImage());

    m_pane.ShowOptimizedTab();
    m_sink.shown = nullptr;
    CxImage* edited = m_pane.OptimizedImageForEditing();
    ASSERT_NE(edited, nullptr);
    edited->SetPaletteColourAt(0, 9, 8, 7);
    EXPECT_NE(edited->GetDib(), m_pane.LoadedImage().GetDib());
    EXPECT_EQ(RgbQuadToU32(edited->PaletteColourAt(0)), RgbQuadToU32(MakeRgbQuad(9, 8, 7)));
    EXPECT_EQ(DibBytes(m_pane.LoadedImage()), loaded);
    EXPECT_TRUE(SharesTheLoadedPixels());
    // The view is told of the new pixels it shows.
    EXPECT_EQ(m_sink.shown, &m_pane.OptimizedImage());
    // A second edit works on the same copy.
    EXPECT_EQ(m_pane.OptimizedImageForEditing(), edited);
}

TEST_F(ImagePaneSharingTest, ReloadingFailingAndClearingLeaveNoViewBehind) {
    ASSERT_TRUE(m_pane.Load(m_photo).ok());
    ASSERT_TRUE(m_pane.ResampleWorking(10, 10, false).done);
    // Another picture replaces the loaded pixels: the working image follows it, from a resize too.
    ASSERT_TRUE(m_pane.Load(m_other).ok());
    EXPECT_TRUE(SharesTheLoadedPixels());
    EXPECT_EQ(m_pane.WorkingImage().Width(), 20);
    EXPECT_EQ(RgbQuadToU32(m_pane.WorkingImage().PixelColourAt(0, 11)), RgbQuadToU32(MakeRgbQuad(255, 0, 0)));

    // A failed load keeps the loaded image, and the working image still shows it.
    EXPECT_FALSE(m_pane.Load(m_folder + "/missing.png").ok());
    EXPECT_TRUE(SharesTheLoadedPixels());
    EXPECT_EQ(m_pane.WorkingImage().Width(), 20);

    m_pane.Clear(false);
    EXPECT_FALSE(m_pane.LoadedImage().HasPixels());
    EXPECT_FALSE(m_pane.WorkingImage().HasPixels());
    EXPECT_FALSE(m_pane.OptimizedImage().HasPixels());
    EXPECT_EQ(m_pane.WorkingDataSize(), 0u);
    // A resize with nothing loaded changes nothing.
    EXPECT_TRUE(m_pane.ResampleWorking(10, 10, false).done);
    EXPECT_FALSE(m_pane.WorkingImage().HasPixels());

    ASSERT_TRUE(m_pane.Load(m_photo).ok());
    EXPECT_TRUE(SharesTheLoadedPixels());
    // The pane goes with its images still shared: the sanitizer sees any view that outlives them.
}

} // namespace
