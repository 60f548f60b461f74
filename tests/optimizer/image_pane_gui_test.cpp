#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/notebook.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/encode.h"
#include "optimizer/document.h"
#include "optimizer/image_pane_ui.h"
#include "optimizer_fixtures.h"
#include "support/gui/event_loop.h"
#include "support/test_images.h"
#include "ui/accessible_name.h"
#include "ui/id_table.h"
#include "ui/image_view.h"

// The image pane on the display, showing the document as the workspace shows it: which tab is
// selected, which page holds the one view, and what the view paints, as the document's steps
// (open, Apply, resize, close) and the user's tab choice change them.
namespace {

using qv::ImageTab;
using qvopt_test::RecordingSink;

constexpr int kWidth = 48, kHeight = 32;
constexpr int kJpeg = 1; // "JPEG" in the format list

class ImagePaneWindow : public testing::Test {
protected:
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        CxImage picture;
        qvtest::MakeGradient24(picture, kWidth, kHeight);
        m_png = m_folder + "/gradient.png";
        ASSERT_TRUE(SaveToFile(picture, m_png.c_str(), FORMAT_PNG));

        m_frame = new wxFrame(nullptr, wxID_ANY, "Pane");
        m_pane = new qv::CImagePaneWnd(m_frame, qv::ToWindowId(100), m_document.Image());
        m_document.SetViewSink(m_pane);
        m_pane->SetOuterSink(&m_outer);
        m_frame->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent&) { ++m_tabEvents; });
        m_frame->SetClientSize(400, 300);
        m_frame->Show();
        ASSERT_TRUE(qvtest::SettleUntil(
            [this] { return m_pane->GetSize() == wxSize(400, 300) && ViewFillsSelectedPage(); }));
    }
    void TearDown() override {
        m_document.SetViewSink(nullptr);
        m_frame->Destroy();
        qvtest::Yield();
        qvtest::RemoveTree(m_folder);
    }

    int Selection() { return m_pane->Tabs().GetSelection(); }
    const qv::ImagePane& image() const { return m_document.Image(); }
    qv::SettingsPane& settings() { return m_document.Settings(); }

    // Opens the picture as the workspace does, without the first apply.
    qv::LoadOutcome Open(const std::string& path) {
        const qv::LoadOutcome outcome = m_document.LoadImage(path);
        if (outcome.ok()) m_document.ShowLoadedImage(false);
        return outcome;
    }
    // The settings' Apply of the target at this index of the format list, as "Anwenden" runs it.
    void Apply(int formatIndex, bool markModified = true) {
        settings().SelectFormat(formatIndex);
        settings().Apply(markModified);
    }
    qv::CImageTabPage& SelectedPage() { return m_pane->Page(ImageTab(Selection())); }

    // The view lies in the selected page and covers it exactly, and the page leaves the tab row
    // at the bottom of the notebook free.
    bool ViewFillsSelectedPage() {
        qv::CImageView& view = m_pane->View();
        qv::CImageTabPage& page = SelectedPage();
        const wxRect tabs = m_pane->Tabs().GetScreenRect();
        const wxRect shown = view.GetScreenRect();
        return view.GetParent() == &page && page.IsShownOnScreen() && view.IsShownOnScreen() &&
               shown == page.GetScreenRect() && shown.GetWidth() > 0 && shown.GetHeight() > 0 &&
               tabs.Contains(shown) && shown.GetBottom() < tabs.GetBottom() - 10;
    }

    // The view paints `image` pixel for pixel at its content origin (100 %).
    bool ViewPaints(const CxImage& image) {
        qv::CImageView& view = m_pane->View();
        const wxSize size = view.GetClientSize();
        wxBitmap bitmap(size);
        {
            wxMemoryDC dc(bitmap);
            view.Render(dc, wxRect(size));
        }
        const wxImage painted = bitmap.ConvertToImage();
        const qv::ZoomPoint origin = view.Model().GetContentOrigin();
        const int w = image.Width(), h = image.Height();
        for (const wxPoint p : {wxPoint(0, 0), wxPoint(w - 1, h - 1), wxPoint(w / 2, h / 3)}) {
            const RGBQUAD want = image.PixelColourAt(p.x, image.Height() - 1 - p.y);
            const int x = origin.x + p.x, y = origin.y + p.y;
            if (painted.GetRed(x, y) != want.rgbRed || painted.GetGreen(x, y) != want.rgbGreen ||
                painted.GetBlue(x, y) != want.rgbBlue)
                return false;
        }
        return true;
    }

    // The user picks a tab: the notebook sends its change event as for a click.
    void UserSelects(ImageTab tab) {
        m_pane->Tabs().SetSelection(size_t(tab));
        qvtest::Settle();
    }

    std::string m_folder, m_png;
    RecordingSink m_outer;
    qv::OptimizerDocument m_document;
    wxFrame* m_frame = nullptr;
    qv::CImagePaneWnd* m_pane = nullptr;
    int m_tabEvents = 0; // tab changes that reached the pane's parent
};

