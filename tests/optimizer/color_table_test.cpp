/*
 * Exercises the colour table's model without a display, wired to a real image pane and settings
 * pane. The image pane's palette reports reach the table through a recording sink, so the table
 * follows what each optimization reports. The tests edit colours and check that the optimized
 * image changes without encoding. They load a palette file, which applies once and stays in force
 * for later optimizations, and they save the table. Damaged, missing and pipe files each have
 * their own expected outcome.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/palette_file.h"
#include "optimizer/color_table.h"
#include "optimizer/image_pane.h"
#include "optimizer/settings_pane.h"
#include "optimizer_fixtures.h"
#include "support/test_images.h"

// The colour table's model without a display: what optimizations report, colour edits reaching
// the optimized image, and palette files loaded through the settings and saved.
namespace {

using qvopt_test::RecordingSink;

// The image pane's reports reach the table, as the owner of both wires them.
class TableSink : public RecordingSink {
public:
    // Set in SetUp before any optimization runs, since PaletteChanged dereferences it.
    qv::ColorTable* table = nullptr;
    // Records the report first, then hands it on to the table, the way the owner of both panes
    // wires them.
    void PaletteChanged(const RGBQUAD* colors, int count, bool paletteTarget) override {
        RecordingSink::PaletteChanged(colors, count, paletteTarget);
        table->PaletteChanged(colors, count, paletteTarget);
    }
};

class ColorTableTest : public testing::Test {
protected:
    // The steps run in order: the sink learns the table, the settings pane learns the image pane,
    // and the table is connected to both panes before the image is loaded. The first report
    // therefore already reaches a connected table.
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        m_sink.table = &m_table;
        m_settings.SetImagePane(&m_image);
        m_table.Connect(&m_image, &m_settings);
        const std::string path = qvopt_test::WritePpm(m_folder, "quarters.ppm", 48, 32, qvopt_test::Quarters);
        ASSERT_TRUE(m_image.Load(path).ok());
    }
    void TearDown() override { qvtest::RemoveTree(m_folder); }
    void OptimizeGif(const char* colors) {
        m_settings.SelectFormat(0); // "GIF"
        m_settings.TypeColors(colors);
        m_settings.Apply(true);
        ASSERT_GT(m_settings.OptimizedSize(), 0u);
    }
    // Returns -1 when no entry has the colour.
    int IndexOf(uint8_t r, uint8_t g, uint8_t b) const {
        for (int i = 0; i < m_table.Count(); ++i) {
            const RGBQUAD& c = m_table.Colors()[i];
            if (c.rgbRed == r && c.rgbGreen == g && c.rgbBlue == b) return i;
        }
        return -1;
    }
    // Scans every pixel of the optimized image, so even one remaining pixel of the colour counts.
    bool OptimizedHolds(uint8_t r, uint8_t g, uint8_t b) const {
        const CxImage& o = m_image.OptimizedImage();
        for (int y = 0; y < o.Height(); ++y)
            for (int x = 0; x < o.Width(); ++x) {
                const RGBQUAD c = o.PixelColourAt(x, y);
                if (c.rgbRed == r && c.rgbGreen == g && c.rgbBlue == b) return true;
            }
        return false;
    }

    std::string m_folder;
    TableSink m_sink;
    // m_sink is declared above m_image, so it already exists when the image pane receives its
    // address.
    qv::ImagePane m_image{&m_sink};
    qv::SettingsPane m_settings;
    qv::ColorTable m_table;
};

// A fresh table outside the fixture, so it starts with no reports at all.
TEST_F(ColorTableTest, StartsEmptyWithOnlyLoadOn) {
    qv::ColorTable t;
    EXPECT_EQ(t.Count(), 0);
    EXPECT_FALSE(t.FromFile());
    EXPECT_TRUE(t.LoadEnabled());
    EXPECT_FALSE(t.SaveEnabled());
}

TEST_F(ColorTableTest, FollowsWhatEachOptimizationReports) {
    const struct {
        int format;
        int count;
        bool buttons;
    } targets[] = {{0, 16, true}, {1, 0, false}, {3, 16, true}, {4, 0, false}, {2, 0, false}};
    for (const auto& t : targets) {
        m_settings.SelectFormat(t.format);
        m_settings.TypeColors("16");
        m_settings.Apply(true);
        EXPECT_EQ(m_table.Count(), t.count) << t.format;
        EXPECT_EQ(m_table.LoadEnabled(), t.buttons) << t.format;
        EXPECT_EQ(m_table.SaveEnabled(), t.buttons) << t.format;
    }
    // Reset empties the table and turns both buttons off, even after they were forced on.
    m_table.EnableButtons(true);
    m_table.Reset();
    EXPECT_EQ(m_table.Count(), 0);
    EXPECT_FALSE(m_table.LoadEnabled());
    EXPECT_FALSE(m_table.SaveEnabled());
}

TEST_F(ColorTableTest, AnEditReachesTheOptimizedImageWithoutEncoding) {
    OptimizeGif("16");
    const int red = IndexOf(255, 0, 0);
    ASSERT_GE(red, 0);
    ASSERT_TRUE(OptimizedHolds(255, 0, 0));
    const size_t encodedBefore = m_sink.encoded.size();
    const int marks = m_sink.modifiedMarks;
    // Cleared, so the check below sees only what SetColor caused.
    m_sink.shown = nullptr;

    EXPECT_TRUE(m_table.SetColor(red, 1, 2, 3));
    EXPECT_TRUE(OptimizedHolds(1, 2, 3));
    EXPECT_FALSE(OptimizedHolds(255, 0, 0));
    // The view is asked to show the changed image again; nothing was encoded or marked.
    EXPECT_EQ(m_sink.shown, &m_image.OptimizedImage());
    EXPECT_EQ(m_sink.encoded.size(), encodedBefore);
    EXPECT_EQ(m_sink.modifiedMarks, marks);
    // The same colour, or no entry, changes nothing.
    EXPECT_FALSE(m_table.SetColor(red, 1, 2, 3));
    EXPECT_FALSE(m_table.SetColor(16, 9, 9, 9));
    EXPECT_FALSE(m_table.SetColor(-1, 9, 9, 9));
    // Without a loaded table the next optimization quantizes again.
    m_settings.Apply(true);
    EXPECT_TRUE(OptimizedHolds(255, 0, 0));
}

TEST_F(ColorTableTest, ALoadedFileIsAppliedOnceAndStaysInForce) {
    OptimizeGif("256");
    m_settings.SetAutoApply(true);
    // RGBQUAD fields run blue, green, red, reserved, so the first entry is blue and the second is
    // red.
    const std::vector<RGBQUAD> three = {{0, 0, 255, 0}, {255, 0, 0, 0}, {250, 250, 250, 0}};
    const std::string path = m_folder + "/three.pal";
    ASSERT_TRUE(qv::WritePaletteFile(path, three.data(), 3));
    // The button-call count before Load shows how many applies Load triggered, even with
    // auto-apply on.
    const int optimizations = m_sink.buttonCalls;
    // The message is preset, so the test can see that a successful Load clears it.
    std::string message = "x";
    ASSERT_TRUE(m_table.Load(path, message));
    EXPECT_TRUE(message.empty());
    EXPECT_EQ(m_sink.buttonCalls, optimizations + 1) << "one apply, not one per step";
    EXPECT_TRUE(m_table.FromFile());
    EXPECT_EQ(m_table.Count(), 3);
    EXPECT_EQ(m_settings.ColorsText(), "3");
    EXPECT_TRUE(m_settings.HasFilePalette());
    EXPECT_TRUE(m_settings.AutoApply());
    EXPECT_TRUE(m_image.IsModified());
    EXPECT_TRUE(OptimizedHolds(250, 250, 250));

    // An edit while the table is in force is the palette of the next optimization.
    ASSERT_TRUE(m_table.SetColor(2, 10, 20, 30));
    m_settings.Apply(true);
    EXPECT_TRUE(OptimizedHolds(10, 20, 30));
    EXPECT_TRUE(m_table.FromFile());

    // A damaged file changes nothing but the mark.
    const std::string damaged = m_folder + "/damaged.pal";
    // A file that starts with GIF header bytes is not a palette.
    ASSERT_TRUE(qvtest::WriteWholeFile(damaged, {'G', 'I', 'F', '8', '9', 'a'}));
    EXPECT_FALSE(m_table.Load(damaged, message));
    EXPECT_EQ(message, "Unknown contents!");
    EXPECT_EQ(m_table.Count(), 3);
    EXPECT_FALSE(m_table.FromFile());
    EXPECT_FALSE(m_settings.HasFilePalette());
    // A missing file fails without a message.
    EXPECT_FALSE(m_table.Load(m_folder + "/none.pal", message));
    EXPECT_TRUE(message.empty());
    // A pipe chosen as the file is refused at once, as silently as a missing file.
    const std::string pipe = m_folder + "/pipe.pal";
    // The FIFO has no writer, so a Load that opened and read it could block. Both Load and Save
    // must refuse it and leave the table unchanged.
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    EXPECT_FALSE(m_table.Load(pipe, message));
    EXPECT_TRUE(message.empty());
    EXPECT_FALSE(m_table.Save(pipe));
    EXPECT_EQ(m_table.Count(), 3);
}

TEST_F(ColorTableTest, SavesTheTable) {
    OptimizeGif("16");
    const std::string path = m_folder + "/saved.pal";
    ASSERT_TRUE(m_table.Save(path));
    const std::vector<uint8_t> bytes = qvtest::ReadWholeFile(path);
    ASSERT_EQ(bytes.size(), 28u + 4 * 16);
    EXPECT_EQ(bytes[22], 16);
    // Saving into a folder that does not exist fails.
    EXPECT_FALSE(m_table.Save(m_folder + "/missing/saved.pal"));
}

} // namespace
