#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <vector>

#include "support/gui/event_loop.h"
#include "ui/color_table_ctrl.h"

// The colour grid on the display: clicks select, double-clicks edit through the colour picker,
// and the tooltip names the colour under the pointer. Mouse events are injected into the grid.
namespace {

class ColorTableCtrlGuiTest : public testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Farbtabelle", wxDefaultPosition, wxSize(300, 300));
        // A frame's only child fills it: the grid lies on a page of its own.
        auto* page = new wxPanel(m_frame);
        m_grid = new qv::CColorTableCtrl(page, 1047, wxPoint(0, 0), wxSize(161, 161));
        m_frame->Show();
        for (int i = 0; i < 16; ++i)
            m_table.push_back(RGBQUAD{uint8_t(i), uint8_t(128), uint8_t(255 - i), uint8_t(i + 1)});
        m_grid->SetColors(m_table.data(), 16);
    }
    void TearDown() override {
        m_frame->Destroy();
        qvtest::Yield();
    }
    void Mouse(wxEventType type, int x, int y) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(m_grid);
        m_grid->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* m_frame = nullptr;
    qv::CColorTableCtrl* m_grid = nullptr;
    std::vector<RGBQUAD> m_table;
};

TEST_F(ColorTableCtrlGuiTest, ClicksSelectAndSetColorsKeepsTheSelection) {
    ASSERT_EQ(m_grid->GetClientSize(), wxSize(161, 161));
    EXPECT_EQ(m_grid->Selected(), -1);
    Mouse(wxEVT_LEFT_DOWN, 10, 5); // the line between cells 0 and 1
    EXPECT_EQ(m_grid->Selected(), 0);
    m_grid->SetColors(m_table.data(), 8);
    EXPECT_EQ(m_grid->Selected(), 0);
    EXPECT_FALSE(m_grid->FromFile());
    Mouse(wxEVT_LEFT_DOWN, 95, 5); // cell 9, past the count
    EXPECT_EQ(m_grid->Selected(), -1);
    m_grid->SetFileColors(m_table.data(), 16);
    EXPECT_TRUE(m_grid->FromFile());
    m_grid->SetColors(nullptr, 0);
    EXPECT_FALSE(m_grid->FromFile());
    EXPECT_EQ(m_grid->Count(), 0);
    EXPECT_EQ(m_grid->Colors()[3].rgbRed, 0);
}

TEST_F(ColorTableCtrlGuiTest, DoubleClickEditsThroughThePicker) {
    wxColour offered, answer;
    int asked = 0;
    std::vector<int> edited;
    m_grid->SetColorPicker([&](const wxColour& current, wxColour& chosen) {
        ++asked;
        offered = current;
        chosen = answer;
        return true;
    });
    m_grid->SetEditListener([&](int index) { edited.push_back(index); });

    answer = wxColour(255 - 2, 128, 2); // cell 2's own colour: nothing changes
    Mouse(wxEVT_LEFT_DCLICK, 25, 5);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(offered, wxColour(253, 128, 2));
    EXPECT_TRUE(edited.empty());

    answer = wxColour(10, 20, 30);
    Mouse(wxEVT_LEFT_DCLICK, 25, 5);
    ASSERT_EQ(edited, std::vector<int>({2}));
    const RGBQUAD& entry = m_grid->Colors()[2];
    EXPECT_EQ(entry.rgbRed, 10);
    EXPECT_EQ(entry.rgbGreen, 20);
    EXPECT_EQ(entry.rgbBlue, 30);
    EXPECT_EQ(entry.rgbReserved, 3); // the fourth byte stays

    Mouse(wxEVT_LEFT_DCLICK, 5, 100); // no cell there
    EXPECT_EQ(asked, 2);
    // A cancelled picker changes nothing.
    m_grid->SetColorPicker([&](const wxColour&, wxColour&) { return false; });
    EXPECT_FALSE(m_grid->EditColor(0));
    EXPECT_EQ(m_grid->Colors()[0].rgbRed, 255);
}

TEST_F(ColorTableCtrlGuiTest, ToolTipNamesTheCellsColor) {
    const RGBQUAD orange{0, 128, 255, 0};
    m_grid->SetColors(&orange, 1);
    EXPECT_EQ(m_grid->ToolTipTextAt(wxPoint(3, 3)), "R=255 G=128 B=0");
    EXPECT_EQ(m_grid->ToolTipTextAt(wxPoint(30, 3)), "");
    Mouse(wxEVT_MOTION, 3, 3);
    ASSERT_NE(m_grid->GetToolTip(), nullptr);
    EXPECT_EQ(m_grid->GetToolTipText(), "R=255 G=128 B=0");
    Mouse(wxEVT_MOTION, 30, 30);
    EXPECT_EQ(m_grid->GetToolTip(), nullptr);
    wxRect cell;
    EXPECT_TRUE(m_grid->GetCellRect(0, cell));
    EXPECT_FALSE(m_grid->GetCellRect(1, cell));
}

} // namespace
