#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wizard/wizard_frame.h"

// The wizard's page frame without windows: the page order, where Next and Back lead, what the
// banner and buttons show, and what the pages are asked.
namespace {

using qv::WizardFrame;
using qv::WizardFrameView;
using qv::WizardPageKind;

const std::vector<WizardPageKind> kAllPages = {WizardPageKind::Welcome,      WizardPageKind::AddImages,
                                               WizardPageKind::TargetFormat, WizardPageKind::OutputFolder,
                                               WizardPageKind::Ready,        WizardPageKind::Encode,
                                               WizardPageKind::Results};

// Pages that answer as told and write down what they were asked, in order.
class RecordingPages : public qv::WizardPageCalls {
public:
    std::vector<bool> valid = std::vector<bool>(7, true);
    std::vector<bool> cancellable = std::vector<bool>(7, true);
    std::vector<std::string> calls;
    WizardFrameView shown;

    bool ValidatePage(int index) override {
        calls.push_back("validate " + std::to_string(index));
        return valid[size_t(index)];
    }
    void OnPageActivate(int index) override { calls.push_back("activate " + std::to_string(index)); }
    bool QueryCancel(int index) override {
        calls.push_back("cancel? " + std::to_string(index));
        return cancellable[size_t(index)];
    }
    void ShowFrame(const WizardFrameView& view) override {
        calls.push_back("show " + std::to_string(view.pageIndex));
        shown = view;
    }
};

WizardFrameView View(int index, bool back, bool next, int banner, int cancelString) {
    WizardFrameView view;
    view.pageIndex = index;
    view.backEnabled = back;
    view.nextEnabled = next;
    view.bannerId = banner;
    view.cancelStringId = cancelString;
    return view;
}

TEST(WizardFrame, PagesComeInTheirOrderWithTheirDialogsAndBanners) {
    const auto& order = qv::WizardPageOrder();
    ASSERT_EQ(order.size(), 7u);
    const int dialogs[] = {106, 108, 109, 113, 110, 111, 112};
    const int banners[] = {135, 136, 138, 142, 139, 140, 141};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i].kind, kAllPages[i]);
        EXPECT_EQ(order[i].dialogId, dialogs[i]);
        EXPECT_EQ(order[i].bannerId, banners[i]);
        EXPECT_EQ(qv::WizardPageSlotOf(order[i].kind).dialogId, dialogs[i]);
    }
    EXPECT_EQ(qv::InWalkingOrder(
                  {WizardPageKind::TargetFormat, WizardPageKind::Welcome, WizardPageKind::TargetFormat}),
              (std::vector<WizardPageKind>{WizardPageKind::Welcome, WizardPageKind::TargetFormat}));
}

TEST(WizardFrame, StartsOnTheWelcomePageWithOnlyNext) {
    WizardFrame frame(kAllPages);
    EXPECT_EQ(frame.View(), View(0, false, true, 135, qv::kStringCancel));
    EXPECT_THROW(WizardFrame({}), std::invalid_argument);
}

// Each step of a whole pass, as the user or the encoding run takes it, and what the frame then
// shows.
TEST(WizardFrame, AWholePassAndASecondRunFromTheResults) {
    WizardFrame frame(kAllPages);
    RecordingPages pages;
    struct Step {
        bool next;
        WizardFrameView view;
    } steps[] = {
        {true, View(1, true, true, 136, qv::kStringCancel)},
        {true, View(2, true, true, 138, qv::kStringCancel)},
        {true, View(3, true, true, 142, qv::kStringCancel)},
        {true, View(4, true, true, 139, qv::kStringCancel)},
        {true, View(5, false, false, 140, qv::kStringCancel)}, // the run starts
        {true, View(6, true, false, 141, qv::kStringFinish)},  // the run's own Next at its end
        {false, View(3, true, true, 142, qv::kStringCancel)},  // over the encoding and ready pages
        {true, View(4, true, true, 139, qv::kStringCancel)},   // a second run passes the ready page
        {false, View(3, true, true, 142, qv::kStringCancel)},
        {false, View(2, true, true, 138, qv::kStringCancel)},
        {false, View(1, true, true, 136, qv::kStringCancel)},
        {false, View(0, false, true, 135, qv::kStringCancel)},
    };
    for (const Step& step : steps) {
        pages.calls.clear();
        const int from = frame.PageIndex();
        if (step.next) {
            EXPECT_TRUE(frame.Next(pages));
            EXPECT_EQ(pages.calls,
                      (std::vector<std::string>{"validate " + std::to_string(from),
                                                "show " + std::to_string(step.view.pageIndex),
                                                "activate " + std::to_string(step.view.pageIndex)}));
        } else {
            frame.Back(pages);
            // Only the page finally shown is told.
            EXPECT_EQ(pages.calls,
                      (std::vector<std::string>{"show " + std::to_string(step.view.pageIndex),
                                                "activate " + std::to_string(step.view.pageIndex)}));
        }
        EXPECT_EQ(frame.View(), step.view) << "from page " << from;
        EXPECT_EQ(pages.shown, step.view);
    }
}

