#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <string>
#include <vector>

#include "imaging/ximage.h"
#include "support/gui/event_loop.h"
#include "ui/image_view.h"

// The image view on the display: the bars, positions and painted pixels that the zoom
// arithmetic predicts, driven by menu commands, keys and the wheel.
namespace {

constexpr int kImageWidth = 200;
constexpr int kImageHeight = 150;

// Every pixel of the picture has its own colour: red is the column, green the row.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
Rgb PictureColor(int x, int y) {
    return {x, y, 200};
}

bool MakePicture(CxImage& image) {
    if (!image.Create(kImageWidth, kImageHeight, 24, 0)) return false;
    for (int y = 0; y < kImageHeight; ++y) {
        uint8_t* row = image.Bits() + size_t(image.RowSize()) * size_t(kImageHeight - 1 - y);
        for (int x = 0; x < kImageWidth; ++x) {
            const Rgb c = PictureColor(x, y);
            row[3 * x] = uint8_t(c.b);
            row[3 * x + 1] = uint8_t(c.g);
            row[3 * x + 2] = uint8_t(c.r);
        }
    }
    return true;
}

// The view remembers the last context menu it was about to show and shows none.
class MenuCatchingView : public qv::CImageView {
public:
    using qv::CImageView::CImageView;
    struct Item {
        int id;
        std::string text;
        bool checked, enabled;
    };
    std::vector<Item> items;  // the main menu, the submenu as id 0
    std::vector<Item> levels; // the "Zoomfaktor" submenu
    std::string submenuText;
    int menus = 0;

protected:
    bool PrepareContextMenu(wxMenu& menu, const wxPoint&) override {
        ++menus;
        items.clear();
        levels.clear();
        for (wxMenuItem* item : menu.GetMenuItems()) {
            if (item->IsSubMenu()) {
                submenuText = item->GetItemLabelText().utf8_string();
                items.push_back({0, submenuText, false, item->IsEnabled()});
                for (wxMenuItem* level : item->GetSubMenu()->GetMenuItems())
                    levels.push_back({level->GetId(), level->GetItemLabelText().utf8_string(),
                                      level->IsChecked(), level->IsEnabled()});
            } else if (!item->IsSeparator()) {
                items.push_back({item->GetId(), item->GetItemLabelText().utf8_string(),
                                 item->IsCheckable() && item->IsChecked(), item->IsEnabled()});
            }
        }
        return false;
    }
};

class ZoomViewWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(MakePicture(m_picture));
        m_frame = new wxFrame(nullptr, wxID_ANY, "Zoom");
        m_view = new MenuCatchingView(m_frame, 100);
        m_frame->SetClientSize(400, 300);
        m_frame->Show();
        ASSERT_TRUE(qvtest::SettleUntil([this] { return m_view->GetSize() == wxSize(400, 300); }));
        ASSERT_EQ(m_view->GetClientSize(), wxSize(400, 300));
        ASSERT_TRUE(m_view->SetImage(&m_picture));
        qvtest::Settle();
    }
    void TearDown() override {
        m_frame->Destroy();
        qvtest::Yield();
    }

    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_view);
        m_view->GetEventHandler()->ProcessEvent(event);
        qvtest::Settle();
    }
    void Key(int code, bool shift = false, bool ctrl = false) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetShiftDown(shift);
        event.SetControlDown(ctrl);
        event.SetEventObject(m_view);
        m_view->GetEventHandler()->ProcessEvent(event);
        qvtest::Settle();
    }
    void Wheel(int rotation, bool ctrl = false) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_linesPerAction = 3;
        event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        event.SetControlDown(ctrl);
        event.SetEventObject(m_view);
        m_view->GetEventHandler()->ProcessEvent(event);
        qvtest::Settle();
    }
    wxPoint Position() const {
        return {m_view->GetScrollPos(wxHORIZONTAL), m_view->GetScrollPos(wxVERTICAL)};
    }
    // What the view paints, read back from a bitmap.
    wxImage Painted() {
        const wxSize size = m_view->GetClientSize();
        wxBitmap bitmap(size);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            m_view->Render(dc, wxRect(size));
        }
        return bitmap.ConvertToImage();
    }

    CxImage m_picture;
    wxFrame* m_frame = nullptr;
    MenuCatchingView* m_view = nullptr;
};

