#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "imaging/ximage.h"
#include "support/jpeg_encode.h"
#include "support/raster_fixtures.h"
#include "support/test_images.h"
#include "support/threads_at_work.h"
#include "system/thread_pool.h"
#include "wizard/thumbnail_loader.h"

// Thumbnails from files: the full size of each picture, its three cells, JPEGs at a reduced scale
// like the kit's whole decode, the files the kit refuses, and a batch that keeps the files' order
// and works on no more threads than the program's thread budget.
namespace {

class ThumbnailLoaderTest : public testing::Test {
protected:
    void SetUp() override { m_folder = qvtest::MakeTempFolder(); }
    void TearDown() override { qvtest::RemoveTree(m_folder); }
    std::string Jpeg(const std::string& name, const qvtest::Picture& picture,
                     qvtest::LibjpegOptions options = {}) {
        const std::string path = m_folder + "/" + name;
        EXPECT_TRUE(qvtest::WriteWholeFile(path, qvtest::WriteWithLibjpeg(picture, options)));
        return path;
    }
    std::string m_folder;
};

// The mean difference of the picture inside two cells.
double MeanDifference(const qv::ThumbnailCell& a, const qv::ThumbnailCell& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    return sum / double(a.rgb.size());
}

TEST_F(ThumbnailLoaderTest, ReducedJpegLooksLikeTheWholeDecode) {
    const qvtest::Picture picture = qvtest::MakeSmoothPicture(800, 600);
    const std::string path = Jpeg("photo.jpg", picture);
    // The same picture through the kit's whole road: a PPM file.
    const std::string ppm = m_folder + "/photo.ppm";
    ASSERT_TRUE(qvtest::WriteNetpbm(ppm, picture));
    const qv::ThumbnailColors colors;
    const auto jpeg = qv::LoadThumbnails(path, colors);
    const auto whole = qv::LoadThumbnails(ppm, colors);
    ASSERT_TRUE(jpeg && whole);
    EXPECT_EQ(jpeg->width, 800);
    EXPECT_EQ(jpeg->height, 600);
    EXPECT_EQ(whole->width, 800);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(jpeg->cells[i].width, qv::kThumbnailCells[i]);
        EXPECT_EQ(jpeg->cells[i].height, qv::kThumbnailCells[i]);
        EXPECT_LT(MeanDifference(jpeg->cells[i], whole->cells[i]), 6.0) << qv::kThumbnailCells[i];
    }
}

// Each cell is the picture resampled once to the cell's size, never a resample of a larger cell.
TEST_F(ThumbnailLoaderTest, EveryCellIsSampledFromThePictureItself) {
    qvtest::Picture picture;
    picture.width = 500;
    picture.height = 300;
    uint32_t seed = 12345;
    for (int i = 0; i < picture.width * picture.height; ++i) {
        seed = seed * 1103515245u + 12345u;
        picture.pixels.push_back(
            qvtest::Rgba{uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8), 255});
    }
    const std::string ppm = m_folder + "/noise.ppm";
    ASSERT_TRUE(qvtest::WriteNetpbm(ppm, picture));
    const auto loaded = qv::LoadThumbnails(ppm, {});
    ASSERT_TRUE(loaded);
    for (size_t i = 0; i < 3; ++i) {
        const int cell = qv::kThumbnailCells[i];
        CxImage once;
        ASSERT_TRUE(once.LoadFile(ppm.c_str()));
        const qv::ThumbnailPlace place = qv::PlaceThumbnail(500, 300, cell, cell);
        ASSERT_TRUE(once.ResampleTo(place.width, place.height, 1));
        int differing = 0;
        for (int y = 0; y < place.height; ++y)
            for (int x = 0; x < place.width; ++x) {
                const RGBQUAD want = once.PixelColourAt(x, place.height - 1 - y);
                const qv::Rgb got = loaded->cells[i].At(place.x + x, place.y + y);
                differing += got.r != want.rgbRed || got.g != want.rgbGreen || got.b != want.rgbBlue;
            }
        EXPECT_EQ(differing, 0) << "cell " << cell;
    }
}

TEST_F(ThumbnailLoaderTest, GreyAndCmykJpegsLoad) {
    qvtest::LibjpegOptions grey;
    grey.in = JCS_GRAYSCALE;
    qvtest::LibjpegOptions cmyk;
    cmyk.in = JCS_CMYK;
    const auto g = qv::LoadThumbnails(Jpeg("g.jpg", qvtest::MakeGreyPicture(300, 100), grey), {});
    const auto c = qv::LoadThumbnails(Jpeg("c.jpg", qvtest::MakeSmoothPicture(120, 90), cmyk), {});
    ASSERT_TRUE(g && c);
    EXPECT_EQ(g->width, 300);
    EXPECT_EQ(c->height, 90);
}

