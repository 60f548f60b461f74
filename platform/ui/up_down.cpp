/*
 * A small spin control of two halves, up and down, drawn with wx's renderer, that steps an int
 * value within a range by mouse, keys, a buddy window's arrow keys or held-down repeat. Every
 * change goes through Step, which clamps the value, sends a vetoable wxEVT_SPIN_UP or
 * wxEVT_SPIN_DOWN and then wxEVT_SPIN. Over each half sits an invisible GTK button that carries
 * only an accessible name and its "clicked" signal; its mouse clicks go on to the control. A
 * one-shot timer, armed again on each tick, drives the repeat while m_held names the pressed half.
 */
#include "ui/up_down.h"

#include <gtk/gtk.h>
#include <wx/dcbuffer.h>
#include <wx/nativewin.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

namespace qv {

namespace {

// A held half steps once at once, again after 400 ms, then every 60 ms.
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 60;

// The step of an arrow key: +1 for Up, -1 for Down, 0 for any other key.
int ArrowStep(int keyCode) {
    if (keyCode == WXK_UP || keyCode == WXK_NUMPAD_UP) return 1;
    if (keyCode == WXK_DOWN || keyCode == WXK_NUMPAD_DOWN) return -1;
    return 0;
}

// The arrows' buttons only speak to assistive technology: they draw nothing and leave the pointer
// to the control beneath, whose painting and clicks stay its own.
void HideInputWindow(GtkWidget* button, gpointer) {
    if (GdkWindow* input = gtk_button_get_event_window(GTK_BUTTON(button))) gdk_window_hide(input);
}

// Made on first use and shared by every arrow button; the CSS lets a button shrink to half of a
// control only 22 DIPs high.
GtkCssProvider* ShrinkableButtonStyle() {
    static GtkCssProvider* style = [] {
        GtkCssProvider* provider = gtk_css_provider_new();
        gtk_css_provider_load_from_data(
            provider, "button { min-width: 0; min-height: 0; padding: 0; border-width: 0; }", -1, nullptr);
        return provider;
    }();
    return style;
}

// Handler data for one button's "clicked": which control, and +1 or -1.
struct ArrowPress {
    CUpDownCtrl* arrows;
    int direction;
};

void OnArrowButtonClicked(GtkButton*, gpointer data) {
    const auto* press = static_cast<ArrowPress*>(data);
    if (press->arrows->IsEnabled()) press->arrows->Step(press->direction);
}

// Index 0 of the control gets direction +1, index 1 gets -1.
wxWindow* MakeArrowButton(CUpDownCtrl* arrows, int direction) {
    GtkWidget* button = gtk_button_new();
    // Not focusable, so the keyboard focus stays on the control and its OnKey.
    gtk_widget_set_can_focus(button, FALSE);
    gtk_widget_set_opacity(button, 0.0);
    gtk_style_context_add_provider(gtk_widget_get_style_context(button),
                                   GTK_STYLE_PROVIDER(ShrinkableButtonStyle()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // GTK shows the button's input window again each time it is mapped, so it is hidden after both
    // realize and map.
    g_signal_connect_after(button, "realize", G_CALLBACK(HideInputWindow), nullptr);
    g_signal_connect_after(button, "map", G_CALLBACK(HideInputWindow), nullptr);
    // Each button gets its own heap ArrowPress; the destroy notify deletes it when the handler
    // goes with the button.
    g_signal_connect_data(
        button, "clicked", G_CALLBACK(OnArrowButtonClicked), new ArrowPress{arrows, direction},
        [](gpointer data, GClosure*) { delete static_cast<ArrowPress*>(data); }, GConnectFlags(0));
    auto* native = new wxNativeWindow(arrows, wxID_ANY, button);
    // wx hands a click to the child window under the pointer: it goes on to the arrows, as if the
    // button were not there.
    const auto forward = [arrows, native](wxMouseEvent& event) {
        wxMouseEvent forwarded(event);
        // The event's position is relative to the button; adding the button's position gives the
        // control's coordinates. Example: the lower button at (0, 11), a click at (3, 2) becomes
        // (3, 13), which OnMouseDown takes as the lower half.
        forwarded.SetPosition(native->GetPosition() + event.GetPosition());
        forwarded.SetEventObject(arrows);
        forwarded.SetId(arrows->GetId());
        arrows->GetEventHandler()->ProcessEvent(forwarded);
    };
    native->Bind(wxEVT_LEFT_DOWN, forward);
    native->Bind(wxEVT_LEFT_DCLICK, forward);
    native->Bind(wxEVT_LEFT_UP, forward);
    return native;
}

} // namespace

CUpDownCtrl::CUpDownCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxControl(parent, id, pos, size, style | wxBORDER_NONE | wxWANTS_CHARS), m_repeat(this) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CUpDownCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CUpDownCtrl::OnMouseDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CUpDownCtrl::OnMouseDown, this);
    Bind(wxEVT_LEFT_UP, &CUpDownCtrl::OnMouseUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CUpDownCtrl::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CUpDownCtrl::OnKey, this);
    Bind(wxEVT_TIMER, &CUpDownCtrl::OnRepeat, this);
    // The focus rectangle is drawn only while focused, so a focus change must repaint; Skip lets
    // other handlers see the event too.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        Refresh();
        e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        Refresh();
        e.Skip();
    });
    m_arrowButtons[0] = MakeArrowButton(this, 1);
    m_arrowButtons[1] = MakeArrowButton(this, -1);
    PlaceArrowButtons();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        PlaceArrowButtons();
        e.Skip();
    });
}