Rgb At(const wxImage& image, int x, int y) {
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

// The picture pixels a client area shows: each device pixel (x, y) is picture pixel
// ((x - ox) * 100 / level, (y - oy) * 100 / level); the count of pixels that differ.
int WrongPixels(const wxImage& painted, wxPoint origin, int level) {
    int wrong = 0;
    for (int y = 0; y < painted.GetHeight(); ++y)
        for (int x = 0; x < painted.GetWidth(); ++x) {
            const int px = (x - origin.x) * 100 / level;
            const int py = (y - origin.y) * 100 / level;
            if (x < origin.x || y < origin.y || px >= kImageWidth || py >= kImageHeight) continue;
            wrong += !(At(painted, x, y) == PictureColor(px, py));
        }
    return wrong;
}

// The bars take client space, and the window's bars show exactly what the arithmetic decided.
void ExpectBarsAsTheModelSays(const qv::CImageView& view) {
    const qv::ZoomViewModel& model = view.Model();
    EXPECT_EQ(view.GetClientSize(), wxSize(model.ClientSize().width, model.ClientSize().height));
    const qv::ScrollBarSetting h = model.HorizontalBar();
    const qv::ScrollBarSetting v = model.VerticalBar();
    if (h.shown) {
        EXPECT_EQ(view.GetScrollRange(wxHORIZONTAL), h.maximum + 1);
        EXPECT_EQ(view.GetScrollThumb(wxHORIZONTAL), h.page);
    }
    if (v.shown) {
        EXPECT_EQ(view.GetScrollRange(wxVERTICAL), v.maximum + 1);
        EXPECT_EQ(view.GetScrollThumb(wxVERTICAL), v.page);
    }
    EXPECT_EQ(view.GetScrollPos(wxHORIZONTAL), h.shown ? h.position : 0);
    EXPECT_EQ(view.GetScrollPos(wxVERTICAL), v.shown ? v.position : 0);
}

TEST_F(ZoomViewWindow, ShowsThePictureCentredPixelForPixelAt100) {
    EXPECT_EQ(m_view->GetZoomLevel(), 100);
    EXPECT_FALSE(m_view->Model().HasHorizontalBar());
    EXPECT_FALSE(m_view->Model().HasVerticalBar());
    ExpectBarsAsTheModelSays(*m_view);

    const wxImage painted = Painted();
    // (400 - 200) / 2 and (300 - 150) / 2.
    EXPECT_EQ(WrongPixels(painted, {100, 75}, 100), 0);
    EXPECT_EQ(At(painted, 100, 75), PictureColor(0, 0));
    EXPECT_EQ(At(painted, 299, 224), PictureColor(199, 149));
    // The black frame just outside the picture, the button face beyond it.
    const Rgb black{0, 0, 0};
    for (const wxPoint p : {wxPoint(99, 74), wxPoint(300, 225), wxPoint(99, 150), wxPoint(200, 225)})
        EXPECT_EQ(At(painted, p.x, p.y), black) << p.x << "," << p.y;
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const Rgb button{face.Red(), face.Green(), face.Blue()};
    for (const wxPoint p : {wxPoint(98, 74), wxPoint(0, 0), wxPoint(399, 299), wxPoint(301, 226)})
        EXPECT_EQ(At(painted, p.x, p.y), button) << p.x << "," << p.y;
}

// What the window itself shows on the screen after it painted.
TEST_F(ZoomViewWindow, TheScreenShowsWhatThePaintRoutinePaints) {
    m_view->SetZoomLevel(400, qv::ZOOM_ANCHOR_DEFAULT);
    m_view->Refresh();
    m_view->Update();
    const wxSize size = m_view->GetClientSize();
    wxImage screen;
    const auto shown = [&] {
        wxBitmap bitmap(size);
        {
            wxMemoryDC memory(bitmap);
            wxClientDC client(m_view);
            if (!memory.Blit(0, 0, size.GetWidth(), size.GetHeight(), &client, 0, 0)) return false;
        }
        screen = bitmap.ConvertToImage();
        return WrongPixels(screen, {-200, -150}, 400) == 0;
    };
    EXPECT_TRUE(qvtest::SettleUntil(shown));
    ASSERT_TRUE(screen.IsOk());
    EXPECT_EQ(WrongPixels(screen, {-200, -150}, 400), 0);
    EXPECT_EQ(At(screen, 0, 0), PictureColor(50, 37));
}

TEST_F(ZoomViewWindow, ZoomsByMenuCommandAroundTheCentre) {
    // 400 % from the menu: 800 x 600, both bars; the centre (100, 75) of the picture stays in the
    // middle of the 400 x 300 area the zoom started from.
    Command(qv::ZOOM_CMD_FIRST_LEVEL + 10);
    EXPECT_EQ(m_view->GetZoomLevel(), 400);
    EXPECT_TRUE(m_view->Model().HasHorizontalBar());
    EXPECT_TRUE(m_view->Model().HasVerticalBar());
    const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_view);
    EXPECT_EQ(m_view->GetClientSize(), wxSize(400 - bar, 300 - wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y)));
    EXPECT_EQ(Position(), wxPoint(200, 150));
    EXPECT_EQ(m_view->GetScrollRange(wxHORIZONTAL), 800);
    EXPECT_EQ(m_view->GetScrollRange(wxVERTICAL), 600);
    ExpectBarsAsTheModelSays(*m_view);
    // Each picture pixel is a 4 x 4 block, from the scroll position on.
    const wxImage painted = Painted();
    EXPECT_EQ(WrongPixels(painted, {-200, -150}, 400), 0);
    EXPECT_EQ(At(painted, 0, 0), PictureColor(50, 37));
    EXPECT_EQ(At(painted, 3, 0), PictureColor(50, 37));
    EXPECT_EQ(At(painted, 4, 0), PictureColor(51, 37));

    // "Tatsächliche Pixel": back to 100 %, the bars go, the picture is centred again.
    Command(qv::ZOOM_CMD_ACTUAL_PIXELS);
    EXPECT_EQ(m_view->GetZoomLevel(), 100);
    EXPECT_FALSE(m_view->Model().HasHorizontalBar());
    EXPECT_FALSE(m_view->Model().HasVerticalBar());
    EXPECT_EQ(m_view->GetClientSize(), wxSize(400, 300));
    ExpectBarsAsTheModelSays(*m_view);
    EXPECT_EQ(WrongPixels(Painted(), {100, 75}, 100), 0);

    // Fit: 200 x 150 in 400 x 300 is 200 %, exactly the window, without bars.
    Command(qv::ZOOM_CMD_FIT);
    EXPECT_EQ(m_view->GetZoomLevel(), 200);
    EXPECT_FALSE(m_view->Model().HasHorizontalBar());
    ExpectBarsAsTheModelSays(*m_view);
    EXPECT_EQ(WrongPixels(Painted(), {0, 0}, 200), 0);
}

