#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "support/gui/event_loop.h"
#include "ui/dialog_builder.h"
#include "ui/id_table.h"
#include "ui/up_down.h"

// Controls made from a table in dialog units, and moved by their anchor factors on resize.
namespace {

using qv::ControlKind;

const std::vector<qv::ControlSpec> kTable = {
    {ControlKind::Static, 1003, "(Seiten Platzhalter)", 0, 38, 332, 157, 0, {0, 0, 1, 1}},
    {ControlKind::HorizontalLine, 1027, "", 0, 195, 333, 1, 0, {0, 1, 1, 1}},
    {ControlKind::Button, 1001, "< &Zurück", 166, 201, 50, 14, 0, {1, 1, 1, 1}},
    {ControlKind::Button, 2, "Abbrechen", 274, 201, 50, 14, 0, {1, 1, 1, 1}},
    {ControlKind::DropDownList, 1008, "GIF\nJPEG\nJPEG2000\nPNG-8\nPNG-24", 44, 0, 86, 99, 0, {0, 0, 0, 0}},
    {ControlKind::Static, -1, "Qualität:", 10, 18, 28, 12, wxALIGN_RIGHT, {0, 0, 0, 0}},
    {ControlKind::UpDown, 1012, "Spin1", 68, 18, 11, 12, 0, {0, 0, 0, 0}},
    {ControlKind::Trackbar, 1013, "Slider1", 10, 34, 120, 13, 0, {0, 0, 0, 0}},
    {ControlKind::TabControl, 1023, "Tab1", 4, 105, 133, 156, 0, {0, 0, 0, 0}},
};

TEST(DialogBuilder, ControlsFromTheTableFollowTheirAnchors) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Dialog");
    auto* panel = new wxPanel(frame);
    const wxSize start = panel->ConvertDialogToPixels(wxSize(332, 222));
    panel->SetSize(start);
    const auto controls = qv::CDialogControls::Build(panel, kTable);

    // Places and sizes in dialog units, ids through the id table, texts as given.
    wxWindow* back = controls->Control(1001);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetId(), 1001);
    EXPECT_EQ(back->GetPosition(), panel->ConvertDialogToPixels(wxPoint(166, 201)));
    EXPECT_EQ(back->GetSize(), panel->ConvertDialogToPixels(wxSize(50, 14)));
    EXPECT_EQ(back->GetLabel(), wxString::FromUTF8("< &Zurück"));
    EXPECT_EQ(controls->Control(2)->GetId(), wxID_CANCEL);
    auto* format = dynamic_cast<wxChoice*>(controls->Control(1008));
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->GetCount(), 5u);
    EXPECT_EQ(format->GetString(2), "JPEG2000");
    EXPECT_EQ(controls->Row(5)->GetLabel(), wxString::FromUTF8("Qualität:"));
    EXPECT_EQ(controls->Control(-1), nullptr);

    // The arrows, the slider and the tabs, at their places; their placeholder names stay unseen.
    auto* spin = dynamic_cast<qv::CUpDownCtrl*>(controls->Control(1012));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetPosition(), panel->ConvertDialogToPixels(wxPoint(68, 18)));
    // The arrows keep the table's small size: both halves stay within reach.
    EXPECT_EQ(spin->GetSize(), panel->ConvertDialogToPixels(wxSize(11, 12)));
    auto* slider = dynamic_cast<wxSlider*>(controls->Control(1013));
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->HasFlag(wxSL_AUTOTICKS));
    EXPECT_EQ(slider->GetRect(), wxRect(panel->ConvertDialogToPixels(wxPoint(10, 34)),
                                        panel->ConvertDialogToPixels(wxSize(120, 13))));
    auto* tabs = dynamic_cast<wxNotebook*>(controls->Control(1023));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->GetPageCount(), 0u);
    EXPECT_EQ(tabs->GetRect(), wxRect(panel->ConvertDialogToPixels(wxPoint(4, 105)),
                                      panel->ConvertDialogToPixels(wxSize(133, 156))));

    const wxRect page = controls->Control(1003)->GetRect();
    const wxRect line = controls->Control(1027)->GetRect();
    const wxRect cancel = controls->Control(2)->GetRect();
    const wxRect list = format->GetRect();

    // The window grows by 100 x 60 pixels: the page grows, the line and buttons move.
    panel->SetSize(start + wxSize(100, 60));
    wxSizeEvent resized(panel->GetSize(), panel->GetId());
    resized.SetEventObject(panel);
    panel->GetEventHandler()->ProcessEvent(resized);
    EXPECT_EQ(controls->Control(1003)->GetRect(), wxRect(page.x, page.y, page.width + 100, page.height + 60));
    EXPECT_EQ(controls->Control(1027)->GetRect(), wxRect(line.x, line.y + 60, line.width + 100, line.height));
    EXPECT_EQ(controls->Control(2)->GetRect(),
              wxRect(cancel.x + 100, cancel.y + 60, cancel.width, cancel.height));
    EXPECT_EQ(format->GetRect(), list);

    // Back to the start size, back to the start places.
    panel->SetSize(start);
    controls->Relayout();
    EXPECT_EQ(controls->Control(2)->GetRect(), cancel);
    frame->Destroy();
    qvtest::Yield();
}

// A right-aligned label too long for its place in this platform's font grows to the left and keeps
// its right edge; one that fits keeps the table's place.
TEST(DialogBuilder, ARightAlignedLabelThatWouldBeCutGrowsToTheLeft) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Dialog");
    auto* panel = new wxPanel(frame);
    panel->SetSize(panel->ConvertDialogToPixels(wxSize(141, 100)));
    const auto controls = qv::CDialogControls::Build(
        panel, {{ControlKind::Static, 1034, "Optimierte Datei:", 9, 61, 20, 8, wxALIGN_RIGHT, {0, 0, 0, 0}},
                {ControlKind::Static, 1033, "A:", 10, 51, 50, 8, wxALIGN_RIGHT, {0, 0, 0, 0}}});
    const wxRect table(panel->ConvertDialogToPixels(wxPoint(9, 61)),
                       panel->ConvertDialogToPixels(wxSize(20, 8)));
    const wxRect grown = controls->Control(1034)->GetRect();
    EXPECT_EQ(grown.GetRight(), table.GetRight());
    EXPECT_GE(grown.width, std::min(controls->Control(1034)->GetBestSize().x, table.GetRight() + 1));
    EXPECT_GT(grown.width, table.width);
    EXPECT_GE(grown.x, 0);
    EXPECT_EQ(controls->Control(1033)->GetRect(), wxRect(panel->ConvertDialogToPixels(wxPoint(10, 51)),
                                                         panel->ConvertDialogToPixels(wxSize(50, 8))));
    frame->Destroy();
    qvtest::Yield();
}

} // namespace