TEST_F(ImagePaneWindow, IsBuiltOfTheNamedWindows) {
    wxNotebook& tabs = m_pane->Tabs();
    EXPECT_EQ(tabs.GetId(), 101);
    EXPECT_TRUE(tabs.HasFlag(wxNB_BOTTOM));
    ASSERT_EQ(tabs.GetPageCount(), 2u);
    EXPECT_EQ(tabs.GetPageText(0).utf8_string(), "Original");
    EXPECT_EQ(tabs.GetPageText(1).utf8_string(), "Optimiert");
    EXPECT_EQ(tabs.GetPage(0), &m_pane->Page(ImageTab::Original));
    EXPECT_EQ(tabs.GetPage(0)->GetId(), 102);
    EXPECT_EQ(tabs.GetPage(1)->GetId(), 103);
    EXPECT_EQ(m_pane->View().GetId(), 100);
    EXPECT_EQ(Selection(), 0);
    EXPECT_EQ(qv::GetAccessibleName(&m_pane->View()).utf8_string(), "Bild");
    wxSize minimum;
    EXPECT_TRUE(m_pane->GetMinimumSize(minimum));
    EXPECT_EQ(minimum, wxSize(100, 100));
}

TEST_F(ImagePaneWindow, LoadShowsTheWorkingImageAndKeepsTheTab) {
    ASSERT_TRUE(Open(m_png).ok());
    qvtest::Settle();
    EXPECT_EQ(Selection(), 0);
    EXPECT_TRUE(m_pane->View().HasImage());
    EXPECT_TRUE(ViewPaints(image().WorkingImage()));

    // A load while "Optimiert" is selected stays there and shows the working image.
    settings().SetQualityText("10");
    Apply(kJpeg, false);
    ASSERT_GT(settings().OptimizedSize(), 0u);
    qvtest::Settle();
    EXPECT_TRUE(ViewPaints(image().OptimizedImage()));
    EXPECT_FALSE(ViewPaints(image().WorkingImage())); // a tenth of the quality shows
    ASSERT_TRUE(Open(m_png).ok());
    qvtest::Settle();
    EXPECT_EQ(Selection(), 1);
    EXPECT_EQ(image().ShownImage(), &image().WorkingImage());
    EXPECT_TRUE(ViewPaints(image().WorkingImage()));
}

// Each target of the settings pane: the optimization switches to "Optimiert" and the view paints
// the decoded result; the user's switch back paints the working image.
TEST_F(ImagePaneWindow, EveryTargetShowsItsResultOnOptimiert) {
    const struct {
        const char* name;
        int index; // in the format list
        int format;
        bool palette;
    } targets[] = {
        {"GIF", 0, FORMAT_GIF, true},     {"JPEG", kJpeg, FORMAT_JPEG, false}, {"PNG-8", 3, FORMAT_PNG, true},
        {"PNG-24", 4, FORMAT_PNG, false}, {"JPEG2000", 2, FORMAT_J2K, false},
    };
    ASSERT_TRUE(Open(m_png).ok());
    settings().TypeColors("16");
    for (const auto& t : targets) {
        SCOPED_TRACE(t.name);
        const RecordingSink before = m_outer;
        const int tabEvents = m_tabEvents;
        Apply(t.index);
        EXPECT_GT(settings().OptimizedSize(), 0u);
        qvtest::Settle();
        EXPECT_EQ(Selection(), 1);
        EXPECT_EQ(m_tabEvents, tabEvents); // the program's own switch raises no tab event
        EXPECT_TRUE(ViewFillsSelectedPage());
        EXPECT_TRUE(m_pane->View().HasImage());
        EXPECT_TRUE(ViewPaints(image().OptimizedImage()));
        EXPECT_TRUE(image().IsModified());
        EXPECT_EQ(m_outer.modifiedMarks, before.modifiedMarks + 1);
        EXPECT_EQ(m_document.Colors().Count(), t.palette ? 16 : 0);
        EXPECT_EQ(m_document.Colors().SaveEnabled(), t.palette);
        EXPECT_EQ(settings().GetFormatType(), t.format);

        UserSelects(ImageTab::Original);
        EXPECT_EQ(m_tabEvents, tabEvents + 1);
        EXPECT_EQ(Selection(), 0);
        EXPECT_EQ(image().SelectedTab(), ImageTab::Original);
        EXPECT_TRUE(ViewFillsSelectedPage());
        EXPECT_TRUE(ViewPaints(image().WorkingImage()));

        UserSelects(ImageTab::Optimized);
        EXPECT_EQ(image().SelectedTab(), ImageTab::Optimized);
        EXPECT_TRUE(ViewPaints(image().OptimizedImage()));
    }
    // The pane shows the tabs itself; the outer sink hears nothing of them.
    EXPECT_TRUE(m_outer.tabs.empty());
}

