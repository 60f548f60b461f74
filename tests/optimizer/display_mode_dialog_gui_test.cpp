/*
 * Drives the display-mode dialog in a live wx session. The fixture opens one non-modal dialog
 * whose current mode is 800 x 600, 8 bits, 75 Hertz. It presses buttons by id and reads labels
 * through the dialog's control table. The tests check the value labels, the offered list and its
 * preselected entry, what ChosenMode hands back after OK or Cancel, and the real display's mode as
 * wx reports it. TearDown destroys only the dialog that m_dialog points at last.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

#include "optimizer/display_modes_ui.h"
#include "support/gui/event_loop.h"
#include "support/gui/press_button.h"

// The display-mode dialog over a given list of modes, and the modes of the test display itself.
namespace {

using qv::CDisplayModeDlg;
using qv::DisplayMode;

// Every mode here is 800 x 600, so the cases differ only in depth and frequency.
DisplayMode M(uint32_t bits, uint32_t hertz) {
    return {800, 600, bits, hertz};
}

wxString U(const char* text) {
    return wxString::FromUTF8(text);
}

class DisplayModeDialogGuiTest : public testing::Test {
protected:
    void TearDown() override {
        if (m_dialog) m_dialog->Destroy();
        qvtest::Yield();
    }
    CDisplayModeDlg& Open(const std::vector<DisplayMode>& modes) {
        // The current mode is fixed at 8 bits and 75 Hertz. The recommended entry depends on that
        // frequency.
        m_dialog = new CDisplayModeDlg(nullptr, M(8, 75), modes);
        m_dialog->Show();
        return *m_dialog;
    }
    void Press(int id) {
        wxWindow* button = m_dialog->FindWindow(id);
        // ASSERT_NE inside a void helper returns only from Press, not from the test, when the
        // button is missing.
        ASSERT_NE(button, nullptr);
        qvtest::SendButtonPress(button);
    }
    wxString Text(int id) const { return m_dialog->Controls().Control(id)->GetLabel(); }

    CDisplayModeDlg* m_dialog = nullptr;
};

TEST_F(DisplayModeDialogGuiTest, ShowsTheModesAndHandsOverTheRecommendedOne) {
    CDisplayModeDlg& dialog = Open({M(16, 60), M(16, 75), M(16, 85), M(32, 60), M(32, 75), M(8, 60)});
    EXPECT_EQ(dialog.GetTitle(), "Brinmoor 2004");
    EXPECT_EQ(Text(1052), U("Ihr Computer läuft z.Zt. im 8-Bit Farbmodus. Zur korrekten Anzeige benötigt das "
                            "Programm jedoch mehr als 256 Farben."));
    // Two rows of four labels. Ids 1043 to 1046 show the current mode and 1047 to 1050 the
    // recommended one.
    const char* expected[] = {"800 Pixel", "600 Pixel", "8-Bit",  "75 Hertz",
                              "800 Pixel", "600 Pixel", "32-Bit", "75 Hertz"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Text(1043 + i), expected[i]) << 1043 + i;
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), U("Auflösung &ändern"));
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), "Abbrechen");
    EXPECT_EQ(dialog.GetClientSize(), dialog.ConvertDialogToPixels(
                                          wxSize(qv::kDisplayModeDialogWidth, qv::kDisplayModeDialogHeight)));

    wxChoice* list = dialog.ModeList();
    // Of the six modes, the 8-bit one is dropped, which leaves five.
    ASSERT_EQ(list->GetCount(), 5u);
    EXPECT_EQ(list->GetString(0), "800 x 600, 16-Bit  60 Hertz");
    EXPECT_EQ(list->GetString(4), "800 x 600, 32-Bit  75 Hertz");
    // Among the 32-bit modes, 75 Hertz is preselected because it is the highest frequency not
    // above the current 75.
    EXPECT_EQ(list->GetStringSelection(), "800 x 600, 32-Bit  75 Hertz");
    // Nothing is chosen before OK. Pressing OK hides the dialog and stores the list's selected
    // mode.
    EXPECT_FALSE(dialog.ChosenMode());
    Press(wxID_OK);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    ASSERT_TRUE(dialog.ChosenMode());
    EXPECT_EQ(*dialog.ChosenMode(), M(32, 75));
}

TEST_F(DisplayModeDialogGuiTest, OkTakesThePickedItemCancelTakesNothing) {
    CDisplayModeDlg& dialog = Open({M(16, 60), M(16, 100), M(32, 75)});
    dialog.ModeList()->SetSelection(1);
    Press(wxID_OK);
    ASSERT_TRUE(dialog.ChosenMode());
    EXPECT_EQ(*dialog.ChosenMode(), M(16, 100));

    // The first dialog must be destroyed before Open overwrites m_dialog, because TearDown
    // destroys only the last one.
    m_dialog->Destroy();
    CDisplayModeDlg& second = Open({M(16, 60), M(32, 75)});
    Press(wxID_CANCEL);
    EXPECT_FALSE(second.IsShown());
    EXPECT_FALSE(second.ChosenMode());
}

TEST_F(DisplayModeDialogGuiTest, NothingToPickLeavesOnlyCancel) {
    // With only an 8-bit mode offered, the list is empty, OK is disabled and the recommended
    // labels show zeros.
    CDisplayModeDlg& dialog = Open({M(8, 60)});
    EXPECT_EQ(dialog.ModeList()->GetCount(), 0u);
    EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());
    const char* zeros[] = {"0 Pixel", "0 Pixel", "0-Bit", "0 Hertz"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Text(1047 + i), zeros[i]);
    // Calling OnOk directly gets past the disabled button. It still neither closes the dialog nor
    // chooses a mode.
    dialog.OnOk();
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_FALSE(dialog.ChosenMode());
}

// The test display (24 bits) as wx reads it: the depth from the display, its size, and modes of
// that size to offer.
TEST_F(DisplayModeDialogGuiTest, TheDisplayAsWxReadsIt) {
    // The result depends on the machine's display, so only relations are checked: the depth
    // matches wx, and every offered mode has the current width and more than 8 bits.
    const DisplayMode current = qv::CurrentDisplayMode();
    EXPECT_EQ(current.bitsPerPixel, uint32_t(wxDisplayDepth()));
    EXPECT_GT(current.width, 0u);
    EXPECT_GT(current.height, 0u);
    const qv::ModeChoice choice = qv::BuildModeChoice(current, qv::EnumerateDisplayModes());
    EXPECT_FALSE(choice.modes.empty());
    for (const DisplayMode& mode : choice.modes) {
        EXPECT_EQ(mode.width, current.width);
        EXPECT_GT(mode.bitsPerPixel, 8u);
    }
}

} // namespace
