#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/geometry_model.h"

// The arithmetic of the zoomable scroll window, without any window: zoom level and zoomed size,
// fit, anchors, content placement, scroll bars and positions, scrolling by bars, keys and wheel,
// the zoom context menu as data, and the mapping between view and image pixels. The widget keeps
// one of these, feeds it the window's facts (client size, bar metrics) and the user's input, and
// turns what it decides (bars, positions, scrolling, repaints) back into the window.
//
// Device values are pixels of the window, logical values are units of the content (pixels of the
// image at 100 %). Everything runs on the window thread.
namespace qv {

enum ZoomAnchor {
    ZOOM_ANCHOR_DEFAULT = 0, // the window's default anchor
    ZOOM_ANCHOR_TOPLEFT = 1, // the content point at the top-left of the visible area stays
    ZOOM_ANCHOR_CENTER = 3,  // the content point at the centre of the visible area stays
};

enum ContentAlignment {
    CONTENT_ALIGN_TOPLEFT = 0, // placed by the scroll position alone
    CONTENT_ALIGN_CENTER = 4,  // centred in each direction in which it is smaller than the client area
};

// The one mapping mode the window takes: logical units are content pixels.
constexpr int kMappingText = 1;

constexpr int kMinZoomLevel = 10;
constexpr int kMaxZoomLevel = 1000;

// Scroll-bar codes as the bars report them; kNoScrollCode leaves a direction alone.
enum ScrollCode {
    SCROLL_LINEUP = 0,
    SCROLL_LINEDOWN = 1,
    SCROLL_PAGEUP = 2,
    SCROLL_PAGEDOWN = 3,
    SCROLL_THUMBPOSITION = 4,
    SCROLL_THUMBTRACK = 5,
    SCROLL_TOP = 6,
    SCROLL_BOTTOM = 7,
};
constexpr int kNoScrollCode = 0xFF;

// The wheel setting that means "a page per notch".
constexpr uint32_t kWheelPageScroll = 0xFFFFFFFFu;

// Commands of the zoom context menu.
enum ZoomCommand {
    ZOOM_CMD_FIRST_LEVEL = 1101, // 1101..1116: the levels of kZoomMenuLevels
    ZOOM_CMD_LAST_LEVEL = 1116,
    ZOOM_CMD_FIT = 1117,
    ZOOM_CMD_ACTUAL_PIXELS = 1118,
    ZOOM_CMD_ALWAYS_FIT = 1119,
};
constexpr int kZoomMenuLevels[16] = {10,  12,  16,  25,  33,  50,  66,  100,
                                     200, 300, 400, 500, 600, 700, 800, 1000};

using ZoomSize = UiSize;

using ZoomPoint = UiPoint;

using ZoomRect = UiRect;

// What GetScrollBarState decides for a client size.
struct ScrollBarState {
    bool horizontal = false; // a horizontal bar is needed
    bool vertical = false;
    ZoomSize range;     // zoomed size less client size, grown by bars counted inside
    ZoomPoint position; // the position to move to
};

// One bar as the window should show it: range 0..maximum with a thumb of `page`.
struct ScrollBarSetting {
    bool shown = false;
    int maximum = 0; // zoomed size - 1
    int page = 0;    // the client extent beside the bars
    int position = 0;
};

// What the window must do after an operation, gathered until the widget takes it.
struct ZoomViewEffects {
    int scrollDx = 0; // move the window contents by this much (old - new position)
    int scrollDy = 0;
    bool barsChanged = false; // show, hide or re-range the bars from HorizontalBar()/VerticalBar()
    bool repaint = false;     // invalidate and repaint the whole window
};

// The areas the background erase paints: `fill` with the background brush, `frame` with black.
struct OutsidePaint {
    std::vector<ZoomRect> fill;
    std::vector<ZoomRect> frame;
};

enum class ScrollKey { Tab, PageUp, PageDown, Home, End, Left, Right, Up, Down, Other };

// A key's scroll message: the bar it addresses and the code it carries.
struct ScrollKeyCommand {
    bool handled = false;
    bool vertical = false;
    int code = kNoScrollCode;
};

struct ZoomMenuItem {
    int id = 0; // 0 for the separator
    std::string text;
    bool checked = false;
    bool enabled = true;
};

// The context menu: the "Zoomfaktor" submenu first, then the items after it.
struct ZoomMenu {
    std::string submenuText;
    bool submenuEnabled = true;
    std::vector<ZoomMenuItem> levels;
    std::vector<ZoomMenuItem> items;
};

// The key table of the scroll window: which bar and code a key sends, or not handled.
ScrollKeyCommand CommandForScrollKey(ScrollKey key, bool shift, bool ctrl);

class ZoomViewModel {
public:
    // ---- content and zoom ------------------------------------------------------------------------
    // Content size in logical units, page and line amounts in logical units (0: a tenth of the
    // zoomed size, and a tenth of the page). False, and nothing changes, for a mapping mode other
    // than kMappingText.
    bool SetScrollSizes(int mappingMode, ZoomSize content, ZoomSize page, ZoomSize line);
    // Clamps to 10..1000, keeps the anchor's content point in place; returns the previous level.
    int SetZoomLevel(int level, ZoomAnchor anchor);
    int GetZoomLevel() const { return m_level; }
    // The level at which the content fills the client area without bars; returns the previous level.
    int FitToWindow();
    bool IsAlwaysFit() const { return m_alwaysFit; }
    void ToggleAlwaysFit();
    void SetDefaultZoomAnchor(ZoomAnchor anchor);
    ZoomAnchor DefaultZoomAnchor() const { return m_defaultAnchor; }
    void SetContentAlignment(ContentAlignment alignment);
    ContentAlignment GetContentAlignment() const { return m_alignment; }
    // Each value times the level / 100, multiplied first and truncated towards zero.
    void ScaleRectByZoom(ZoomRect& rect) const;

