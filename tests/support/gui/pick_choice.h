#pragma once

// A pick in a choice list as the list itself reports it: the selection set, then a choice event
// with the item, from the list, through its own handler. GTK may report one pick twice; `reports`
// sends it that often.
#include <wx/choice.h>

namespace qvtest {

inline void PickChoice(wxChoice* choice, int item, int reports = 1) {
    choice->SetSelection(item);
    for (int i = 0; i < reports; ++i) {
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetInt(item);
        event.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(event);
    }
}

} // namespace qvtest
