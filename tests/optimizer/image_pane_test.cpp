/*
 * Tests the image pane's model without a window: each test loads PPM, BMP or PNG files written
 * into a temporary folder, drives the pane through Load, OptimizeImage, ResampleWorking,
 * SaveOptimized and Clear, and checks both the pane's accessors and what a RecordingSink heard.
 * The sink stands in for the view, the colour grid, the tab row, the wait cursor and the title's
 * marker, and it keeps the last encoded bytes so the tests can decode them with libpng or the JPEG
 * reader. Calls run in order on one pane, so each step sees the images, tab and remembered quality
 * the earlier steps left.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "imaging/picture_hook.h"
#include "optimizer/image_pane.h"
#include "optimizer_fixtures.h"
#include "support/jpeg_decode.h"
#include "support/png_decode.h"
#include "support/test_images.h"

// The image pane's model: loading, optimizing, saving and resampling.
namespace {

using qvopt_test::RecordingSink;

// Each test gets a fresh folder with two 48 x 32 PPM files, a gradient and a quarters picture.
// m_sink is declared before m_pane, so it already exists when the pane is given its address and is
// destroyed only after the pane.
class ImagePaneTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        m_photo = qvopt_test::WritePpm(m_folder, "photo.ppm", 48, 32, qvopt_test::Gradient);
        m_quarters = qvopt_test::WritePpm(m_folder, "quarters.ppm", 48, 32, qvopt_test::Quarters);
        ASSERT_FALSE(m_photo.empty());
        ASSERT_FALSE(m_quarters.empty());
    }
    void TearDown() override { qvtest::RemoveTree(m_folder); }

    std::string m_folder, m_photo, m_quarters;
    RecordingSink m_sink;
    qv::ImagePane m_pane{&m_sink};
};

// Checks that a load fills the loaded, working and optimized images and shows the working one. The
// expected data size is a 40-byte header plus 32 rows of 48 x 3 = 144 bytes, 4648 in all; 144 is a
// multiple of four, so no row padding is expected.
TEST_F(ImagePaneTest, LoadCopiesTheImageAndShowsTheWorkingOne) {
    ASSERT_TRUE(m_pane.Load(m_photo).ok());
    EXPECT_EQ(m_pane.LoadedImage().Width(), 48);
    EXPECT_EQ(m_pane.WorkingImage().Height(), 32);
    EXPECT_EQ(m_pane.OptimizedImage().GetDibSize(), m_pane.LoadedImage().GetDibSize());
    EXPECT_EQ(m_pane.WorkingDataSize(), 40u + 48u * 3u * 32u);
    EXPECT_EQ(m_pane.ShownImage(), &m_pane.WorkingImage());
    EXPECT_EQ(m_sink.shown, &m_pane.WorkingImage());
    EXPECT_FALSE(m_pane.IsModified());
    EXPECT_EQ(m_pane.SelectedTab(), qv::ImageTab::Original);
}

// Each long step shows the wait cursor from its beginning to its end: what it shows or measures on
// the way comes while the sink is busy, and the sink is idle again afterwards, also after a step
// that failed or a resize that runs an optimization inside it.
TEST_F(ImagePaneTest, LongStepsAreBusyFromBeginningToEnd) {
    // A resize asks the sink to apply the settings again; this handler answers with a GIF
    // optimization inside the resize, which is why "resize" counts two long steps.
    m_sink.onApply = [this](bool mark) {
        m_pane.OptimizeImage(FORMAT_GIF, 60, true, 16, nullptr, mark, false);
    };
    const struct {
        const char* name;
        std::function<void()> step;
        int steps; // long steps begun, nested ones included
    } steps[] = {
        {"open", [this] { m_pane.Load(m_photo); }, 1},
        {"JPEG", [this] { m_pane.OptimizeImage(FORMAT_JPEG, 60, false, 256, nullptr, true, false); }, 1},
        {"PNG-8", [this] { m_pane.OptimizeImage(FORMAT_PNG, 60, true, 16, nullptr, true, false); }, 1},
        {"PNG-24", [this] { m_pane.OptimizeImage(FORMAT_PNG, 60, true, 16, nullptr, true, true); }, 1},
        {"resize", [this] { m_pane.ResampleWorking(24, 16, true); }, 2},
        {"save", [this] { m_pane.SaveOptimized(m_folder + "/out.gif", FORMAT_GIF); }, 1},
        {"failed save", [this] { m_pane.SaveOptimized(m_folder + "/missing/out.gif", FORMAT_GIF); }, 1},
        {"failed open", [this] { m_pane.Load(m_folder + "/missing.ppm"); }, 1},
        {"nothing to optimize",
         [this] { m_pane.OptimizeImage(FORMAT_PNG, 60, true, 16, nullptr, true, false); }, 1},
    };
    // The steps share one pane and run in this order, so "save" writes the result of the resize
    // before it. After each step the count of begun steps must have grown by exactly its figure,
    // the busy depth must be back at zero and nothing may have been reported while idle.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const int before = m_sink.busySteps;
        s.step();
        EXPECT_EQ(m_sink.busySteps, before + s.steps);
        EXPECT_EQ(m_sink.busyDepth, 0);
        EXPECT_EQ(m_sink.reportsWhileIdle, 0);
    }
}

// With nothing loaded, an optimization returns 0 and touches neither the grid, its buttons nor the
// tabs, nor the modified mark.
TEST_F(ImagePaneTest, OptimizingWithoutAnImageDoesNothing) {
    EXPECT_EQ(m_pane.OptimizeImage(FORMAT_PNG, 60, true, 16, nullptr, true, false), 0u);
    EXPECT_EQ(m_sink.setColorsCalls, 0);
    EXPECT_EQ(m_sink.buttonCalls, 0);
    EXPECT_TRUE(m_sink.tabs.empty());
    EXPECT_FALSE(m_pane.IsModified());
}

// Picture hook that counts only pictures wider than 65500 pixels; it answers true for every size,
// so it counts and nothing more.
bool CountWidePicture(void* context, int64_t width, int64_t) {
    if (width > 65500) ++*static_cast<int*>(context);
    return true;
}

// A picture wider than JPEG holds is refused before the 24-bit copy made for the encoder.
TEST_F(ImagePaneTest, APictureTooWideForTheTargetIsRefusedBeforeItsCopy) {
    // A palette picture one pixel wider than 65500, 8 bits deep, stored as BMP so it loads without
    // a width limit.
    CxImage wide(FORMAT_UNKNOWN);
    qvtest::MakePaletteImage(wide, 65501, 2, 8);
    const std::string path = m_folder + "/wide.bmp";
    ASSERT_TRUE(qvtest::WriteKitFile(wide, path, FORMAT_BMP));
    ASSERT_TRUE(m_pane.Load(path).ok());

    // The hook is installed only around the JPEG attempt and removed at once, so later pictures
    // are not counted; a count of zero shows the width was checked before any wide copy was made.
    int pictures = 0;
    SetPictureHook(CountWidePicture, &pictures);
    EXPECT_EQ(m_pane.OptimizeImage(FORMAT_JPEG, 60, true, 256, nullptr, true, false), 0u);
    SetPictureHook(nullptr, nullptr);
    EXPECT_EQ(pictures, 0) << "no copy of the picture was made";
    EXPECT_NE(m_pane.LastError().find("65500"), std::string::npos) << m_pane.LastError();
    EXPECT_FALSE(m_pane.IsModified());
    // The picture itself is as it was, and a target that holds it still takes it.
    EXPECT_EQ(m_pane.WorkingImage().Bpp(), 8u);
    // The refusal left the 8-bit working image as it was, and a PNG target, which has no such
    // width limit here, still encodes it.
    EXPECT_GT(m_pane.OptimizeImage(FORMAT_PNG, 60, false, 16, nullptr, true, false), 0u);
}

// Quality 0 is stored as 1, and its luma quantizer table must equal the one written for quality 1.
TEST_F(ImagePaneTest, QualityZeroIsOneAndTheQualityByteIsTheLowEightBits) {
    ASSERT_TRUE(m_pane.Load(m_photo).ok());
    ASSERT_GT(m_pane.OptimizeImage(FORMAT_JPEG, 0, false, 256, nullptr, false, false), 0u);
    EXPECT_EQ(m_pane.LastQuality(), 1);
    const qvtest::DecodedJpeg one = qvtest::DecodeJpeg(m_sink.encoded.data(), m_sink.encoded.size());
    ASSERT_GT(m_pane.OptimizeImage(FORMAT_JPEG, 1, false, 256, nullptr, false, false), 0u);
    EXPECT_EQ(qvtest::DecodeJpeg(m_sink.encoded.data(), m_sink.encoded.size()).firstLumaQuant,
              one.firstLumaQuant);

    // Only the low eight bits of the quality reach the encoder: 300 - 256 = 44, so quality 300
    // writes the same first luma quantizer as 44, while LastQuality still reports 300.
    ASSERT_GT(m_pane.OptimizeImage(FORMAT_JPEG, 44, false, 256, nullptr, false, false), 0u);
    const int quant44 = qvtest::DecodeJpeg(m_sink.encoded.data(), m_sink.encoded.size()).firstLumaQuant;
    ASSERT_GT(m_pane.OptimizeImage(FORMAT_JPEG, 300, false, 256, nullptr, false, false), 0u);
    EXPECT_EQ(m_pane.LastQuality(), 300);
    EXPECT_EQ(qvtest::DecodeJpeg(m_sink.encoded.data(), m_sink.encoded.size()).firstLumaQuant, quant44);
    // Saving reuses the remembered quality: 300 is written as 44 again.
    const std::string out = m_folder + "/out.jpg";
    // Saving reuses the remembered 300 rather than a fresh argument, so the file carries the
    // quality-44 table and the full 48-pixel width.
    ASSERT_TRUE(m_pane.SaveOptimized(out, FORMAT_JPEG));
    const std::vector<uint8_t> saved = qvtest::ReadWholeFile(out);
    const qvtest::DecodedJpeg s = qvtest::DecodeJpeg(saved.data(), saved.size());
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(s.firstLumaQuant, quant44);
    EXPECT_EQ(s.width, 48);
}

// With the true-colour flag a PNG target keeps 24 bits: colour type 2, 8 bits a sample, no PLTE
// chunk, and the sink receives an empty grid with its buttons disabled even though 16 colours were
// asked for.
TEST_F(ImagePaneTest, TrueColorPngIsNotReducedAndEmptiesTheGrid) {
    ASSERT_TRUE(m_pane.Load(m_photo).ok());
    const uint64_t size = m_pane.OptimizeImage(FORMAT_PNG, 60, true, 16, nullptr, true, true);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(size, m_sink.encoded.size());
    const qvtest::PngDecoded png = qvtest::DecodePng(m_sink.encoded);
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.colorType, 2);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.Find("PLTE"), nullptr);
    EXPECT_EQ(m_sink.colorCount, 0);
    EXPECT_TRUE(m_sink.colors.empty());
    EXPECT_FALSE(m_sink.buttonsEnabled);
    EXPECT_EQ(m_pane.OptimizedImage().Bpp(), 24u);
}

// Without a given palette the quantizer's table goes to the grid in one call: all 256 cells, with
// the requested count of 16. The quarters picture has four colours, so cells 4 to 255 must be zero
// and the written PLTE holds at most 4 x 3 bytes.
TEST_F(ImagePaneTest, TheQuantizerTableGoesToTheGridWithTheRequestedCount) {
    ASSERT_TRUE(m_pane.Load(m_quarters).ok());
    ASSERT_GT(m_pane.OptimizeImage(FORMAT_PNG, 60, false, 16, nullptr, true, false), 0u);
    EXPECT_EQ(m_sink.setColorsCalls, 1);
    EXPECT_EQ(m_sink.colorCount, 16);
    ASSERT_EQ(m_sink.colors.size(), 256u);
    // Four colours in the picture: the cells past them stay black.
    for (size_t i = 4; i < 256; ++i)
        EXPECT_EQ(RgbQuadToU32(m_sink.colors[i]), 0u) << i;
    EXPECT_TRUE(m_sink.buttonsEnabled);
    const qvtest::PngDecoded png = qvtest::DecodePng(m_sink.encoded);
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.colorType, 3);
    ASSERT_NE(png.Find("PLTE"), nullptr);
    EXPECT_LE(png.Find("PLTE")->data.size(), 4u * 3u);
    EXPECT_EQ(png.Rgba(0, 0)[0], 255); // the red quarter
    EXPECT_EQ(png.Rgba(47, 31)[1], 250);
    // The shown optimized image is the 8-bit palette result, not the working image.
    EXPECT_EQ(m_pane.OptimizedImage().Bpp(), 8u);
}

// A caller's palette skips the grid update (no setColors call) yet still enables the buttons.
TEST_F(ImagePaneTest, AGivenPaletteLeavesTheGridAndIsTheOnlySourceOfColors) {
    ASSERT_TRUE(m_pane.Load(m_photo).ok());
    // Only entries 1 and 2 differ from black, so every decoded pixel must be black, white or
    // 128/64/32; any other colour would mean the quantizer added its own.
    std::vector<RGBQUAD> palette(256, RGBQUAD{0, 0, 0, 0});
    palette[1] = MakeRgbQuad(255, 255, 255);
    palette[2] = MakeRgbQuad(128, 64, 32);
    ASSERT_GT(m_pane.OptimizeImage(FORMAT_PNG, 60, true, 16, palette.data(), false, false), 0u);
    EXPECT_EQ(m_sink.setColorsCalls, 0);
    EXPECT_TRUE(m_sink.buttonsEnabled);
    const qvtest::PngDecoded png = qvtest::DecodePng(m_sink.encoded);
    ASSERT_TRUE(png.ok) << png.error;
    for (uint32_t y = 0; y < png.height; ++y)
        for (uint32_t x = 0; x < png.width; ++x) {
            const uint8_t* p = png.Rgba(x, y);
            const bool known = (p[0] == 0 && p[1] == 0 && p[2] == 0) ||
                               (p[0] == 255 && p[1] == 255 && p[2] == 255) ||
                               (p[0] == 128 && p[1] == 64 && p[2] == 32);
            ASSERT_TRUE(known) << x << "," << y;
        }
}

// A first GIF result is made, then the Original tab is chosen and the tab log cleared, so a
// failing encode can be seen to change neither the shown result, its 8 bits, the tab nor the mark.
TEST_F(ImagePaneTest, AnEncodingFailureChangesNothingTheUserSees) {
    ASSERT_TRUE(m_pane.Load(m_photo).ok());
    ASSERT_GT(m_pane.OptimizeImage(FORMAT_GIF, 60, true, 32, nullptr, false, false), 0u);
    const size_t optimizedSize = m_pane.OptimizedImage().GetDibSize();
    m_sink.tabs.clear();
    m_pane.ShowOriginalTab();
    // 0 is passed where the format goes; the test expects this encode to fail with an error text
    // and a return of 0.
    EXPECT_EQ(m_pane.OptimizeImage(0, 60, true, 32, nullptr, true, false), 0u);
    EXPECT_FALSE(m_pane.LastError().empty());
    EXPECT_EQ(m_pane.OptimizedImage().GetDibSize(), optimizedSize);
    EXPECT_EQ(m_pane.OptimizedImage().Bpp(), 8u);
    EXPECT_EQ(m_pane.SelectedTab(), qv::ImageTab::Original);
    EXPECT_FALSE(m_pane.IsModified());
    EXPECT_EQ(m_sink.modifiedMarks, 0);
    // The grid was already emptied before the encoding, as for any format without a palette.
    EXPECT_EQ(m_sink.colorCount, 0);
}

// The mark follows only the last argument of OptimizeImage: false leaves the picture unmodified
// while still switching to the Optimized tab, true sets it and asks the sink once.
TEST_F(ImagePaneTest, ModifiedOnlyWhenAskedAndClearedBySaving) {
    ASSERT_TRUE(m_pane.Load(m_photo).ok());
    ASSERT_GT(m_pane.OptimizeImage(FORMAT_GIF, 60, true, 64, nullptr, false, false), 0u);
    EXPECT_FALSE(m_pane.IsModified());
    EXPECT_EQ(m_pane.SelectedTab(), qv::ImageTab::Optimized);
    EXPECT_EQ(m_pane.ShownImage(), &m_pane.OptimizedImage());
    ASSERT_GT(m_pane.OptimizeImage(FORMAT_GIF, 60, true, 64, nullptr, true, false), 0u);
    EXPECT_TRUE(m_pane.IsModified());
    EXPECT_EQ(m_sink.modifiedMarks, 1);

    // A save that fails writes nothing and keeps the mark.
    const auto before = qvopt_test::FolderNames(m_folder);
    // The target folder does not exist, so the save fails; the folder listing before and after
    // must match and the mark stays.
    EXPECT_FALSE(m_pane.SaveOptimized(m_folder + "/missing/out.gif", FORMAT_GIF));
    EXPECT_TRUE(m_pane.IsModified());
    EXPECT_FALSE(m_pane.LastError().empty());
    EXPECT_EQ(qvopt_test::FolderNames(m_folder), before);

    ASSERT_TRUE(m_pane.SaveOptimized(m_folder + "/out.gif", FORMAT_GIF));
    EXPECT_FALSE(m_pane.IsModified());
}

// The disk filling up (here: the file-size limit reached) while the file is written is named in
// the error the frame shows, not as the writer's own text.
TEST_F(ImagePaneTest, AWriteThatRunsOutOfRoomIsNamed) {
    // The threadsafe style runs the death-test body in a freshly started child, so the file-size
    // limit set there never reaches the test process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(m_pane.Load(m_photo).ok());
    ASSERT_GT(m_pane.OptimizeImage(FORMAT_PNG, 60, true, 64, nullptr, false, false), 0u);
    const std::string out = m_folder + "/out.png";
    // The child limits files to 64 bytes, so writing the PNG fails with EFBIG, whose system text
    // is "File too large". It prints the pane's error in brackets for the regex and exits with 0
    // only when the save failed and no file was left; std::_Exit ends it without running
    // destructors or test teardown.
    EXPECT_EXIT(
        {
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = 64;
            setrlimit(RLIMIT_FSIZE, &limit);
            const bool saved = m_pane.SaveOptimized(out, FORMAT_PNG);
            std::fprintf(stderr, "[%s]", m_pane.LastError().c_str());
            std::_Exit(!saved && access(out.c_str(), F_OK) != 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "\\[Die Datei kann nicht gespeichert werden \\(File too large\\)\\.\\]");
}

// Clear(true) empties the shown image but keeps the Optimized tab, so the next load stays on it
// while showing the working image, and the remembered quality is back at 0. Clear(false) also
// returns to Original and drops the pixels.
TEST_F(ImagePaneTest, LoadKeepsTheSelectedTab) {
    ASSERT_TRUE(m_pane.Load(m_photo).ok());
    ASSERT_GT(m_pane.OptimizeImage(FORMAT_JPEG, 60, false, 256, nullptr, true, false), 0u);
    ASSERT_EQ(m_pane.SelectedTab(), qv::ImageTab::Optimized);
    m_pane.Clear(true);
    EXPECT_EQ(m_pane.ShownImage(), nullptr);
    ASSERT_TRUE(m_pane.Load(m_quarters).ok());
    EXPECT_EQ(m_pane.SelectedTab(), qv::ImageTab::Optimized);
    EXPECT_EQ(m_pane.ShownImage(), &m_pane.WorkingImage());
    EXPECT_EQ(m_pane.LastQuality(), 0);
    m_pane.Clear(false);
    EXPECT_EQ(m_pane.SelectedTab(), qv::ImageTab::Original);
    EXPECT_FALSE(m_pane.WorkingImage().HasPixels());
    EXPECT_FALSE(m_pane.LoadedImage().HasPixels());
}

// Nearest-pixel resizes: 12 x 8 gives rows of 12 x 3 = 36 bytes, already a multiple of four, so 40
// + 36 x 8 = 328. Each resize asks the sink to apply once, two in all.
TEST_F(ImagePaneTest, ResizesStartFromTheLoadedImageAndReapply) {
    ASSERT_TRUE(m_pane.Load(m_photo).ok());
    qv::ResampleResult r = m_pane.ResampleWorking(12, 8, false);
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.dataSize, 40u + 36u * 8u);
    r = m_pane.ResampleWorking(24, 16, false);
    EXPECT_EQ(m_sink.applies, 2);
    ASSERT_EQ(m_pane.WorkingImage().Width(), 24);
    // Nearest pixel from the loaded image, not from the 12 x 8 one: every second source pixel.
    CxImage direct;
    ASSERT_TRUE(direct.CopyFrom(m_pane.LoadedImage()));
    ASSERT_TRUE(direct.ResampleTo(24, 16, 1));
    ASSERT_EQ(direct.GetDibSize(), m_pane.WorkingImage().GetDibSize());
    EXPECT_EQ(0, std::memcmp(direct.GetDib(), m_pane.WorkingImage().GetDib(), direct.GetDibSize()));
    EXPECT_EQ(m_pane.LoadedImage().Width(), 48);
}

// After a good resize to 12 x 8, each refused size, whether too wide, too tall, too large in area,
// zero or negative, must leave the 12-pixel-wide image and its data size and set an error. The
// apply count stays at the one from the first resize.
TEST_F(ImagePaneTest, ResizingBeyondTheReadersLimitsIsRefused) {
    ASSERT_TRUE(m_pane.Load(m_photo).ok());
    ASSERT_TRUE(m_pane.ResampleWorking(12, 8, true).done);
    const size_t size = m_pane.WorkingImage().GetDibSize();
    const struct { int w, h; } refused[] = {{70000, 10}, {10, 65536}, {20000, 20000}, {0, 10}, {-5, 10}};
    for (const auto& s : refused) {
        const qv::ResampleResult r = m_pane.ResampleWorking(s.w, s.h, false);
        EXPECT_FALSE(r.done) << s.w << "x" << s.h;
        EXPECT_EQ(r.dataSize, size);
        EXPECT_FALSE(m_pane.LastError().empty());
        EXPECT_EQ(m_pane.WorkingImage().Width(), 12);
    }
    EXPECT_EQ(m_sink.applies, 1);
}

// A file that cannot be loaded gives a clear text; the pane stays usable and nothing is written.
TEST_F(ImagePaneTest, BadInputIsNamedAndHarmless) {
    // Five kinds of bad input in a private subfolder: a missing file, the folder itself, text
    // under a .jpg name, headers that declare sizes the readers refuse, and the photo cut after 40
    // bytes.
    const std::string dir = m_folder + "/bad";
    ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
    const std::vector<uint8_t> png65535{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,    0, 0,    13,
                                        'I',  'H', 'D', 'R', 0,    0,    0xFF, 0xFF, 0,    0, 0xFF, 0xFF,
                                        8,    2,   0,   0,   0,    0x39, 0x67, 0x4E, 0x07, 0, 0,    0,
                                        0,    'I', 'D', 'A', 'T',  0x35, 0xAF, 0x06, 0x1E};
    const std::string text = "hello, no picture here\n";
    // Only a PPM header, with no pixel data after it; the case expects TooLarge rather than a
    // decode failure.
    const std::string ppm65535 = "P6\n65535 65535\n255\n";
    ASSERT_TRUE(qvtest::WriteWholeFile(dir + "/text.jpg", {text.begin(), text.end()}));
    ASSERT_TRUE(qvtest::WriteWholeFile(dir + "/huge.ppm", {ppm65535.begin(), ppm65535.end()}));
    ASSERT_TRUE(qvtest::WriteWholeFile(dir + "/huge.png", png65535));
    std::vector<uint8_t> cut = qvtest::ReadWholeFile(m_photo);
    cut.resize(40);
    ASSERT_TRUE(qvtest::WriteWholeFile(dir + "/cut.ppm", cut));
    const struct {
        std::string path;
        qv::LoadFailure failure;
        const char* words;
    } cases[] = {
        {dir + "/missing.png", qv::LoadFailure::Unreadable, "kann nicht gelesen werden"},
        {dir, qv::LoadFailure::Unreadable, "kann nicht gelesen werden"},
        {dir + "/text.jpg", qv::LoadFailure::NotAnImage, "ist kein Bild"},
        {dir + "/huge.ppm", qv::LoadFailure::TooLarge, "zu gro\u00DF"},
        {dir + "/huge.png", qv::LoadFailure::TooLarge, "zu gro\u00DF"},
        {dir + "/cut.ppm", qv::LoadFailure::Undecodable, "nicht als Bild gelesen"},
    };
    // The folder listing taken before must be unchanged after all cases, so no load or failed
    // optimization writes into it.
    const auto before = qvopt_test::FolderNames(dir);
    for (const auto& c : cases) {
        // Each case starts from a cleared pane, so the empty working image afterwards belongs to
        // this failure and not to an earlier file. The message must name both the failure and the
        // path.
        m_pane.Clear(true);
        const qv::LoadOutcome outcome = m_pane.Load(c.path);
        EXPECT_EQ(outcome.failure, c.failure) << c.path;
        EXPECT_NE(outcome.message.find(c.words), std::string::npos) << outcome.message;
        EXPECT_NE(outcome.message.find(c.path), std::string::npos) << outcome.message;
        EXPECT_EQ(m_pane.LastError(), outcome.message);
        EXPECT_FALSE(m_pane.WorkingImage().HasPixels());
        EXPECT_EQ(m_pane.OptimizeImage(FORMAT_PNG, 60, true, 16, nullptr, true, false), 0u);
        EXPECT_FALSE(m_pane.IsModified());
    }
    EXPECT_EQ(qvopt_test::FolderNames(dir), before);
    // Still usable.
    m_pane.Clear(false);
    // A good load after the failures clears LastError and optimizes again.
    ASSERT_TRUE(m_pane.Load(m_photo).ok());
    EXPECT_TRUE(m_pane.LastError().empty());
    EXPECT_GT(m_pane.OptimizeImage(FORMAT_PNG, 60, true, 16, nullptr, true, false), 0u);
}

TEST_F(ImagePaneTest, AnUnreadableFileIsNamedAsSuch) {
    // Root can read the file despite mode 0, which would leave nothing to test.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    ASSERT_EQ(0, chmod(m_photo.c_str(), 0));
    const qv::LoadOutcome outcome = m_pane.Load(m_photo);
    EXPECT_EQ(outcome.failure, qv::LoadFailure::Unreadable);
    EXPECT_NE(outcome.message.find("kann nicht gelesen werden"), std::string::npos) << outcome.message;
}

} // namespace
