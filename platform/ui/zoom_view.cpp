#include "ui/zoom_view.h"

#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>

namespace qv {

wxIMPLEMENT_DYNAMIC_CLASS(COXScrollWnd, wxWindow);

namespace {

ZoomSize ToZoomSize(const wxSize& s) {
    return {s.GetWidth(), s.GetHeight()};
}

// The code the model knows for a scroll event of the bars.
int ScrollCodeFor(wxEventType type) {
    if (type == wxEVT_SCROLLWIN_LINEUP) return SCROLL_LINEUP;
    if (type == wxEVT_SCROLLWIN_LINEDOWN) return SCROLL_LINEDOWN;
    if (type == wxEVT_SCROLLWIN_PAGEUP) return SCROLL_PAGEUP;
    if (type == wxEVT_SCROLLWIN_PAGEDOWN) return SCROLL_PAGEDOWN;
    if (type == wxEVT_SCROLLWIN_THUMBTRACK) return SCROLL_THUMBTRACK;
    if (type == wxEVT_SCROLLWIN_THUMBRELEASE) return SCROLL_THUMBPOSITION;
    if (type == wxEVT_SCROLLWIN_TOP) return SCROLL_TOP;
    if (type == wxEVT_SCROLLWIN_BOTTOM) return SCROLL_BOTTOM;
    return kNoScrollCode;
}

// The keys that scroll, the keypad's among them.
constexpr struct {
    int code;
    ScrollKey key;
} kScrollKeys[] = {
    {WXK_TAB, ScrollKey::Tab},
    {WXK_PAGEUP, ScrollKey::PageUp},
    {WXK_NUMPAD_PAGEUP, ScrollKey::PageUp},
    {WXK_PAGEDOWN, ScrollKey::PageDown},
    {WXK_NUMPAD_PAGEDOWN, ScrollKey::PageDown},
    {WXK_HOME, ScrollKey::Home},
    {WXK_NUMPAD_HOME, ScrollKey::Home},
    {WXK_END, ScrollKey::End},
    {WXK_NUMPAD_END, ScrollKey::End},
    {WXK_LEFT, ScrollKey::Left},
    {WXK_NUMPAD_LEFT, ScrollKey::Left},
    {WXK_RIGHT, ScrollKey::Right},
    {WXK_NUMPAD_RIGHT, ScrollKey::Right},
    {WXK_UP, ScrollKey::Up},
    {WXK_NUMPAD_UP, ScrollKey::Up},
    {WXK_DOWN, ScrollKey::Down},
    {WXK_NUMPAD_DOWN, ScrollKey::Down},
};

ScrollKey ScrollKeyFor(int keyCode) {
    for (const auto& entry : kScrollKeys)
        if (entry.code == keyCode) return entry.key;
    return ScrollKey::Other;
}

void FillRects(wxDC& dc, const std::vector<ZoomRect>& rects) {
    for (const ZoomRect& r : rects)
        dc.DrawRectangle(r.left, r.top, r.Width(), r.Height());
}

} // namespace

COXScrollWnd::COXScrollWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style, const wxString& name) {
    Create(parent, id, pos, size, style, name);
}

bool COXScrollWnd::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                          const wxString& name) {
    // The arrows reach the window only when it wants all keys; it passes Tab on.
    if (!wxWindow::Create(parent, id, pos, size,
                          style | wxHSCROLL | wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE, name))
        return false;
    Bind(wxEVT_SIZE, &COXScrollWnd::OnSizeEvent, this);
    Bind(wxEVT_SCROLLWIN_TOP, &COXScrollWnd::OnScrollEvent, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &COXScrollWnd::OnScrollEvent, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &COXScrollWnd::OnScrollEvent, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &COXScrollWnd::OnScrollEvent, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &COXScrollWnd::OnScrollEvent, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &COXScrollWnd::OnScrollEvent, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &COXScrollWnd::OnScrollEvent, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &COXScrollWnd::OnScrollEvent, this);
    Bind(wxEVT_KEY_DOWN, &COXScrollWnd::OnKeyDownEvent, this);
    Bind(wxEVT_MOUSEWHEEL, &COXScrollWnd::OnWheelEvent, this);
    Bind(wxEVT_LEFT_DOWN, &COXScrollWnd::OnMouseDownEvent, this);
    Bind(wxEVT_MIDDLE_DOWN, &COXScrollWnd::OnMouseDownEvent, this);
    Bind(wxEVT_RIGHT_DOWN, &COXScrollWnd::OnMouseDownEvent, this);
    Bind(wxEVT_CONTEXT_MENU, &COXScrollWnd::OnContextMenuEvent, this);
    Bind(wxEVT_MENU, &COXScrollWnd::OnZoomMenuCommand, this, ZOOM_CMD_FIRST_LEVEL, ZOOM_CMD_ALWAYS_FIT);

    m_barWidth = std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
    m_barHeight = std::max(0, wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this));
    m_model.SetScrollBarSizes(m_barWidth, m_barHeight);
    m_model.SetWindowCreated(true);
    SyncBars(); // both hidden until content is set
    m_model.OnWindowSizeChanged(ClientSizeBesideBars());
    ApplyEffects();
    // A refusing InitWindow leaves the window to its owner, which destroys it.
    return InitWindow();
}

