/*
 * Table tests for the console's format helpers. They check that a format word maps to its format
 * and that IsFormatWord agrees with that mapping. They check which file extensions name a format,
 * the extension written for each format, and which characters count as wildcards.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "console/format_helpers.h"
#include "imaging/image_format.h"

namespace {

// The text under test, the format expected from it as a word, and the format expected from its
// extension; 0 in the rows that expect no format.
struct FormatCase {
    const char* text;
    int fromWord;
    int fromExtension;
};

// A null text is printed as "(null)", because streaming a null char pointer is undefined
// behaviour.
std::ostream& operator<<(std::ostream& out, const FormatCase& c) {
    return out << (c.text ? c.text : "(null)");
}

class FormatHelpersTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatHelpersTest, NamesTheFormatByWordAndByExtension) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(qv::FormatFromWord(c.text), c.fromWord);
    EXPECT_EQ(qv::IsFormatWord(c.text), c.fromWord != FORMAT_UNKNOWN);
    EXPECT_EQ(qv::FormatFromExtension(c.text), c.fromExtension);
}

// A word must be one of jpg, j2k, png or gif in any case: "jpeg", "bmp" and " jpg" are rejected.
// Only the suffix after the last dot counts as an extension. A dot with nothing before it
// (".gif"), nothing after it ("out.") or only in a folder name, with either slash, names no
// format.
INSTANTIATE_TEST_SUITE_P(Texts, FormatHelpersTest,
                         testing::Values(FormatCase{"jpg", FORMAT_JPEG, 0}, FormatCase{"J2K", FORMAT_J2K, 0},
                                         FormatCase{"Png", FORMAT_PNG, 0}, FormatCase{"gif", FORMAT_GIF, 0},
                                         FormatCase{"jpeg", 0, 0}, FormatCase{"bmp", 0, 0},
                                         FormatCase{"", 0, 0}, FormatCase{nullptr, 0, 0},
                                         FormatCase{" jpg", 0, 0}, FormatCase{"out.JPG", 0, FORMAT_JPEG},
                                         FormatCase{"archive.tar.gif", 0, FORMAT_GIF},
                                         FormatCase{"x/y.j2k", 0, FORMAT_J2K},
                                         FormatCase{"test30.png", 0, FORMAT_PNG}, FormatCase{".gif", 0, 0},
                                         FormatCase{"noext", 0, 0}, FormatCase{"my.pics/photo", 0, 0},
                                         FormatCase{"my.pics\\photo", 0, 0}, FormatCase{"out.jpeg", 0, 0},
                                         FormatCase{"out.", 0, 0}, FormatCase{"out.bmp", 0, 0}));

TEST(FormatHelpers, ExtensionsAreTheLowerCaseWords) {
    EXPECT_EQ(qv::ExtensionForFormat(FORMAT_GIF), "gif");
    EXPECT_EQ(qv::ExtensionForFormat(FORMAT_JPEG), "jpg");
    EXPECT_EQ(qv::ExtensionForFormat(FORMAT_PNG), "png");
    EXPECT_EQ(qv::ExtensionForFormat(FORMAT_J2K), "j2k");
    // Every other format, and numbers outside the enum such as -1 and 99, give an empty extension.
    for (int format :
         {int(FORMAT_UNKNOWN), int(FORMAT_BMP), int(FORMAT_TIFF), int(FORMAT_JP2), int(FORMAT_RAS), -1, 99})
        EXPECT_EQ(qv::ExtensionForFormat(format), "") << format;
}

TEST(FormatHelpers, WildcardsAreStarAndQuestionMark) {
    EXPECT_TRUE(qv::HasWildcards("*.bmp"));
    EXPECT_TRUE(qv::HasWildcards("/pics/a?.png"));
    // Square brackets do not count as wildcards; empty and null texts give false.
    EXPECT_FALSE(qv::HasWildcards("/pics/a[1].png"));
    EXPECT_FALSE(qv::HasWildcards(""));
    EXPECT_FALSE(qv::HasWildcards(nullptr));
}

} // namespace