TEST_F(ThumbnailLoaderTest, FilesTheKitRefusesGiveNothing) {
    const std::string good = Jpeg("good.jpg", qvtest::MakeSmoothPicture(64, 48));
    std::vector<uint8_t> bytes = qvtest::ReadWholeFile(good);
    bytes.resize(bytes.size() / 2);
    const std::string cut = m_folder + "/cut.jpg";
    ASSERT_TRUE(qvtest::WriteWholeFile(cut, bytes));
    const std::string text = m_folder + "/text.png";
    ASSERT_TRUE(qvtest::WriteWholeFile(text, {'n', 'o', ' ', 'p', 'n', 'g'}));
    const std::string fifo = m_folder + "/fifo.jpg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {cut, text, fifo, m_folder + "/missing.jpg", m_folder})
        EXPECT_FALSE(qv::LoadThumbnails(path, {})) << path;
}

// A hundred near-empty scans over a large flat picture: the reduced decode pays for every scan
// over the whole picture as the kit's reader does, and refuses the file as the kit does.
TEST_F(ThumbnailLoaderTest, WorkOutOfProportionToTheDataGivesNothing) {
    qvtest::Picture flat;
    flat.width = flat.height = 3072;
    flat.pixels.assign(size_t(flat.width) * size_t(flat.height), qvtest::Rgba{128, 128, 128, 255});
    const std::vector<jpeg_scan_info> script = qvtest::SingleCoefficientScans(1, 36);
    qvtest::LibjpegOptions o;
    o.in = JCS_GRAYSCALE;
    o.scans = &script;
    const std::string bomb = Jpeg("bomb.jpg", flat, o);
    CxImage image;
    EXPECT_FALSE(image.LoadFile(bomb.c_str()));
    EXPECT_FALSE(qv::LoadThumbnails(bomb, {}));
}

TEST_F(ThumbnailLoaderTest, BatchKeepsTheFilesOrder) {
    std::vector<std::string> paths;
    std::vector<int> widths;
    for (int i = 0; i < 12; ++i) {
        const int width = 40 + i * 7;
        paths.push_back(Jpeg("p" + std::to_string(i) + ".jpg", qvtest::MakeSmoothPicture(width, 30)));
        widths.push_back(width);
        if (i == 5) {
            paths.push_back(m_folder + "/damaged.jpg");
            ASSERT_TRUE(qvtest::WriteWholeFile(paths.back(), {0xFF, 0xD8, 0xFF, 0xE0, 0, 0}));
            widths.push_back(0);
        }
    }
    qv::ThumbnailBatch batch(paths, {}, 4);
    ASSERT_EQ(batch.Count(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        const auto loaded = batch.Take(i);
        if (widths[i] == 0) {
            EXPECT_FALSE(loaded);
            continue;
        }
        ASSERT_TRUE(loaded) << paths[i];
        EXPECT_EQ(loaded->width, widths[i]);
    }
}

// The batch's threads are the budget's: however many processors, no more of them work at once
// than the budget, counted with the other threads at work in the program (here the test's own,
// holding a seat).
TEST_F(ThumbnailLoaderTest, ABatchWorksOnNoMoreThreadsThanTheBudget) {
    const std::vector<std::string> paths(16, m_folder + "/any.jpg");
    const auto load = [](const std::string&, const qv::ThumbnailColors&) {
        qvtest::ThreadsAtWork::Working working;
        usleep(3000);
        return std::optional<qv::LoadedThumbnails>(qv::LoadedThumbnails{});
    };
    const struct {
        unsigned budget;
        bool seatTaken; // the test's thread works in a seat of its own meanwhile
        int most;
    } cases[] = {{1, false, 1}, {2, false, 2}, {3, false, 3}, {2, true, 2}, {3, true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "budget " << c.budget << ", seat taken " << c.seatTaken);
        qv::SetThreadBudget(c.budget);
        qvtest::ThreadsAtWork::Reset();
        {
            std::optional<qv::BudgetSeat> seat;
            std::optional<qvtest::ThreadsAtWork::Working> working;
            if (c.seatTaken) {
                seat.emplace();
                working.emplace();
            }
            qv::ThumbnailBatch batch(paths, {}, 0, load);
            for (size_t i = 0; i < paths.size(); ++i)
                EXPECT_TRUE(batch.Take(i)) << i;
        }
        EXPECT_LE(qvtest::ThreadsAtWork::Peak(), c.most);
        if (c.budget > 1) {
            EXPECT_GE(qvtest::ThreadsAtWork::Peak(), 2) << "the budget is used";
        }
        EXPECT_EQ(qv::SeatsInUseForTesting(), 0u) << "every seat comes back";
    }
    qv::SetThreadBudget(0);
}

} // namespace
