#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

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

} // namespace
