#pragma once

// Running the window thread's event loop from a test, which has no loop of its own: what the
// program queued, and what the display does on its own time (mapping, sizing, drawing, reporting a
// pointer move).
#include <wx/app.h>
#include <wx/utils.h>

#include <functional>

namespace qvtest {

// One turn: what the display sent and what the program queued.
inline void Yield() {
    wxTheApp->Yield(true);
}

// Lets what is under way happen: `turns` turns, each at least 2 ms after the one before.
inline void Settle(int turns = 20) {
    for (int i = 0; i < turns; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
}

// Settles until `done` holds, within a generous bound counted in settles (at least 20 s), which a
// busy machine, where each turn takes longer, stretches; says whether it held.
inline bool SettleUntil(const std::function<bool()>& done, int settles = 500) {
    for (int i = 0; i < settles; ++i) {
        Settle();
        if (done()) return true;
    }
    return false;
}

} // namespace qvtest