TEST(WizardFrame, APageThatRefusesKeepsTheWizardWhereItIs) {
    WizardFrame frame(kAllPages);
    RecordingPages pages;
    frame.Next(pages);
    pages.valid[1] = false; // no image yet
    pages.calls.clear();
    const WizardFrameView before = frame.View();
    EXPECT_FALSE(frame.Next(pages));
    EXPECT_EQ(pages.calls, std::vector<std::string>{"validate 1"});
    EXPECT_EQ(frame.View(), before);
    pages.valid[1] = true;
    EXPECT_TRUE(frame.Next(pages));
    EXPECT_EQ(frame.PageIndex(), 2);
}

TEST(WizardFrame, CancelAsksTheCurrentPageOnly) {
    WizardFrame frame(kAllPages);
    RecordingPages pages;
    for (int i = 0; i < 5; ++i)
        frame.Next(pages);
    pages.calls.clear();
    pages.cancellable[5] = false; // a run in progress that the user keeps
    EXPECT_FALSE(frame.Cancel(pages));
    pages.cancellable[5] = true;
    EXPECT_TRUE(frame.Cancel(pages));
    EXPECT_EQ(pages.calls, (std::vector<std::string>{"cancel? 5", "cancel? 5"}));
    EXPECT_EQ(frame.PageIndex(), 5);
}

TEST(WizardFrame, AnIndexOutsideThePagesKeepsTheCurrentPage) {
    WizardFrame frame(kAllPages);
    RecordingPages pages;
    for (int i = 0; i < 6; ++i)
        frame.Next(pages);
    ASSERT_EQ(frame.PageIndex(), 6);
    for (int index : {7, -1, 100}) {
        frame.ShowPage(index);
        EXPECT_EQ(frame.View(), View(6, true, false, 141, qv::kStringFinish)) << index;
    }
    // A Next that reaches the last page's frame anyway stays there and tells the page again.
    pages.calls.clear();
    EXPECT_TRUE(frame.Next(pages));
    EXPECT_EQ(frame.PageIndex(), 6);
    EXPECT_EQ(pages.calls, (std::vector<std::string>{"validate 6", "show 6", "activate 6"}));
}

// The wizard as far as its pages are built: the buttons follow the pages there are.
TEST(WizardFrame, AWizardOfSomePagesWalksThoseOnly) {
    WizardFrame frame({WizardPageKind::Welcome, WizardPageKind::TargetFormat});
    RecordingPages pages;
    EXPECT_EQ(frame.IndexOf(WizardPageKind::TargetFormat), 1);
    EXPECT_EQ(frame.IndexOf(WizardPageKind::Results), -1);
    EXPECT_TRUE(frame.Next(pages));
    EXPECT_EQ(frame.View(), View(1, true, false, 138, qv::kStringCancel));
    frame.Back(pages);
    EXPECT_EQ(frame.View(), View(0, false, true, 135, qv::kStringCancel));
    WizardFrame single({WizardPageKind::Welcome});
    EXPECT_FALSE(single.View().nextEnabled);
}

} // namespace
