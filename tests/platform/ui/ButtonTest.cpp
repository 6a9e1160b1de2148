/*
 * Checks what a Button shows for its state and when it reports a press. The plain tests set
 * titles, colours and images and read back the current values; there press() hands touches
 * straight to the view, so no window or dispatcher takes part. The DispatchedButton tests instead
 * place a button on a strip inside the fixture's window and drive fingers through that window, so
 * hit testing and an ancestor's recognizer decide whether the press counter moves.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "tests/platform/ui/GestureFixture.h"

using namespace ui;

namespace {
std::shared_ptr<Image> solidImage(int width, int height) {
    return Image::fromPixels(width, height, std::vector<std::uint32_t>(std::size_t(width * height), 0xFF0000FFu));
}

// Sends the touch at the centre of the view, converted out of the view's own coordinates. Any
// phase other than Began goes to touchesEnded, so this helper cannot deliver a move or a cancel.
void press(View& view, TouchPhase phase) {
    auto touch = std::make_shared<Touch>();
    touch->moveTo(view.convertPointToView(view.bounds().center(), nullptr), 0);
    touch->setPhase(phase);
    if (phase == TouchPhase::Began)
        view.touchesBegan({ touch });
    else
        view.touchesEnded({ touch });
}
}  // namespace

TEST(Button, TitlesPerStateFallBackToNormal) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(Rect(0, 0, 82, 21));
    EXPECT_EQ(button->className(), "UIButton");
    EXPECT_FALSE(button->currentTitle().has_value());
    button->setTitle("   要闻   ", ControlStateNormal);
    button->setTitle("pressed", ControlStateHighlighted);
    button->setTitle("chosen", ControlStateSelected);
    // Disabled has no title of its own, so the lookup yields the Normal one.
    EXPECT_EQ(button->titleForState(ControlStateDisabled), "   要闻   ");

    EXPECT_EQ(button->currentTitle(), "   要闻   ");
    press(*button, TouchPhase::Began);
    EXPECT_EQ(button->currentTitle(), "pressed");
    EXPECT_EQ(button->titleLabel()->text(), "pressed");
    press(*button, TouchPhase::Ended);
    EXPECT_EQ(button->titleLabel()->text(), "   要闻   ");

    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "chosen");
    button->setHighlighted(true);  // highlighted and selected, with no title of its own
    EXPECT_EQ(button->currentTitle(), "chosen");
    button->setSelected(false);
    button->setHighlighted(false);
    button->setEnabled(false);
    EXPECT_EQ(button->currentTitle(), "   要闻   ");
}

TEST(Button, TitleColourFontAndTag) {
    auto button = View::create<Button>(Rect(0, 0, 82, 21));
    EXPECT_EQ(button->currentTitleColor(), Color::whiteColor());  // custom buttons default to white
    const Color mainBlue = Color::rgb(0, 122, 255);
    button->setTitle("校报");
    button->setTitleColor(mainBlue, ControlStateNormal);
    button->titleLabel()->setFont(Font::boldSystemFontOfSize(16));
    button->setTag(5);
    EXPECT_EQ(button->titleLabel()->textColor(), mainBlue);
    EXPECT_EQ(button->titleLabel()->font(), Font::boldSystemFontOfSize(16));
    button->setTitleColor(Color::whiteColor(), ControlStateNormal);
    EXPECT_EQ(button->titleLabel()->textColor(), Color::whiteColor());
    EXPECT_EQ(button->viewWithTag(5), button);
}

TEST(Button, LayoutCentresImageAndTitleAboveTheBackground) {
    auto button = View::create<Button>(Rect(0, 0, 200, 60));
    const auto background = solidImage(10, 10);
    button->setBackgroundImage(background);
    button->setImage(solidImage(20, 20));
    button->setTitle("Go");
    button->layoutIfNeeded();

    ASSERT_EQ(button->subviews().size(), 3u);
    auto backmost = std::dynamic_pointer_cast<ImageView>(button->subviews().front());
    ASSERT_TRUE(backmost);
    EXPECT_EQ(backmost->image(), background);
    EXPECT_EQ(button->subviews().front()->frame(), Rect(0, 0, 200, 60));
    // The image is 20 wide and the title w, and the title starts where the image ends. Centring
    // the pair leaves (200 - 20 - w) / 2 on both sides: a title 24 wide would put the image at 78
    // and end the title at 122, 78 from the right edge.
    const Rect image = button->imageView()->frame();
    const Rect title = button->titleLabel()->frame();
    EXPECT_EQ(image.size, (Size { 20, 20 }));
    EXPECT_EQ(image.midY(), 30);
    EXPECT_EQ(title.x(), image.maxX());
    EXPECT_NEAR(title.midY(), 30, 1e-9);
    EXPECT_NEAR(image.minX() - 0, 200 - title.maxX(), 1e-9);  // the pair is centred
    EXPECT_EQ(button->sizeThatFits({}), (Size { std::ceil(20 + title.width()), std::ceil(std::max(20.0, title.height())) }));

    // Title label and image views take no touches: the button does.
    EXPECT_EQ(button->hitTest(button->titleLabel()->center()), button);
}

namespace {
struct DispatchedButton : gesturetest::GestureFixture {
    std::shared_ptr<View> strip { View::create(Rect(0, 100, 375, 40)) };
    // The frame is relative to the strip, which starts at y 100, so in the window the tab covers x
    // 82..164 and y 110..131. A tap at (120, 120) hits it; one at (20, 120) reaches the strip
    // only.
    std::shared_ptr<Button> tab { View::create<Button>(Rect(82, 10, 82, 21)) };
    int presses = 0;

    void SetUp() override {
        window->addSubview(strip);
        strip->addSubview(tab);
        tab->setTitle("   图片   ");
        tab->addTarget([this](Control&) { ++presses; }, ControlEventTouchUpInside);
    }
};
}  // namespace

TEST_F(DispatchedButton, TapThroughTheDispatcherPresses) {
    driver.tap({ 120, 120 });
    EXPECT_EQ(presses, 1);
    driver.tap({ 20, 120 });  // beside the button
    EXPECT_EQ(presses, 1);
}

TEST_F(DispatchedButton, ADragTakenByAnAncestorsPanCancelsThePress) {
    auto pan = GestureRecognizer::create<PanGestureRecognizer>([](GestureRecognizer&) {});
    strip->addGestureRecognizer(pan);
    // The finger ends 42 points left of the tab. That is still within the 70-point slop the
    // control tests check, so without the pan this release would count as a press; zero presses
    // shows that the touch was cancelled, not merely released too far away.
    driver.drag({ 120, 120 }, { 40, 120 });
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(tab->isHighlighted());
    driver.tap({ 120, 120 });  // a tap is no drag: the pan fails and the button presses
    EXPECT_EQ(presses, 1);
}
