/*
 * Checks the pan, tap and pinch recognizers through whole gestures played on a window. Each test
 * attaches a recognizer whose states go to an ActionLog, moves fingers with the driver, and
 * compares the log with the expected sequence. Values that belong to the end of a gesture are
 * copied inside a handler, because a recognizer goes back to Possible once its gesture is over.
 * Distances and waits are chosen close to the thresholds, so changing a number can change which
 * rule a test exercises.
 */
#include <cmath>

#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "tests/platform/ui/GestureFixture.h"

using namespace ui;
using namespace gesturetest;
using testsupport::TouchDriver;

namespace {

using GestureTest = GestureFixture;

TEST_F(GestureTest, PanTranslationIsCumulativeAndConvertedAsAVector) {
    auto log = std::make_shared<ActionLog>();
    // Offset and scaled: the offset must not leak into a vector, the scale must.
    auto view = addView(Rect(50, 80, 200, 200));
    view->setTransform(AffineTransform::scale(2, 2));
    auto pan = attach<PanGestureRecognizer>(window, log);

    auto finger = driver.touchDown({ 100, 100 });
    driver.moveTo(finger, { 108, 100 });
    EXPECT_EQ(pan->state(), GestureRecognizerState::Possible);  // 8 points: not yet
    // 11 points from the start is enough to begin, and the translation counts all 11, not just the
    // part past the threshold.
    driver.moveTo(finger, { 111, 100 });
    EXPECT_EQ(pan->state(), GestureRecognizerState::Began);
    EXPECT_EQ(pan->translationInView(window.get()), (Point { 11, 0 }));
    // From (100, 100) to (140, 60) is (40, -40) in the window. The view is scaled by 2, so the
    // same movement is (20, -20) in its coordinates; its offset plays no part.
    driver.moveTo(finger, { 140, 60 }, 4);
    EXPECT_EQ(pan->translationInView(nullptr), (Point { 40, -40 }));
    EXPECT_EQ(pan->translationInView(view.get()), (Point { 20, -20 }));
    EXPECT_EQ(pan->locationInView(window.get()), (Point { 140, 60 }));

    // Zeroing makes later translations count from here: the next 10 window points read as 5 in the
    // view.
    pan->setTranslation({ 0, 0 }, view.get());
    driver.moveTo(finger, { 150, 60 });
    EXPECT_EQ(pan->translationInView(view.get()), (Point { 5, 0 }));
    driver.touchUp(finger);
    EXPECT_EQ(log->entries, (Log { "began", "changed", "ended" }));
    EXPECT_EQ(pan->state(), GestureRecognizerState::Possible);  // reset for the next gesture
}

TEST_F(GestureTest, PanVelocityComesFromTheLastMoves) {
    auto log = std::make_shared<ActionLog>();
    auto pan = attach<PanGestureRecognizer>(window, log);
    Point atEnd;
    // Reads the velocity while the state is Ended, as a screen's handler would; after touchUp
    // returns the recognizer has been reset.
    pan->addTarget([&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizerState::Ended)
            atEnd = pan->velocityInView(window.get());
    });

    // 10 points every 1/60 s, slow at first: only the recent moves count.
    auto finger = driver.touchDown({ 0, 300 });
    driver.moveTo(finger, { 0, 320 }, 2, 0.5);
    // 100 points in 10 moves is 10 per move, and 60 moves a second make 600 points a second. The
    // slow opening moves would pull the figure down if they were counted.
    driver.moveTo(finger, { 0, 420 }, 10);
    EXPECT_NEAR(pan->velocityInView(window.get()).y, 600, 1);
    driver.touchUp(finger);
    EXPECT_NEAR(atEnd.y, 600, 1);
    EXPECT_NEAR(atEnd.x, 0, 1e-9);

    driver.flick({ 300, 300 }, { 100, 300 });
    EXPECT_NEAR(atEnd.x, -4000, 1);