void COXScrollWnd::SetScrollSizes(int mappingMode, const wxSize& content, const wxSize& page,
                                  const wxSize& line) {
    m_model.SetScrollSizes(mappingMode, ToZoomSize(content), ToZoomSize(page), ToZoomSize(line));
    ApplyEffects();
}

int COXScrollWnd::SetZoomLevel(int level, ZoomAnchor anchor) {
    // Bars and position change together and show once, at the end.
    Freeze();
    const int previous = m_model.SetZoomLevel(level, anchor);
    ApplyEffects();
    Thaw();
    return previous;
}

int COXScrollWnd::FitToWindow() {
    Freeze();
    const int previous = m_model.FitToWindow();
    ApplyEffects();
    Thaw();
    return previous;
}

void COXScrollWnd::ToggleAlwaysFit() {
    Freeze();
    m_model.ToggleAlwaysFit();
    ApplyEffects();
    Thaw();
}

void COXScrollWnd::SetContentAlignment(ContentAlignment alignment) {
    m_model.SetContentAlignment(alignment);
    ApplyEffects();
    Update();
}

void COXScrollWnd::FillOutsideRect(wxDC& dc, const wxBrush* brush) {
    const OutsidePaint paint = m_model.FillOutsideRect();
    dc.SetPen(*wxTRANSPARENT_PEN);
    if (brush != nullptr && brush->IsOk()) {
        dc.SetBrush(*brush);
        FillRects(dc, paint.fill);
    }
    dc.SetBrush(*wxBLACK_BRUSH);
    FillRects(dc, paint.frame);
    dc.SetBrush(wxNullBrush);
}

bool COXScrollWnd::PrepareContextMenu(wxMenu&, const wxPoint&) {
    return true;
}

bool COXScrollWnd::OnScroll(int hCode, int vCode, int thumb, bool doScroll) {
    const bool moved = m_model.OnScroll(hCode, vCode, thumb, doScroll);
    ApplyEffects();
    if (moved && doScroll) Update();
    return moved;
}

bool COXScrollWnd::OnScrollBy(int dx, int dy, bool doScroll) {
    const bool moved = m_model.OnScrollBy(dx, dy, doScroll);
    ApplyEffects();
    return moved;
}

bool COXScrollWnd::OnScrollKey(const wxKeyEvent& event) {
    const bool handled =
        m_model.OnScrollKey(ScrollKeyFor(event.GetKeyCode()), event.ShiftDown(), event.ControlDown());
    ApplyEffects();
    if (handled) Update();
    return handled;
}

void COXScrollWnd::ApplyEffects() {
    // Setting a bar can resize the client area at once, and the size handler lands here again:
    // the outer call takes what the inner one left.
    if (m_applying) return;
    m_applying = true;
    bool repaint = false;
    for (;;) {
        const ZoomViewEffects e = m_model.TakeEffects();
        if (!e.barsChanged && !e.repaint && e.scrollDx == 0 && e.scrollDy == 0) break;
        if (e.barsChanged) SyncBars();
        // The content moves as a whole, or is centred again: a repaint is as cheap as a scroll
        // here and never leaves stale strips behind.
        repaint = repaint || e.repaint || e.scrollDx != 0 || e.scrollDy != 0 || e.barsChanged;
    }
    m_applying = false;
    if (repaint) Refresh();
}

void COXScrollWnd::SyncBars() {
    const auto apply = [this](int orient, const ScrollBarSetting& bar) {
        // A bar shows when its range exceeds its thumb; a range of 0 hides it.
        if (bar.shown)
            SetScrollbar(orient, bar.position, bar.page, bar.maximum + 1);
        else
            SetScrollbar(orient, 0, 0, 0);
    };
    apply(wxHORIZONTAL, m_model.HorizontalBar());
    apply(wxVERTICAL, m_model.VerticalBar());
}

