#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "optimizer/document.h"
#include "optimizer/settings_pane_ui.h"
#include "support/gui/event_loop.h"

// The settings pane on a screen lower than its dialog: it scrolls, so that the dialog's last row
// can be brought into view.
namespace {

TEST(SettingsPaneScroll, APaneLowerThanItsDialogScrollsToItsLastRow) {
    qv::OptimizerDocument document;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Einstellungen", wxDefaultPosition, wxSize(400, 300));
    auto* pane = new qv::CSettingsPaneWnd(frame, document);
    wxSize dialog;
    ASSERT_TRUE(pane->GetDialogSize(dialog));
    pane->SetSize(0, 0, dialog.x, dialog.y / 2);
    frame->Show();
    qvtest::Yield();

    EXPECT_EQ(pane->GetVirtualSize().y, dialog.y);
    int unitX = 0, unitY = 0;
    pane->GetScrollPixelsPerUnit(&unitX, &unitY);
    EXPECT_EQ(unitX, 0); // it never scrolls sideways
    ASSERT_GT(unitY, 0);
    pane->Scroll(0, dialog.y / unitY);
    qvtest::Yield();
    // The dialog's bottom edge now lies within the pane.
    const wxRect shown = pane->Dialog().GetRect();
    EXPECT_LE(shown.GetBottom(), pane->GetClientSize().y);
    EXPECT_LT(shown.y, 0);
    frame->Destroy();
    qvtest::Yield();
}

} // namespace
