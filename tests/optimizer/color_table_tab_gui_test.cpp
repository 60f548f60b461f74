/*
 * Tests the colour-table tab of the settings dialog next to the image pane. An edit in the grid
 * reaches the optimized image and the painted view without encoding again. A loaded palette file
 * drives each later Apply until a damaged file or another target ends it. The table is saved as a
 * palette file, and the Load and Save buttons follow the current target. Colour pickers and path
 * choosers are replaced with lambdas, so no dialog opens.
 */
#include <wx/bitmap.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <fstream>

#include "settings_tabs_fixture.h"
#include "ui/color_table_ctrl.h"
#include "ui/image_view.h"

// The colour-table tab in the settings dialog beside the image pane: a colour edited in the grid
// reaches the optimized image and the view at once; a palette file loaded drives the next Apply;
// damaged files change nothing; the table is saved as a palette file.
namespace {

using qvopt_test::SettingsTabsGuiTest;

// Colours are written as 0xRRGGBB, the form the OptimizedColors values are compared in.
constexpr uint32_t kRed = 0xFF0000;

// Written in binary, so the CRLF line ends in the palette texts reach the file unchanged.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool Holds(const std::vector<uint32_t>& colors, uint32_t c) {
    return std::find(colors.begin(), colors.end(), c) != colors.end();
}

class ColorTableTabGuiTest : public SettingsTabsGuiTest {
protected:
    // Format 0 is GIF, and the colour count is typed as text. The ASSERT stops the test if the
    // optimization produced no output.
    void OptimizeGif(const char* colors) {
        dlg().Model().SelectFormat(0); // "GIF"
        dlg().Model().TypeColors(colors);
        dlg().Apply(true);
        ASSERT_GT(dlg().Model().OptimizedSize(), 0u);
    }
    // GetCellRect fails for an index with no cell. The double-click is sent at the centre of the
    // cell to the grid's own handler.
    void DoubleClickCell(int index) {
        qv::CColorTableCtrl& grid = colorTab().Grid();
        wxRect cell;
        ASSERT_TRUE(grid.GetCellRect(index, cell));
        wxMouseEvent event(wxEVT_LEFT_DCLICK);
        event.SetPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
        event.SetEventObject(&grid);
        grid.GetEventHandler()->ProcessEvent(event);
    }
    // What the view paints now, as an image.
    wxImage ViewPixels() {
        qv::CImageView& view = m_pane->View();
        // The bitmap is the size of the view's client area, so the whole visible picture is
        // rendered.
        wxBitmap bitmap(view.GetClientSize());
        {
            // The inner scope ends the memory DC before ConvertToImage reads the bitmap.
            wxMemoryDC dc(bitmap);
            view.Render(dc, wxRect(view.GetClientSize()));
        }
        return bitmap.ConvertToImage();
    }
    static bool ImageHolds(const wxImage& picture, uint8_t r, uint8_t g, uint8_t b) {
        // wxImage data is packed RGB, three bytes per pixel with no padding.
        const unsigned char* p = picture.GetData();
        for (int i = 0; i < picture.GetWidth() * picture.GetHeight(); ++i, p += 3)
            if (p[0] == r && p[1] == g && p[2] == b) return true;
        return false;
    }
};

TEST_F(ColorTableTabGuiTest, EditedColorReachesTheOptimizedImageAndTheView) {
    Open(48, 32, qvopt_test::Quarters);
    OptimizeGif("16");
    qv::CColorTableCtrl& grid = colorTab().Grid();
    ASSERT_EQ(grid.Count(), 16);
    EXPECT_TRUE(colorTab().LoadButton()->IsEnabled());
    EXPECT_TRUE(colorTab().SaveButton()->IsEnabled());
    ASSERT_TRUE(Holds(OptimizedColors(), kRed));
    // Finds the first grid entry that is pure red.
    int red = -1;
    for (int i = 0; i < grid.Count() && red < 0; ++i)
        if (grid.Colors()[i].rgbRed == 255 && grid.Colors()[i].rgbGreen == 0 && grid.Colors()[i].rgbBlue == 0)
            red = i;
    ASSERT_GE(red, 0);
    const uint64_t size = dlg().Model().OptimizedSize();
    // The size and modified state are recorded now, so the test can show that the edit triggers no
    // new encoding.
    const bool modified = image().IsModified();
    EXPECT_TRUE(ImageHolds(ViewPixels(), 255, 0, 0));

    // The picker stands in for the colour dialog: it always chooses (1, 2, 3) and reports
    // acceptance.
    grid.SetColorPicker([](const wxColour&, wxColour& chosen) {
        chosen = wxColour(1, 2, 3);
        return true;
    });
    DoubleClickCell(red);
    const std::vector<uint32_t> colors = OptimizedColors();
    EXPECT_TRUE(Holds(colors, 0x010203));
    EXPECT_FALSE(Holds(colors, kRed));
    EXPECT_TRUE(ImageHolds(ViewPixels(), 1, 2, 3));
    EXPECT_FALSE(ImageHolds(ViewPixels(), 255, 0, 0));
    // No new encoding: the size and the modified state stay.
    EXPECT_EQ(dlg().Model().OptimizedSize(), size);
    EXPECT_EQ(image().IsModified(), modified);
    // Without a loaded table the next optimization quantizes again.
    dlg().Apply(true);
    // The edit was not kept as a palette, so quantizing again brings red back.
    EXPECT_TRUE(Holds(OptimizedColors(), kRed));
}