    int MappingMode() const { return m_mappingMode; }
    ZoomSize ContentSize() const { return m_content; }
    ZoomSize ZoomedSize() const { return m_zoomed; }
    ZoomSize PageSize() const { return m_page; }
    ZoomSize LineSize() const { return m_line; }

    // Logical to device at the current level, and back, rounded to the nearest unit.
    int ToDevice(int logical) const { return ToDeviceAt(logical, m_level); }
    int ToLogical(int device) const { return ToLogicalAt(device, m_level); }
    static int ToDeviceAt(int logical, int level);
    static int ToLogicalAt(int device, int level);

    // ---- the window's facts --------------------------------------------------------------------------
    // Until the window exists, zoom and sizes change no bars and no positions.
    void SetWindowCreated(bool created) { m_windowCreated = created; }
    // Width of a vertical bar and height of a horizontal one (borders already taken off).
    void SetScrollBarSizes(int verticalBarWidth, int horizontalBarHeight);
    // The client size as the window reports it, bars already taken off. Refits with always fit,
    // else updates the bars once sizes have been set.
    void OnWindowSizeChanged(ZoomSize client);
    ZoomSize ClientSize() const { return m_client; }
    // The client size as it would be without bars; false when it cannot hold both bars.
    bool GetTrueClientSize(ZoomSize& size) const;
    ScrollBarState GetScrollBarState(ZoomSize client, bool barsInside) const;
    void UpdateBars();
    void ScrollToDevicePosition(ZoomPoint position);

    ZoomPoint ScrollPosition() const { return m_position; }
    bool HasHorizontalBar() const { return m_hBar; }
    bool HasVerticalBar() const { return m_vBar; }
    ScrollBarSetting HorizontalBar() const;
    ScrollBarSetting VerticalBar() const;
    // The largest position of each bar (0 without the bar).
    int HorizontalLimit() const;
    int VerticalLimit() const;

    // ---- anchors and placement -----------------------------------------------------------------------
    // The anchor's content point (logical) at the current level.
    ZoomPoint GetAnchorPoint(ZoomAnchor anchor) const;
    void ScrollToAnchorPoint(ZoomPoint logical, ZoomAnchor anchor);
    // Device position of the content's top-left corner in the client area.
    ZoomPoint GetContentOrigin() const;
    // The areas outside the content: the background and the one-pixel black frame.
    OutsidePaint FillOutsideRect() const;
    // Where the image is drawn: (0, 0, content) scaled by the zoom, at the content origin.
    ZoomRect DrawRect() const;
    // The image pixel shown at a device point of the client area, and the device rectangle in
    // which an image pixel is drawn; false / empty outside the image.
    bool ViewToImage(ZoomPoint device, ZoomPoint& image) const;
    ZoomRect ImageToView(ZoomPoint image) const;
    // The image rectangle that a device rectangle shows, partly covered pixels included: the
    // source to scale for drawing only the visible part. Image rows count from the top.
    ZoomRect VisibleImageRect(ZoomRect clip) const;

    // ---- scrolling ------------------------------------------------------------------------------------
    // hCode and vCode are scroll codes or kNoScrollCode; `thumb` is the tracking position.
    bool OnScroll(int hCode, int vCode, int thumb, bool doScroll);
    bool OnScrollBy(int dx, int dy, bool doScroll);
    // A key press; true when the key scrolls (the press is consumed).
    bool OnScrollKey(ScrollKey key, bool shift, bool ctrl);
    // A wheel turn of `delta` (120 a notch) with `wheelLines` lines a notch; true when it moved.
    bool OnMouseWheel(int delta, uint32_t wheelLines, bool shift, bool ctrl);
    bool DoMouseWheel(int delta, uint32_t wheelLines);

    // ---- context menu -----------------------------------------------------------------------------------
    ZoomMenu BuildZoomMenu() const;
    // Runs a menu command; false for an id that is not one of the menu's.
    bool OnZoomCommand(int id);

    // ---- effects
    // -------------------------------------------------------------------------------------------
    ZoomViewEffects TakeEffects();
    const ZoomViewEffects& PendingEffects() const { return m_effects; }

private:
    ZoomSize ZoomedFor(int level) const;
    void MoveTo(ZoomPoint position);

    int m_mappingMode = 0;
    ZoomSize m_content;
    ZoomSize m_zoomed;
    ZoomSize m_page;
    ZoomSize m_line;
    int m_level = 100;
    ZoomAnchor m_defaultAnchor = ZOOM_ANCHOR_TOPLEFT;
    ContentAlignment m_alignment = CONTENT_ALIGN_TOPLEFT;
    bool m_alwaysFit = false;
    bool m_updatingBars = false;

    bool m_windowCreated = false;
    ZoomSize m_client;
    ZoomSize m_barSize; // width of a vertical bar, height of a horizontal bar
    bool m_hBar = false;
    bool m_vBar = false;
    ZoomPoint m_position;
    ZoomViewEffects m_effects;
};

} // namespace qv