ZoomSize COXScrollWnd::ClientSizeBesideBars() const {
    // GTK lays a scrolled window out in passes and reports passing client sizes (first without
    // bars, then with them) on the way; the window's own size less the bars the model shows is
    // where it settles.
    const wxSize outer = GetSize() - GetWindowBorderSize();
    const ScrollBarSetting h = m_model.HorizontalBar();
    const ScrollBarSetting v = m_model.VerticalBar();
    return {outer.GetWidth() - (v.shown ? m_barWidth : 0), outer.GetHeight() - (h.shown ? m_barHeight : 0)};
}

void COXScrollWnd::OnSizeEvent(wxSizeEvent& event) {
    m_model.OnWindowSizeChanged(ClientSizeBesideBars());
    ApplyEffects();
    event.Skip();
}

void COXScrollWnd::OnScrollEvent(wxScrollWinEvent& event) {
    const int code = ScrollCodeFor(event.GetEventType());
    if (event.GetOrientation() == wxHORIZONTAL)
        OnScroll(code, kNoScrollCode, event.GetPosition(), true);
    else
        OnScroll(kNoScrollCode, code, event.GetPosition(), true);
    // The bar may have moved on its own before telling us: it shows the model's position again.
    SyncBars();
}

void COXScrollWnd::OnKeyDownEvent(wxKeyEvent& event) {
    if (!OnScrollKey(event)) event.Skip();
}

void COXScrollWnd::OnWheelEvent(wxMouseEvent& event) {
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
        event.Skip();
        return;
    }
    // With Shift or Ctrl the wheel does nothing here, and the turn counts as handled.
    if (event.ShiftDown() || event.ControlDown()) return;
    const int wheelDelta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    // Fine-grained wheels send parts of a notch; they add up to whole notches of 120.
    m_wheelRemainder += int(int64_t(event.GetWheelRotation()) * 120 / wheelDelta);
    const int notches = m_wheelRemainder / 120;
    if (notches == 0) return;
    m_wheelRemainder -= notches * 120;
    const uint32_t lines = event.IsPageScroll() || event.GetLinesPerAction() < 0
                               ? kWheelPageScroll
                               : uint32_t(event.GetLinesPerAction());
    if (m_model.OnMouseWheel(notches * 120, lines, false, false)) {
        ApplyEffects();
        Update();
    }
}

void COXScrollWnd::OnMouseDownEvent(wxMouseEvent& event) {
    SetFocus();
    // The right button goes on to become the context menu; the left one ends here.
    if (event.GetEventType() == wxEVT_RIGHT_DOWN) event.Skip();
}

void COXScrollWnd::OnContextMenuEvent(wxContextMenuEvent& event) {
    if (event.GetEventObject() != this) {
        event.Skip();
        return;
    }
    const ZoomMenu data = m_model.BuildZoomMenu();
    wxMenu menu;
    auto* levels = new wxMenu;
    for (const ZoomMenuItem& item : data.levels) {
        levels->AppendCheckItem(item.id, wxString::FromUTF8(item.text));
        levels->Check(item.id, item.checked);
    }
    wxMenuItem* submenu = menu.AppendSubMenu(levels, wxString::FromUTF8(data.submenuText));
    submenu->Enable(data.submenuEnabled);
    for (const ZoomMenuItem& item : data.items) {
        if (item.id == 0) {
            menu.AppendSeparator();
            continue;
        }
        // Fitting once is an action; the others show a state.
        if (item.id == ZOOM_CMD_FIT)
            menu.Append(item.id, wxString::FromUTF8(item.text));
        else
            menu.AppendCheckItem(item.id, wxString::FromUTF8(item.text));
        if (item.id != ZOOM_CMD_FIT) menu.Check(item.id, item.checked);
        menu.Enable(item.id, item.enabled);
    }
    const wxPoint position = event.GetPosition();
    if (!PrepareContextMenu(menu, position)) return;
    PopupMenu(&menu, position == wxDefaultPosition ? wxDefaultPosition : ScreenToClient(position));
}

void COXScrollWnd::OnZoomMenuCommand(wxCommandEvent& event) {
    Freeze();
    if (!m_model.OnZoomCommand(event.GetId())) event.Skip();
    ApplyEffects();
    Thaw();
}

} // namespace qv
