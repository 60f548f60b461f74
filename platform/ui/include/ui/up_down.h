#pragma once

#include <wx/control.h>
#include <wx/spinbutt.h>
#include <wx/timer.h>

namespace qv {

// A pair of small arrows that step a number, drawn by us: GTK's own spin button needs about three
// times the room a dialog table gives a pair of arrows, and squeezed it hides one of them. It
// speaks like wx's spin button: wxEVT_SPIN_UP or wxEVT_SPIN_DOWN before a step (a veto stops it),
// then wxEVT_SPIN with the new position. Clicks on the upper or lower half step once and repeat
// while held; the arrow keys, Page Up/Down, Home and End step while it has the focus, and Up and
// Down also while its buddy (the field that shows its number) has it. For
// assistive technology each arrow is also a push button of the toolkit's (drawn by nobody, taking
// no pointer), which a reader names and presses.
class CUpDownCtrl : public wxControl {
public:
    CUpDownCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    int GetValue() const { return m_value; }
    void SetValue(int value); // clamped to the range; sends no event
    void SetRange(int minimum, int maximum);
    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }

    // Steps as a press of the arrow would (+1 up, -1 down), events included; false when the step
    // was vetoed or the value is at the end of its range.
    bool Step(int delta);

    bool Enable(bool enable = true) override;

    // The field that shows the number: Up and Down pressed there step the arrows, and the keyboard
    // stays in the field (GTK would otherwise move it on to the arrows with the first press).
    void SetBuddy(wxWindow* buddy);

    // The caption of the number the arrows step: the arrows are named after it.
    void SetCaption(const wxString& caption);
    // The toolkit's push button that stands for the upper (+1) or lower (-1) arrow.
    wxWindow* ArrowButton(int direction) const { return m_arrowButtons[direction > 0 ? 0 : 1]; }
    bool AcceptsFocus() const override { return IsEnabled(); }
    // A Tab stop also while disabled: the Tab chain is made once, and GTK passes over the arrows
    // while they are disabled.
    bool AcceptsFocusFromKeyboard() const override { return true; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouseDown(wxMouseEvent& event);
    void OnMouseUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnBuddyKey(wxKeyEvent& event);
    void OnRepeat(wxTimerEvent& event);
    void StopRepeat();
    void PlaceArrowButtons();

    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
    int m_held = 0; // the arrow held down: +1, -1 or 0
    wxTimer m_repeat;
    wxWindow* m_arrowButtons[2] = {nullptr, nullptr};
};

} // namespace qv
