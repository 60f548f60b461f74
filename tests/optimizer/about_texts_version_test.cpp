#include <gtest/gtest.h>

#include <string>

#include "optimizer/about_texts.h"

namespace {

size_t CharacterCount(const std::string& utf8) {
    size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

TEST(AboutTexts, WarningIsOneLineOfItsLength) {
    const std::string warning = qv::kAboutWarning;
    EXPECT_EQ(CharacterCount(warning), qv::kAboutWarningLength);
    EXPECT_EQ(qv::kAboutWarningLength, 289u);
    EXPECT_EQ(warning.find('\n'), std::string::npos);
    EXPECT_NE(warning.find("Urheberrecht"), std::string::npos);
}

TEST(AboutTexts, VersionReplacesThePlaceholder) {
    const std::string version = "3,0,0,17";
    EXPECT_EQ(qv::ProductTextWithVersion(qv::kAboutProductText, &version),
              "Velbrook Quorvane 2004\nVersion 3.0.0.17\nFür Windows® 95/98/ME/NT4/2000/XP");
    const std::string spaced = "3, 0, 0, 17";
    EXPECT_EQ(qv::VersionForDisplay(spaced), "3.0.0.17");
    // No version record: the text stays as it is, placeholder and all.
    EXPECT_EQ(qv::ProductTextWithVersion(qv::kAboutProductText, nullptr), qv::kAboutProductText);
    // A version that holds the placeholder itself is not replaced again.
    const std::string odd = "@VERSION@";
    EXPECT_EQ(qv::ProductTextWithVersion("a @VERSION@ b @VERSION@", &odd), "a @VERSION@ b @VERSION@");
}

} // namespace
