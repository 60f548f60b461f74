#include <gtest/gtest.h>

#include "ui/display_fit_model.h"

// A window kept whole on its screen: its minimum never beyond what the work area holds, its
// place moved and its size cut to the area.
namespace {

using qv::UiRect;
using qv::UiSize;

TEST(DisplayFit, TheMinimumIsTheWantedOneAsFarAsTheAreaHoldsIt) {
    const struct {
        UiSize wanted, area, frame, minimum;
    } cases[] = {
        {{382, 722}, {1024, 768}, {2, 114}, {382, 654}},  // too tall for the screen
        {{382, 500}, {1024, 768}, {2, 114}, {382, 500}},  // held whole
        {{1200, 900}, {1024, 768}, {0, 89}, {1024, 679}}, // no window manager's frame yet
        {{100, 100}, {50, 50}, {60, 60}, {0, 0}},         // a frame larger than the area
    };
    for (const auto& c : cases) {
        const UiSize largest = qv::LargestClientSize(c.area, c.frame);
        EXPECT_EQ(qv::MinimumClientWithin(c.wanted, largest), c.minimum)
            << c.wanted.width << " x " << c.wanted.height;
    }
}

TEST(DisplayFit, AWindowIsMovedAndCutIntoTheArea) {
    const UiRect area{0, 0, 1024, 768};
    const struct {
        UiRect window, fitted;
    } cases[] = {
        {{10, 20, 810, 620}, {10, 20, 810, 620}},        // inside stays
        {{0, -21, 800, 790}, {0, 0, 800, 768}},          // centred higher than the screen
        {{500, 400, 1300, 1000}, {224, 168, 1024, 768}}, // off the right and bottom edges
        {{-50, 0, 1100, 900}, {0, 0, 1024, 768}},        // larger both ways
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::FitInto(c.window, area), c.fitted) << c.window.left << "," << c.window.top;
}

} // namespace
