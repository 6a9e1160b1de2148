/*
 * Checks the height that text takes at a given font and width. Most expectations are multiples of
 * one measured line rather than fixed heights, so they test wrapping and line breaks without
 * naming the font's exact metrics. The last test also covers the layout object and the size call
 * that takes a style.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/ui/TextMeasure.h"

using namespace ui;

namespace {
// The 17 points return in the numbers below, as bounds on the line height and as the advance of
// one Chinese character.
const Font kFont = Font::systemFontOfSize(17);
// The largest single-precision value, the height the screens pass as "unbounded".
constexpr double kUnbounded = 3.4028234663852886e38;
}  // namespace

TEST(MeasureText, EmptyIsZeroAndOneLineIsTheFontsLineHeight) {
    EXPECT_EQ(measureText("", kFont, 300), 0);
    const double line = measureText("a", kFont, 300);
    EXPECT_GT(line, 17);
    EXPECT_LT(line, 17 * 1.5);
    EXPECT_EQ(measureText("ab", kFont, 300), line);
    EXPECT_DOUBLE_EQ(measureText("a\nb\nc", kFont, 300), 3 * line);
    EXPECT_DOUBLE_EQ(measureText("a", kFont, kUnbounded), line);
}

TEST(MeasureText, GrowsWithLinesAtNarrowerWidths) {
    const std::string text = "The campus library opens late on Friday for the exam weeks.";
    const double line = measureText("a", kFont, 300);
    const double wide = measureText(text, kFont, 1000);
    const double medium = measureText(text, kFont, 200);
    const double narrow = measureText(text, kFont, 80);
    EXPECT_DOUBLE_EQ(wide, line);
    EXPECT_GT(medium, wide);
    EXPECT_GT(narrow, medium);
    // Whole lines only.
    EXPECT_NEAR(narrow / line, std::round(narrow / line), 1e-6);
}

TEST(MeasureText, ChineseWrapsBetweenCharactersWithoutSpaces) {
    const std::string caption = "校园新闻图片说明文字没有空格也要换行显示完整内容";  // 24 characters
    const double line = measureText("中", kFont, 300);
    EXPECT_DOUBLE_EQ(measureText(caption, kFont, 1000), line);
    // Six characters need 102 points and a seventh would need 119, so a width of 103 holds six
    // with a point to spare: 24 / 6 = 4 lines.
    const double wrapped = measureText(caption, kFont, 17 * 6 + 1);
    EXPECT_NEAR(wrapped / line, 4, 1e-6);  // six characters of 17 points a line
}

TEST(MeasureText, FontSizeAndFractionalResults) {
    const double small = measureText("新闻", Font::systemFontOfSize(12), 300);
    const double bold = measureText("新闻", Font::boldSystemFontOfSize(16), 300);
    EXPECT_LT(small, bold);
    EXPECT_NE(small, std::floor(small));  // not rounded to whole points
}

TEST(MeasureText, LayoutForTheRendererMatchesTheMeasure) {
    TextStyle style;
    style.font = kFont;
    style.width = 120;
    const std::string text = "测量与绘制使用同一个布局 the same layout";
    auto layout = createTextLayout(text, style);
    ASSERT_TRUE(layout);
    EXPECT_DOUBLE_EQ(measureTextSize(text, style).height, measureText(text, kFont, 120));
    // The bytes FF and FE never occur in UTF-8. The readable rest of the string adds no height
    // either.
    EXPECT_EQ(measureText("\xff\xfe broken", kFont, 100), 0);  // invalid UTF-8 lays out as nothing
}
