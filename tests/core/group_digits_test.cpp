/*
 * Checks GroupDigits, which puts a comma before every third character counted from the right, with
 * no regard to what the character is. Inputs longer than kGroupDigitsMaxInput, and null, give an
 * empty string. Every call returns the same static buffer.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>

#include "core/group_digits.h"

namespace {

struct GroupCase {
    const char* text;
    const char* grouped;
};

// Lets gtest print a failing case as its quoted input text instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const GroupCase& c) {
    return out << '"' << c.text << '"';
}

class GroupDigitsTest : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupDigitsTest, PutsCommasBetweenGroupsOfThree) {
    EXPECT_STREQ(GroupDigits(GetParam().text), GetParam().grouped);
}

// The cases cover empty text, inputs just below and at each new group, and the largest 32-bit
// unsigned value.
INSTANTIATE_TEST_SUITE_P(Texts, GroupDigitsTest,
                         testing::Values(GroupCase{"", ""}, GroupCase{"7", "7"}, GroupCase{"999", "999"},
                                         GroupCase{"1000", "1,000"}, GroupCase{"123456", "123,456"},
                                         GroupCase{"1234567", "1,234,567"},
                                         GroupCase{"4294967295", "4,294,967,295"},
                                         // Every character counts, a sign included.
                                         GroupCase{"-123", "-,123"}));

// For n input characters the result is n + (n - 1) / 3 long. The expected 299 fits n = 225, three
// full groups of nines at the front, as the "999,999," prefix shows.
TEST(GroupDigitsLimits, FillsTheBufferAtTheLongestInputAndRefusesLonger) {
    const std::string longest(kGroupDigitsMaxInput, '9');
    const std::string grouped = GroupDigits(longest.c_str());
    EXPECT_EQ(grouped.size(), 299u);
    EXPECT_EQ(grouped.substr(0, 8), "999,999,");
    // One character too many gives an empty string rather than a truncated one.
    EXPECT_STREQ(GroupDigits(std::string(kGroupDigitsMaxInput + 1, '9').c_str()), "");
    EXPECT_STREQ(GroupDigits(nullptr), "");
}

// Both pointers are equal, so the second call overwrites the first result. A caller must copy the
// text before calling again.
TEST(GroupDigitsLimits, EachCallReusesTheOneBuffer) {
    const char* first = GroupDigits("1000000");
    const char* second = GroupDigits("12");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second, "12");
}

} // namespace
