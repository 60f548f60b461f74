/*
 * Models a zoomable, scrolled image view in plain integers. The content size is held in logical
 * units, the zoom in percent, and the scroll position and client area in device pixels.
 * SetScrollSizes and SetZoomLevel set the sizes, and UpdateBars works out which bars show and
 * limits the position. Key, wheel and bar input all end in OnScrollBy, which moves through MoveTo.
 * The painting helpers map between device and image pixels. Nothing is drawn here: repaints, bar
 * changes and scroll deltas build up in m_effects until TakeEffects hands them out.
 */
#include "ui/zoom_view_model.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace qv {

namespace {

// Brings every 64-bit sum or product back into int range, clamping instead of wrapping.
int SaturateToInt(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

// a × b / c rounded half away from zero, the way a device context rounds its conversions.
int64_t MulDivRound(int64_t a, int64_t b, int64_t c) {
    // Example: 7 × 150 / 100 is 1050, which becomes (1050 + 50) / 100 = 11, and -7 gives -11; int
    // inputs keep the int64 product from overflowing, and c must not be zero.
    const int64_t p = a * b;
    const bool negative = (p < 0) != (c < 0);
    const int64_t q = (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c);
    return negative ? -q : q;
}

// Absolute value, with INT_MIN mapped to INT_MAX because negating it would overflow.
int NonNegative(int v) {
    return v < 0 ? (v == INT_MIN ? INT_MAX : -v) : v;
}

// Any empty overlap becomes the default rect, so callers can test it with IsEmpty alone.
ZoomRect Intersect(ZoomRect a, ZoomRect b) {
    ZoomRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    if (r.IsEmpty()) return ZoomRect{};
    return r;
}

void AddClipped(std::vector<ZoomRect>& list, ZoomRect r, ZoomRect clip) {
    const ZoomRect c = Intersect(r, clip);
    if (!c.IsEmpty()) list.push_back(c);
}

// Rounds toward negative infinity: -7 / 2 truncates to -3 with remainder -1, and the signs differ,
// so the result is -4; CeilDiv(7, 2) is -FloorDiv(-7, 2) = 4.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

int64_t CeilDiv(int64_t a, int64_t b) {
    return -FloorDiv(-a, b);
}

} // namespace

// Page keys always scroll vertically. Home and End do so only with Ctrl, and otherwise go to the
// horizontal start or end. Left and Right step horizontally and Up and Down vertically, while
// Shift plays no part.
ScrollKeyCommand CommandForScrollKey(ScrollKey key, bool /*shift*/, bool ctrl) {
    switch (key) {
    case ScrollKey::Tab:
        // Tab and Shift+Tab move the keyboard to the next control and the one before; a view
        // that kept them would hold the keyboard for good.
        break;
    case ScrollKey::PageUp:
        return {true, true, SCROLL_PAGEUP};
    case ScrollKey::PageDown:
        return {true, true, SCROLL_PAGEDOWN};
    case ScrollKey::Home:
        return {true, ctrl, SCROLL_TOP};
    case ScrollKey::End:
        return {true, ctrl, SCROLL_BOTTOM};
    case ScrollKey::Left:
        return {true, false, SCROLL_LINEUP};
    case ScrollKey::Right:
        return {true, false, SCROLL_LINEDOWN};
    case ScrollKey::Up:
        return {true, true, SCROLL_LINEUP};
    case ScrollKey::Down:
        return {true, true, SCROLL_LINEDOWN};
    case ScrollKey::Other:
        break;
    }
    return {};
}

// Rounds, so 333 logical units at 150 % give 499.5, which becomes 500 device pixels.
int ZoomViewModel::ToDeviceAt(int logical, int level) {
    return SaturateToInt(MulDivRound(logical, level, 100));
}

// A level of zero or below divides by one, so the call cannot divide by zero.
int ZoomViewModel::ToLogicalAt(int device, int level) {
    return SaturateToInt(MulDivRound(device, 100, level > 0 ? level : 1));
}

ZoomSize ZoomViewModel::ZoomedFor(int level) const {
    return {NonNegative(ToDeviceAt(m_content.width, level)),
            NonNegative(ToDeviceAt(m_content.height, level))};
}

bool ZoomViewModel::SetScrollSizes(int mappingMode, ZoomSize content, ZoomSize page, ZoomSize line) {
    if (mappingMode != kMappingText) return false;
    const int previousMode = m_mappingMode;
    m_mappingMode = mappingMode;
    m_content = content;
    // Page and line amounts are device pixels at 100 %: they do not grow with the zoom.
    m_page = {NonNegative(page.width), NonNegative(page.height)};
    m_line = {NonNegative(line.width), NonNegative(line.height)};
    m_zoomed = ZoomedFor(m_level);
    if (m_page.width == 0) m_page.width = m_zoomed.width / 10;
    if (m_page.height == 0) m_page.height = m_zoomed.height / 10;
    if (m_line.width == 0) m_line.width = m_page.width / 10;
    if (m_line.height == 0) m_line.height = m_page.height / 10;
    if (m_windowCreated) {
        UpdateBars();
        if (m_mappingMode != previousMode) m_effects.repaint = true;
    }
    return true;
}

// The anchor point is read in logical units before the level changes, so the same content point
// comes back under the anchor at the new size. Returns the level that was set before.
int ZoomViewModel::SetZoomLevel(int level, ZoomAnchor anchor) {
    const int previous = m_level;
    if (anchor == ZOOM_ANCHOR_DEFAULT) anchor = m_defaultAnchor;
    const ZoomPoint point = GetAnchorPoint(anchor);
    m_level = std::clamp(level, kMinZoomLevel, kMaxZoomLevel);
    if (m_level != previous) {
        m_zoomed = ZoomedFor(m_level);
        if (m_windowCreated) {
            ScrollToAnchorPoint(point, anchor);
            UpdateBars();
        }
    }
    // One repaint at the end, also when the level stayed.
    m_effects.repaint = true;
    return previous;
}

// Takes the largest whole level at which both axes fit the full client area, bars included. For
// example, client 640×480 and content 1280×720 give 50 and 66, so 50 is chosen. The values are
// clamped as doubles before the int conversion so a huge ratio cannot overflow it, and empty
// content gets the minimum level.
int ZoomViewModel::FitToWindow() {
    ZoomSize client;
    GetTrueClientSize(client);
    int level = kMinZoomLevel;
    if (m_content.width != 0 && m_content.height != 0) {
        const double h = std::trunc(client.width * 100.0 / m_content.width);
        const double v = std::trunc(client.height * 100.0 / m_content.height);
        const int hLevel = int(std::clamp(h, double(INT_MIN), double(kMaxZoomLevel)));
        const int vLevel = int(std::clamp(v, double(INT_MIN), double(kMaxZoomLevel)));
        level = std::max(std::min(hLevel, vLevel), kMinZoomLevel);
    }
    return SetZoomLevel(level, ZOOM_ANCHOR_DEFAULT);
}

// Fits at once when turned on; while it stays on, OnWindowSizeChanged fits again on each resize.
void ZoomViewModel::ToggleAlwaysFit() {
    m_alwaysFit = !m_alwaysFit;
    if (m_alwaysFit && m_windowCreated) FitToWindow();
}

// ZOOM_ANCHOR_DEFAULT is ignored here, so it can never be stored as its own default.
void ZoomViewModel::SetDefaultZoomAnchor(ZoomAnchor anchor) {
    if (anchor != ZOOM_ANCHOR_DEFAULT) m_defaultAnchor = anchor;
}

void ZoomViewModel::SetContentAlignment(ContentAlignment alignment) {
    m_alignment = alignment;
    m_effects.repaint = true;
}

// Truncates where ToDevice rounds: 333 at 150 % gives 499 here but 500 there. FillOutsideRect
// fills the gap this leaves.
void ZoomViewModel::ScaleRectByZoom(ZoomRect& rect) const {
    if (m_level == 100) return;
    auto scale = [this](int v) { return SaturateToInt(int64_t(v) * m_level / 100); };
    rect = {scale(rect.left), scale(rect.top), scale(rect.right), scale(rect.bottom)};
}

void ZoomViewModel::SetScrollBarSizes(int verticalBarWidth, int horizontalBarHeight) {
    m_barSize = {std::max(0, verticalBarWidth), std::max(0, horizontalBarHeight)};
}

// The client passed in is the area left by the bars now shown. Bars are recomputed only once a
// mapping mode has been set.
void ZoomViewModel::OnWindowSizeChanged(ZoomSize client) {
    m_client = {std::max(0, client.width), std::max(0, client.height)};
    if (m_alwaysFit)
        FitToWindow();
    else if (m_mappingMode != 0)
        UpdateBars();
}

// Adds back the space of the bars now shown to get the whole window area. Returns false unless
// that area is wider and taller than the bar thicknesses.
bool ZoomViewModel::GetTrueClientSize(ZoomSize& size) const {
    size = m_client;
    if (m_vBar) size.width += m_barSize.width;
    if (m_hBar) size.height += m_barSize.height;
    return m_barSize.width < size.width && m_barSize.height < size.height;
}

// With barsInside, each shown bar takes space from the other axis. Example: zoomed 1000×590,
// client 800×600 and bars 16 thick give a horizontal range of 200, so the horizontal bar shows.
// The height range then becomes -10 + 16 = 6, so the vertical bar shows too, and the width range
// grows to 216.
ScrollBarState ZoomViewModel::GetScrollBarState(ZoomSize client, bool barsInside) const {
    ScrollBarState s;
    s.range = {m_zoomed.width - client.width, m_zoomed.height - client.height};
    s.position = m_position;
    s.horizontal = s.range.width > 0;
    if (!s.horizontal)
        s.position.x = 0;
    else if (barsInside)
        s.range.height += m_barSize.height;
    s.vertical = s.range.height > 0;
    if (!s.vertical) {
        s.position.y = 0;
    } else if (barsInside) {
        s.range.width += m_barSize.width;
        // The vertical bar can take the width that made a horizontal one unnecessary.
        if (!s.horizontal && s.range.width > 0) {
            s.horizontal = true;
            s.range.height += m_barSize.height;
        }
    }
    // Positions beyond the range are pulled back to its end, for example after zooming out.
    if (s.range.width > 0 && s.position.x >= s.range.width) s.position.x = s.range.width;
    if (s.range.height > 0 && s.position.y >= s.range.height) s.position.y = s.range.height;
    return s;
}

// A nested call returns at once, and Guard clears the flag on every return path. barsChanged is
// raised only when a bar's visibility, maximum, page or position really differs afterwards.
void ZoomViewModel::UpdateBars() {
    if (m_updatingBars) return;
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(m_updatingBars);

    const ScrollBarSetting hBefore = HorizontalBar();
    const ScrollBarSetting vBefore = VerticalBar();
    ZoomSize client;
    if (!GetTrueClientSize(client)) {
        // Too small for both bars: hide them and leave the scroll state as it is.
        if (m_client.width > 0 && m_client.height > 0 && (m_hBar || m_vBar)) {
            m_hBar = m_vBar = false;
            m_client = client;
            m_effects.barsChanged = true;
        }
        return;
    }
    // The bars are worked out against the full area, and what remains after the shown bars becomes
    // the new client.
    const ScrollBarState state = GetScrollBarState(client, true);
    ZoomSize reduced = client;
    if (state.horizontal) reduced.height -= m_barSize.height;
    if (state.vertical) reduced.width -= m_barSize.width;
    // The position is applied before the bar flags and client are replaced, so
    // ScrollToDevicePosition judges it against the previous client size.
    ScrollToDevicePosition(state.position);
    m_hBar = state.horizontal;
    m_vBar = state.vertical;
    m_client = reduced;
    const ScrollBarSetting hAfter = HorizontalBar();
    const ScrollBarSetting vAfter = VerticalBar();
    auto differs = [](const ScrollBarSetting& a, const ScrollBarSetting& b) {
        return a.shown != b.shown || a.maximum != b.maximum || a.page != b.page || a.position != b.position;
    };
    if (differs(hBefore, hAfter) || differs(vBefore, vAfter)) m_effects.barsChanged = true;
}

// An axis moves only if it can scroll, or if it is off zero, which lets it return to 0 once
// scrolling is no longer possible.
void ZoomViewModel::ScrollToDevicePosition(ZoomPoint position) {
    const ScrollBarState state = GetScrollBarState(m_client, false);
    ZoomPoint target = m_position;
    if (state.horizontal || m_position.x != 0) target.x = position.x;
    if (state.vertical || m_position.y != 0) target.y = position.y;
    MoveTo(target);
}

// Deltas are old minus new and add up until TakeEffects: moving x from 100 to 150 adds -50 to
// scrollDx.
void ZoomViewModel::MoveTo(ZoomPoint position) {
    if (position == m_position) return;
    m_effects.scrollDx = SaturateToInt(int64_t(m_effects.scrollDx) + m_position.x - position.x);
    m_effects.scrollDy = SaturateToInt(int64_t(m_effects.scrollDy) + m_position.y - position.y);
    m_effects.barsChanged = true;
    m_position = position;
}

// The maximum is the last pixel index and the page is the visible width; UpdateBars compares these
// settings.
ScrollBarSetting ZoomViewModel::HorizontalBar() const {
    return {m_hBar, m_zoomed.width - 1, m_client.width, m_position.x};
}

ScrollBarSetting ZoomViewModel::VerticalBar() const {
    return {m_vBar, m_zoomed.height - 1, m_client.height, m_position.y};
}

// The furthest scroll position, which is 0 while the bar is hidden.
int ZoomViewModel::HorizontalLimit() const {
    return m_hBar ? std::max(0, m_zoomed.width - m_client.width) : 0;
}

int ZoomViewModel::VerticalLimit() const {
    return m_vBar ? std::max(0, m_zoomed.height - m_client.height) : 0;
}

// The top-left anchor uses the scroll position. The center anchor uses the middle of the visible
// area, or the middle of the content on an axis without a bar. The point is returned in logical
// units so it survives the zoom change.
ZoomPoint ZoomViewModel::GetAnchorPoint(ZoomAnchor anchor) const {
    if (anchor == ZOOM_ANCHOR_DEFAULT) anchor = m_defaultAnchor;
    ZoomPoint p = m_position;
    if (anchor == ZOOM_ANCHOR_CENTER) {
        p.y = m_vBar ? p.y + m_client.height / 2 : m_zoomed.height / 2;
        p.x = m_hBar ? p.x + m_client.width / 2 : m_zoomed.width / 2;
    }
    return {ToLogical(p.x), ToLogical(p.y)};
}

// Maps the logical point back at the new zoom, centering it if asked. A negative range (content
// smaller than the client) clamps the position to 0.
void ZoomViewModel::ScrollToAnchorPoint(ZoomPoint logical, ZoomAnchor anchor) {
    if (anchor == ZOOM_ANCHOR_DEFAULT) anchor = m_defaultAnchor;
    ZoomPoint d{ToDevice(logical.x), ToDevice(logical.y)};
    if (anchor == ZOOM_ANCHOR_CENTER) {
        d.y -= m_client.height / 2;
        d.x -= m_client.width / 2;
    }
    const ScrollBarState state = GetScrollBarState(m_client, false);
    d.x = std::max(0, std::min(d.x, state.range.width));
    d.y = std::max(0, std::min(d.y, state.range.height));
    ScrollToDevicePosition(d);
}

// The content's top-left corner in client coordinates. Centered alignment centers an axis where
// the content is smaller: client 800 and zoomed 500 give x = 150.
ZoomPoint ZoomViewModel::GetContentOrigin() const {
    ZoomPoint o{-m_position.x, -m_position.y};
    if (m_alignment == CONTENT_ALIGN_CENTER) {
        if (m_zoomed.width < m_client.width) o.x = (m_client.width - m_zoomed.width) / 2;
        if (m_zoomed.height < m_client.height) o.y = (m_client.height - m_zoomed.height) / 2;
    }
    return o;
}

ZoomRect ZoomViewModel::DrawRect() const {
    ZoomRect r{0, 0, m_content.width, m_content.height};
    ScaleRectByZoom(r);
    const ZoomPoint o = GetContentOrigin();
    return {r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}

// A one-pixel frame goes around the zoomed area. The top and bottom strips span the corners, and
// the side strips lie between them. The background fill covers everything outside the frame, and
// all strips are clipped to the client.
OutsidePaint ZoomViewModel::FillOutsideRect() const {
    OutsidePaint paint;
    const ZoomRect client{0, 0, m_client.width, m_client.height};
    const ZoomPoint o = GetContentOrigin();
    const int w = m_zoomed.width;
    const int h = m_zoomed.height;
    const ZoomRect outer{o.x - 1, o.y - 1, o.x + w + 1, o.y + h + 1};

    AddClipped(paint.frame, {outer.left, outer.top, outer.right, o.y}, client);
    AddClipped(paint.frame, {outer.left, o.y + h, outer.right, outer.bottom}, client);
    AddClipped(paint.frame, {outer.left, o.y, o.x, o.y + h}, client);
    AddClipped(paint.frame, {o.x + w, o.y, outer.right, o.y + h}, client);

    AddClipped(paint.fill, {client.left, client.top, client.right, outer.top}, client);
    AddClipped(paint.fill, {client.left, outer.bottom, client.right, client.bottom}, client);
    AddClipped(paint.fill, {client.left, outer.top, outer.left, outer.bottom}, client);
    AddClipped(paint.fill, {outer.right, outer.top, client.right, outer.bottom}, client);

    // The zoomed size is rounded and the drawn image truncated: the strip between them, inside
    // the frame, would otherwise keep whatever was there before.
    const ZoomRect drawn = DrawRect();
    const int drawnRight = std::min(drawn.right, o.x + w);
    const int drawnBottom = std::min(drawn.bottom, o.y + h);
    // The right strip takes the full height. The bottom strip stops at drawnRight so the two
    // strips do not overlap.
    if (drawnRight < o.x + w)
        AddClipped(paint.fill, {std::max(drawnRight, o.x), o.y, o.x + w, o.y + h}, client);
    if (drawnBottom < o.y + h)
        AddClipped(paint.fill, {o.x, std::max(drawnBottom, o.y), std::min(drawnRight, o.x + w), o.y + h},
                   client);
    return paint;
}

// Example: a drawn width of 500 for content 333 wide maps device offset 3 to floor(3 × 333 / 500)
// = floor(1.998) = 1.
bool ZoomViewModel::ViewToImage(ZoomPoint device, ZoomPoint& image) const {
    const ZoomRect d = DrawRect();
    if (d.IsEmpty() || device.x < d.left || device.x >= d.right || device.y < d.top || device.y >= d.bottom)
        return false;
    image.x = int(FloorDiv(int64_t(device.x - d.left) * m_content.width, d.Width()));
    image.y = int(FloorDiv(int64_t(device.y - d.top) * m_content.height, d.Height()));
    return true;
}

// Returns the default rect for points outside the content. Below 100 % a pixel can cover no device
// pixel at all: with content 5 wide drawn 2 wide, pixel 1 spans ceil(2/5) to ceil(4/5), that is 1
// to 1, which is empty.
ZoomRect ZoomViewModel::ImageToView(ZoomPoint image) const {
    const ZoomRect d = DrawRect();
    if (d.IsEmpty() || image.x < 0 || image.y < 0 || image.x >= m_content.width ||
        image.y >= m_content.height)
        return {};
    // Device pixel p shows image pixel floor(p × content / drawn); pixel i is the run of those.
    const int64_t cw = m_content.width, ch = m_content.height;
    // Example: content 2 wide drawn 5 wide gives pixel 0 the span [ceil(0), ceil(5/2)) = [0, 3)
    // and pixel 1 the span [3, 5).
    const ZoomRect r{int(d.left + CeilDiv(int64_t(image.x) * d.Width(), cw)),
                     int(d.top + CeilDiv(int64_t(image.y) * d.Height(), ch)),
                     int(d.left + CeilDiv(int64_t(image.x + 1) * d.Width(), cw)),
                     int(d.top + CeilDiv(int64_t(image.y + 1) * d.Height(), ch))};
    return r.IsEmpty() ? ZoomRect{} : r;
}

// Floor at the start and ceiling at the end, so image pixels only partly inside the clip are
// included.
ZoomRect ZoomViewModel::VisibleImageRect(ZoomRect clip) const {
    const ZoomRect d = DrawRect();
    const ZoomRect v = Intersect(clip, d);
    if (v.IsEmpty()) return {};
    const int64_t cw = m_content.width, ch = m_content.height;
    return {int(FloorDiv(int64_t(v.left - d.left) * cw, d.Width())),
            int(FloorDiv(int64_t(v.top - d.top) * ch, d.Height())),
            int(CeilDiv(int64_t(v.right - d.left) * cw, d.Width())),
            int(CeilDiv(int64_t(v.bottom - d.top) * ch, d.Height()))};
}

// The target is computed in int64 so position ± page cannot overflow. SCROLL_BOTTOM asks for
// INT_MAX, which OnScrollBy clamps to the limit, and the thumb value is an absolute position.
bool ZoomViewModel::OnScroll(int hCode, int vCode, int thumb, bool doScroll) {
    auto target = [thumb](int code, int position, int line, int page) -> int64_t {
        switch (code) {
        case SCROLL_LINEUP:
            return int64_t(position) - line;
        case SCROLL_LINEDOWN:
            return int64_t(position) + line;
        case SCROLL_PAGEUP:
            return int64_t(position) - page;
        case SCROLL_PAGEDOWN:
            return int64_t(position) + page;
        case SCROLL_THUMBTRACK:
            return thumb;
        case SCROLL_TOP:
            return 0;
        case SCROLL_BOTTOM:
            return INT_MAX;
        default:
            return position; // the thumb's release and anything else: no change
        }
    };
    const int dx = SaturateToInt(target(hCode, m_position.x, m_line.width, m_page.width) - m_position.x);
    const int dy = SaturateToInt(target(vCode, m_position.y, m_line.height, m_page.height) - m_position.y);
    return OnScrollBy(dx, dy, doScroll);
}

// Axes without a bar are ignored. Returns whether the position would change, so doScroll false
// only tests the move.
bool ZoomViewModel::OnScrollBy(int dx, int dy, bool doScroll) {
    if (!m_hBar) dx = 0;
    if (!m_vBar) dy = 0;
    const int x = int(std::clamp<int64_t>(int64_t(m_position.x) + dx, 0, HorizontalLimit()));
    const int y = int(std::clamp<int64_t>(int64_t(m_position.y) + dy, 0, VerticalLimit()));
    if (x == m_position.x && y == m_position.y) return false;
    if (doScroll) MoveTo({x, y});
    return true;
}

// The axis the command does not use gets kNoScrollCode. Returns true for any key that maps to a
// command, even if nothing moved.
bool ZoomViewModel::OnScrollKey(ScrollKey key, bool shift, bool ctrl) {
    const ScrollKeyCommand command = CommandForScrollKey(key, shift, ctrl);
    if (!command.handled) return false;
    if (command.vertical)
        OnScroll(kNoScrollCode, command.code, 0, true);
    else
        OnScroll(command.code, kNoScrollCode, 0, true);
    return true;
}

// Wheel turns with Shift or Ctrl are not handled here and return false.
bool ZoomViewModel::OnMouseWheel(int delta, uint32_t wheelLines, bool shift, bool ctrl) {
    if (shift || ctrl) return false;
    return DoMouseWheel(delta, wheelLines);
}

// The vertical axis scrolls when its bar shows, otherwise the horizontal one. k is -delta × lines
// / 120 rounded, so delta 120 with 3 lines gives -3 lines, which scrolls up. Forward offsets are
// capped at one page. kWheelPageScroll scrolls a whole page in delta's direction.
bool ZoomViewModel::DoMouseWheel(int delta, uint32_t wheelLines) {
    if (!m_hBar && !m_vBar) return false;
    const bool vertical = m_vBar;
    const int page = vertical ? m_page.height : m_page.width;
    const int line = vertical ? m_line.height : m_line.width;
    const int64_t k = MulDivRound(-int64_t(delta), int64_t(wheelLines), 120);
    int offset;
    if (k == -1 || wheelLines == kWheelPageScroll)
        offset = delta > 0 ? -page : page;
    else
        offset = SaturateToInt(std::min<int64_t>(k * line, page));
    return vertical ? OnScrollBy(0, offset, true) : OnScrollBy(offset, 0, true);
}

// Sixteen preset levels take ids counted up from ZOOM_CMD_FIRST_LEVEL, and a level is checked when
// it equals the current one. The level submenu, Fit and Actual Pixels are disabled while
// always-fit is on.
ZoomMenu ZoomViewModel::BuildZoomMenu() const {
    ZoomMenu menu;
    menu.submenuText = "Zoomfaktor";
    menu.submenuEnabled = !m_alwaysFit;
    for (int i = 0; i < 16; ++i) {
        const int level = kZoomMenuLevels[i];
        menu.levels.push_back(
            {ZOOM_CMD_FIRST_LEVEL + i, std::to_string(level) + "%", level == m_level, true});
    }
    menu.items.push_back({ZOOM_CMD_FIT, "Auf Fenstergröße anpassen", false, !m_alwaysFit});
    menu.items.push_back({ZOOM_CMD_ACTUAL_PIXELS, "Tatsächliche Pixel", m_level == 100, !m_alwaysFit});
    menu.items.push_back({0, "", false, true});
    menu.items.push_back({ZOOM_CMD_ALWAYS_FIT, "Immer auf Fenstergröße", m_alwaysFit, true});
    return menu;
}

bool ZoomViewModel::OnZoomCommand(int id) {
    // Level ids index the same preset table by their offset from the first id, so ids must run
    // contiguously to ZOOM_CMD_LAST_LEVEL.
    if (id >= ZOOM_CMD_FIRST_LEVEL && id <= ZOOM_CMD_LAST_LEVEL) {
        SetZoomLevel(kZoomMenuLevels[id - ZOOM_CMD_FIRST_LEVEL], ZOOM_ANCHOR_DEFAULT);
        return true;
    }
    switch (id) {
    case ZOOM_CMD_FIT:
        FitToWindow();
        return true;
    case ZOOM_CMD_ACTUAL_PIXELS:
        SetZoomLevel(100, ZOOM_ANCHOR_DEFAULT);
        return true;
    case ZOOM_CMD_ALWAYS_FIT:
        ToggleAlwaysFit();
        return true;
    default:
        return false;
    }
}

// Resets after reading, so each repaint, bar change and scroll delta is handed out once.
ZoomViewEffects ZoomViewModel::TakeEffects() {
    const ZoomViewEffects e = m_effects;
    m_effects = {};
    return e;
}

} // namespace qv