// 300 % is where scaling in fixed point drifts by a column; every pixel must still be its own.
TEST_F(ZoomViewWindow, PaintsWholeBlocksAtEveryLevelShown) {
    for (const int level : {300, 333, 50, 33, 1000}) {
        m_view->SetZoomLevel(level, qv::ZOOM_ANCHOR_DEFAULT);
        qvtest::Settle();
        SCOPED_TRACE(level);
        ExpectBarsAsTheModelSays(*m_view);
        const qv::ZoomViewModel& model = m_view->Model();
        const wxImage painted = Painted();
        int wrong = 0;
        for (int y = 0; y < painted.GetHeight(); ++y)
            for (int x = 0; x < painted.GetWidth(); ++x) {
                qv::ZoomPoint at;
                if (!model.ViewToImage({x, y}, at)) continue;
                wrong += !(At(painted, x, y) == PictureColor(at.x, at.y));
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(ZoomViewWindow, KeysAndTheWheelScrollAsTheBarsAllow) {
    m_view->SetZoomLevel(400, qv::ZOOM_ANCHOR_DEFAULT);
    qvtest::Settle();
    ASSERT_EQ(Position(), wxPoint(200, 150));
    const wxSize client = m_view->GetClientSize();
    Key(WXK_TAB); // the keyboard's way to the next control: no scroll
    EXPECT_EQ(Position(), wxPoint(200, 150));
    Key(WXK_TAB, true);
    EXPECT_EQ(Position(), wxPoint(200, 150));
    Key(WXK_RIGHT); // a line (16)
    EXPECT_EQ(Position(), wxPoint(216, 150));
    Key(WXK_END, false, true); // to the bottom, never beyond the limit
    EXPECT_EQ(Position(), wxPoint(216, 600 - client.GetHeight()));
    Key(WXK_HOME);
    EXPECT_EQ(Position(), wxPoint(0, 600 - client.GetHeight()));
    Key(WXK_END);
    EXPECT_EQ(Position(), wxPoint(800 - client.GetWidth(), 600 - client.GetHeight()));
    Key(WXK_HOME, false, true);
    EXPECT_EQ(Position(), wxPoint(800 - client.GetWidth(), 0));
    ExpectBarsAsTheModelSays(*m_view);
    EXPECT_EQ(WrongPixels(Painted(), {client.GetWidth() - 800, 0}, 400), 0);

    // Half a notch does nothing yet; the second half makes a notch of 3 lines of 16 pixels.
    Wheel(-60);
    EXPECT_EQ(Position().y, 0);
    Wheel(-60);
    EXPECT_EQ(Position().y, 48);
    Wheel(-120, true); // with Ctrl: nothing
    EXPECT_EQ(Position().y, 48);
    ExpectBarsAsTheModelSays(*m_view);
}

// The bars' own events: dragging scrolls while tracking, the release changes nothing more, the
// ends go to 0 and to the limit.
TEST_F(ZoomViewWindow, TheBarsScrollTheView) {
    m_view->SetZoomLevel(400, qv::ZOOM_ANCHOR_DEFAULT);
    qvtest::Settle();
    const wxSize client = m_view->GetClientSize();
    const auto bar = [this](wxEventType type, int orient, int position) {
        wxScrollWinEvent event(type, position, orient);
        event.SetEventObject(m_view);
        m_view->GetEventHandler()->ProcessEvent(event);
        qvtest::Settle();
    };
    bar(wxEVT_SCROLLWIN_THUMBTRACK, wxHORIZONTAL, 123);
    EXPECT_EQ(Position(), wxPoint(123, 150));
    bar(wxEVT_SCROLLWIN_THUMBRELEASE, wxHORIZONTAL, 7);
    EXPECT_EQ(Position(), wxPoint(123, 150));
    bar(wxEVT_SCROLLWIN_BOTTOM, wxVERTICAL, 0);
    EXPECT_EQ(Position(), wxPoint(123, 600 - client.GetHeight()));
    bar(wxEVT_SCROLLWIN_PAGEUP, wxVERTICAL, 0);
    EXPECT_EQ(Position(), wxPoint(123, 500 - client.GetHeight()));
    bar(wxEVT_SCROLLWIN_LINEUP, wxHORIZONTAL, 0);
    EXPECT_EQ(Position(), wxPoint(107, 500 - client.GetHeight()));
    bar(wxEVT_SCROLLWIN_TOP, wxHORIZONTAL, 0);
    EXPECT_EQ(Position(), wxPoint(0, 500 - client.GetHeight()));
    ExpectBarsAsTheModelSays(*m_view);
    EXPECT_EQ(WrongPixels(Painted(), {0, client.GetHeight() - 500}, 400), 0);
}

// Without bars neither the wheel nor the keys move anything.
TEST_F(ZoomViewWindow, WithoutBarsNothingScrolls) {
    Wheel(-120);
    Key(WXK_END, false, true);
    Key(WXK_TAB);
    EXPECT_EQ(Position(), wxPoint(0, 0));
    EXPECT_EQ(m_view->Model().ScrollPosition(), (qv::ZoomPoint{0, 0}));
    EXPECT_EQ(WrongPixels(Painted(), {100, 75}, 100), 0);
}

// Transparent picture pixels show the view's background, opaque ones their colour.
TEST_F(ZoomViewWindow, TransparentPixelsShowTheBackground) {
    ASSERT_TRUE(m_picture.MakeAlphaPlane());
    // The plane's rows run bottom-up like the pixels: the picture's top row is the last.
    m_picture.AlphaPlane()[size_t(kImageHeight - 1) * kImageWidth] = 0;
    ASSERT_TRUE(m_view->SetImage(&m_picture));
    const wxImage painted = Painted();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    EXPECT_EQ(At(painted, 100, 75), (Rgb{face.Red(), face.Green(), face.Blue()}));
    EXPECT_EQ(At(painted, 101, 75), PictureColor(1, 0));
    EXPECT_EQ(At(painted, 100, 76), PictureColor(0, 1));
}

// The window can be made by its class name, as a resource would name it.
TEST(ZoomViewClass, IsCreatedByName) {
    wxObject* object = wxCreateDynamicObject("COXScrollWnd");
    ASSERT_NE(object, nullptr);
    auto* window = wxDynamicCast(object, qv::COXScrollWnd);
    ASSERT_NE(window, nullptr);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Zoom");
    ASSERT_TRUE(window->Create(frame, wxID_ANY));
    EXPECT_EQ(window->GetZoomLevel(), 100);
    for (const long flag : {long(wxHSCROLL), long(wxVSCROLL), long(wxWANTS_CHARS)})
        EXPECT_TRUE(window->HasFlag(flag)) << flag;
    frame->Destroy();
    qvtest::Yield();
}

TEST_F(ZoomViewWindow, TheContextMenuShowsTheLevelsAndAlwaysFit) {
    m_view->SetZoomLevel(400, qv::ZOOM_ANCHOR_DEFAULT);
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, m_view->GetId(), wxDefaultPosition);
    event.SetEventObject(m_view);
    m_view->GetEventHandler()->ProcessEvent(event);
    ASSERT_EQ(m_view->menus, 1);
    EXPECT_EQ(m_view->submenuText, "Zoomfaktor");
    ASSERT_EQ(m_view->levels.size(), 16u);
    EXPECT_EQ(m_view->levels[0].text, "10%");
    EXPECT_EQ(m_view->levels[15].text, "1000%");
    for (const auto& level : m_view->levels)
        EXPECT_EQ(level.checked, level.text == "400%") << level.text;
    ASSERT_EQ(m_view->items.size(), 4u);
    EXPECT_EQ(m_view->items[1].text, "Auf Fenstergröße anpassen");
    EXPECT_EQ(m_view->items[2].text, "Tatsächliche Pixel");
    EXPECT_FALSE(m_view->items[2].checked);
    EXPECT_EQ(m_view->items[3].text, "Immer auf Fenstergröße");
    for (const auto& item : m_view->items)
        EXPECT_TRUE(item.enabled) << item.text;

    // Always fit: the level follows the window, and the other entries are greyed.
    Command(qv::ZOOM_CMD_ALWAYS_FIT);
    EXPECT_TRUE(m_view->IsAlwaysFit());
    EXPECT_EQ(m_view->GetZoomLevel(), 200);
    m_frame->SetClientSize(300, 300);
    ASSERT_TRUE(qvtest::SettleUntil([this] { return m_view->GetSize() == wxSize(300, 300); }));
    EXPECT_EQ(m_view->GetZoomLevel(), 150);
    ExpectBarsAsTheModelSays(*m_view);
    m_view->GetEventHandler()->ProcessEvent(event);
    ASSERT_EQ(m_view->items.size(), 4u);
    EXPECT_FALSE(m_view->items[0].enabled);
    EXPECT_FALSE(m_view->items[1].enabled);
    EXPECT_FALSE(m_view->items[2].enabled);
    EXPECT_TRUE(m_view->items[3].enabled);
    EXPECT_TRUE(m_view->items[3].checked);
}

TEST_F(ZoomViewWindow, ClearingTakesTheBarsAwayAndAnEmptyPictureChangesNothing) {
    m_view->SetZoomLevel(400, qv::ZOOM_ANCHOR_DEFAULT);
    qvtest::Settle();
    const CxImage empty;
    EXPECT_FALSE(m_view->SetImage(&empty));
    EXPECT_FALSE(m_view->HasImage());
    EXPECT_EQ(m_view->Model().ContentSize(), (qv::ZoomSize{kImageWidth, kImageHeight}));
    EXPECT_TRUE(m_view->Model().HasVerticalBar());

    m_view->ClearImage();
    qvtest::Settle();
    EXPECT_FALSE(m_view->Model().HasHorizontalBar());
    EXPECT_FALSE(m_view->Model().HasVerticalBar());
    EXPECT_EQ(m_view->GetClientSize(), wxSize(400, 300));
    ExpectBarsAsTheModelSays(*m_view);
    // Nothing to show: the whole area in the button face.
    const wxImage painted = Painted();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    EXPECT_EQ(At(painted, 200, 150), (Rgb{face.Red(), face.Green(), face.Blue()}));
    EXPECT_EQ(At(painted, 0, 0), (Rgb{face.Red(), face.Green(), face.Blue()}));
}

TEST_F(ZoomViewWindow, AClickTakesTheFocus) {
    wxWindow* other = new wxWindow(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(10, 10));
    other->SetFocus();
    qvtest::Settle();
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(m_view);
    m_view->GetEventHandler()->ProcessEvent(click);
    qvtest::Settle();
    EXPECT_EQ(wxWindow::FindFocus(), m_view);
}

} // namespace