    // A finger that rests before it lifts leaves no velocity.
    finger = driver.touchDown({ 0, 100 });
    driver.moveTo(finger, { 0, 200 }, 5);
    // The pause comes after the last move, so by the time the finger lifts the earlier moves are
    // too old to count.
    TouchDriver::wait(0.3);
    driver.touchUp(finger);
    EXPECT_EQ(atEnd, (Point { 0, 0 }));
}

TEST_F(GestureTest, TapFiresUnlessTheFingerMovesMoreThanTenPoints) {
    struct Case {
        double distance;
        bool fires;
    };
    // Exactly 10 points still fires; the limit lies between 10 and 11.
    const Case cases[] = { { 0, true }, { 9, true }, { 10, true }, { 11, false }, { 60, false } };
    auto view = addView(Rect(0, 0, 375, 400));
    for (const auto& c : cases) {
        auto log = std::make_shared<ActionLog>();
        auto tap = attach<TapGestureRecognizer>(view, log);
        driver.drag({ 100, 100 }, { 100 + c.distance, 100 }, 3);
        EXPECT_EQ(log->entries, c.fires ? Log { "ended" } : Log {}) << "moved " << c.distance;
        // The view is shared by all the cases, so a recognizer left on it would take part in the
        // next one.
        view->removeGestureRecognizer(tap);
    }
}

TEST_F(GestureTest, TapAndPanOnOneViewExcludeEachOther) {
    auto tapLog = std::make_shared<ActionLog>("tap ");
    auto panLog = std::make_shared<ActionLog>("pan ");
    auto view = addView(Rect(0, 0, 375, 400));
    // attach registers handle first and ping is added second, which is why "tap ended" comes
    // before "tap ping". The drag that follows must add nothing to the tap log.
    attach<TapGestureRecognizer>(view, tapLog)->addTarget(*tapLog, &ActionLog::ping);
    attach<PanGestureRecognizer>(view, panLog);

    driver.tap({ 50, 50 });
    driver.drag({ 50, 50 }, { 150, 50 });
    EXPECT_EQ(tapLog->entries, (Log { "tap ended", "tap ping" }));
    EXPECT_EQ(panLog->entries, (Log { "pan began", "pan changed", "pan ended" }));
}

TEST_F(GestureTest, DoubleTapNeedsTheSecondTapInTime) {
    auto log = std::make_shared<ActionLog>();
    auto tap = attach<TapGestureRecognizer>(window, log);
    tap->setNumberOfTapsRequired(2);

    driver.tap({ 100, 100 });
    TouchDriver::wait(1);
    driver.tap({ 100, 100 });
    EXPECT_TRUE(log->entries.empty());  // the first tap timed out: this one is a first again
    // In time to follow the previous tap, but 200 points across and 400 down from it, so it does
    // not complete a pair.
    driver.tap({ 300, 500 });
    EXPECT_TRUE(log->entries.empty());  // too far away to be its second
    // Lets that last tap expire, so it cannot count as the first of the pair below.
    TouchDriver::wait(1);

    auto first = driver.touchDown({ 200, 200 });
    TouchDriver::wait(0.05);
    driver.touchUp(first);
    TouchDriver::wait(0.1);
    auto second = driver.touchDown({ 202, 201 });
    // Has to be read while the finger is down. A second touch 0.1 s later and about 2 points away
    // counts as tap 2.
    EXPECT_EQ(window->dispatcher().touch(second)->tapCount(), 2);
    driver.touchUp(second);
    EXPECT_EQ(log->entries, (Log { "ended" }));
}

