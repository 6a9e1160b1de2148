/*
 * Checks view animations against a clock that is moved by hand, so values partway through can be
 * compared exactly. A change made in an animation block or section reaches the model property at
 * once, while the presentation value travels from the old value to the new one as the clock
 * advances. Completions are run by the main run loop, not by the call that starts the animation.
 * Most expected numbers use the halfway point, where the default ease-in-out curve gives one half.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "tests/platform/ui/AnimationClock.h"

using namespace ui;

namespace {

// A subclass property animated the way a scroll view animates its content offset.
class OffsetView : public View {
public:
    using View::View;
    Point offset() const { return _offset; }
    // The change is recorded before the field is overwritten, because the animation needs the old
    // value as its start. Outside an animation the new value simply shows at once.
    void setOffset(Point offset) {
        recordAnimatedChange("offset", { _offset.x, _offset.y }, { offset.x, offset.y });
        _offset = offset;
    }
    Point presentationOffset() const {
        // The key must match the one used when recording. The current offset is passed along as
        // the value to show when no animation is running for that key.
        auto v = presentationValue("offset", { _offset.x, _offset.y });
        return { v[0], v[1] };
    }

private:
    Point _offset;
};

}  // namespace

class Animations : public AnimationClockTest {};

TEST(AnimationCurves, EndsAreFixedAndEasingIsSymmetricAndMonotonic) {
    for (auto curve : { AnimationCurve::EaseInOut, AnimationCurve::EaseIn, AnimationCurve::EaseOut,
                        AnimationCurve::Linear, AnimationCurve::LayerDefault }) {
        EXPECT_EQ(applyCurve(curve, 0), 0);
        EXPECT_EQ(applyCurve(curve, 1), 1);
        // Progress past the end is clamped to 1, so a late clock cannot overshoot the target.
        EXPECT_EQ(applyCurve(curve, 1.5), 1);
        double previous = 0;
        for (double t = 0.05; t < 1; t += 0.05) {
            EXPECT_GE(applyCurve(curve, t), previous);
            previous = applyCurve(curve, t);
        }
    }
    EXPECT_NEAR(applyCurve(AnimationCurve::EaseInOut, 0.5), 0.5, 1e-9);
    // Symmetry means that the curve at t and at 1 - t add up to 1, here for 0.25 and 0.75.
    EXPECT_NEAR(applyCurve(AnimationCurve::EaseInOut, 0.25) + applyCurve(AnimationCurve::EaseInOut, 0.75), 1, 1e-9);
    EXPECT_NEAR(applyCurve(AnimationCurve::EaseInOut, 0.25), 0.1291, 1e-3);
    EXPECT_LT(applyCurve(AnimationCurve::EaseIn, 0.5), 0.5);
    EXPECT_GT(applyCurve(AnimationCurve::EaseOut, 0.5), 0.5);
}

TEST_F(Animations, BlockChangesTheModelAtOnceAndThePresentationOverTheDuration) {
    auto view = View::create(Rect(0, 0, 100, 50));
    int completions = 0;
    View::animate(
        1.0, [&] { view->setFrame(Rect(100, 20, 200, 50)); }, [&](bool finished) {
            EXPECT_TRUE(finished);
            ++completions;
        });
    EXPECT_EQ(completions, 0) << "never inside the call";
    // The animator reports itself busy for at least the full second; the tiny allowance absorbs
    // floating-point rounding.
    EXPECT_GE(Animator::busyUntil(), now() + 1.0 - 1e-9);
    EXPECT_EQ(view->frame(), Rect(100, 20, 200, 50));
    EXPECT_EQ(view->presentationFrame(), Rect(0, 0, 100, 50));
    advance(0.25);
    const double eased = applyCurve(AnimationCurve::EaseInOut, 0.25);
    // The x origin runs from 0 to 100, so the shown value is 100 times the eased progress, about
    // 12.9 at a quarter of the time.
    EXPECT_NEAR(view->presentationFrame().x(), 100 * eased, 1e-9);
    advance(0.25);
    EXPECT_NEAR(view->presentationFrame().x(), 50, 1e-9);
    // Halfway, the width is 100 + (200 - 100) / 2 = 150. The centre's y runs from 25 to 45 and so
    // shows 35.
    EXPECT_NEAR(view->presentationFrame().width(), 150, 1e-9);
    EXPECT_NEAR(view->presentationCenter().y, 35, 1e-9);
    // Brings the total to 0.99 seconds, just short of the end, to show that the completion does
    // not come early.
    advance(0.49);
    EXPECT_EQ(completions, 0);
    advance(0.01);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(view->presentationFrame(), view->frame());
    // A frame change animates the centre under this key, and the finished animation must be
    // removed.
    EXPECT_FALSE(view->hasAnimationForKey("center"));
    // More time must not run the completion a second time.
    advance(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(Animations, AlphaTransformAndColourAnimate) {
    auto view = View::create(Rect(0, 0, 100, 100));
    View::animate(0.6, [&] {
        view->setAlpha(0);
        view->setTransform(AffineTransform::translation(200, 0).scaled(0.5, 0.5));
        view->setBackgroundColor(Color::whiteColor());
    });
    advance(0.3);
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-9);
    // Halfway between the identity and the target, tx is 200 / 2 = 100 and the scale is (1 + 0.5)
    // / 2 = 0.75.
    EXPECT_NEAR(view->presentationTransform().tx, 100, 1e-9);
    EXPECT_NEAR(view->presentationTransform().a, 0.75, 1e-9);
    // No colour animates as clear.
    EXPECT_NEAR(view->presentationBackgroundColor()->red, 0.5, 1e-9);
    EXPECT_NEAR(view->presentationBackgroundColor()->alpha, 0.5, 1e-9);
    // The frame shown is the bounding box of the transform shown.
    EXPECT_NEAR(view->presentationFrame().width(), 75, 1e-9);
    advance(0.3);
    EXPECT_EQ(view->presentationAlpha(), 0);
    EXPECT_EQ(view->presentationBackgroundColor(), Color::whiteColor());
}

TEST_F(Animations, CompletionRunsAtTheEndAlsoWhenNothingChanged) {
    std::vector<std::string> order;
    View::animate(0.6, [] {}, [&](bool) { order.push_back("long"); });
    // A null change block is accepted, and the completion still waits for the duration.
    View::animate(0.3, nullptr, [&](bool) { order.push_back("short"); });
    // Even a zero duration defers its completion to the run loop, so nothing has been recorded
    // right after these calls.
    View::animate(0, [] {}, [&] { order.push_back("instant"); });
    EXPECT_TRUE(order.empty());
    // Runs what is due without moving time, so only the instant completion appears. The other two
    // then follow by end time, 0.3 before 0.6, although the longer one was started first.
    fnd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string> { "instant" }));
    advance(0.3);
    EXPECT_EQ(order, (std::vector<std::string> { "instant", "short" }));
    advance(0.3);
    EXPECT_EQ(order, (std::vector<std::string> { "instant", "short", "long" }));
}

TEST_F(Animations, ASupersedingChangeStartsFromWhatIsShown) {
    auto view = View::create(Rect(0, 0, 10, 10));
    std::vector<std::string> order;
    View::animate(1.0, [&] { view->setAlpha(0); }, [&](bool) { order.push_back("first"); });
    advance(0.5);
    // The first animation has set the model to 0 but shows 0.5 at this point. The second must
    // start from the 0.5 on screen, or the view would jump.
    View::animate(1.0, [&] { view->setAlpha(1); }, [&](bool) { order.push_back("second"); });
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-9);
    advance(0.5);
    // Half of the way from 0.5 to 1 is 0.75.
    EXPECT_NEAR(view->presentationAlpha(), 0.75, 1e-9);
    // The clock stands at 1.0, the planned end of the first animation, so its completion runs now
    // even though its change was replaced.
    EXPECT_EQ(order, (std::vector<std::string> { "first" })) << "the first completion keeps its own end";
    advance(0.5);
    EXPECT_EQ(view->presentationAlpha(), 1);
    EXPECT_EQ(order, (std::vector<std::string> { "first", "second" }));
}

TEST_F(Animations, AnImmediateWriteEndsARunningAnimationUnlessItWritesTheTarget) {
    auto view = View::create(Rect(0, 0, 10, 10));
    View::animate(1.0, [&] { view->setCenter({ 100, 0 }); });
    advance(0.5);
    // Writes the value the animation is already heading for, so it keeps running: x goes from 5 to
    // 100 and shows 5 + 95 / 2 = 52.5.
    view->setCenter({ 100, 0 });
    EXPECT_NEAR(view->presentationCenter().x, 52.5, 1e-9);
    // A different value ends the animation, and the view shows the new position at once.
    view->setCenter({ 30, 0 });
    EXPECT_EQ(view->presentationCenter(), (Point { 30, 0 }));
    EXPECT_FALSE(view->hasAnimationForKey("center"));
}

TEST_F(Animations, DelayHoldsTheOldValueAndCurveOptionsApply) {
    auto view = View::create(Rect(0, 0, 10, 10));
    bool done = false;
    // The arguments are the duration and then the delay, so the animation ends at 1.5 seconds.
    // During the first 0.5 the old alpha stays on screen.
    View::animate(1.0, 0.5, AnimationOptionCurveLinear, [&] { view->setAlpha(0); }, [&](bool) { done = true; });
    advance(0.5);
    EXPECT_EQ(view->presentationAlpha(), 1);
    advance(0.25);
    // A quarter of the linear second has passed since the delay ended, so alpha has gone from 1 to
    // 0.75.
    EXPECT_NEAR(view->presentationAlpha(), 0.75, 1e-9);
    advance(0.74);
    EXPECT_FALSE(done);
    advance(0.01);
    EXPECT_TRUE(done);
}

TEST_F(Animations, SectionsDefaultToAFifthOfASecondEaseInOut) {
    auto view = View::create(Rect(0, 0, 10, 10));
    View::beginAnimations();
    view->setCenter({ 105, 5 });
    View::commitAnimations();
    advance(0.05);
    // No duration is set, so the default of 0.2 seconds applies and 0.05 is a quarter of it. The
    // centre's x starts at 5 and travels 100.
    EXPECT_NEAR(view->presentationCenter().x, 5 + 100 * applyCurve(AnimationCurve::EaseInOut, 0.25), 1e-9);
    advance(0.05);
    EXPECT_NEAR(view->presentationCenter().x, 55, 1e-9);
    advance(0.1);
    EXPECT_EQ(view->presentationCenter(), view->center());
}

TEST_F(Animations, ACustomPropertyAnimatesInASectionWithItsSettings) {
    auto view = View::create<OffsetView>(Rect(0, 0, 320, 480));
    View::beginAnimations();
    // Duration and curve are set inside the section and before the change they are meant for.
    View::setAnimationDuration(0.4);
    View::setAnimationCurve(AnimationCurve::Linear);
    view->setOffset({ 0, -60 });
    View::commitAnimations();
    EXPECT_EQ(view->offset(), (Point { 0, -60 }));
    EXPECT_EQ(view->presentationOffset(), (Point { 0, 0 }));
    advance(0.1);
    // 0.1 of 0.4 seconds is a quarter, and a quarter of -60 on a linear curve is -15.
    EXPECT_NEAR(view->presentationOffset().y, -15, 1e-9);
    advance(0.3);
    EXPECT_EQ(view->presentationOffset(), (Point { 0, -60 }));
    // Outside any animation the change shows at once.
    view->setOffset({ 0, 10 });
    EXPECT_EQ(view->presentationOffset(), (Point { 0, 10 }));
}

TEST_F(Animations, ChangesOutsideAnimationsAndAfterCommitShowAtOnce) {
    auto view = View::create(Rect(0, 0, 10, 10));
    View::beginAnimations();
    // Committing must close the section even if it was empty; otherwise the next write would still
    // be animated.
    View::commitAnimations();
    view->setAlpha(0.2);
    EXPECT_EQ(view->presentationAlpha(), 0.2);
    View::animate(1.0, [] {});
    view->setAlpha(0.4);
    EXPECT_EQ(view->presentationAlpha(), 0.4);
}

TEST_F(Animations, SubviewsResizedByAnAnimatedFrameAnimateWithIt) {
    auto parent = View::create(Rect(0, 0, 100, 100));
    auto band = View::create(Rect(0, 80, 100, 20));
    // Width and top margin flex, so the band keeps its height of 20 and its distance of 0 from the
    // parent's bottom edge. When the parent grows to 200 by 200, the band moves to y = 180 with
    // width 200.
    band->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
    parent->addSubview(band);
    View::animate(1.0, [&] { parent->setFrame(Rect(0, 0, 200, 200)); });
    EXPECT_EQ(band->frame(), Rect(0, 180, 200, 20));
    advance(0.5);
    // The resize happens inside the block, so the band animates as well: halfway, y is (80 + 180)
    // / 2 = 130.
    EXPECT_NEAR(band->presentationFrame().y(), 130, 1e-9);
    EXPECT_NEAR(band->presentationFrame().width(), 150, 1e-9);
}
