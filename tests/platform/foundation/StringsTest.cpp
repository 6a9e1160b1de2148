/*
 * Pins down the text helpers through tables of inputs and expected results. Number parsing never
 * reports failure but gives 0 or the nearest limit, splitting keeps empty parts, and replacing
 * works on literal text in one pass.
 */
#include "platform/foundation/Strings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>

namespace {

TEST(Strings, IntValueReadsTheLeadingNumber) {
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    // Leading whitespace is skipped and reading stops at the first character that does not fit.
    // Results are clamped: "2147483648" is one above the maximum and gives the maximum. Leading
    // zeros do not count as overflow, so the 27-digit text ending in 17 is still 17.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        { "2", 2 }, { "02", 2 }, { "2x", 2 }, { "2.7", 2 }, { " 2", 2 }, { "\t\n 2", 2 },
        { "-3", -3 }, { "+4", 4 }, { "", 0 }, { "abc", 0 }, { "x2", 0 }, { "-", 0 }, { "- 2", 0 },
        { "99999999999", max }, { "2147483647", max }, { "2147483648", max },
        { "-2147483648", min }, { "-99999999999999999999999", min },
        { "000000000000000000000000017", 17 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnd::intValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(Strings, FloatValueReadsTheLeadingNumber) {
    // An exponent without digits is ignored, so "2e+" is 2. Unlike strtof, words such as "inf" and
    // hex input give 0: "0x10" stops at the x. Too large a number clamps to FLT_MAX, too small a
    // one becomes 0.
    const struct {
        const char* text;
        float value;
    } cases[] = {
        { "1.5", 1.5f }, { " -0.25x", -0.25f }, { ".5", 0.5f }, { "5.", 5.0f }, { "2e3", 2000.0f },
        { "2e", 2.0f }, { "2e+", 2.0f }, { "+7", 7.0f }, { "", 0.0f }, { "abc", 0.0f }, { ".", 0.0f },
        { "inf", 0.0f }, { "nan", 0.0f }, { "0x10", 0.0f }, { "1e99", FLT_MAX }, { "-1e400", -FLT_MAX },
        { "1e-400", 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnd::floatValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(Strings, ComponentsKeepEmptyParts) {
    using Parts = std::vector<std::string>;
    EXPECT_EQ(fnd::componentsSeparatedBy("a||b", "|"), (Parts { "a", "", "b" }));
    // There is one more part than there are separators, so even empty text gives one empty part.
    EXPECT_EQ(fnd::componentsSeparatedBy("", "|"), (Parts { "" }));
    EXPECT_EQ(fnd::componentsSeparatedBy("|", "|"), (Parts { "", "" }));
    EXPECT_EQ(fnd::componentsSeparatedBy("2024-01-02 10:30", " "), (Parts { "2024-01-02", "10:30" }));
    EXPECT_EQ(fnd::componentsSeparatedBy("a<>b<>", "<>"), (Parts { "a", "b", "" }));
    // An empty separator never matches, and the text comes back whole.
    EXPECT_EQ(fnd::componentsSeparatedBy("abc", ""), (Parts { "abc" }));
}

TEST(Strings, ReplaceAllIsLeftToRightAndNonOverlapping) {
    // The first two letters match and become "b"; the single "a" left over is too short to match.
    EXPECT_EQ(fnd::replaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(fnd::replaceAll("a b c", " ", "%20"), "a%20b%20c");
    // Inserted text is not searched again, otherwise this replacement would never end.
    EXPECT_EQ(fnd::replaceAll("x", "x", "xx"), "xx");
    EXPECT_EQ(fnd::replaceAll("新闻新闻", "闻", ""), "新新");
    EXPECT_EQ(fnd::replaceAll("abc", "", "z"), "abc");
}

}  // namespace
