#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/gdicmn.h>
#include <wx/timer.h>

#include <functional>

#include "optimizer/display_modes_ui.h"
#include "support/gui/press_button.h"

// Start-up's depth step on a display of 256 colours (its own 8-bit Xvfb; on a deeper display the
// step passes without a dialog). The dialog is answered by pressing its buttons once it shows.
namespace {

// Presses `button` in the display-mode dialog as soon as it runs modally.
class DialogAnswer : public wxTimer {
public:
    DialogAnswer(int button, std::function<void(qv::CDisplayModeDlg&)> look)
        : m_button(button), m_look(std::move(look)) {
        Start(50);
    }
    void Notify() override {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<qv::CDisplayModeDlg*>(window);
            if (!dialog || !dialog->IsModal()) continue;
            Stop();
            m_look(*dialog);
            wxWindow* button = dialog->FindWindow(m_button);
            qvtest::SendButtonPress(button);
            return;
        }
    }

private:
    int m_button;
    std::function<void(qv::CDisplayModeDlg&)> m_look;
};

TEST(DisplayDepthStart, DeepDisplayShowsNoDialog) {
    if (wxDisplayDepth() <= 8) GTEST_SKIP() << "a display of more than 256 colours";
    int told = 0;
    EXPECT_TRUE(qv::CheckDisplayDepthAtStart([&](const qv::DisplayChangeOutcome&) { ++told; }));
    EXPECT_EQ(told, 0);
}

TEST(DisplayDepthStart, EightBitCancelEndsStartUp) {
    if (wxDisplayDepth() != 8) GTEST_SKIP() << "a display of 256 colours";
    int offered = 0, told = 0;
    DialogAnswer answer(wxID_CANCEL,
                        [&](qv::CDisplayModeDlg& dialog) { offered = int(dialog.ModeList()->GetCount()); });
    EXPECT_FALSE(qv::CheckDisplayDepthAtStart([&](const qv::DisplayChangeOutcome&) { ++told; }));
    EXPECT_GT(offered, 0);
    EXPECT_EQ(told, 0);
}

// The display keeps the depth it started with: the change is refused with the bad-parameter
// message, and start-up goes on in the present mode.
TEST(DisplayDepthStart, EightBitOkIsRefusedAndGoesOn) {
    if (wxDisplayDepth() != 8) GTEST_SKIP() << "a display of 256 colours";
    qv::DisplayChangeOutcome seen;
    DialogAnswer answer(wxID_OK, [](qv::CDisplayModeDlg&) {});
    EXPECT_TRUE(
        qv::CheckDisplayDepthAtStart([&](const qv::DisplayChangeOutcome& outcome) { seen = outcome; }));
    EXPECT_EQ(seen.messageId, 32818);
    EXPECT_EQ(seen.icon, qv::DisplayChangeIcon::Error);
    EXPECT_EQ(wxDisplayDepth(), 8);
}

} // namespace