TEST_F(ImagePaneWindow, ClearSelectsOriginalAndShowsNothing) {
    ASSERT_TRUE(Open(m_png).ok());
    Apply(3);
    ASSERT_GT(settings().OptimizedSize(), 0u);
    m_document.ClearImage(true);
    qvtest::Settle();
    EXPECT_EQ(Selection(), 1);
    m_document.ClearImage(false);
    qvtest::Settle();
    EXPECT_EQ(Selection(), 0);
    EXPECT_FALSE(m_pane->View().HasImage());
    EXPECT_EQ(m_pane->View().Model().ContentSize(), (qv::ZoomSize{0, 0}));
    EXPECT_FALSE(image().IsModified());
    EXPECT_TRUE(ViewFillsSelectedPage());
}

// The notebook follows the pane, the selected page the notebook, and the view the page: the
// view covers the tabs' display area, never the tab row. (Narrower than the two tab labels,
// about 140 pixels, GTK cannot lay the tab row out.)
TEST_F(ImagePaneWindow, ResizingKeepsTheViewInsideTheSelectedPage) {
    ASSERT_TRUE(Open(m_png).ok());
    const wxSize sizes[] = {{250, 180}, {640, 480}, {150, 110}};
    for (const ImageTab tab : {ImageTab::Original, ImageTab::Optimized}) {
        UserSelects(tab);
        for (const wxSize& size : sizes) {
            m_frame->SetClientSize(size);
            EXPECT_TRUE(qvtest::SettleUntil([&] {
                return m_pane->GetSize() == size && ViewFillsSelectedPage();
            })) << size.x
                << " x " << size.y << " on tab " << int(tab);
            EXPECT_EQ(m_pane->Tabs().GetRect(), wxRect(size));
        }
    }
}

// A resize runs the settings' Apply again: the view shows the resized result on "Optimiert" and
// the title's marker is asked for.
TEST_F(ImagePaneWindow, ResampleShowsTheResizedResult) {
    ASSERT_TRUE(Open(m_png).ok());
    settings().SelectFormat(0); // GIF
    EXPECT_TRUE(m_document.Image().ResampleWorking(24, 16, true).done);
    qvtest::Settle();
    EXPECT_EQ(image().OptimizedImage().Width(), 24);
    EXPECT_EQ(settings().GetFormatType(), FORMAT_GIF);
    EXPECT_EQ(m_outer.modifiedMarks, 1);
    EXPECT_EQ(Selection(), 1);
    EXPECT_TRUE(ViewFillsSelectedPage());
    EXPECT_TRUE(ViewPaints(image().OptimizedImage()));
}

// Files that are no picture, cannot be read or claim a size beyond the readers' limits: the load
// fails with the model's text, nothing is written, and the pane takes the next good file.
TEST_F(ImagePaneWindow, BadInputFailsAndLeavesThePaneUsable) {
    const std::string dir = m_folder + "/bad";
    ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
    const std::string text = "no picture here\n";
    const std::vector<uint8_t> huge{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,    0, 0,    13,
                                    'I',  'H', 'D', 'R', 0,    0,    0xFF, 0xFF, 0,    0, 0xFF, 0xFF,
                                    8,    2,   0,   0,   0,    0x39, 0x67, 0x4E, 0x07, 0, 0,    0,
                                    0,    'I', 'D', 'A', 'T',  0x35, 0xAF, 0x06, 0x1E};
    ASSERT_TRUE(qvtest::WriteWholeFile(dir + "/text.png", {text.begin(), text.end()}));
    ASSERT_TRUE(qvtest::WriteWholeFile(dir + "/huge.png", huge));
    ASSERT_TRUE(qvtest::WriteWholeFile(dir + "/locked.png", qvtest::ReadWholeFile(m_png)));
    ASSERT_EQ(0, chmod((dir + "/locked.png").c_str(), 0));
    std::vector<std::string> paths{dir + "/text.png", dir + "/huge.png", dir + "/missing.png", dir};
    if (geteuid() != 0) paths.push_back(dir + "/locked.png"); // root reads every file
    const auto before = qvopt_test::FolderNames(dir);

    ASSERT_TRUE(Open(m_png).ok());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        m_document.ClearImage(false);
        const qv::LoadOutcome outcome = Open(path);
        qvtest::Settle();
        EXPECT_FALSE(outcome.ok());
        EXPECT_FALSE(outcome.message.empty());
        EXPECT_EQ(image().LastError(), outcome.message);
        EXPECT_FALSE(m_pane->View().HasImage());
        EXPECT_EQ(Selection(), 0);
        // An Apply without a picture encodes nothing; "Optimiert" shows nothing either.
        Apply(3);
        qvtest::Settle();
        EXPECT_EQ(settings().OptimizedSize(), 0u);
        EXPECT_FALSE(m_pane->View().HasImage());
        EXPECT_TRUE(ViewFillsSelectedPage());
    }
    EXPECT_EQ(qvopt_test::FolderNames(dir), before);
    EXPECT_EQ(m_outer.modifiedMarks, 0);

    m_document.ClearImage(false);
    ASSERT_TRUE(Open(m_png).ok());
    qvtest::Settle();
    EXPECT_TRUE(ViewPaints(image().WorkingImage()));
}

} // namespace
