/*
 * Checks the road start-up takes for each display depth: depths 1 and 8 give RefusedGoOn, while
 * -1, 0 and 15 and above give Go. It also checks the caption and the refusal text used for that
 * road.
 */
#include <gtest/gtest.h>

#include "optimizer/startup.h"

// Start-up's road for the display's depth.
namespace {

TEST(StartupDisplay, OnlyAShallowKnownDepthIsReported) {
    struct Case {
        int depth;
        qv::DisplayRoad road;
    };
    const Case cases[] = {{-1, qv::DisplayRoad::Go},         {0, qv::DisplayRoad::Go},
                          {1, qv::DisplayRoad::RefusedGoOn}, {8, qv::DisplayRoad::RefusedGoOn},
                          {15, qv::DisplayRoad::Go},         {16, qv::DisplayRoad::Go},
                          {24, qv::DisplayRoad::Go},         {32, qv::DisplayRoad::Go}};
    for (const Case& c : cases)
        EXPECT_EQ(qv::DisplayRoadFor(c.depth), c.road) << c.depth;
    EXPECT_EQ(qv::DisplayChangeCaption(), "Aufl\u00F6sung \u00E4ndern");
    EXPECT_NE(qv::DisplayChangeRefusedText().find("eigegegangen.  Dieser"), std::string::npos);
}

} // namespace
