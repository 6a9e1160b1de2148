/*
 * Checks how Control turns raw touches into events, how it holds its targets, and the behaviour of
 * PageControl and ActivityIndicatorView. Finger plays the dispatcher's part and calls the touch
 * methods of a view directly, while ControlFixture registers one recording action per event, so a
 * test can compare the order of names in its events list. The target tests skip touches and call
 * sendActionsForControlEvents themselves, because they are about object lifetime during and after
 * a send.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Control.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

// Feeds one finger straight to a control, as the dispatcher does for the hit view.
class Finger {
public:
    explicit Finger(std::shared_ptr<View> view) : _view(std::move(view)) {}

    // The same Touch object serves the whole press, and its view is set here only, so down() has
    // to come before move(), up() or cancel(). The position and phase are updated before the view
    // is called, because the view reads them from the touch.
    void down(Point p) {
        _touch->setView(_view);
        _touch->moveTo(p, 0);
        _touch->setPhase(TouchPhase::Began);
        _view->touchesBegan({ _touch });
    }
    void move(Point p) {
        _touch->moveTo(p, 0);
        _touch->setPhase(TouchPhase::Moved);
        _view->touchesMoved({ _touch });
    }
    // Lifts at the last position given to down() or move(); to release elsewhere, call move()
    // first.
    void up() {
        _touch->setPhase(TouchPhase::Ended);
        _view->touchesEnded({ _touch });
    }
    void cancel() {
        _touch->setPhase(TouchPhase::Cancelled);
        _view->touchesCancelled({ _touch });
    }

private:
    std::shared_ptr<View> _view;
    std::shared_ptr<Touch> _touch { std::make_shared<Touch>() };
};

struct ControlFixture : ::testing::Test {
    std::shared_ptr<Window> window { View::create<Window>(Rect(0, 0, 375, 667)) };
    std::shared_ptr<Control> control { View::create<Control>(Rect(100, 100, 40, 30)) };
    std::vector<std::string> events;

    void SetUp() override {
        window->addSubview(control);
        // The inner lambda copies the name pointer, which stays valid because the names are string
        // literals. It also captures the fixture, whose events list must exist whenever the
        // control fires.
        auto record = [this](const char* name) { return [this, name](Control&) { events.push_back(name); }; };
        control->addTarget(record("down"), ControlEventTouchDown);
        control->addTarget(record("up-inside"), ControlEventTouchUpInside);
        control->addTarget(record("up-outside"), ControlEventTouchUpOutside);
        control->addTarget(record("exit"), ControlEventTouchDragExit);
        control->addTarget(record("enter"), ControlEventTouchDragEnter);
        control->addTarget(record("cancel"), ControlEventTouchCancel);
    }
};

}  // namespace

TEST_F(ControlFixture, TapInsideFiresTouchUpInsideAndHighlightsWhileDown) {
    Finger finger(control);
    finger.down({ 110, 110 });
    EXPECT_TRUE(control->isHighlighted());
    EXPECT_TRUE(control->isTracking());
    finger.up();
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_EQ(events, (std::vector<std::string> { "down", "up-inside" }));
}

// The control spans x 100..140, y 100..130; inside means within 70 points of that.
TEST_F(ControlFixture, ReleasePositionAgainstTheSlop) {
    struct Case {
        Point release;
        const char* expected;
    } cases[] = {
        { { 139, 129 }, "up-inside" },
        { { 100 - 69, 115 }, "up-inside" },   // off the control but within the slop
        { { 139 + 70, 115 }, "up-inside" },
        { { 120, 130 + 71 }, "up-outside" },  // past the slop below
        { { 100 - 71, 115 }, "up-outside" },
    };
    // Only the last event is compared, since a move past the slop may record an exit before the
    // release. The distances count from the nearest edge: x 31 is 69 left of 100 and x 209 is 69
    // right of 140, both inside; y 201 is 71 below 130 and so outside.
    for (const auto& c : cases) {
        events.clear();
        Finger finger(control);
        finger.down({ 120, 115 });
        finger.move(c.release);
        finger.up();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), c.expected) << c.release;
    }
}

TEST_F(ControlFixture, DraggingOutAndBackInPressesAgain) {
    Finger finger(control);
    finger.down({ 120, 115 });
    // 160 points right of the control and 270 below it, well past the slop, so the highlight goes
    // off while the finger is still down.
    finger.move({ 300, 400 });
    EXPECT_FALSE(control->isHighlighted());
    finger.move({ 125, 118 });
    EXPECT_TRUE(control->isHighlighted());
    finger.up();
    EXPECT_EQ(events, (std::vector<std::string> { "down", "exit", "enter", "up-inside" }));
}

TEST_F(ControlFixture, CancelledTouchAndDisabledControlSendNoPress) {
    Finger first(control);
    first.down({ 120, 115 });
    first.cancel();
    EXPECT_EQ(events, (std::vector<std::string> { "down", "cancel" }));
    EXPECT_FALSE(control->isHighlighted());

    events.clear();
    // Disabled, the control must not even report the touch down, so the list stays empty for the
    // whole press.
    control->setEnabled(false);
    EXPECT_EQ(control->state(), ControlStateDisabled);
    Finger second(control);
    second.down({ 120, 115 });
    second.up();
    EXPECT_TRUE(events.empty());
}

namespace {
struct Page {
    int presses = 0;
    void pressed(Control&) { ++presses; }
};
}  // namespace

TEST(ControlTargets, MemberTargetsAreNotRetained) {
    auto control = View::create<Control>(Rect(0, 0, 10, 10));
    auto page = std::make_shared<Page>();
    control->addTarget(page, &Page::pressed, ControlEventTouchUpInside);
    control->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(page->presses, 1);
    std::weak_ptr<Page> weak = page;
    // Drops the sole owning reference. The registration on the control stays, so the next send
    // meets a target that no longer exists.
    page.reset();
    EXPECT_TRUE(weak.expired());
    control->sendActionsForControlEvents(ControlEventTouchUpInside);  // the gone target is skipped
}

TEST(ControlTargets, AnActionMayRemoveItsControlFromTheTree) {
    auto parent = View::create(Rect(0, 0, 100, 100));
    std::weak_ptr<Control> weak;
    int calls = 0;
    {
        // The local pointer ends with this block, which leaves the parent's subview list as the
        // sole owner of the control.
        auto control = View::create<Control>(Rect(0, 0, 10, 10));
        parent->addSubview(control);
        weak = control;
        control->addTarget([&](Control& sender) { sender.removeFromSuperview(); }, ControlEventTouchUpInside);
        control->addTarget([&](Control&) { ++calls; }, ControlEventTouchUpInside);
    }
    // A raw pointer on purpose: a shared_ptr held here would keep the control alive and hide what
    // is tested. The first action removes the last owner, yet the second must still run, so the
    // send itself has to keep the control alive until it returns. After that the pointer dangles
    // and must not be used.
    Control* onlyOwnedByParent = weak.lock().get();
    onlyOwnedByParent->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(parent->subviews().empty());
}

TEST(PageControl, SizeClampingAndDisplayOnly) {
    // Three dots 7 wide with two gaps of 9 make 39. With no pages the width is 0, not the -9 that
    // one gap fewer than the dots would give.
    EXPECT_EQ(PageControl::sizeForNumberOfPages(3), (Size { 3 * 7 + 2 * 9, 37 }));
    EXPECT_EQ(PageControl::sizeForNumberOfPages(0), (Size { 0, 37 }));
    auto pages = View::create<PageControl>();
    pages->setBounds(Rect(Point(), PageControl::sizeForNumberOfPages(3)));
    pages->setCurrentPage(2);
    EXPECT_EQ(pages->currentPage(), 0);  // no pages yet
    pages->setNumberOfPages(3);
    // Clamped to the last page, index 2 of 3.
    pages->setCurrentPage(5);
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(pages->indicatorRect(0).x(), 0);
    EXPECT_EQ(pages->indicatorRect(2).maxX(), pages->bounds().width());

    pages->setCurrentPage(1);
    Finger finger(pages);
    // The third dot starts at 2 * (7 + 9) = 32 and ends at 39, so x 35 is on it; the current page
    // still stays at 1.
    finger.down({ 35, 18 });  // on the last dot
    finger.up();
    EXPECT_EQ(pages->currentPage(), 1);
}

TEST(ActivityIndicator, HiddenWhileStopped) {
    // This test has no fixture, so it installs the virtual clock itself. Time then moves by
    // advanceBy alone and the spoke expected after half a second is exact.
    fnd::RunLoop::main().reset(std::make_shared<fnd::VirtualClock>());
    auto spinner = View::create<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    EXPECT_EQ(spinner->frame().size, (Size { 20, 20 }));
    EXPECT_EQ(spinner->color(), Color::grayColor());
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    fnd::RunLoop::main().advanceBy(0.5);
    EXPECT_EQ(spinner->leadingSpokeAt(fnd::RunLoop::main().now()), 6);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    // Clearing the flag shows the spinner at once, although it is still stopped.
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_FALSE(spinner->isAnimating());
}
