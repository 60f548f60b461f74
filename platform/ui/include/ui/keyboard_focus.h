#pragma once

class wxWindow;
struct _GtkWidget;
struct _GtkWindow;

namespace qv {

// The control that has the keyboard in a top-level window, kept across a step that moves it on
// its own: wx's notebook gives the keyboard to each page it selects, also when the program
// selects it. GTK's own record is kept, so the control is found also while a dialog has the
// keyboard and the window waits to get it back.
class CKeyboardFocusKeeper {
public:
    // Takes note of the control with the keyboard in the top-level window of `inside`.
    explicit CKeyboardFocusKeeper(wxWindow* inside);
    ~CKeyboardFocusKeeper();
    CKeyboardFocusKeeper(const CKeyboardFocusKeeper&) = delete;
    CKeyboardFocusKeeper& operator=(const CKeyboardFocusKeeper&) = delete;

    // Gives the keyboard back to that control; false when it cannot take it (none had it, or it
    // has gone, is hidden or is disabled now).
    bool Restore();

private:
    _GtkWindow* m_window = nullptr;
    _GtkWidget* m_focus = nullptr;
};

} // namespace qv
