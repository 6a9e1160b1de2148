/*
 * Paints labels, a text field, a button, page dots, a spinner and an alert into an image and
 * checks the result by looking for colours in small areas. The tests build a view, add it to the
 * window, call paint with a scale, then probe the picture in points, so the same coordinates hold
 * at scale 1 and 2. A change to a view shows up in the probes after another paint. Expected
 * positions are worked out from the frames and from the roughly 20 points that a Chinese character
 * takes at the default font size here.
 */
#include "platform/render/Renderer.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TextField.h"
#include "tests/platform/render/RenderFixture.h"

using namespace ui;
using namespace rendertest;

namespace {

// The default size of 20 matters to the callers: their probe areas assume that a Chinese character
// is about 20 points wide.
std::shared_ptr<Label> makeLabel(const Rect& frame, std::string text, double size = 20) {
    auto label = std::make_shared<Label>(frame);
    label->setText(std::move(text));
    label->setFont(Font::systemFontOfSize(size));
    return label;
}

// Its 31 characters need about 620 points at size 20, more than one line of 120 or two lines of
// 200 can hold, so both labels that use it must drop text.
const std::string kLongChinese = "校园新闻速递：图书馆今晚延长开放时间，欢迎同学们前来自习与借阅";

}  // namespace

TEST_F(RenderTest, AChineseLabelDrawsItsGlyphsWithinTheMeasuredWidth) {
    auto label = add(makeLabel(Rect(20, 100, 300, 40), "校园新闻"));
    const double width = label->sizeThatFits(Size { 300, 40 }).width;
    // Four characters should measure about 80 points. Above 60, the 20-point probes at the two
    // ends cannot overlap, so each one tests its own character.
    ASSERT_GT(width, 60);
    paint(2);
    EXPECT_TRUE(hasInk(Rect(20, 100, 20, 40))) << "the first character";
    EXPECT_TRUE(hasInk(Rect(20 + width - 20, 100, 20, 40))) << "the last character";
    // Starts one point past the measured width to leave room for soft glyph edges, and ends at the
    // label's right edge, 320.
    EXPECT_FALSE(hasInk(Rect(20 + width + 1, 100, 300 - width - 1, 40)));
}

TEST_F(RenderTest, LabelsAlignTheirText) {
    struct Case {
        TextAlignment alignment;
        Rect inked, blank;
    };
    // Two characters cover about 40 of the 300 points: 0 to 40 on the left, 130 to 170 centred,
    // 260 to 300 on the right. The inked areas lie inside those spans and the blank ones well
    // outside.
    for (const Case& c : { Case { TextAlignment::Left, Rect(0, 0, 30, 40), Rect(200, 0, 100, 40) },
                           Case { TextAlignment::Center, Rect(135, 0, 30, 40), Rect(0, 0, 100, 40) },
                           Case { TextAlignment::Right, Rect(270, 0, 30, 40), Rect(0, 0, 200, 40) } }) {
        // Walks a copy of the list, because removing a view changes the window's own list during
        // the loop.
        for (auto& view : std::vector(window().subviews()))
            view->removeFromSuperview();
        add(makeLabel(Rect(0, 0, 300, 40), "新闻"))->setTextAlignment(c.alignment);
        paint(1);
        EXPECT_TRUE(hasInk(c.inked)) << static_cast<int>(c.alignment);
        EXPECT_FALSE(hasInk(c.blank)) << static_cast<int>(c.alignment);
    }
}