TEST_F(GestureTest, TargetsRunInOrderOnEveryStateAndGoneTargetsAreSkipped) {
    auto first = std::make_shared<ActionLog>();
    auto second = std::make_shared<ActionLog>();
    auto pan = GestureRecognizer::create<PanGestureRecognizer>(first, &ActionLog::handle);
    pan->addTarget([&](GestureRecognizer& g) { first->record("lambda " + stateName(g.state())); });
    pan->addTarget(*second, &ActionLog::handle);
    window->addGestureRecognizer(pan);

    driver.drag({ 10, 10 }, { 10, 100 }, 3);
    // Three moves of 30 points give one "began" and two "changed". They do not collapse here
    // because the lambda's entry falls between them; the second log has no such entries and shows
    // one.
    EXPECT_EQ(first->entries, (Log { "began", "lambda began", "changed", "lambda changed", "changed", "lambda changed",
                                     "ended", "lambda ended" }));
    EXPECT_EQ(second->entries, (Log { "began", "changed", "ended" }));

    first->entries.clear();
    auto finger = driver.touchDown({ 10, 10 });
    driver.moveTo(finger, { 10, 100 }, 2);
    driver.cancel(finger);
    EXPECT_EQ(first->entries, (Log { "began", "lambda began", "changed", "lambda changed", "cancelled",
                                     "lambda cancelled" }));

    std::weak_ptr<ActionLog> gone = second;
    second.reset();
    ASSERT_TRUE(gone.expired());  // the recognizer did not keep its target alive
    driver.drag({ 10, 10 }, { 10, 100 }, 3);
    // The target that is gone is skipped but still counted, so the number stays at 3.
    EXPECT_EQ(pan->numberOfTargets(), 3u);
}

TEST_F(GestureTest, PinchScaleFollowsTheFingersAndTheTouchpad) {
    auto log = std::make_shared<ActionLog>();
    auto view = addView(Rect(0, 0, 375, 667));
    auto pinch = attach<PinchGestureRecognizer>(view, log);
    double scaleAtEnd = 0, velocityAtEnd = 0;
    pinch->addTarget([&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizerState::Ended) {
            scaleAtEnd = pinch->scale();
            velocityAtEnd = pinch->velocity();
        }
    });

    // The distance grows from 100 to 200, hence a scale of 2. Each of the 10 steps adds 10 points,
    // 0.1 of the starting distance, in 1/60 s, which is a velocity of 6 per second.
    driver.pinch({ 180, 300 }, 100, 200, 10);
    EXPECT_EQ(log->entries, (Log { "began", "changed", "ended" }));
    EXPECT_DOUBLE_EQ(scaleAtEnd, 2.0);
    EXPECT_NEAR(velocityAtEnd, 0.1 * 60, 1e-6);  // 10 points of 100 per 1/60 s

    // A handler resetting the scale makes it incremental.
    auto fingerA = driver.touchDown({ 100, 300 });
    auto fingerB = driver.touchDown({ 200, 300 });
    driver.moveTo(fingerB, { 250, 300 });
    EXPECT_DOUBLE_EQ(pinch->scale(), 1.5);
    // Makes the present distance of 150 the new base. Moving the other finger to x 25 spreads them
    // to 225, and 225 / 150 is 1.5 again; without the reset it would read 2.25.
    pinch->setScale(1);
    driver.moveTo(fingerA, { 25, 300 });
    EXPECT_DOUBLE_EQ(pinch->scale(), 1.5);
    driver.touchUp(fingerA);
    driver.touchUp(fingerB);

    log->entries.clear();
    // The touchpad route needs no fingers on the window but must give the same states, scale and
    // location as two touches.
    driver.touchpadPinch({ 180, 300 }, 0.5, 4);
    EXPECT_EQ(log->entries, (Log { "began", "changed", "ended" }));
    EXPECT_DOUBLE_EQ(scaleAtEnd, 0.5);
    EXPECT_EQ(pinch->locationInView(view.get()), (Point { 180, 300 }));
}

TEST_F(GestureTest, OneFingerNeverBeginsAPinch) {
    auto log = std::make_shared<ActionLog>();
    auto pinch = attach<PinchGestureRecognizer>(window, log);
    // Long enough to begin a pan, so the empty log is due to the missing second finger and not to
    // too little movement.
    driver.drag({ 100, 100 }, { 300, 300 });
    EXPECT_TRUE(log->entries.empty());
    EXPECT_EQ(pinch->state(), GestureRecognizerState::Possible);
}

}  // namespace
