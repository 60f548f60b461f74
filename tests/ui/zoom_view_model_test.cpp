/*
 * Exercises ZoomViewModel, a window-free model of a zoomable, scrolled view, through its
 * arithmetic: each test builds a view with MakeView, drives it with level changes, scroll codes,
 * keys, wheel notches or menu commands, and then reads back the level, position, bars or queued
 * effects. Effects pile up until TakeEffects drains them, so a test drains them before the step it
 * checks. With 16-pixel bars, a 400x300 window showing both bars has a 384x284 client, and most
 * numbers below follow from that.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ui/zoom_view_model.h"

// The zoom window's arithmetic: levels, fit, anchors, bars, scrolling, keys, wheel and menu.
namespace {

using qv::ZoomPoint;
using qv::ZoomRect;
using qv::ZoomSize;
using qv::ZoomViewModel;

// Width of the vertical bar and height of the horizontal one: wherever a bar shows, the client
// loses 16 pixels on that axis.
constexpr int kBar = 16;

// A window of the given client size (no bars yet) with 16-pixel bars, showing content.
ZoomViewModel MakeView(ZoomSize client, ZoomSize content, ZoomSize page = {100, 100},
                       ZoomSize line = {16, 16}) {
    // The calls run in this order because the bar decision needs the bar sizes and the window size
    // before the content arrives.
    ZoomViewModel v;
    v.SetWindowCreated(true);
    v.SetScrollBarSizes(kBar, kBar);
    v.OnWindowSizeChanged(client);
    EXPECT_TRUE(v.SetScrollSizes(qv::kMappingText, content, page, line));
    // Drops the effects queued while setting up, so each test sees only the ones its own steps
    // cause.
    v.TakeEffects();
    return v;
}

// The level is clamped to 10..1000 and otherwise kept as asked, so 37 stays 37. The return value
// is the level before the call, which is why each row's returned value is the previous row's set
// value.
TEST(ZoomViewModel, ClampsTheLevelAndReturnsThePreviousOne) {
    ZoomViewModel v = MakeView({400, 300}, {800, 600});
    struct Step {
        int asked, set, returned;
    } steps[] = {{5, 10, 100}, {5000, 1000, 10}, {37, 37, 1000}, {10, 10, 37}, {1000, 1000, 10}};
    for (const Step& s : steps) {
        EXPECT_EQ(v.SetZoomLevel(s.asked, qv::ZOOM_ANCHOR_DEFAULT), s.returned) << s.asked;
        EXPECT_EQ(v.GetZoomLevel(), s.set) << s.asked;
    }
}

// Asking for the level already set still queues a repaint, but it neither scrolls nor touches the
// bars or the zoomed size.
TEST(ZoomViewModel, TheSameLevelScrollsNothingButRepaints) {
    ZoomViewModel v = MakeView({400, 300}, {1000, 1000});
    v.OnScrollBy(50, 60, true);
    v.TakeEffects();
    const ZoomSize zoomed = v.ZoomedSize();
    EXPECT_EQ(v.SetZoomLevel(100, qv::ZOOM_ANCHOR_CENTER), 100);
    const qv::ZoomViewEffects e = v.TakeEffects();
    EXPECT_TRUE(e.repaint);
    EXPECT_EQ(e.scrollDx, 0);
    EXPECT_EQ(e.scrollDy, 0);
    EXPECT_FALSE(e.barsChanged);
    EXPECT_EQ(v.ZoomedSize(), zoomed);
    EXPECT_EQ(v.ScrollPosition(), (ZoomPoint{50, 60}));
}

// The fit takes, per axis, client times 100 divided by content, truncated, then the smaller axis,
// clamped to 10..1000. For example, 300x200 in 450x350 gives 150 and 175, so 150.
TEST(ZoomViewModel, FitToWindowFollowsTheWorkedExamples) {
    struct Case {
        ZoomSize content, client;
        int level;
    } cases[] = {
        {{800, 600}, {400, 400}, 50},  // min(50, 66)
        {{20, 10}, {1000, 800}, 1000}, // both beyond 1000
        {{0, 0}, {400, 400}, 10},      // no content
        {{4000, 10}, {300, 300}, 10},  // 7 is raised to 10
        {{300, 200}, {450, 350}, 150},
    };
    for (const Case& c : cases) {
        ZoomViewModel v = MakeView(c.client, c.content);
        // Bars shown at 100 % do not count: the fit uses the client size without them.
        v.FitToWindow();
        EXPECT_EQ(v.GetZoomLevel(), c.level) << c.content.width << "x" << c.content.height;
    }
    // At 100 % a 400x400 window shows both bars for 800x600 content. The fit returns the old level
    // 100, lands on 50, and at 400x300 the content fits, so both bars go and the full 400x400
    // becomes the client.
    ZoomViewModel v = MakeView({400, 400}, {800, 600});
    ASSERT_TRUE(v.HasHorizontalBar() && v.HasVerticalBar());
    EXPECT_EQ(v.FitToWindow(), 100);
    EXPECT_FALSE(v.HasHorizontalBar());
    EXPECT_FALSE(v.HasVerticalBar());
    EXPECT_EQ(v.ClientSize(), (ZoomSize{400, 400}));
}

TEST(ZoomViewModel, CentreAnchorKeepsTheCentrePoint) {
    ZoomViewModel v = MakeView({400, 300}, {1000, 1000});
    v.SetDefaultZoomAnchor(qv::ZOOM_ANCHOR_CENTER);
    // 400 - 16 and 300 - 16: both bars are shown for 1000x1000 content.
    ASSERT_EQ(v.ClientSize(), (ZoomSize{384, 284}));
    // The first code acts on the horizontal bar and the second on the vertical one; kNoScrollCode
    // leaves that axis alone.
    v.OnScroll(qv::SCROLL_THUMBTRACK, qv::kNoScrollCode, 300, true);
    v.OnScroll(qv::kNoScrollCode, qv::SCROLL_THUMBTRACK, 200, true);
    ASSERT_EQ(v.ScrollPosition(), (ZoomPoint{300, 200}));
    // The centre anchor is position plus half the client: 300 + 192 = 492 and 200 + 142 = 342.
    EXPECT_EQ(v.GetAnchorPoint(qv::ZOOM_ANCHOR_DEFAULT), (ZoomPoint{492, 342}));

    // At 200 % that point lies at 984x684 in device pixels; the new position puts it back at the
    // client's centre, 984 - 192 and 684 - 142.
    v.SetZoomLevel(200, qv::ZOOM_ANCHOR_DEFAULT);
    EXPECT_EQ(v.ZoomedSize(), (ZoomSize{2000, 2000}));
    EXPECT_EQ(v.ScrollPosition(), (ZoomPoint{984 - 192, 684 - 142}));
    // The anchor point is read in unzoomed content pixels, so it stays 492x342 after the zoom.
    EXPECT_EQ(v.GetAnchorPoint(qv::ZOOM_ANCHOR_CENTER), (ZoomPoint{492, 342}));

    // Near the far corner the centre point cannot stay: the position stops at the range.
    v.OnScroll(qv::SCROLL_BOTTOM, qv::kNoScrollCode, 0, true);
    v.OnScroll(qv::kNoScrollCode, qv::SCROLL_BOTTOM, 0, true);
    // The far end of the range is the zoomed size minus the client: 1616 and 1716.
    ASSERT_EQ(v.ScrollPosition(), (ZoomPoint{2000 - 384, 2000 - 284}));
    // Centre 1808 / 2 = 904 would give 904 - 192 = 712 at 100 %, past the range end 616; the y
    // axis clamps from 787 to 716 in the same way.
    v.SetZoomLevel(100, qv::ZOOM_ANCHOR_DEFAULT);
    EXPECT_EQ(v.ScrollPosition(), (ZoomPoint{1000 - 384, 1000 - 284}));
}

TEST(ZoomViewModel, TopLeftAnchorKeepsTheCornerPoint) {
    ZoomViewModel v = MakeView({400, 300}, {1000, 1000});
    v.OnScrollBy(100, 50, true);
    // Keeping the top-left point scales the position by the level ratio: 100 and 50 become 300 and
    // 150.
    v.SetZoomLevel(300, qv::ZOOM_ANCHOR_DEFAULT); // the default anchor is the top-left one
    EXPECT_EQ(v.ScrollPosition(), (ZoomPoint{300, 150}));
}

TEST(ZoomViewModel, SmallContentStaysCentred) {
    ZoomViewModel v = MakeView({400, 300}, {100, 100});
    v.SetContentAlignment(qv::CONTENT_ALIGN_CENTER);
    // The origin is half the spare client: (400 - 100) / 2 = 150 and (300 - 100) / 2 = 100. At 200
    // % the content is 200x200, giving 100 and 50.
    EXPECT_EQ(v.GetContentOrigin(), (ZoomPoint{150, 100}));
    v.SetZoomLevel(200, qv::ZOOM_ANCHOR_CENTER);
    EXPECT_EQ(v.GetContentOrigin(), (ZoomPoint{100, 50}));
    EXPECT_FALSE(v.HasHorizontalBar());
    v.SetContentAlignment(qv::CONTENT_ALIGN_TOPLEFT);
    EXPECT_EQ(v.GetContentOrigin(), (ZoomPoint{0, 0}));
}

TEST(ZoomViewModel, ScrollSizesDefaultPageAndLineAndDoNotZoomThem) {
    // Zero page and line sizes are replaced by defaults: 500x300 content gives a 50x30 page and a
    // 5x3 line.
    ZoomViewModel v = MakeView({100, 100}, {500, 300}, {0, 0}, {0, 0});
    EXPECT_EQ(v.PageSize(), (ZoomSize{50, 30}));
    EXPECT_EQ(v.LineSize(), (ZoomSize{5, 3}));
    // A later SetScrollSizes keeps the current level, so the zoomed size doubles, while page and
    // line are taken as given and not scaled.
    v.SetZoomLevel(200, qv::ZOOM_ANCHOR_DEFAULT);
    v.SetScrollSizes(qv::kMappingText, {500, 300}, {100, 100}, {16, 16});
    EXPECT_EQ(v.ZoomedSize(), (ZoomSize{1000, 600}));
    EXPECT_EQ(v.PageSize(), (ZoomSize{100, 100}));
    EXPECT_EQ(v.LineSize(), (ZoomSize{16, 16}));
    // Only kMappingText is accepted; the rejected call leaves the content size as it was.
    EXPECT_FALSE(v.SetScrollSizes(7, {1, 1}, {1, 1}, {1, 1})); // only the text mapping
    EXPECT_EQ(v.ContentSize(), (ZoomSize{500, 300}));
}

TEST(ZoomViewModel, BarStateFollowsTheTwoPassRule) {
    struct Case {
        const char* name;
        ZoomSize content;
        bool horizontal, vertical;
        ZoomSize range;
    } cases[] = {
        {"fits", {390, 290}, false, false, {-10, -10}},
        {"too high only", {380, 310}, false, true, {-4, 10}},
        {"the vertical bar takes the width", {390, 310}, true, true, {6, 26}},
        {"too wide only", {500, 200}, true, false, {100, -84}},
        {"both", {1000, 1000}, true, true, {616, 716}},
    };
    for (const Case& c : cases) {
        ZoomViewModel v;
        v.SetScrollBarSizes(kBar, kBar);
        v.SetScrollSizes(qv::kMappingText, c.content, {100, 100}, {16, 16});
        // GetScrollBarState works from the window size it is given and the content set above;
        // MakeView is not used for these cases.
        const qv::ScrollBarState s = v.GetScrollBarState({400, 300}, true);
        EXPECT_EQ(s.horizontal, c.horizontal) << c.name;
        EXPECT_EQ(s.vertical, c.vertical) << c.name;
        EXPECT_EQ(s.range, c.range) << c.name;
    }
    ZoomViewModel v = MakeView({400, 300}, {390, 310});
    const qv::ScrollBarSetting h = v.HorizontalBar();
    const qv::ScrollBarSetting vb = v.VerticalBar();
    EXPECT_TRUE(h.shown && vb.shown);
    // The bar maximum is content minus one and the page is the client size. The limit is maximum -
    // page + 1 (389 - 384 + 1 = 6), the same as the range.
    EXPECT_EQ(h.maximum, 389);
    EXPECT_EQ(h.page, 384);
    EXPECT_EQ(vb.maximum, 309);
    EXPECT_EQ(vb.page, 284);
    EXPECT_EQ(v.HorizontalLimit(), 6);
    EXPECT_EQ(v.VerticalLimit(), 26);
}

TEST(ZoomViewModel, ClientTooSmallForBothBarsHidesThem) {
    ZoomViewModel v = MakeView({400, 300}, {300, 1000}); // a vertical bar only
    ASSERT_TRUE(v.HasVerticalBar());
    ASSERT_FALSE(v.HasHorizontalBar());
    v.OnScrollBy(0, 40, true);
    // The vertical bar took 16 pixels, so the window is 116x10. That is too low for the 16-pixel
    // horizontal bar, and both bars are hidden.
    v.OnWindowSizeChanged({100, 10}); // 116 x 10 without the bar: no room for a horizontal one
    EXPECT_FALSE(v.HasHorizontalBar());
    EXPECT_FALSE(v.HasVerticalBar());
    EXPECT_EQ(v.ClientSize(), (ZoomSize{116, 10}));
    EXPECT_EQ(v.ScrollPosition(), (ZoomPoint{0, 40})); // the scroll state stays
}

TEST(ZoomViewModel, ShrinkingContentMovesThePositionIntoTheRange) {
    ZoomViewModel v = MakeView({400, 300}, {1000, 1000});
    v.OnScroll(qv::SCROLL_BOTTOM, qv::SCROLL_BOTTOM, 0, true);
    v.TakeEffects();
    // Content 500 wide leaves a horizontal range of 500 - 384 = 116, so x drops from 616 to 116; y
    // keeps 716 because the height is unchanged.
    v.SetScrollSizes(qv::kMappingText, {500, 1000}, {100, 100}, {16, 16});
    EXPECT_EQ(v.ScrollPosition(), (ZoomPoint{116, 716}));
    // scrollDx is the opposite of the position change: x fell by 500, so the content scrolls 500
    // pixels to the right.
    EXPECT_EQ(v.TakeEffects().scrollDx, 616 - 116);
    v.SetScrollSizes(qv::kMappingText, {0, 0}, {100, 100}, {16, 16}); // a cleared view
    EXPECT_FALSE(v.HasHorizontalBar());
    EXPECT_FALSE(v.HasVerticalBar());
    EXPECT_EQ(v.ScrollPosition(), (ZoomPoint{0, 0}));
}

TEST(ZoomViewModel, ScrollCodesMoveAsTheBarsSay) {
    struct Case {
        int code, thumb, expected;
    } cases[] = {
        {qv::SCROLL_LINEUP, 0, 84},         {qv::SCROLL_LINEDOWN, 0, 116},
        {qv::SCROLL_PAGEUP, 0, 0},          {qv::SCROLL_PAGEDOWN, 0, 200},
        {qv::SCROLL_THUMBTRACK, 321, 321},  {qv::SCROLL_TOP, 0, 0},
        {qv::SCROLL_BOTTOM, 0, 716},        {qv::SCROLL_THUMBPOSITION, 5, 100},
        {qv::kNoScrollCode, 5, 100},        {9, 5, 100},
        {qv::SCROLL_THUMBTRACK, 5000, 716},
    };
    for (const Case& c : cases) {
        ZoomViewModel v = MakeView({400, 300}, {1000, 1000});
        v.OnScrollBy(100, 100, true);
        const bool moved = v.OnScroll(qv::kNoScrollCode, c.code, c.thumb, true);
        EXPECT_EQ(v.ScrollPosition().y, c.expected) << c.code;
        EXPECT_EQ(v.ScrollPosition().x, 100) << c.code;
        EXPECT_EQ(moved, c.expected != 100) << c.code;
    }
}

TEST(ZoomViewModel, ScrollingWithoutABarDoesNothing) {
    // 500x200 content shows only a horizontal bar, so a vertical delta is ignored. A call moving
    // nothing returns false, and a mixed one applies only the x part.
    ZoomViewModel v = MakeView({400, 300}, {500, 200}); // horizontal bar only
    EXPECT_FALSE(v.OnScrollBy(0, 50, true));
    EXPECT_TRUE(v.OnScrollBy(50, 50, true));
    EXPECT_EQ(v.ScrollPosition(), (ZoomPoint{50, 0}));
    EXPECT_EQ(v.TakeEffects().scrollDx, -50);
}

TEST(ZoomViewModel, KeysSendTheirScrollCodes) {
    struct Case {
        qv::ScrollKey key;
        bool shift, ctrl;
        ZoomPoint expected; // from (200, 200)
    } cases[] = {
        {qv::ScrollKey::PageUp, false, false, {200, 100}},
        {qv::ScrollKey::PageDown, false, false, {200, 300}},
        {qv::ScrollKey::Home, false, false, {0, 200}},
        {qv::ScrollKey::Home, false, true, {200, 0}},
        {qv::ScrollKey::End, false, false, {616, 200}},
        {qv::ScrollKey::End, false, true, {200, 716}},
        {qv::ScrollKey::Left, false, false, {184, 200}},
        {qv::ScrollKey::Right, false, false, {216, 200}},
        {qv::ScrollKey::Up, false, false, {200, 184}},
        {qv::ScrollKey::Down, false, false, {200, 216}},
    };
    for (const Case& c : cases) {
        ZoomViewModel v = MakeView({400, 300}, {1000, 1000});
        v.OnScrollBy(200, 200, true);
        EXPECT_TRUE(v.OnScrollKey(c.key, c.shift, c.ctrl));
        EXPECT_EQ(v.ScrollPosition(), c.expected) << int(c.key) << c.shift << c.ctrl;
    }
    // Tab and Shift+Tab are the keyboard's way to the next control: the view leaves them alone.
    for (const bool shift : {false, true}) {
        ZoomViewModel v = MakeView({400, 300}, {1000, 1000});
        v.OnScrollBy(200, 200, true);
        EXPECT_FALSE(v.OnScrollKey(qv::ScrollKey::Tab, shift, false)) << shift;
        EXPECT_EQ(v.ScrollPosition(), (ZoomPoint{200, 200})) << shift;
    }
    ZoomViewModel v = MakeView({400, 300}, {1000, 1000});
    EXPECT_FALSE(v.OnScrollKey(qv::ScrollKey::Other, false, false));
    // The key-to-command mapping rejects Other whatever the modifiers.
    EXPECT_FALSE(qv::CommandForScrollKey(qv::ScrollKey::Other, true, true).handled);
}

TEST(ZoomViewModel, WheelScrollsLinesOrAPage) {
    struct Case {
        int delta;
        uint32_t lines;
        int expectedY; // from 300, line 16, page 100
    } cases[] = {
        {-120, 3, 348},                    // a notch down: three lines
        {120, 3, 252},                     // a notch up: three lines
        {-120, 1, 316},                    // one line a notch: down one line
        {120, 1, 200},                     // ... but up a whole page
        {-120, 10, 400},                   // ten lines downwards stop at a page
        {120, 10, 140},                    // upwards there is no such limit
        {-120, qv::kWheelPageScroll, 400}, // the page setting
        {120, qv::kWheelPageScroll, 200},
    };
    for (const Case& c : cases) {
        ZoomViewModel v = MakeView({400, 300}, {1000, 1000});
        v.OnScrollBy(0, 300, true);
        EXPECT_TRUE(v.OnMouseWheel(c.delta, c.lines, false, false)) << c.delta << " " << c.lines;
        EXPECT_EQ(v.ScrollPosition().y, c.expectedY) << c.delta << " " << c.lines;
    }
    ZoomViewModel v = MakeView({400, 300}, {1000, 1000});
    // With the third or fourth flag set, the wheel is refused and nothing scrolls.
    EXPECT_FALSE(v.OnMouseWheel(-120, 3, true, false));
    EXPECT_FALSE(v.OnMouseWheel(-120, 3, false, true));
    EXPECT_EQ(v.ScrollPosition(), (ZoomPoint{0, 0}));
    ZoomViewModel none = MakeView({400, 300}, {100, 100});
    // 100x100 content shows no bar, so the wheel has nothing to scroll.
    EXPECT_FALSE(none.OnMouseWheel(-120, 3, false, false));
    // Without a vertical bar the wheel scrolls sideways.
    ZoomViewModel wide = MakeView({400, 300}, {1000, 100});
    EXPECT_TRUE(wide.OnMouseWheel(-120, 3, false, false));
    // Three lines of 16 move 48 along the only bar, the horizontal one.
    EXPECT_EQ(wide.ScrollPosition(), (ZoomPoint{48, 0}));
}

TEST(ZoomViewModel, ContextMenuChecksAndGreys) {
    ZoomViewModel v = MakeView({400, 400}, {800, 600});
    qv::ZoomMenu m = v.BuildZoomMenu();
    EXPECT_EQ(m.submenuText, "Zoomfaktor");
    // Sixteen levels with ids from 1101, in menu order: index 7 is 100 % and index 4 is 33 %, so
    // id 1105 picks 33. The actual-pixels item is checked exactly at level 100.
    ASSERT_EQ(m.levels.size(), 16u);
    EXPECT_EQ(m.levels[0].text, "10%");
    EXPECT_EQ(m.levels[0].id, 1101);
    EXPECT_EQ(m.levels[15].text, "1000%");
    EXPECT_TRUE(m.levels[7].checked); // "100%"
    ASSERT_EQ(m.items.size(), 4u);
    EXPECT_EQ(m.items[0].text, "Auf Fenstergr\u00F6\u00DFe anpassen");
    EXPECT_EQ(m.items[1].text, "Tats\u00E4chliche Pixel");
    EXPECT_TRUE(m.items[1].checked);
    EXPECT_EQ(m.items[2].id, 0); // separator
    EXPECT_EQ(m.items[3].text, "Immer auf Fenstergr\u00F6\u00DFe");
    EXPECT_FALSE(m.items[3].checked);

    v.SetZoomLevel(37, qv::ZOOM_ANCHOR_DEFAULT); // not in the list
    m = v.BuildZoomMenu();
    // A level outside the list checks no entry, and the actual-pixels item is unchecked too.
    for (const qv::ZoomMenuItem& item : m.levels)
        EXPECT_FALSE(item.checked) << item.text;
    EXPECT_FALSE(m.items[1].checked);

    EXPECT_TRUE(v.OnZoomCommand(1105));
    EXPECT_EQ(v.GetZoomLevel(), 33);
    EXPECT_TRUE(v.BuildZoomMenu().levels[4].checked);

    // Switching always-fit on fits at once (400 / 800 = 50). While it is on, the submenu and the
    // first two items are greyed and only the toggle stays enabled.
    EXPECT_TRUE(v.OnZoomCommand(qv::ZOOM_CMD_ALWAYS_FIT)); // fits at once
    EXPECT_EQ(v.GetZoomLevel(), 50);
    m = v.BuildZoomMenu();
    EXPECT_FALSE(m.submenuEnabled);
    EXPECT_FALSE(m.items[0].enabled);
    EXPECT_FALSE(m.items[1].enabled);
    EXPECT_TRUE(m.items[3].enabled);
    EXPECT_TRUE(m.items[3].checked);

    v.OnWindowSizeChanged({200, 400}); // always fit refits on every size change
    // The refit uses the new client: 200 / 800 = 25 and 400 / 600 = 66, so 25.
    EXPECT_EQ(v.GetZoomLevel(), 25);
    EXPECT_TRUE(v.OnZoomCommand(qv::ZOOM_CMD_ALWAYS_FIT)); // off again: the level stays
    EXPECT_FALSE(v.IsAlwaysFit());
    EXPECT_EQ(v.GetZoomLevel(), 25);
    EXPECT_TRUE(v.OnZoomCommand(qv::ZOOM_CMD_ACTUAL_PIXELS));
    EXPECT_EQ(v.GetZoomLevel(), 100);
    EXPECT_TRUE(v.OnZoomCommand(qv::ZOOM_CMD_FIT));
    EXPECT_EQ(v.GetZoomLevel(), 25);
    // 1120 lies past the last level id, 1116, and is not a zoom command.
    EXPECT_FALSE(v.OnZoomCommand(1120));
}

TEST(ZoomViewModel, ScaleRectTruncatesAndTheZoomedSizeRounds) {
    ZoomViewModel v = MakeView({400, 300}, {101, 101});
    v.SetZoomLevel(50, qv::ZOOM_ANCHOR_DEFAULT);
    // ScaleRectByZoom truncates toward zero: 101 and -101 at 50 % are 50.5 and -50.5, so 50 and
    // -50.
    ZoomRect r{0, 0, 101, -101};
    v.ScaleRectByZoom(r);
    EXPECT_EQ(r, (ZoomRect{0, 0, 50, -50}));
    // The zoomed size rounds 50.5 up to 51, while the drawn rect keeps the truncated 50.
    EXPECT_EQ(v.ZoomedSize(), (ZoomSize{51, 51}));
    EXPECT_EQ(v.DrawRect().Width(), 50);
    v.SetZoomLevel(100, qv::ZOOM_ANCHOR_DEFAULT);
    r = {3, 4, 5, 6};
    v.ScaleRectByZoom(r);
    EXPECT_EQ(r, (ZoomRect{3, 4, 5, 6}));
    EXPECT_EQ(ZoomViewModel::ToDeviceAt(101, 33), 33); // 33.33
    EXPECT_EQ(ZoomViewModel::ToDeviceAt(3, 50), 2);    // 1.5 rounds up
    EXPECT_EQ(ZoomViewModel::ToDeviceAt(-3, 50), -2);  // and away from zero below
    // 333 device pixels at 333 % map back to 100 logical ones.
    EXPECT_EQ(ZoomViewModel::ToLogicalAt(333, 333), 100);
}

int Area(const std::vector<ZoomRect>& rects) {
    // Sums width times height; the totals below also count on the rects not overlapping.
    int a = 0;
    for (const ZoomRect& r : rects)
        a += r.Width() * r.Height();
    return a;
}

TEST(ZoomViewModel, OutsideOfTheContentIsFilledAndFramed) {
    ZoomViewModel v = MakeView({20, 20}, {10, 10});
    v.SetContentAlignment(qv::CONTENT_ALIGN_CENTER);
    const qv::OutsidePaint p = v.FillOutsideRect();
    ASSERT_EQ(v.GetContentOrigin(), (ZoomPoint{5, 5}));
    // Content 10x10 at origin (5, 5). The frame is a one-pixel ring from 4 to 16: rows of 12 and
    // columns of 10, 44 pixels. The fill is the 256 pixels around it, so 256 + 44 + 100 = 400.
    const std::vector<ZoomRect> frame{{4, 4, 16, 5}, {4, 15, 16, 16}, {4, 5, 5, 15}, {15, 5, 16, 15}};
    EXPECT_EQ(p.frame, frame);
    const std::vector<ZoomRect> fill{{0, 0, 20, 4}, {0, 16, 20, 20}, {0, 4, 4, 16}, {16, 4, 20, 16}};
    EXPECT_EQ(p.fill, fill);
    EXPECT_EQ(Area(p.fill) + Area(p.frame) + 100, 400);

    // Scrolled so that the content starts left of the window: the frame's left part is clipped.
    ZoomViewModel s = MakeView({100, 100}, {300, 50});
    // Content 300x50 in a 100x100 window shows a horizontal bar, leaving a client 84 high.
    // Scrolled by 10, the content starts at x = -10: the left column and top row of the frame fall
    // outside, the right column lies at x = 290, and only the bottom row, clipped to 100 pixels,
    // is left.
    s.OnScrollBy(10, 0, true);
    const qv::OutsidePaint q = s.FillOutsideRect();
    for (const ZoomRect& r : q.frame)
        EXPECT_GE(r.left, 0);
    EXPECT_EQ(Area(q.frame), 100); // only the bottom row is inside the window
    EXPECT_EQ(Area(q.fill) + Area(q.frame) + 100 * 50, 100 * s.ClientSize().height);

    // At 50 % a 101-pixel image is drawn 50 wide inside a 51-wide frame: the strip is filled.
    ZoomViewModel h = MakeView({200, 200}, {101, 101});
    h.SetContentAlignment(qv::CONTENT_ALIGN_CENTER);
    h.SetZoomLevel(50, qv::ZOOM_ANCHOR_DEFAULT);
    const qv::OutsidePaint strip = h.FillOutsideRect();
    const ZoomRect drawn = h.DrawRect();
    // Filled, framed and drawn areas add up to the whole client, so the one-pixel strip between
    // the drawn 50 and the framed 51 is counted in the fill.
    EXPECT_EQ(Area(strip.fill) + Area(strip.frame) + drawn.Width() * drawn.Height(), 200 * 200);
}

TEST(ZoomViewModel, MapsBetweenViewAndImagePixels) {
    ZoomViewModel v = MakeView({100, 100}, {2, 2});
    v.SetZoomLevel(1000, qv::ZOOM_ANCHOR_DEFAULT);
    // At 1000 % each image pixel is a 10x10 block; pixel (1, 0) covers x 10..20, and x = 20 is
    // already outside the 20-wide image.
    EXPECT_EQ(v.ImageToView({1, 0}), (ZoomRect{10, 0, 20, 10}));
    ZoomPoint p;
    ASSERT_TRUE(v.ViewToImage({19, 9}, p));
    EXPECT_EQ(p, (ZoomPoint{1, 0}));
    EXPECT_FALSE(v.ViewToImage({20, 0}, p));
    // The visible rect takes every image pixel the clip touches, with exclusive right and bottom
    // edges: 5..15 touches both pixels per axis, while 5..10 touches only the first.
    EXPECT_EQ(v.VisibleImageRect({5, 5, 15, 15}), (ZoomRect{0, 0, 2, 2}));
    EXPECT_EQ(v.VisibleImageRect({5, 5, 10, 10}), (ZoomRect{0, 0, 1, 1}));
    EXPECT_TRUE(v.VisibleImageRect({30, 30, 40, 40}).IsEmpty());

    // At 333 % a 3-pixel image is drawn 9 wide: three device pixels each.
    ZoomViewModel t = MakeView({100, 100}, {3, 3});
    t.SetZoomLevel(333, qv::ZOOM_ANCHOR_DEFAULT);
    for (int x = 0; x < 9; ++x) {
        ASSERT_TRUE(t.ViewToImage({x, 0}, p));
        EXPECT_EQ(p.x, x / 3);
    }
    // Scrolled at 10 %: the visible part of a large image, seen through a small clip.
    ZoomViewModel big = MakeView({128, 102}, {6000, 4000});
    big.SetZoomLevel(10, qv::ZOOM_ANCHOR_DEFAULT);
    big.OnScrollBy(100, 50, true);
    const ZoomRect visible = big.VisibleImageRect({0, 0, big.ClientSize().width, big.ClientSize().height});
    EXPECT_EQ(visible.left, 1000);
    EXPECT_EQ(visible.top, 500);
    EXPECT_EQ(visible.Width(), big.ClientSize().width * 10);
}

} // namespace
