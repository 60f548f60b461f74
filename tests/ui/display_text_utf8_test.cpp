#include <gtest/gtest.h>

#include "ui/display_text_model.h"

// File names shown as text: valid UTF-8 stays, every other byte reads as U+FFFD.
namespace {

TEST(DisplayText, InvalidBytesBecomeReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes, text;
    };
    const Case cases[] = {
        {"photo.jpg", "photo.jpg"},
        {"Bl\xC3\xBCte \xE2\x82\xAC \xF0\x9F\x93\xB7.png", "Bl\xC3\xBCte \xE2\x82\xAC \xF0\x9F\x93\xB7.png"},
        {"bild\xFF.ppm", "bild" + r + ".ppm"}, // Latin-1 ÿ
        {"M\xFC"
         "ller.jpg",
         "M" + r + "ller.jpg"},              // Latin-1 ü
        {"\x80\xBF", r + r},                 // stray continuation bytes
        {"a\xC3", "a" + r},                  // cut at the end
        {"\xC0\xAF", r + r},                 // overlong "/"
        {"\xE0\x80\xAF", r + r + r},         // overlong, three bytes
        {"\xED\xA0\x80", r + r + r},         // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r}, // beyond U+10FFFF
        {"\xE2\x82", r + r},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::ValidUtf8(c.bytes), c.text) << c.bytes;
}

} // namespace
