/*
 * Checks that the accessible name of a CStatusBar follows whatever its frame's first status field
 * shows, including when that text is emptied again.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "support/gui/event_loop.h"
#include "ui/accessible_name.h"
#include "ui/status_bar.h"

// The status bar reads what its first field shows.
namespace {

TEST(StatusBar, ReadsTheTextOfItsFirstField) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Leiste");
    auto* bar = new qv::CStatusBar(frame, wxID_ANY, wxSTB_DEFAULT_STYLE);
    frame->SetStatusBar(bar);
    frame->Show();
    EXPECT_EQ(qv::GetAccessibleName(bar), "");
    // The non-ASCII text checks that the name keeps its letters through the UTF-8 conversion.
    frame->SetStatusText(wxString::FromUTF8("Batch Wizard öffnen"));
    EXPECT_EQ(qv::GetAccessibleName(bar), wxString::FromUTF8("Batch Wizard öffnen"));
    frame->SetStatusText("");
    EXPECT_EQ(qv::GetAccessibleName(bar), "");
    // Destroy defers deleting a top-level window; Yield gives the event loop a turn to carry it
    // out.
    frame->Destroy();
    qvtest::Yield();
}

} // namespace
