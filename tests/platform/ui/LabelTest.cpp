/*
 * Checks a label's defaults, its measuring with sizeThatFits() and the placing of its text with
 * textRect(). Expectations on measured text compare sizes with each other instead of naming pixel
 * values, so they don't depend on the metrics of the installed font.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

using namespace ui;

TEST(Label, NoTextAndEmptyTextBothShowNothing) {
    auto label = View::create<Label>(Rect(0, 0, 200, 40));
    EXPECT_FALSE(label->text().has_value());
    EXPECT_FALSE(label->hasText());
    EXPECT_EQ(label->sizeThatFits({ 200, 1000 }), Size());
    label->setText("");
    ASSERT_TRUE(label->text().has_value());
    EXPECT_EQ(*label->text(), "");
    EXPECT_FALSE(label->hasText());
    EXPECT_EQ(label->sizeThatFits({ 200, 1000 }), Size());
    EXPECT_EQ(label->textRect().height(), 0);
    label->setText(" Marlune 2016");
    EXPECT_TRUE(label->hasText());
    // The text is optional, and assigning nullopt takes it away again.
    label->setText(std::nullopt);
    EXPECT_FALSE(label->text().has_value());
}

TEST(Label, DefaultsAndTouches) {
    auto window = View::create<Window>(Rect(0, 0, 375, 667));
    auto label = View::create<Label>(Rect(0, 0, 100, 40));
    window->addSubview(label);
    EXPECT_EQ(label->className(), "UILabel");
    EXPECT_EQ(label->font(), Font::systemFontOfSize(17));
    EXPECT_EQ(label->textColor(), Color::blackColor());
    EXPECT_EQ(label->textAlignment(), TextAlignment::Left);
    EXPECT_EQ(label->numberOfLines(), 1);
    EXPECT_EQ(label->lineBreakMode(), LineBreakMode::TruncateTail);
    EXPECT_FALSE(label->shadowColor().has_value());
    // A label blocks nothing beneath it until it takes user interaction.
    EXPECT_EQ(window->hitTest({ 10, 10 }), window);
    label->setUserInteractionEnabled(true);
    EXPECT_EQ(window->hitTest({ 10, 10 }), label);
}

TEST(Label, SizeThatFitsOneLineOrWrapped) {
    auto label = View::create<Label>(Rect(0, 0, 100, 40));
    label->setText("继续下拉以刷新 pull down to refresh");
    const Size oneLine = label->sizeThatFits({ 100, 1000 });
    EXPECT_GT(oneLine.width, 100);  // one line takes its natural width
    label->setNumberOfLines(0);
    // Zero lines means as many as the text needs, so the width limit now holds and the text wraps.
    // It takes more than two lines here, which is why a limit of 2 below must come out shorter.
    // The height is rounded up to a whole number.
    const Size wrapped = label->sizeThatFits({ 100, 1000 });
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, 2 * oneLine.height);
    EXPECT_EQ(wrapped.height, std::ceil(wrapped.height));
    label->setNumberOfLines(2);
    EXPECT_LT(label->sizeThatFits({ 100, 1000 }).height, wrapped.height);
}

TEST(Label, TextRectIsCentredVerticallyAndClippedToBounds) {
    auto label = View::create<Label>(Rect(0, 0, 200, 60));
    label->setText("ab");
    // The rectangle spans the full label width, not the width of "ab", and is centred at 60 / 2 =
    // 30. In a label only 5 high the text no longer fits, so the rectangle shrinks to the bounds.
    const Rect rect = label->textRect();
    EXPECT_NEAR(rect.midY(), 30, 1e-9);
    EXPECT_EQ(rect.width(), 200);
    label->setFrame(Rect(0, 0, 200, 5));
    EXPECT_EQ(label->textRect(), Rect(0, 0, 200, 5));
}