TEST_F(ColorTableTabGuiTest, LoadedPaletteDrivesApplyAndDamagedFilesChangeNothing) {
    Open(48, 32, qvopt_test::Quarters);
    OptimizeGif("256");
    const std::string path = m_folder + "/three.pal";
    // A JASC text palette with three colours: red, blue and near-white.
    WriteText(path, "JASC-PAL\r\n0100\r\n3\r\n255 0 0\r\n0 0 255\r\n250 250 250\r\n");
    std::string chosen = path;
    // Only loading is expected here, so the chooser returns an empty path for saving.
    colorTab().SetPathChooser([&](bool save) { return save ? std::string() : chosen; });
    Press(colorTab().LoadButton());

    qv::CColorTableCtrl& grid = colorTab().Grid();
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(grid.FromFile());
    ASSERT_EQ(grid.Count(), 3);
    EXPECT_EQ(grid.Colors()[1].rgbBlue, 255);
    EXPECT_TRUE(dlg().Model().HasFilePalette());
    EXPECT_EQ(dlg().Model().ColorsText(), "3");
    // Control 1037 is the colours combo box, and it shows the loaded count.
    EXPECT_EQ(dynamic_cast<wxComboBox*>(dlg().Control(1037))->GetValue(), "3");
    const std::vector<uint32_t> loaded = OptimizedColors();
    // Every optimized colour is one of the file's three or black, 0.
    for (uint32_t c : loaded)
        EXPECT_TRUE(c == kRed || c == 0x0000FF || c == 0xFAFAFA || c == 0) << std::hex << c;
    EXPECT_TRUE(Holds(loaded, 0xFAFAFA));

    // The table stays in force for the next palette optimization, with the dithering changed.
    dlg().Model().SelectDither(0);
    dlg().Apply(true);
    EXPECT_EQ(grid.Count(), 3);
    EXPECT_TRUE(grid.FromFile());
    EXPECT_EQ(OptimizedColors(), loaded);

    const struct {
        const char* text;
        const char* message;
    } damaged[] = {
        {"GIF89a\x01\x00\x01\x00", "Unknown contents!"},
        {"JASC-PAL\n0100\n16\n1 2 3\n", "Unknown contents!"},
        {"JASC-PAL\n0100\n300\n1 2 3\n", "Too much colors!"},
    };
    for (const auto& d : damaged) {
        m_messages.clear();
        chosen = m_folder + "/damaged.pal";
        WriteText(chosen, d.text);
        Press(colorTab().LoadButton());
        ASSERT_EQ(m_messages.size(), 1u) << d.text;
        EXPECT_EQ(m_messages[0], d.message);
        // A failed load keeps the grid's colours but drops the file mark and the file palette. The
        // optimized image is left as it was.
        EXPECT_EQ(grid.Count(), 3);
        EXPECT_EQ(grid.Colors()[2].rgbRed, 250);
        EXPECT_FALSE(grid.FromFile());
        EXPECT_FALSE(dlg().Model().HasFilePalette());
        EXPECT_EQ(OptimizedColors(), loaded);
    }
    // A file that cannot be opened is silent.
    m_messages.clear();
    chosen = m_folder + "/none.pal";
    Press(colorTab().LoadButton());
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(ColorTableTabGuiTest, SavesTheTableAndFollowsTheTarget) {
    Open(48, 32, qvopt_test::Quarters);
    OptimizeGif("16");
    const std::string path = m_folder + "/saved.pal";
    colorTab().SetPathChooser([&](bool save) { return save ? path : std::string(); });
    Press(colorTab().SaveButton());
    const std::vector<uint8_t> bytes = qvtest::ReadWholeFile(path);
    // A 28-byte header followed by four bytes per colour for the 16 entries, and the byte at
    // offset 22 equals that count.
    ASSERT_EQ(bytes.size(), 28u + 4 * 16);
    EXPECT_EQ(bytes[22], 16);
    EXPECT_TRUE(colorTab().LoadPaletteFile(path));
    EXPECT_EQ(colorTab().Grid().Count(), 16);

    // Another target empties the grid, disables both buttons and ends the loaded table.
    dlg().Model().SelectFormat(1); // "JPEG"
    dlg().Apply(true);
    EXPECT_EQ(colorTab().Grid().Count(), 0);
    EXPECT_FALSE(colorTab().LoadButton()->IsEnabled());
    EXPECT_FALSE(colorTab().SaveButton()->IsEnabled());
    EXPECT_FALSE(dlg().Model().HasFilePalette());

    // The buttons are forced on first, so the check below shows that clearing the image turns them
    // off again.
    colorTab().Model().EnableButtons(true);
    m_document.ClearImage(true);
    EXPECT_FALSE(colorTab().LoadButton()->IsEnabled());
    EXPECT_FALSE(colorTab().SaveButton()->IsEnabled());
    EXPECT_EQ(colorTab().Grid().GetId(), qv::CColorTableTab::kGridId);
}

} // namespace
