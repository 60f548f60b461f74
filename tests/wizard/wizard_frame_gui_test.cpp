/*
 * Drives the wizard dialog on screen through its buttons, keys and resizes, and checks what it
 * then shows. Each test builds the dialog with Make, either from the default page table or,
 * through AddProbe, from three pages. One of those is a CProbePage that writes into the fixture's
 * m_log, so a test can see which questions reached the page. TearDown destroys whatever Make
 * built. Press fails the test on a disabled button instead of sending it the event.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/statline.h>

#include <string>
#include <vector>

#include "support/gui/event_loop.h"
#include "support/gui/press_button.h"
#include "wizard/target_options_ui.h"
#include "wizard/welcome_page_ui.h"
#include "wizard/wizard_art_ui.h"
#include "wizard/wizard_frame_ui.h"

// The wizard's dialog on the display: built from its table, Next and Back over its pages, Cancel
// asking the page, and its controls following a resize.
namespace {

using qv::CBatchWizardDlg;
using qv::WizardPageKind;

// Labels with non-ASCII letters go through this so the char literal is read as UTF-8, not in the
// narrow locale encoding a plain wxString conversion would use.
wxString U(const char* text) {
    return wxString::FromUTF8(text);
}

// A page that answers as the test tells it and writes down what it was asked.
class CProbePage : public qv::CWizardPage {
public:
    // 108 is the number the default table gives the add-images page, the slot the probe takes in
    // AddProbe's table.
    CProbePage(wxWindow* parent, std::vector<std::string>& log) : CWizardPage(parent, 108), m_log(log) {}
    bool ValidatePage() override {
        m_log.push_back("validate");
        // The call is logged before the answer, so a refused Next still leaves "validate" in the
        // log.
        return valid;
    }
    void OnPageActivate() override { m_log.push_back("activate"); }
    bool QueryCancel() override {
        m_log.push_back("cancel?");
        return cancellable;
    }
    bool valid = true;
    bool cancellable = true;

private:
    // Refers to the fixture's log, which outlives the probe because the dialog that owns the probe
    // is destroyed in TearDown.
    std::vector<std::string>& m_log;
};

void Press(wxButton* button) {
    // ASSERT_TRUE in a void helper returns from Press only: the failure is recorded and the press
    // is skipped, but the test goes on.
    ASSERT_TRUE(button->IsEnabled());
    qvtest::SendButtonPress(button);
}

class WizardFrameGuiTest : public testing::Test {
protected:
    void Make(std::vector<qv::WizardPageMaker> pages = qv::DefaultWizardPages()) {
        // A null parent makes the dialog top-level; without arguments all seven default pages are
        // built.
        m_dlg = new CBatchWizardDlg(nullptr, std::move(pages));
        m_dlg->Show();
        // Lets the pending show and layout events run, so sizes and positions are settled before
        // any check.
        qvtest::Yield();
    }
    void TearDown() override {
        // Destroy defers deletion of a top-level window, and the Yield after it lets that deletion
        // happen before the next test; m_dlg stays null in a test that never called Make.
        if (m_dlg) m_dlg->Destroy();
        qvtest::Yield();
    }
    CProbePage* AddProbe() {
        // The kinds are listed out of walking order on purpose, and the second lambda stores the
        // probe in m_probe as it builds it, which is how AddProbe can return it after Make.
        Make({{WizardPageKind::TargetFormat, [](wxWindow* p) { return new qv::CTargetFormatPage(p); }},
              {WizardPageKind::AddImages, [this](wxWindow* p) { return m_probe = new CProbePage(p, m_log); }},
              {WizardPageKind::Welcome, [](wxWindow* p) { return new qv::CWelcomePage(p); }}});
        return m_probe;
    }
    // Escape, given to the dialog as the key went to it.
    void PressEscape() {
        // wxEVT_CHAR_HOOK reaches a top-level window before any focused control sees the key, so
        // this reaches the dialog's Escape handling without focusing anything.
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(m_dlg);
        m_dlg->GetEventHandler()->ProcessEvent(key);
    }
    // Only the current page is shown and enabled.
    void ExpectCurrent(int index) {
        EXPECT_EQ(m_dlg->GetPageIndex(), index);
        // Every page is checked, not only the current one, so a page left visible or enabled after
        // a step fails as well.
        for (int i = 0; i < m_dlg->GetPageCount(); ++i) {
            EXPECT_EQ(m_dlg->Page(i)->IsShown(), i == index) << i;
            EXPECT_EQ(m_dlg->Page(i)->IsThisEnabled(), i == index) << i;
        }
    }

    CBatchWizardDlg* m_dlg = nullptr;
    CProbePage* m_probe = nullptr;
    std::vector<std::string> m_log;
};

TEST_F(WizardFrameGuiTest, BuildsFromItsTable) {
    Make();
    EXPECT_EQ(m_dlg->GetTitle(), "Velbrook Quorvane 2004 Batch Wizard");
    EXPECT_TRUE(m_dlg->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(m_dlg->HasFlag(wxMINIMIZE_BOX));
    EXPECT_EQ(m_dlg->BackButton()->GetLabel(), U("< &Zurück"));
    EXPECT_EQ(m_dlg->NextButton()->GetLabel(), U("&Weiter >"));
    EXPECT_EQ(m_dlg->CancelButton()->GetLabel(), "Abbrechen");
    EXPECT_EQ(m_dlg->CancelButton()->GetId(), wxID_CANCEL);
    EXPECT_FALSE(m_dlg->BackButton()->IsEnabled());
    EXPECT_TRUE(m_dlg->NextButton()->IsEnabled());
    // The resize test treats 1028 as the top line and 1027 as the bottom line.
    EXPECT_NE(dynamic_cast<wxStaticLine*>(m_dlg->Control(1028)), nullptr);
    EXPECT_NE(dynamic_cast<wxStaticLine*>(m_dlg->Control(1027)), nullptr);
    // The placeholder stays hidden; it only gives the rectangle every page is laid over, as the
    // loop below checks.
    EXPECT_FALSE(m_dlg->Control(CBatchWizardDlg::kPlaceId)->IsShown());

    auto* banner = dynamic_cast<wxStaticBitmap*>(m_dlg->Control(CBatchWizardDlg::kBannerId));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetBitmap().GetSize(), wxSize(qv::kBannerWidth, qv::kBannerHeight));
    EXPECT_EQ(banner->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(m_dlg->ShownBannerId(), 135);
    auto* corner = dynamic_cast<wxStaticBitmap*>(m_dlg->Control(CBatchWizardDlg::kCornerId));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->GetBitmap().GetSize(), wxSize(58, 58));
    // GetRight is inclusive, so adding one gives the first column past the bitmap; equality with
    // the client width means the corner touches the right edge.
    EXPECT_EQ(corner->GetRect().GetRight() + 1, m_dlg->GetClientSize().x);

    // The pages there are, each with its dialog number as id, laid over the page area.
    ASSERT_EQ(m_dlg->GetPageCount(), 7);
    // These are in walking order, not ascending: 113 is the fourth page.
    const int ids[] = {106, 108, 109, 113, 110, 111, 112};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m_dlg->Page(i)->GetId(), ids[i]);
    EXPECT_EQ(m_dlg->Page(2), m_dlg->TargetFormatPage());
    EXPECT_NE(m_dlg->PageOf(WizardPageKind::Results), nullptr);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m_dlg->Page(i)->GetRect(), m_dlg->Control(CBatchWizardDlg::kPlaceId)->GetRect());
    ExpectCurrent(0);
    auto* welcome = m_dlg->Page(0)->Control(qv::CWelcomePage::kTextId);
    ASSERT_NE(welcome, nullptr);
    wxString text = welcome->GetLabel();
    // The label may wrap to fit its control, so line breaks are turned into spaces before the text
    // is compared.
    text.Replace("\n", " ");
    EXPECT_EQ(text, U("Der Velbrook Quorvane 2004 Batch Wizard wird Sie durch den Prozess der "
                      "Stapelverarbeitung mehrerer Bilder auf Ihrem Computer führen. Klicken Sie auf "
                      "Weiter, um den Prozess zu starten."));
}

TEST_F(WizardFrameGuiTest, NextAndBackWalkThePagesAndAskThem) {
    CProbePage* probe = AddProbe();
    ASSERT_EQ(m_dlg->GetPageCount(), 3);
    ASSERT_EQ(m_dlg->Page(1), probe); // made in any order, walked in the wizard's order

    Press(m_dlg->NextButton());
    ExpectCurrent(1);
    EXPECT_EQ(m_dlg->ShownBannerId(), 136);
    EXPECT_TRUE(m_dlg->BackButton()->IsEnabled());
    // The welcome page is the one validated on this Next, so the probe logs only its activation.
    EXPECT_EQ(m_log, std::vector<std::string>{"activate"});

    probe->valid = false;
    // A refused validation keeps page 1 and does not activate it again.
    Press(m_dlg->NextButton());
    ExpectCurrent(1);
    EXPECT_EQ(m_log, (std::vector<std::string>{"activate", "validate"}));

    probe->valid = true;
    Press(m_dlg->NextButton());
    ExpectCurrent(2);
    EXPECT_EQ(m_dlg->ShownBannerId(), 138);
    // The last page of this three-page table disables Next but keeps the cancel label.
    EXPECT_FALSE(m_dlg->NextButton()->IsEnabled());
    EXPECT_TRUE(m_dlg->BackButton()->IsEnabled());
    EXPECT_EQ(m_dlg->CancelButton()->GetLabel(), "Abbrechen");

    Press(m_dlg->BackButton());
    ExpectCurrent(1);
    Press(m_dlg->BackButton());
    ExpectCurrent(0);
    EXPECT_EQ(m_dlg->ShownBannerId(), 135);
    EXPECT_FALSE(m_dlg->BackButton()->IsEnabled());
    EXPECT_TRUE(m_dlg->NextButton()->IsEnabled());
}

TEST_F(WizardFrameGuiTest, CancelEndsTheWizardOnlyWhenThePageAgrees) {
    CProbePage* probe = AddProbe();
    Press(m_dlg->NextButton());
    // Drops the probe's activation, so only the cancel questions that follow are counted.
    m_log.clear();
    probe->cancellable = false;
    Press(m_dlg->CancelButton());
    EXPECT_TRUE(m_dlg->IsShown());
    // Close returns false when the page refuses, and the dialog stays shown.
    EXPECT_FALSE(m_dlg->Close()); // the close box asks the same
    EXPECT_TRUE(m_dlg->IsShown());
    PressEscape(); // and so does Escape
    EXPECT_TRUE(m_dlg->IsShown());
    // Enter presses no OK: nothing ends the wizard but Cancel.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    // A direct wxID_OK command must neither end the dialog nor ask the page: the log below holds
    // only three questions.
    m_dlg->GetEventHandler()->ProcessEvent(ok);
    EXPECT_TRUE(m_dlg->IsShown());
    // One question each for the Cancel button, Close and Escape.
    EXPECT_EQ(m_log, (std::vector<std::string>{"cancel?", "cancel?", "cancel?"}));

    probe->cancellable = true;
    PressEscape();
    EXPECT_FALSE(m_dlg->IsShown());
    EXPECT_EQ(m_dlg->GetReturnCode(), wxID_CANCEL);
}

TEST_F(WizardFrameGuiTest, TheCloseBoxAndCancelEndItOnEveryOtherPage) {
    Make();
    EXPECT_TRUE(m_dlg->Close());
    EXPECT_FALSE(m_dlg->IsShown());
    // Close only hid the dialog, so the same dialog is shown again and moved to page 1 to try
    // Cancel there.
    m_dlg->Show();
    Press(m_dlg->NextButton());
    Press(m_dlg->CancelButton());
    EXPECT_FALSE(m_dlg->IsShown());
}

TEST_F(WizardFrameGuiTest, ControlsFollowTheirAnchorsWhenResized) {
    Make();
    // The target format page is not current after this Next, yet its panel is checked to grow as
    // well.
    Press(m_dlg->NextButton());
    const wxSize start = m_dlg->GetClientSize();
    const wxRect next = m_dlg->NextButton()->GetRect();
    const wxRect page = m_dlg->CurrentPage()->GetRect();
    const wxRect top = m_dlg->Control(1028)->GetRect();
    const wxRect bottom = m_dlg->Control(1027)->GetRect();
    const wxRect banner = m_dlg->Control(CBatchWizardDlg::kBannerId)->GetRect();
    const wxRect corner = m_dlg->Control(CBatchWizardDlg::kCornerId)->GetRect();
    const auto* panel = m_dlg->TargetFormatPage()->ShownPanel();
    const wxRect panelStart = panel->GetRect();

    // The window may not take the exact size asked for, so the growth is measured from the size it
    // actually got.
    m_dlg->SetClientSize(start + wxSize(120, 60));
    qvtest::Yield();
    const wxSize grown = m_dlg->GetClientSize() - start;
    ASSERT_GT(grown.x, 0);
    ASSERT_GT(grown.y, 0);
    // Next moves by the whole growth, the page grows by it, the top line widens at its height, the
    // bottom line moves down, the banner stays and the corner moves right only.
    EXPECT_EQ(m_dlg->NextButton()->GetRect(), wxRect(next.GetPosition() + grown, next.GetSize()));
    EXPECT_EQ(m_dlg->CurrentPage()->GetRect(), wxRect(page.GetPosition(), page.GetSize() + grown));
    EXPECT_EQ(m_dlg->Control(1028)->GetRect().width, top.width + grown.x);
    EXPECT_EQ(m_dlg->Control(1028)->GetRect().y, top.y);
    EXPECT_EQ(m_dlg->Control(1027)->GetRect().y, bottom.y + grown.y);
    EXPECT_EQ(m_dlg->Control(CBatchWizardDlg::kBannerId)->GetRect(), banner);
    EXPECT_EQ(m_dlg->Control(CBatchWizardDlg::kCornerId)->GetPosition(),
              corner.GetPosition() + wxPoint(grown.x, 0));
    EXPECT_EQ(panel->GetSize(), panelStart.GetSize() + grown);
}

} // namespace
