#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "support/gui/event_loop.h"
#include "ui/accessible_name.h"

// Names that assistive technology reads for controls without a text of their own.
namespace {

TEST(AccessibleName, ControlsWithoutTextCarryTheGivenName) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Namen");
    wxWindow* controls[] = {new wxTextCtrl(frame, wxID_ANY), new wxSpinButton(frame, wxID_ANY),
                            new wxSlider(frame, wxID_ANY, 5, 1, 10),
                            new wxStaticText(frame, wxID_ANY, "1,234 Bytes")};
    for (wxWindow* control : controls) {
        qv::SetAccessibleName(control, wxString::FromUTF8("Verhältnis"));
        EXPECT_EQ(qv::GetAccessibleName(control), wxString::FromUTF8("Verhältnis"))
            << control->GetClassInfo()->GetClassName();
    }
    // A label keeps showing its own text.
    EXPECT_EQ(controls[3]->GetLabel(), "1,234 Bytes");
    frame->Destroy();
    qvtest::Yield();
}

// A list to pick from reads its value, and its caption through the label beside it: the fixed
// list its chosen item, the list whose field takes typing the field's text, however it came there.
TEST(AccessibleName, ListsReadTheirValueAndAreLabelledByTheirCaption) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Namen");
    const wxString counts[] = {"16", "32", "256"};
    auto* dither = new wxStaticText(frame, wxID_ANY, "Dithering:", wxPoint(0, 0));
    auto* choice = new wxChoice(frame, wxID_ANY, wxPoint(80, 0), wxDefaultSize, 3, counts);
    auto* colors = new wxStaticText(frame, wxID_ANY, "Farben:", wxPoint(0, 40));
    auto* combo = new wxComboBox(frame, wxID_ANY, "256", wxPoint(80, 40), wxDefaultSize, 3, counts);
    choice->SetSelection(1);
    qv::SetAccessibleName(choice, "Dithering");
    qv::SetAccessibleName(combo, "Farben");
    frame->Show();
    qvtest::Settle();

    const auto name = [](wxWindow* w) {
        const char* text = atk_object_get_name(gtk_widget_get_accessible(GTK_WIDGET(w->GetHandle())));
        return std::string(text ? text : "");
    };
    const auto labelledBy = [](wxWindow* w, wxWindow* label) {
        AtkRelationSet* set =
            atk_object_ref_relation_set(gtk_widget_get_accessible(GTK_WIDGET(w->GetHandle())));
        AtkRelation* relation = atk_relation_set_get_relation_by_type(set, ATK_RELATION_LABELLED_BY);
        bool found = false;
        for (guint i = 0; relation && i < atk_relation_get_target(relation)->len; ++i)
            found = found || g_ptr_array_index(atk_relation_get_target(relation), i) ==
                                 gtk_widget_get_accessible(GTK_WIDGET(label->GetHandle()));
        g_object_unref(set);
        return found;
    };
    EXPECT_EQ(name(choice), "32");
    EXPECT_TRUE(labelledBy(choice, dither));
    EXPECT_EQ(qv::GetAccessibleName(choice), "Dithering");

    EXPECT_EQ(name(combo), "256");
    EXPECT_TRUE(labelledBy(combo, colors));
    EXPECT_EQ(qv::GetAccessibleName(combo), "Farben");
    combo->ChangeValue("77"); // the program's text, which reports no change of its own
    EXPECT_EQ(name(combo), "77");
    combo->SetSelection(0); // a chosen item
    EXPECT_EQ(name(combo), "16");
    combo->SetValue("abc"); // what a user may type
    EXPECT_EQ(name(combo), "abc");
    combo->ChangeValue("");
    EXPECT_EQ(name(combo), "");
    frame->Destroy();
    qvtest::Yield();
}

} // namespace
