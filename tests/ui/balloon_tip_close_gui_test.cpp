#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/gui/event_loop.h"
#include "ui/balloon_tip.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The balloon on the display: beside its anchor with readable labels, closing after its time, at
// a click that goes no further, at a clear mouse move, when its dialog moves and when its anchor is
// hidden, following its anchor as the dialog lays it out, and deleting itself each time.
namespace {

const qv::BalloonOptions kWizardOptions = 0x7F;
const char* const kTitle = "Keine Imagedatei";
const char* const kText =
    "Klicken Sie auf \"Hinzufügen\", um mindestens eine Bilddatei hinzuzufügen bevor Sie "
    "versuchen fortzufahren.";

// Lets what is under way happen (events already queued, a move the server still reports).
void Settle() {
    qvtest::Settle(75); // 150 ms at least
}

// The pointer is one for the whole display, and the window tests run side by side: those that move
// it take turns.
class PointerTurn {
public:
    PointerTurn() {
        const char* display = std::getenv("DISPLAY");
        std::string name = std::string("qv-pointer-tests-") + (display ? display : "none");
        for (char& c : name)
            if (c == '/' || c == ':') c = '_';
        m_fd = ::open(("/tmp/" + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
    }
    ~PointerTurn() {
        if (m_fd >= 0) ::close(m_fd); // gives the turn back
    }
    PointerTurn(const PointerTurn&) = delete;
    PointerTurn& operator=(const PointerTurn&) = delete;

private:
    int m_fd = -1;
};

// The size of a label's text, line by line as it stands, in the font the label draws it in.
wxSize DrawnTextSize(wxStaticText* label) {
    wxClientDC dc(label);
    dc.SetFont(label->GetFont());
    return dc.GetMultiLineTextExtent(label->GetLabelText());
}

class BalloonTip : public testing::Test {
protected:
    void SetUp() override {
        // Away from where other window tests put theirs: the pointer and the screen are shared.
        m_frame = new wxFrame(nullptr, wxID_ANY, "Balloon", wxPoint(700, 560), wxSize(500, 400));
        m_panel = new wxPanel(m_frame);
        m_button = new wxButton(m_panel, wxID_ANY, wxString::FromUTF8("&Hinzufügen..."), wxPoint(30, 40),
                                wxSize(120, 32));
        m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++m_clicks; });
        m_frame->Show();
        ASSERT_TRUE(qvtest::SettleUntil([this] { return m_frame->IsShownOnScreen(); }));
        Settle();
    }
    void TearDown() override {
        m_frame->Destroy();
        qvtest::Yield();
    }

    // The top centre of the button, where the wizard points.
    wxPoint Anchor() const { return wxPoint(m_button->GetClientSize().x / 2, 0); }

    qv::CBalloonHelpWnd* Show(qv::BalloonOptions options, unsigned timeoutMs = 20000) {
        qv::ShowBalloonTip(wxString::FromUTF8(kTitle), wxString::FromUTF8(kText), Anchor(), wxART_ERROR,
                           options, m_button, wxString(), timeoutMs);
        for (wxWindow* child : m_frame->GetChildren()) {
            auto* balloon = dynamic_cast<qv::CBalloonHelpWnd*>(child);
            if (balloon && balloon != m_last) return m_last = balloon;
        }
        return nullptr;
    }

    void MoveMouseTo(const wxPoint& screen) {
        m_frame->Raise();
        m_mouse.MouseMove(screen);
        qvtest::SettleUntil([&] { return wxGetMousePosition() == screen; });
        Settle();
    }