TEST_F(RenderTest, LimitedLinesAreTruncatedOrCutToTheTextRect) {
    auto single = add(makeLabel(Rect(20, 20, 120, 30), kLongChinese));
    auto twoLines = add(makeLabel(Rect(20, 100, 200, 200), kLongChinese));
    twoLines->setNumberOfLines(2);
    twoLines->setLineBreakMode(LineBreakMode::WordWrap);
    paint(2);
    EXPECT_TRUE(hasInk(Rect(120, 20, 20, 30))) << "the line fills the width";
    EXPECT_FALSE(hasInk(Rect(141, 20, 200, 30))) << "and ends at the bounds";
    // textRect is in the label's coordinates while the probes use the window's, hence the
    // conversion.
    const Rect text = twoLines->convertRectToView(twoLines->textRect(), &window());
    ASSERT_GT(text.height(), 40);
    ASSERT_LT(text.height(), 70) << "two lines, centred";
    EXPECT_TRUE(hasInk(Rect(20, text.minY(), 200, 15)));
    EXPECT_TRUE(hasInk(Rect(20, text.maxY() - 15, 200, 15)));
    // This probe and the next cover the label above and below the text, each stopping a point
    // short of it, so a third line or uncentred text would leave ink here.
    EXPECT_FALSE(hasInk(Rect(20, 100, 200, text.minY() - 100 - 1)));
    EXPECT_FALSE(hasInk(Rect(20, text.maxY() + 1, 200, 300 - text.maxY() - 1)));
}

TEST_F(RenderTest, ALabelShadowIsDrawnAtItsOffset) {
    auto label = add(makeLabel(Rect(20, 20, 200, 40), "新闻"));
    label->setTextColor(kWhite);
    paint(2);
    // Shows that the text itself leaves no trace, so ink found after the next paint can come from
    // the shadow alone.
    EXPECT_FALSE(hasInk(Rect(0, 0, 300, 100))) << "white on white";
    label->setShadowColor(kBlack);
    label->setShadowOffset(Size { 2, 2 });
    paint(2);
    // Reaches 5 points below the label's bottom edge at 60, which takes in the 2-point shadow
    // offset.
    EXPECT_TRUE(hasInk(Rect(20, 20, 200, 45)));
}

TEST_F(RenderTest, TextIsLaidOutAgainOnlyWhereSomethingChanged) {
    auto& texts = render::Renderer::shared().textLayouts();
    auto first = add(makeLabel(Rect(0, 0, 300, 30), "第一条"));
    auto second = add(makeLabel(Rect(0, 40, 300, 30), "第二条"));
    paint(2);
    // The renderer is shared, so its counter may already be above zero; the checks compare against
    // this starting value. Each later edit touches one of the two labels and must add exactly one
    // layout, giving made + 1, + 2 and + 3.
    const auto made = texts.layoutsMade();
    paint(2);
    paint(1);
    EXPECT_EQ(texts.layoutsMade(), made) << "nothing changed, not even at another scale";
    second->setText("第二条新闻");
    paint(2);
    EXPECT_EQ(texts.layoutsMade(), made + 1);
    first->setFrame(Rect(0, 0, 200, 30));
    paint(2);
    EXPECT_EQ(texts.layoutsMade(), made + 2) << "a new width";
    first->setFont(Font::boldSystemFontOfSize(20));
    paint(2);
    EXPECT_EQ(texts.layoutsMade(), made + 3);
}

TEST_F(RenderTest, ATextFieldShowsItsPlaceholderAndTheCaretWhileEditing) {
    const Color caretBlue = Color::rgb(0, 122, 255);
    auto field = add(std::make_shared<TextField>(Rect(20, 20, 200, 30)));
    field->setPlaceholder("搜索");
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    const Rect inside(30, 25, 150, 20);  // clear of the border
    paint(2);
    EXPECT_TRUE(hasColor(inside, Color::white(0.7), 0.05)) << "the placeholder in grey";
    // The placeholder's 0.7 grey is further from black than the tolerance of 0.3, so this fails if
    // it is drawn in the text colour.
    EXPECT_FALSE(hasColor(inside, kBlack, 0.3));
    EXPECT_FALSE(hasColor(inside, caretBlue));

    // Focus comes before the typing: the caret checked below belongs to the editing state and must
    // vanish again once focus is given up.
    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText("校园");
    paint(2);
    EXPECT_TRUE(hasColor(inside, caretBlue)) << "the caret";
    EXPECT_TRUE(hasColor(inside, kBlack, 0.2)) << "the text";
    ASSERT_TRUE(field->resignFirstResponder());
    paint(2);
    EXPECT_FALSE(hasColor(inside, caretBlue));
}

