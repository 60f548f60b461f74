// Which lines of a profile file reach wxFileConfig: the ones it reads as they were meant.
#include <gtest/gtest.h>

#include <string>

#include "ui/profile_text_model.h"

namespace {

// Cases worth noting: carriage returns, leading blanks and trailing ";" comments go while blanks
// around "=" stay; a group left with no values is dropped with its header, so one case ends empty;
// a later value or a later group of the same name, compared without case, replaces the earlier one
// at the later place; a last line without its end gains a newline.
TEST(ProfileCleanText, KeepsWellFormedLinesAndDropsTheRest) {
    const struct {
        const char* what;
        std::string text;
        std::string clean;
    } cases[] = {
        {"groups and values", "[Settings]\nQuality=75\n[Options]\nShowSplash=0\n",
         "[Settings]\nQuality=75\n[Options]\nShowSplash=0\n"},
        {"blanks, comments, carriage returns", "  [Settings] ; note\r\n\n# c\n; c\n\tQuality = 75\r\n",
         "[Settings]\nQuality = 75\n"},
        {"escaped names as wx writes them", "[Control\\ Bar]\nWindow\\ Position=AAAA\n",
         "[Control\\ Bar]\nWindow\\ Position=AAAA\n"},
        {"no name", "[S]\n=1\n  =2\n\\ =3\na=4\n", "[S]\na=4\n"},
        {"no '='", "[S]\njunk\na=1\n", "[S]\na=1\n"},
        {"read-only mark and path in a name", "[S]\n!=1\n!a=2\na/b=3\n", ""},
        {"broken headers leave their values out", "[S]\na=1\n[\nb=2\n[]\nc=3\n[T] x\nd=4\n[a/b]\ne=5\n",
         "[S]\na=1\n"},
        {"the later of two values wins, without case", "[S]\na=1\nb=2\nA=3\n", "[S]\nb=2\nA=3\n"},
        {"a group met again", "[S]\na=1\n[T]\nb=2\n[s]\na=3\n", "[T]\nb=2\n[s]\na=3\n"},
        {"values before any group", "top=1\n[S]\na=2\n", "top=1\n[S]\na=2\n"},
        {"UTF-8 values stay", "[S]\nFolder=/home/j\xC3\xB6/Bilder\n", "[S]\nFolder=/home/j\xC3\xB6/Bilder\n"},
        {"broken UTF-8 and control bytes",
         std::string("[S]\na=\xC3(\nb=\x01\nc=\xED\xA0\x80\nd=ok\ne=") + '\0' + "\n", "[S]\nd=ok\n"},
        {"a last line without its end", "[S]\na=1\nb=2", "[S]\na=1\nb=2\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::CleanProfileText(c.text), c.clean) << c.what;
}

TEST(ProfileCleanText, NonAsciiNamesAreLeftOut) {
    // wx would compare them with the locale's case rules; the program never writes one.
    EXPECT_EQ(qv::CleanProfileText("[S]\n\xC3\xA4=1\nb=2\n"), "[S]\nb=2\n");
    // A group with a non-ASCII name is dropped together with its values, here leaving nothing at
    // all.
    EXPECT_EQ(qv::CleanProfileText("[\xC3\xA4]\nb=2\n"), "");
}

TEST(ProfileCleanText, ALineCutOffIsLeftOut) {
    // The second argument marks the text as cut off, so the unterminated last line is dropped
    // instead of completed as in the first test.
    EXPECT_EQ(qv::CleanProfileText("[S]\na=1\nb=2", true), "[S]\na=1\n");
}

TEST(ProfileCleanText, KeepsNoMoreThanTheLimitOfValues) {
    std::string text = "[S]\n";
    // Writes kProfileValueLimit plus ten distinct keys, k0 upward, all in one group.
    for (size_t i = 0; i < qv::kProfileValueLimit + 10; ++i)
        text += "k" + std::to_string(i) + "=1\n";
    const std::string clean = qv::CleanProfileText(text);
    // Keys k0 to k(limit - 1) are exactly kProfileValueLimit values, so the last of them is kept
    // and k(limit) is the first one dropped.
    EXPECT_NE(clean.find("\nk" + std::to_string(qv::kProfileValueLimit - 1) + "=1\n"), std::string::npos);
    EXPECT_EQ(clean.find("\nk" + std::to_string(qv::kProfileValueLimit) + "=1\n"), std::string::npos);
    // A value met again is no new one.
    EXPECT_EQ(qv::CleanProfileText(clean + "k0=2\n").find("\nk0=1\n"), std::string::npos);
}

} // namespace