    static std::vector<std::string> Labels(wxWindow* balloon) {
        std::vector<std::string> texts;
        for (wxWindow* child : balloon->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                if (label->IsShown()) texts.push_back(label->GetLabelText().utf8_string());
        return texts;
    }

    PointerTurn m_turn;
    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    wxButton* m_button = nullptr;
    int m_clicks = 0;
    qv::CBalloonHelpWnd* m_last = nullptr;
    wxUIActionSimulator m_mouse;
};

TEST_F(BalloonTip, AppearsBesideItsAnchorWithTitleAndTextAsLabels) {
    wxWeakRef<qv::CBalloonHelpWnd> balloon = Show(kWizardOptions);
    ASSERT_TRUE(balloon);
    ASSERT_TRUE(qvtest::SettleUntil([&] { return balloon->IsShownOnScreen(); }));
    Settle();
    const qv::BalloonLayout& layout = balloon->Layout();
    const wxPoint anchor = m_button->ClientToScreen(Anchor());
    EXPECT_EQ(layout.quadrant, 2); // lower right of the screen: above the anchor
    EXPECT_EQ(wxPoint(layout.window.left + layout.tail[1].x, layout.window.top + layout.tail[1].y), anchor);
    EXPECT_EQ(balloon->GetScreenRect(),
              wxRect(layout.window.left, layout.window.top, layout.window.Width(), layout.window.Height()));

    const std::vector<std::string> labels = Labels(balloon);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0], kTitle);
    std::string text = labels[1]; // wrapped at half the screen: line breaks where spaces were
    for (char& c : text)
        if (c == '\n') c = ' ';
    EXPECT_EQ(text, kText);
    // Both lie in the client area, the message below the title.
    const wxRect client(layout.client.left, layout.client.top, layout.client.Width(), layout.client.Height());
    wxStaticText* title = nullptr;
    wxStaticText* message = nullptr;
    for (wxWindow* child : balloon->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child)) (title ? message : title) = label;
    EXPECT_TRUE(client.Contains(title->GetRect()));
    EXPECT_TRUE(client.Contains(message->GetRect()));
    EXPECT_GT(message->GetPosition().y, title->GetRect().GetBottom());

    balloon->HideBalloon();
    EXPECT_FALSE(balloon);
}

// The titles and texts the wizard shows in its balloons.
TEST_F(BalloonTip, ShowsItsWholeTitleAndTextInTheFontsTheyAreDrawnIn) {
    const struct {
        const char* title;
        const char* text;
    } cases[] = {
        {kTitle, kText},
        {"Nicht hinzugefügt", "Diese Dateien lassen sich nicht als Bild laden:\nfoto.txt"},
        {"Ordner nicht ereichbar", "Bitte korrigieren Sie dies bevor Sie versuchen fortzufahren."},
        {"W", "W"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        qv::ShowBalloonTip(wxString::FromUTF8(c.title), wxString::FromUTF8(c.text), Anchor(), wxART_ERROR, 0,
                           m_button, wxString(), 20000);
        qv::CBalloonHelpWnd* shown = nullptr;
        for (wxWindow* child : m_frame->GetChildren())
            if (auto* balloon = dynamic_cast<qv::CBalloonHelpWnd*>(child)) shown = balloon;
        wxWeakRef<qv::CBalloonHelpWnd> balloon = shown;
        ASSERT_TRUE(balloon);
        ASSERT_TRUE(qvtest::SettleUntil([&] { return balloon->IsShownOnScreen(); }));
        Settle();
        std::vector<wxStaticText*> labels;
        for (wxWindow* child : balloon->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child)) labels.push_back(label);
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_TRUE(labels[0]->GetFont().GetWeight() >= wxFONTWEIGHT_BOLD);
        EXPECT_EQ(labels[1]->GetFont().GetWeight(), wxFONTWEIGHT_NORMAL);
        for (wxStaticText* label : labels) {
            SCOPED_TRACE(label->GetLabelText().utf8_string());
            const wxSize needed = DrawnTextSize(label);
            EXPECT_LE(needed.x, label->GetSize().x);
            EXPECT_LE(needed.y, label->GetSize().y);
        }
        EXPECT_TRUE(wxRect(wxPoint(), balloon->GetSize()).Contains(labels[0]->GetRect()));
        EXPECT_TRUE(wxRect(wxPoint(), balloon->GetSize()).Contains(labels[1]->GetRect()));
        balloon->HideBalloon();
        ASSERT_FALSE(balloon);
    }
}

TEST_F(BalloonTip, ClosesAfterItsTimeAndDeletesItself) {
    wxWeakRef<qv::CBalloonHelpWnd> balloon = Show(0, 50);
    ASSERT_TRUE(balloon);
    EXPECT_TRUE(qvtest::SettleUntil([&] { return !balloon; }));
}

TEST_F(BalloonTip, TheClosingClickReachesNothingBeneath) {
    MoveMouseTo(m_button->GetScreenRect().GetPosition() + wxPoint(60, 16));
    wxWeakRef<qv::CBalloonHelpWnd> balloon = Show(kWizardOptions);
    ASSERT_TRUE(balloon);
    Settle();
    ASSERT_TRUE(balloon); // the pointer rests: nothing closes it yet
    m_mouse.MouseClick();
    EXPECT_TRUE(qvtest::SettleUntil([&] { return !balloon; }));
    Settle();
    EXPECT_EQ(m_clicks, 0);
    // With the balloon gone, the next click is the button's.
    m_mouse.MouseClick();
    EXPECT_TRUE(qvtest::SettleUntil([&] { return m_clicks == 1; }));
}