TEST_F(RenderTest, AButtonShowsItsBackgroundImageAndTitle) {
    auto button = add(std::make_shared<Button>(Rect(20, 20, 120, 44)));
    button->setBackgroundImage(Image::fromPixels(2, 2, std::vector<std::uint32_t>(4, 0xffff0000)));
    button->setTitle("确定");
    paint(2);
    EXPECT_TRUE(colorNear(pixel(22, 22), kRed));
    // The area lies wholly inside the button, so the white window behind cannot satisfy the check.
    EXPECT_TRUE(hasColor(Rect(40, 20, 80, 44), kWhite)) << "the white title over red";
}

TEST_F(RenderTest, PageControlDotsShowTheCurrentPage) {
    auto pages = add(std::make_shared<PageControl>(Rect(0, 0, 200, PageControl::kHeight)));
    pages->setNumberOfPages(3);
    pages->setCurrentPage(1);
    pages->setPageIndicatorTintColor(kBlue);
    pages->setCurrentPageIndicatorTintColor(kRed);
    paint(2);
    for (long page = 0; page < 3; ++page) {
        const Rect dot = pages->indicatorRect(page);
        // The control sits at the window's origin, so a dot's rectangle can be used as window
        // coordinates without converting.
        EXPECT_TRUE(colorNear(pixel(dot.midX(), dot.midY()), page == 1 ? kRed : kBlue)) << page;
    }
    // The shift needs a 64-bit long. Drawing that visited every page would take far too long to
    // finish.
    pages->setNumberOfPages(1L << 40);  // a row far wider than the screen: only what shows is drawn
    pages->setCurrentPage((1L << 39) + 3);
    paint(1);
    EXPECT_TRUE(hasColor(Rect(0, 0, 200, PageControl::kHeight), kBlue));
}

TEST_F(RenderTest, TheSpinnersSpokesTurnWithTheClock) {
    auto spinner = add(std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray));
    spinner->setFrame(Rect(100, 100, 20, 20));
    spinner->startAnimating();
    auto topSpoke = [&] {
        paint(2);
        // The spinner's centre is (110, 110), so this samples the spoke pointing straight up, 7
        // points above it.
        return pixel(110, 103).red;
    };
    EXPECT_NEAR(topSpoke(), 0.5, 0.06) << "the leading spoke at full grey";
    advance(ActivityIndicatorView::kSpinPeriod / 2);
    // Grey 0.5 at half strength over white gives 0.5 × 0.5 + 0.5 × 1 = 0.75.
    EXPECT_NEAR(topSpoke(), 0.75, 0.06) << "half a turn behind";
    advance(ActivityIndicatorView::kSpinPeriod / 2);
    EXPECT_NEAR(topSpoke(), 0.5, 0.06);
    spinner->stopAnimating();
    paint(2);
    EXPECT_FALSE(hasInk(Rect(100, 100, 20, 20))) << "hidden when stopped";
}

TEST_F(RenderTest, AnAlertDimsWhatIsBeneathAndShowsItsBoxCentred) {
    auto alert = AlertView::create("提示", "网络不可用", {}, "好");
    alert->show();
    runUntilIdle();
    ASSERT_TRUE(alert->isVisible());
    paint(2);
    // The dimmed background colour is kept, because ink over the alert has to be judged against it
    // and not against white.
    const Color corner = pixel(5, 5);
    EXPECT_LT(corner.red, 0.8) << "dimmed";
    // The exact middle may fall on a letter, so anything there that differs from the dimmed
    // background is accepted too.
    EXPECT_TRUE(colorNear(pixel(187.5, 333.5), kWhite, 0.05) || hasInk(Rect(150, 300, 75, 67), corner))
        << "the box over the middle";
    const Rect box = alert->box()->convertRectToView(alert->box()->bounds(), &window());
    EXPECT_NEAR(box.midX(), 187.5, 1);
    EXPECT_NEAR(box.midY(), 333.5, 1);
    EXPECT_TRUE(colorNear(pixel(box.minX() + 4, box.midY()), kWhite));
    EXPECT_TRUE(hasInk(box.insetBy(10, 10))) << "title, message and button";
}