void CUpDownCtrl::PlaceArrowButtons() {
    const wxSize size = GetClientSize();
    // An odd height gives the lower half the extra pixel: 23 makes 11 and 12, the same split
    // OnPaint draws.
    const int half = size.y / 2;
    m_arrowButtons[0]->SetSize(0, 0, size.x, half);
    m_arrowButtons[1]->SetSize(0, half, size.x, size.y - half);
}

// The up button's name gets the first suffix, the down button's the second.
void CUpDownCtrl::SetCaption(const wxString& caption) {
    const char* ways[2] = {" erh\u00F6hen", " verringern"};
    for (int i = 0; i < 2; ++i) {
        AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(m_arrowButtons[i]->GetHandle()));
        if (accessible) atk_object_set_name(accessible, (caption + wxString::FromUTF8(ways[i])).utf8_str());
    }
}

wxSize CUpDownCtrl::DoGetBestSize() const {
    return FromDIP(wxSize(16, 22));
}

// A disabled control must not keep stepping: a running repeat ends and the pressed look goes.
bool CUpDownCtrl::Enable(bool enable) {
    StopRepeat();
    Refresh();
    return wxControl::Enable(enable);
}

// Bounds may come in either order: SetRange(10, 0) gives 0..10; the current value is clamped into
// the new range without events.
void CUpDownCtrl::SetRange(int minimum, int maximum) {
    m_min = std::min(minimum, maximum);
    m_max = std::max(minimum, maximum);
    SetValue(m_value);
}

void CUpDownCtrl::SetValue(int value) {
    m_value = std::clamp(value, m_min, m_max);
}

// Returns false and sends nothing when the clamped value equals the current one: at 100 of 0..100,
// Step(10) does nothing, while at 98 it goes to 100 and the events carry 100.
bool CUpDownCtrl::Step(int delta) {
    const int next = std::clamp(m_value + delta, m_min, m_max);
    if (next == m_value) return false;
    wxSpinEvent ask(delta > 0 ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, GetId());
    ask.SetEventObject(this);
    ask.SetPosition(next);
    // A veto counts only when some handler processed the event; with none, the step goes ahead.
    if (GetEventHandler()->ProcessEvent(ask) && !ask.IsAllowed()) return false;
    m_value = next;
    wxSpinEvent stepped(wxEVT_SPIN, GetId());
    stepped.SetEventObject(this);
    stepped.SetPosition(m_value);
    GetEventHandler()->ProcessEvent(stepped);
    return true;
}