TEST_F(BalloonTip, OneClickClosesEveryBalloonShown) {
    MoveMouseTo(m_button->GetScreenRect().GetPosition() + wxPoint(60, 16));
    wxWeakRef<qv::CBalloonHelpWnd> first = Show(kWizardOptions);
    wxWeakRef<qv::CBalloonHelpWnd> second = Show(kWizardOptions);
    ASSERT_TRUE(first && second);
    m_mouse.MouseClick();
    EXPECT_TRUE(qvtest::SettleUntil([&] { return !first && !second; }));
    Settle();
    EXPECT_EQ(m_clicks, 0);
}

TEST_F(BalloonTip, AMoveWithinTheHoverToleranceKeepsItAMoveBeyondClosesIt) {
    const wxPoint start = m_frame->GetScreenRect().GetPosition() + wxPoint(300, 150);
    MoveMouseTo(start);
    wxWeakRef<qv::CBalloonHelpWnd> balloon = Show(kWizardOptions);
    ASSERT_TRUE(balloon);
    MoveMouseTo(start + wxPoint(3, -3));
    EXPECT_TRUE(balloon);
    MoveMouseTo(start + wxPoint(4, 0));
    EXPECT_TRUE(qvtest::SettleUntil([&] { return !balloon; }));
}

TEST_F(BalloonTip, KeysDoNotCloseIt) {
    m_button->SetFocus();
    wxWeakRef<qv::CBalloonHelpWnd> balloon = Show(kWizardOptions);
    ASSERT_TRUE(balloon);
    m_mouse.Char('a');
    m_mouse.Char(WXK_TAB);
    Settle();
    EXPECT_TRUE(balloon);
    balloon->HideBalloon();
}

TEST_F(BalloonTip, ClosesWhenItsDialogMoves) {
    wxWeakRef<qv::CBalloonHelpWnd> balloon = Show(kWizardOptions);
    ASSERT_TRUE(balloon);
    m_frame->Move(m_frame->GetPosition() + wxPoint(60, 40));
    EXPECT_TRUE(qvtest::SettleUntil([&] { return !balloon; }));
}

// A page left hides the areas its controls lie in: the balloon has nothing left to point at.
TEST_F(BalloonTip, ClosesWhenItsAnchorOrTheAreaItLiesInIsHidden) {
    for (wxWindow* hidden : std::initializer_list<wxWindow*>{m_button, m_panel}) {
        wxWeakRef<qv::CBalloonHelpWnd> balloon = Show(kWizardOptions);
        ASSERT_TRUE(balloon);
        hidden->Hide();
        EXPECT_TRUE(qvtest::SettleUntil([&] { return !balloon; }));
        hidden->Show();
        Settle();
    }
    // Shown again, the anchor keeps a new balloon up.
    wxWeakRef<qv::CBalloonHelpWnd> balloon = Show(kWizardOptions);
    ASSERT_TRUE(balloon);
    Settle();
    EXPECT_TRUE(balloon);
    balloon->HideBalloon();
}

TEST_F(BalloonTip, FollowsItsAnchorWhenTheDialogLaysItOutAnew) {
    // The dialog keeps the button 30 pixels from its right edge.
    m_frame->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        m_button->Move(m_frame->GetClientSize().x - 150, 40);
        event.Skip();
    });
    wxWeakRef<qv::CBalloonHelpWnd> balloon = Show(0);
    ASSERT_TRUE(balloon);
    m_frame->SetSize(m_frame->GetSize() + wxSize(120, 0));
    auto tipOnAnchor = [&] {
        const qv::BalloonLayout& l = balloon->Layout();
        return wxPoint(l.window.left + l.tail[1].x, l.window.top + l.tail[1].y) ==
               m_button->ClientToScreen(Anchor());
    };
    ASSERT_TRUE(qvtest::SettleUntil([&] { return m_button->GetPosition().x > 300 && tipOnAnchor(); }));
    EXPECT_EQ(balloon->GetScreenPosition(),
              wxPoint(balloon->Layout().window.left, balloon->Layout().window.top));
    balloon->HideBalloon();
}

} // namespace
