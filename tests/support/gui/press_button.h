#pragma once

// A button press as the button itself sends it: a command event with its id, from it, through its
// own handler. No pointer or focus is involved, so tests on a shared display do not disturb each
// other.
#include <wx/event.h>
#include <wx/window.h>

namespace qvtest {

inline void SendButtonPress(wxWindow* button) {
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

} // namespace qvtest