void CUpDownCtrl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    const int half = size.y / 2;
    const wxRect halves[2] = {wxRect(0, 0, size.x, half), wxRect(0, half, size.x, size.y - half)};
    wxRendererNative& renderer = wxRendererNative::Get();
    for (int i = 0; i < 2; ++i) {
        const int direction = i == 0 ? 1 : -1;
        int flags = IsEnabled() ? 0 : static_cast<int>(wxCONTROL_DISABLED);
        // Only the half that m_held names looks pressed.
        if (m_held == direction) flags |= wxCONTROL_PRESSED;
        renderer.DrawPushButton(this, dc, halves[i], flags);
        // A filled triangle pointing up or down, as large as the half allows.
        const wxRect& r = halves[i];
        // Worked example for a 16x11 half: w = min(16-6, (11-4)*2) = 10, h = 5, x = 3, y = 3.
        const int w = std::max(2, std::min(r.width - 6, (r.height - 4) * 2));
        const int h = std::max(1, w / 2);
        const int x = r.x + (r.width - w) / 2;
        const int y = r.y + (r.height - h) / 2;
        const wxPoint up[3] = {{x, y + h}, {x + w, y + h}, {x + w / 2, y}};
        const wxPoint down[3] = {{x, y}, {x + w, y}, {x + w / 2, y + h}};
        const wxSystemColour inkColor = IsEnabled() ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT;
        const wxColour ink = wxSystemSettings::GetColour(inkColor);
        dc.SetPen(wxPen(ink));
        dc.SetBrush(wxBrush(ink));
        dc.DrawPolygon(3, direction > 0 ? up : down);
    }
    if (HasFocus()) renderer.DrawFocusRect(this, dc, wxRect(size).Deflate(1));
}

void CUpDownCtrl::OnMouseDown(wxMouseEvent& event) {
    if (!IsEnabled()) return;
    SetFocus();
    // The half is chosen by y against half the height: with 22 pixels, y below 11 steps up.
    m_held = event.GetY() < GetClientSize().y / 2 ? 1 : -1;
    // Held arrows repeat only while the button is down over us; without a window on the screen
    // there is nothing to hold.
    if (!HasCapture() && IsShownOnScreen()) CaptureMouse();
    Step(m_held);
    Refresh();
    m_repeat.StartOnce(kFirstRepeatMs);
}

void CUpDownCtrl::OnMouseUp(wxMouseEvent&) {
    if (HasCapture()) ReleaseMouse();
    StopRepeat();
}

// Losing the capture would leave no button-up to end the repeat, so it ends here.
void CUpDownCtrl::OnCaptureLost(wxMouseCaptureLostEvent&) {
    StopRepeat();
}

void CUpDownCtrl::StopRepeat() {
    m_repeat.Stop();
    // Repaints only when a half was drawn pressed.
    if (m_held != 0) {
        m_held = 0;
        Refresh();
    }
}

void CUpDownCtrl::OnRepeat(wxTimerEvent&) {
    // A tick that fires after StopRepeat has cleared m_held does nothing and arms no further tick.
    if (m_held == 0) return;
    // Held beyond the end of the range, the arrow just stays pressed.
    Step(m_held);
    m_repeat.StartOnce(kRepeatMs);
}

// Only the buddy's Up and Down keys are taken; any other key, or any key while this control is
// disabled, is skipped on to the buddy.
void CUpDownCtrl::SetBuddy(wxWindow* buddy) {
    // Bound with this control as the handler, so that wx drops the binding when it goes.
    buddy->Bind(wxEVT_KEY_DOWN, &CUpDownCtrl::OnBuddyKey, this);
}

void CUpDownCtrl::OnBuddyKey(wxKeyEvent& event) {
    const int delta = ArrowStep(event.GetKeyCode());
    if (delta == 0 || !IsEnabled()) return event.Skip();
    Step(delta);
}

void CUpDownCtrl::OnKey(wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    if (const int delta = ArrowStep(code)) {
        Step(delta);
        return;
    }
    switch (code) {
    case WXK_PAGEUP:
        Step(10);
        return;
    case WXK_PAGEDOWN:
        Step(-10);
        return;
    // Home and End step by the distance to the bound, so the usual events and veto apply: value 7
    // in 0..100 gives Step(-7).
    case WXK_HOME:
        Step(m_min - m_value);
        return;
    case WXK_END:
        Step(m_max - m_value);
        return;
    default:
        event.Skip(); // Tab and the rest keep their meaning
    }
}

} // namespace qv
