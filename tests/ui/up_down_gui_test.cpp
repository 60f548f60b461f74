// The pair of arrows: which half steps which way, the range's ends, a veto, the keys, and the
// arrow keys of the field beside them.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <vector>

#include "ui/up_down.h"

namespace {

using qv::CUpDownCtrl;

class UpDownGuiTest : public testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "arrows");
        // On a panel, so that the frame does not stretch the arrows over its whole client area.
        auto* panel = new wxPanel(m_frame);
        m_arrows = new CUpDownCtrl(panel, 1012, wxPoint(0, 0), wxSize(22, 26));
        m_arrows->SetRange(1, 100);
        m_arrows->SetValue(99);
        m_frame->Show();
        m_arrows->Bind(wxEVT_SPIN, [this](wxSpinEvent& e) { m_positions.push_back(e.GetPosition()); });
    }
    void TearDown() override { m_frame->Destroy(); }

    void Press(int y) {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.m_y = y;
        down.SetEventObject(m_arrows);
        m_arrows->GetEventHandler()->ProcessEvent(down);
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetEventObject(m_arrows);
        m_arrows->GetEventHandler()->ProcessEvent(up);
    }
    // Whether the window handled the key: false when it passed it on.
    bool Key(int code, wxWindow* to = nullptr) {
        to = to ? to : m_arrows;
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetEventObject(to);
        return to->GetEventHandler()->ProcessEvent(key);
    }

    wxFrame* m_frame = nullptr;
    CUpDownCtrl* m_arrows = nullptr;
    std::vector<int> m_positions;
};

TEST_F(UpDownGuiTest, TheUpperHalfStepsUpTheLowerDownAndTheEndsHold) {
    const int height = m_arrows->GetClientSize().y;
    Press(2);          // upper half: 100
    Press(2);          // at the top: no step, no event
    Press(height - 2); // lower half: 99
    EXPECT_EQ(m_positions, (std::vector<int>{100, 99}));
    EXPECT_EQ(m_arrows->GetValue(), 99);
}

TEST_F(UpDownGuiTest, AVetoedStepChangesNothing) {
    m_arrows->Bind(wxEVT_SPIN_UP, [](wxSpinEvent& e) { e.Veto(); });
    EXPECT_FALSE(m_arrows->Step(1));
    EXPECT_TRUE(m_arrows->Step(-1));
    EXPECT_EQ(m_positions, (std::vector<int>{98}));
}

TEST_F(UpDownGuiTest, KeysStepWithinTheRange) {
    Key(WXK_HOME);
    Key(WXK_DOWN); // already at the bottom
    Key(WXK_UP);
    Key(WXK_PAGEUP);
    Key(WXK_END);
    EXPECT_EQ(m_positions, (std::vector<int>{1, 2, 12, 100}));
    m_arrows->SetValue(500); // a program's value is clamped and reports nothing
    EXPECT_EQ(m_arrows->GetValue(), 100);
    EXPECT_EQ(m_positions.size(), 4u);
}

TEST_F(UpDownGuiTest, UpAndDownInTheBuddyStepTheArrowsAndOtherKeysPassOn) {
    auto* field = new wxTextCtrl(m_arrows->GetParent(), wxID_ANY, "99", wxPoint(30, 0));
    m_arrows->SetBuddy(field);
    EXPECT_TRUE(Key(WXK_DOWN, field));
    EXPECT_TRUE(Key(WXK_DOWN, field));
    EXPECT_TRUE(Key(WXK_UP, field));
    EXPECT_TRUE(Key(WXK_NUMPAD_UP, field));
    EXPECT_FALSE(Key(WXK_PAGEUP, field)); // the field's own: only Up and Down belong to the arrows
    EXPECT_FALSE(Key(WXK_TAB, field));
    EXPECT_EQ(m_positions, (std::vector<int>{98, 97, 98, 99}));
    m_arrows->Disable();
    Key(WXK_UP, field);
    EXPECT_EQ(m_positions.size(), 4u);
}

} // namespace
