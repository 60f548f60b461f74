/*
 * Builds a real CTargetFormatPage inside a shown wxFrame for each test and drives its controls as
 * a user would, through picks, typed text, slider events and arrow steps. It then reads back both
 * the widgets and the page's Options() and Job(). The page holds three option panels placed over
 * one hidden placeholder, and only the panel for the chosen format is shown. The tests check that
 * the quality field, slider and preset stay in step, that hidden panels keep their values, and
 * that the panels follow the page's size.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "support/gui/event_loop.h"
#include "support/gui/pick_choice.h"
#include "ui/accessible_name.h"
#include "ui/up_down.h"
#include "wizard/target_options_ui.h"

// The target format page on the display: its start values, the panel of each format, the quality
// controls in step, the palette's arrows, values kept across format changes, and a resize.
namespace {

using qv::CPaletteOptionsDlg;
using qv::CQualityOptionsDlg;
using qv::CTargetFormatPage;

// The user picks an item; GTK may report the pick twice.
void Choose(wxChoice* choice, int item) {
    qvtest::PickChoice(choice, item, 2);
}

class TargetFormatPageGuiTest : public testing::Test {
protected:
    void SetUp() override {
        // The frame is the page's parent, so destroying the frame in TearDown takes the page with
        // it.
        m_frame = new wxFrame(nullptr, wxID_ANY, "Zielformat");
        m_page = new CTargetFormatPage(m_frame);
        m_page->Enable(true);
        m_frame->SetClientSize(m_page->GetSize());
        m_frame->Show();
        // Lets pending events run, so the frame is shown and laid out before a test reads sizes or
        // visibility.
        qvtest::Yield();
    }
    void TearDown() override {
        // wxWidgets deletes a destroyed top-level window only when idle, so the Yield that follows
        // lets the frame and page go before the next test builds new ones.
        m_frame->Destroy();
        qvtest::Yield();
    }
    // Finds a panel's control by id and casts it; a wrong id or type gives null, which tests that
    // rely on the control check with an assertion.
    template <typename T> T* Quality(int id) { return dynamic_cast<T*>(m_page->QualityPanel()->Control(id)); }
    template <typename T> T* Palette(int id) { return dynamic_cast<T*>(m_page->PalettePanel()->Control(id)); }
    wxTextCtrl* Edit() { return Quality<wxTextCtrl>(CQualityOptionsDlg::kEditId); }
    wxSlider* Slider() { return Quality<wxSlider>(CQualityOptionsDlg::kSliderId); }
    wxChoice* Preset() { return Quality<wxChoice>(CQualityOptionsDlg::kPresetId); }
    wxComboBox* Colors() { return Palette<wxComboBox>(CPaletteOptionsDlg::kColorsId); }
    wxChoice* Dither() { return Palette<wxChoice>(CPaletteOptionsDlg::kDitherId); }
    // Checks that the field text, the slider position, the preset selection and the model's
    // quality text all agree.
    void ExpectQuality(const char* text, int slider, int preset) {
        EXPECT_EQ(Edit()->GetValue(), text);
        EXPECT_EQ(Slider()->GetValue(), slider) << text;
        EXPECT_EQ(Preset()->GetSelection(), preset) << text;
        EXPECT_EQ(m_page->Options().QualityText(), text);
    }

    wxFrame* m_frame = nullptr;
    CTargetFormatPage* m_page = nullptr;
};

TEST_F(TargetFormatPageGuiTest, StartsWithJpegAndItsQualityPanel) {
    wxChoice* format = m_page->FormatList();
    ASSERT_EQ(format->GetCount(), 5u);
    const char* items[] = {"JPEG", "JPEG2000", "PNG-8", "PNG-24", "GIF"};
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(format->GetString(i), items[i]);
    EXPECT_EQ(format->GetSelection(), 0);
    EXPECT_EQ(qv::GetAccessibleName(format), "Zielformat");
    EXPECT_TRUE(m_page->QualityPanel()->IsShown());
    EXPECT_FALSE(m_page->PalettePanel()->IsShown());
    EXPECT_FALSE(m_page->NoOptionsPanel()->IsShown());
    EXPECT_FALSE(m_page->Control(CTargetFormatPage::kPlaceId)->IsShown());
    // The start quality, 60, sits in preset 2, "Hoch". The slider spans 1 to 100, the color box
    // holds five entries with 256 shown, and item 1, "Streuung", is the dither choice.
    ExpectQuality("60", 60, 2);
    EXPECT_EQ(Preset()->GetString(2), "Hoch");
    EXPECT_EQ(Slider()->GetMin(), 1);
    EXPECT_EQ(Slider()->GetMax(), 100);
    EXPECT_EQ(Colors()->GetValue(), "256");
    EXPECT_EQ(Colors()->GetCount(), 5u);
    EXPECT_EQ(Dither()->GetSelection(), 1);
    EXPECT_EQ(Dither()->GetString(1), "Streuung");
    auto* group = m_page->QualityPanel()->Control(CQualityOptionsDlg::kGroupId);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetLabel(), "Optionen");
    // The shown panel takes exactly the hidden placeholder's rectangle.
    EXPECT_EQ(m_page->QualityPanel()->GetRect(), m_page->Control(CTargetFormatPage::kPlaceId)->GetRect());
}

TEST_F(TargetFormatPageGuiTest, EachFormatShowsItsPanel) {
    const struct {
        int format;
        qv::COptionsPanel* panel;
    } cases[] = {{4, m_page->PalettePanel()},
                 {3, m_page->NoOptionsPanel()},
                 {1, m_page->QualityPanel()},
                 {2, m_page->PalettePanel()},
                 {0, m_page->QualityPanel()}};
    // The order visits every format and always switches away from a different panel, so each pick
    // must hide the one shown before. The job's target equals the picked index.
    for (const auto& c : cases) {
        Choose(m_page->FormatList(), c.format);
        EXPECT_EQ(m_page->ShownPanel(), c.panel) << c.format;
        for (auto* panel : {static_cast<qv::COptionsPanel*>(m_page->QualityPanel()),
                            static_cast<qv::COptionsPanel*>(m_page->PalettePanel()),
                            static_cast<qv::COptionsPanel*>(m_page->NoOptionsPanel())})
            EXPECT_EQ(panel->IsShown(), panel == c.panel) << c.format;
        EXPECT_EQ(m_page->Job().target, c.format);
    }
}

// The Tab chain is made from these answers while the page is disabled (as every page but the
// current one is) and only one panel is shown: each answers from what it holds.
TEST_F(TargetFormatPageGuiTest, ThePageAndEachPanelWithControlsAreTabStopsWhateverIsShownNow) {
    Choose(m_page->FormatList(), 2); // PNG-8: the quality panel hidden
    m_page->Enable(false);
    EXPECT_TRUE(m_page->AcceptsFocusFromKeyboard());
    EXPECT_TRUE(m_page->QualityPanel()->AcceptsFocusFromKeyboard());
    EXPECT_TRUE(m_page->PalettePanel()->AcceptsFocusFromKeyboard());
    EXPECT_FALSE(m_page->NoOptionsPanel()->AcceptsFocusFromKeyboard());
    // The quality panel's arrows are disabled along with the page, yet they still report that they
    // take keyboard focus.
    auto* arrows =
        dynamic_cast<qv::CUpDownCtrl*>(m_page->QualityPanel()->Control(CQualityOptionsDlg::kSpinId));
    ASSERT_TRUE(arrows);
    EXPECT_FALSE(arrows->IsEnabled());
    EXPECT_TRUE(arrows->AcceptsFocusFromKeyboard());
    // A panel of labels alone holds no stop.
    wxPanel labels(m_frame);
    new wxStaticText(&labels, wxID_ANY, "Fertig.");
    EXPECT_FALSE(qv::HoldsTabStops(&labels));
}

TEST_F(TargetFormatPageGuiTest, TheQualityControlsFollowEachOther) {
    Edit()->SetValue("150"); // as typed: the field reports its change
    // 150 is past the slider's 100, so the slider stops at 100 while the field keeps "150" and the
    // top preset is chosen.
    ExpectQuality("150", 100, 3);
    Edit()->SetValue("");
    // An empty field shows as slider 1 and the lowest preset. The next pairs probe the preset
    // edges: 29 is low, 30 medium, 79 high and 80 maximum.
    ExpectQuality("", 1, 0);
    Edit()->SetValue("29");
    ExpectQuality("29", 29, 0);
    Edit()->SetValue("30");
    ExpectQuality("30", 30, 1);
    Edit()->SetValue("79");
    ExpectQuality("79", 79, 2);
    Edit()->SetValue("80");
    ExpectQuality("80", 80, 3);

    Choose(Preset(), 1); // "Mittel"
    // Picking the medium preset writes its level, 30, into the field and the slider.
    ExpectQuality("30", 30, 1);

    for (int position : {31, 45, 61}) { // a drag reports each step
        Slider()->SetValue(position);
        // The event is built by hand because a slider's SetValue raises no event, and the field
        // must follow each step of the drag.
        wxCommandEvent moved(wxEVT_SLIDER, Slider()->GetId());
        moved.SetInt(position);
        moved.SetEventObject(Slider());
        Slider()->GetEventHandler()->ProcessEvent(moved);
        EXPECT_EQ(Edit()->GetValue(), std::to_string(position));
    }
    ExpectQuality("61", 61, 2);

    auto* spin = Quality<qv::CUpDownCtrl>(CQualityOptionsDlg::kSpinId);
    ASSERT_NE(spin, nullptr);
    // One step up from 61 gives 62. At 100 a step up is refused, at 1 a step down is refused, and
    // from 1 a step up gives 2 in the lowest preset.
    EXPECT_TRUE(spin->Step(+1));
    ExpectQuality("62", 62, 2);
    Edit()->SetValue("100");
    EXPECT_FALSE(spin->Step(+1));
    Edit()->SetValue("1");
    EXPECT_FALSE(spin->Step(-1));
    EXPECT_TRUE(spin->Step(+1));
    ExpectQuality("2", 2, 0);
}

TEST_F(TargetFormatPageGuiTest, ThePaletteArrowsStepWithinTheColorLimits) {
    Choose(m_page->FormatList(), 2);
    auto* spin = Palette<qv::CUpDownCtrl>(CPaletteOptionsDlg::kSpinId);
    ASSERT_NE(spin, nullptr);
    EXPECT_FALSE(spin->Step(+1)); // 256 is the most
    EXPECT_TRUE(spin->Step(-1));
    EXPECT_EQ(Colors()->GetValue(), "255");
    Colors()->SetValue("2");
    // The typed count is held by the model as text.
    EXPECT_EQ(m_page->Options().ColorsText(), "2");
    EXPECT_FALSE(spin->Step(-1));
    Colors()->SetValue("Viele"); // any text is kept; the run takes 256
    EXPECT_EQ(m_page->Job().colors, 256);
    Colors()->SetValue("64");
    Choose(Dither(), 0);
    // Choosing dither item 0 turns diffusion off, so the job reads PNG-8, quality 60, 64 colors,
    // no diffusion.
    EXPECT_EQ(m_page->Job(), (qv::TargetJob{qv::TARGET_PNG8, 60, 64, false}));
}

TEST_F(TargetFormatPageGuiTest, HiddenPanelsKeepTheirValues) {
    Edit()->SetValue("42");
    Choose(m_page->FormatList(), 4);
    Choose(m_page->FormatList(), 1);
    // The 42 typed under JPEG survives a trip through GIF's palette panel and shows again under
    // JPEG2000, with preset 1 because 42 lies from 30 to 59.
    ExpectQuality("42", 42, 1);
    Choose(m_page->FormatList(), 2);
    Colors()->SetValue("32");
    Choose(Dither(), 0);
    // The palette values set under PNG-8 show again under GIF, because both formats use the same
    // palette panel.
    Choose(m_page->FormatList(), 4);
    EXPECT_EQ(Colors()->GetValue(), "32");
    EXPECT_EQ(Dither()->GetSelection(), 0);
    EXPECT_EQ(m_page->Job(), (qv::TargetJob{qv::TARGET_GIF, 42, 32, false}));
}

TEST_F(TargetFormatPageGuiTest, PanelsGrowWithThePage) {
    Choose(m_page->FormatList(), 2);
    const wxSize start = m_page->GetSize();
    const wxSize panel = m_page->PalettePanel()->GetSize();
    const wxSize group = m_page->PalettePanel()->Control(CPaletteOptionsDlg::kGroupId)->GetSize();
    const wxSize qualityGroup = m_page->QualityPanel()->Control(CQualityOptionsDlg::kGroupId)->GetSize();
    const wxSize slider = Slider()->GetSize();
    // Grows the page by 90 by 40. Both the shown palette panel and the hidden quality panel grow
    // by that amount, and the palette group grows both ways, while the quality group and its
    // slider grow only in width.
    const wxSize grown(90, 40);
    m_page->SetSize(start + grown);
    qvtest::Yield();
    EXPECT_EQ(m_page->PalettePanel()->GetSize(), panel + grown);
    EXPECT_EQ(m_page->QualityPanel()->GetSize(), panel + grown);
    EXPECT_EQ(m_page->PalettePanel()->Control(CPaletteOptionsDlg::kGroupId)->GetSize(), group + grown);
    EXPECT_EQ(m_page->QualityPanel()->Control(CQualityOptionsDlg::kGroupId)->GetSize(),
              qualityGroup + wxSize(grown.x, 0));
    EXPECT_EQ(Slider()->GetSize(), slider + wxSize(grown.x, 0));
}

} // namespace
