#include <gtest/gtest.h>
#include <wx/defs.h>

#include <set>

#include "ui/id_table.h"

// The window ids of the programs' ids: one place, one to one, inside wx's range, clear of wx's own.
namespace {

using qv::FromWindowId;
using qv::ToWindowId;

TEST(IdTable, KnownIdsTakeTheirPlaces) {
    struct Case {
        int id;
        int window;
    };
    const Case cases[] = {
        {-1, wxID_ANY},  {1, wxID_OK},    {2, wxID_CANCEL}, {1008, 1008},     {1119, 1119},
        {4998, 4998},    {32774, 0x6006}, {32813, 0x602D},  {32768, 0x6000},  {36863, 0x6FFF},
        {57601, 0x7101}, {57665, 0x7141}, {0xE000, 0x7000}, {0xEFFE, 0x7FFE}, {0, 0},
        {4999, 0},       {5999, 0},       {0x7FFF, 0},      {0x9000, 0},      {0xEFFF, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToWindowId(c.id), c.window) << c.id;
    // The ids wx fixes for OK, Cancel and "any" are the ones the table assumes.
    EXPECT_EQ(qv::kWxIdOk, wxID_OK);
    EXPECT_EQ(qv::kWxIdCancel, wxID_CANCEL);
    EXPECT_EQ(qv::kWxIdAny, wxID_ANY);
}

// Every id of every block comes back from its window id, no two share one, and no window id lies
// at or above 0x7FFF or among wx's reserved ids other than OK and Cancel.
TEST(IdTable, MappingIsOneToOneWithinTheWindowRange) {
    std::set<int> windows;
    int mapped = 0;
    for (int id = -1; id <= 0xFFFF; ++id) {
        const int window = ToWindowId(id);
        if (window == qv::kNoWindowId) continue;
        ++mapped;
        EXPECT_TRUE(windows.insert(window).second) << id;
        EXPECT_EQ(FromWindowId(window), id) << id;
        EXPECT_LT(window, 0x7FFF) << id;
        if (window != wxID_OK && window != wxID_CANCEL) {
            EXPECT_FALSE(window >= wxID_LOWEST && window <= wxID_HIGHEST) << id;
        }
    }
    EXPECT_EQ(mapped, 1 + 2 + 4996 + 4096 + 4095);
    // Window ids no program id gives map back to none.
    for (int window : {0, 4999, 5102, 5999, 0x5FFF, 0x7FFF, 0x8000})
        EXPECT_EQ(FromWindowId(window), qv::kNoWindowId) << window;
}

} // namespace
