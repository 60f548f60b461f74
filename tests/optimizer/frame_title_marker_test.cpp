#include <gtest/gtest.h>

#include "optimizer/frame_title.h"

// The main window's title: the product, the open file's part and the marker of an unsaved copy.
namespace {

TEST(FrameTitle, NamesTheOpenFileWithoutItsFolder) {
    EXPECT_EQ(qv::ProductTitle(), "Velbrook Quorvane 2004");
    EXPECT_EQ(qv::TitleForFile("/home/anna/Bilder/photo.jpg"), "Velbrook Quorvane 2004 - [photo.jpg]");
    EXPECT_EQ(qv::TitleForFile("/tmp/noext"), "Velbrook Quorvane 2004 - [noext]");
    EXPECT_EQ(qv::TitleForFile("/tmp/a.b.PNG"), "Velbrook Quorvane 2004 - [a.b.PNG]");
}

TEST(FrameTitle, MarkerRule) {
    struct Case {
        const char* before;
        bool modified;
        const char* after;
    };
    const Case cases[] = {
        {"Velbrook Quorvane 2004 - [photo.jpg]", true, "Velbrook Quorvane 2004 - [photo.jpg *]"},
        {"Velbrook Quorvane 2004 - [photo.jpg *]", true, "Velbrook Quorvane 2004 - [photo.jpg *]"},
        {"Velbrook Quorvane 2004 - [photo.jpg *]", false, "Velbrook Quorvane 2004 - [photo.jpg]"},
        {"Velbrook Quorvane 2004 - [photo.jpg]", false, "Velbrook Quorvane 2004 - [photo.jpg]"},
        {"a * b * [c *]", false, "a b [c]"},
        // No file part: the marker goes at the end, never inside the product's name.
        {"Velbrook Quorvane 2004", true, "Velbrook Quorvane 2004 *"},
        {"", true, " *"},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::WithModifiedMarker(c.before, c.modified), c.after) << c.before << " " << c.modified;
}

} // namespace
