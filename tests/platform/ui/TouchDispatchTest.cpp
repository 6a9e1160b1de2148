/*
 * Checks how touches travel from the window's dispatcher to the hit view and to the gesture
 * recognizers on it and its ancestors. A driver plays fingers and touchpad pinches; recognizers
 * write their states into action logs, while a tracking view records the touches it receives
 * itself. Most tests place an inner view within an outer one and compare both logs to see which
 * recognizer won. Logs build up over a test, so an unchanged log after a second gesture shows that
 * its recognizer stayed silent, unless the test clears it first.
 */
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "tests/platform/ui/GestureFixture.h"

using namespace ui;
using namespace gesturetest;

namespace {

// Records the touches the dispatcher hands it as the hit view.
class TrackingView : public View {
public:
    using View::View;
    std::string className() const override { return name; }
    void touchesBegan(const TouchSet& t) override { record("began", t); }
    void touchesMoved(const TouchSet& t) override { record("moved", t); }
    void touchesEnded(const TouchSet& t) override { record("ended", t); }
    void touchesCancelled(const TouchSet& t) override { record("cancelled", t); }

    std::string name { "UIView" };
    Log events;
    int touchCount { 0 };

private:
    // Repeats of the last event are folded into one entry, so expectations do not depend on how
    // many moves a drag is split into. touchCount still adds the touches of each call, moves
    // included.
    void record(const std::string& what, const TouchSet& touches) {
        touchCount += static_cast<int>(touches.size());
        if (events.empty() || events.back() != what)
            events.push_back(what);
    }
};

// A list that scrolls only vertically: it refuses a drag that is mostly horizontal.
class VerticalPan : public PanGestureRecognizer {
protected:
    // The comparison is strict: a translation of (10, 150) may begin, (150, 10) may not, and an
    // exact diagonal is refused too.
    bool shouldBeginWithTranslation(Point t) override { return std::abs(t.y) > std::abs(t.x); }
};

// A delegate whose answers a test can change between gestures. It also logs the class name of the
// touched view for each touch it is asked about.
class Filter : public GestureRecognizerDelegate {
public:
    bool shouldReceiveTouch(GestureRecognizer&, Touch& touch) override {
        seenViews.push_back(touch.view() ? touch.view()->className() : "none");
        return touch.view()->className() != refusedClass;
    }
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return mayBegin; }
    bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return simultaneous; }

    std::string refusedClass;
    bool mayBegin { true };
    bool simultaneous { false };
    Log seenViews;
};

// In the outer view's coordinates the inner view covers y from 100 to 400 and the outer one y from
// 0 to 600. A touch at y 200 therefore reaches both, and one at y 500 only the outer. The members
// are initialized in order of declaration, so outer must stay above inner, which is added to it.
class TouchDispatchTest : public GestureFixture {
protected:
    std::shared_ptr<TrackingView> addTrackingView(Rect frame, const std::shared_ptr<View>& parent) {
        auto view = View::create<TrackingView>(frame);
        parent->addSubview(view);
        return view;
    }

    std::shared_ptr<ActionLog> outerLog = std::make_shared<ActionLog>("outer ");
    std::shared_ptr<ActionLog> innerLog = std::make_shared<ActionLog>("inner ");
    std::shared_ptr<View> outer = addView(Rect(0, 0, 375, 600));
    std::shared_ptr<TrackingView> inner = addTrackingView(Rect(0, 100, 375, 300), outer);
    const Log outerRun { "outer began", "outer changed", "outer ended" };
    const Log innerRun { "inner began", "inner changed", "inner ended" };
};

TEST_F(TouchDispatchTest, DeepestRecognizerWinsAndTheOthersFail) {
    auto outerRecognizer = attach<PanGestureRecognizer>(outer, outerLog);
    attach<PanGestureRecognizer>(inner, innerLog);

    // Both pans could take this drag. The inner one begins, and the outer one fails without
    // calling its action.
    driver.drag({ 100, 200 }, { 200, 260 });
    EXPECT_EQ(innerLog->entries, innerRun);
    EXPECT_TRUE(outerLog->entries.empty());

    driver.drag({ 100, 500 }, { 200, 560 });  // outside the inner view
    EXPECT_EQ(outerLog->entries, outerRun);
    // The inner log still holds just the run of the first drag.
    EXPECT_EQ(innerLog->entries, innerRun);

    // A deeper tap that has not decided does not hold back an ancestor's pan.
    for (auto& r : std::vector(inner->gestureRecognizers()))
        inner->removeGestureRecognizer(r);
    // Both logs are emptied so that old runs cannot be mistaken for the next drag's result.
    innerLog->entries.clear();
    outerLog->entries.clear();
    attach<TapGestureRecognizer>(inner, innerLog);
    driver.drag({ 100, 200 }, { 100, 300 });
    EXPECT_TRUE(innerLog->entries.empty());
    EXPECT_EQ(outerLog->entries, outerRun);
    // After a finished gesture the recognizer is back in its starting state, ready for the next
    // touch.
    EXPECT_EQ(outerRecognizer->state(), GestureRecognizerState::Possible);
}

TEST_F(TouchDispatchTest, RefusedTouchIsLeftToTheOtherRecognizers) {
    auto filter = std::make_shared<Filter>();
    inner->name = "UITableViewCellContentView";
    filter->refusedClass = "UITableViewCellContentView";
    attach<PanGestureRecognizer>(outer, outerLog)->setDelegate(filter);
    attach<PanGestureRecognizer>(inner, innerLog)->setDelegate(filter);

    driver.drag({ 100, 200 }, { 200, 200 });
    EXPECT_TRUE(innerLog->entries.empty());
    EXPECT_TRUE(outerLog->entries.empty());
    // One touch gives two entries, one for each pan. Both name the inner view, since the delegate
    // sees the view that was hit, not the view that holds the recognizer.
    EXPECT_EQ(filter->seenViews, (Log { "UITableViewCellContentView", "UITableViewCellContentView" }));

    filter->refusedClass = "UITableViewCellContentView-not";
    driver.drag({ 100, 200 }, { 200, 200 });
    EXPECT_EQ(innerLog->entries, innerRun);

    // A delegate that has gone away is not asked: the touch is received.
    innerLog->entries.clear();
    // The name now equals the class the filter refuses, so a filter that was still asked would
    // reject the touch. The recognizers do not keep their delegate alive, so the reset below ends
    // it.
    inner->name = "UITableViewCellContentView-not";
    filter.reset();
    driver.drag({ 100, 200 }, { 200, 200 });
    EXPECT_EQ(innerLog->entries, innerRun);
}

TEST_F(TouchDispatchTest, VerticalOnlyPanFailsOnAHorizontalDragAndTheAncestorTakesIt) {
    auto list = GestureRecognizer::create<VerticalPan>(innerLog, &ActionLog::handle);
    inner->addGestureRecognizer(list);
    auto pager = attach<PanGestureRecognizer>(outer, outerLog);
    Point pagerTranslation;
    // The translation is read while the action runs, so the variable ends with the value of the
    // last call.
    pager->addTarget([&](GestureRecognizer&) { pagerTranslation = pager->translationInView(outer.get()); });

    driver.drag({ 100, 200 }, { 250, 210 });
    EXPECT_TRUE(innerLog->entries.empty());
    EXPECT_EQ(outerLog->entries, outerRun);
    // The distance counts from the point of touch down, 250 - 100 and 210 - 200, with nothing lost
    // to the part of the drag before the pan began.
    EXPECT_EQ(pagerTranslation, (Point { 150, 10 }));

    driver.drag({ 100, 200 }, { 110, 350 });
    EXPECT_EQ(innerLog->entries, innerRun);
    // The outer log was not cleared, so this is still the single run of the first drag.
    EXPECT_EQ(outerLog->entries, outerRun);
}

TEST_F(TouchDispatchTest, DelegateCanStopABeginOrAllowTwoAtOnce) {
    auto filter = std::make_shared<Filter>();
    attach<PanGestureRecognizer>(outer, outerLog);
    attach<PanGestureRecognizer>(inner, innerLog)->setDelegate(filter);

    // Only the inner pan has this delegate, so its refusal leaves the outer pan free to take the
    // same drag.
    filter->mayBegin = false;
    driver.drag({ 100, 200 }, { 200, 200 });
    EXPECT_TRUE(innerLog->entries.empty());
    EXPECT_EQ(outerLog->entries, outerRun);

    outerLog->entries.clear();
    filter->mayBegin = true;
    // The yes of one delegate is enough for both pans to run, although the outer pan has none.
    filter->simultaneous = true;
    driver.drag({ 100, 200 }, { 200, 200 });
    EXPECT_EQ(innerLog->entries, innerRun);
    EXPECT_EQ(outerLog->entries, outerRun);
}

// Runs one view through several recognizer setups. A pan takes the touch during the drag, so the
// view sees moves and then a cancel. A tap is only recognized at the lift, so there the cancel
// stands in place of "ended", unless the tap is set to leave touches alone.
TEST_F(TouchDispatchTest, HitViewGetsCancelledWhenARecognizerTakesItsTouch) {
    struct Case {
        const char* name;
        bool withPan;
        bool withTap;
        bool tapCancelsTouches;
        bool drag;
        Log viewEvents;
    };
    const Case cases[] = {
        { "no recognizer, drag", false, false, true, true, { "began", "moved", "ended" } },
        { "pan, drag", true, false, true, true, { "began", "moved", "cancelled" } },
        { "pan, tap", true, false, true, false, { "began", "moved", "ended" } },
        { "tap, tap", false, true, true, false, { "began", "moved", "cancelled" } },
        { "tap that leaves touches, tap", false, true, false, false, { "began", "moved", "ended" } },
    };
    for (const auto& c : cases) {
        // Added last, the view lies above the outer one and takes the hit at (50, 50). The
        // recognizers sit on the window, its ancestor.
        auto view = addTrackingView(Rect(0, 0, 100, 100), window);
        if (c.withPan)
            attach<PanGestureRecognizer>(window, outerLog);
        if (c.withTap)
            attach<TapGestureRecognizer>(window, outerLog)->setCancelsTouchesInView(c.tapCancelsTouches);
        // A drag covers 40 points. The other gesture moves by a single point, enough for a "moved"
        // event but little enough to remain a tap.
        driver.drag({ 50, 50 }, { 50, c.drag ? 90.0 : 51.0 }, 8);
        EXPECT_EQ(view->events, c.viewEvents) << c.name;
        view->removeFromSuperview();
        // The loop walks a copy, because each removal changes the window's own list. Without the
        // clean-up, recognizers would pile up from case to case.
        for (auto& r : std::vector(window->gestureRecognizers()))
            window->removeGestureRecognizer(r);
    }
}

TEST_F(TouchDispatchTest, RecognizerOrViewGoneMidGestureIsDroppedSafely) {
    // Removed from its view: a running pan is cancelled, later moves reach nobody.
    auto pan = attach<PanGestureRecognizer>(inner, innerLog);
    auto finger = driver.touchDown({ 100, 200 });
    driver.moveTo(finger, { 100, 260 }, 3);
    inner->removeGestureRecognizer(pan);
    driver.moveTo(finger, { 100, 300 }, 3);
    driver.touchUp(finger);
    EXPECT_EQ(innerLog->entries, (Log { "inner began", "inner changed", "inner cancelled" }));
    EXPECT_EQ(pan->state(), GestureRecognizerState::Possible);

    // Disabled mid-gesture: cancelled at once.
    outerLog->entries.clear();
    auto outerPanRecognizer = attach<PanGestureRecognizer>(outer, outerLog);
    finger = driver.touchDown({ 100, 500 });
    driver.moveTo(finger, { 100, 560 }, 3);
    outerPanRecognizer->setEnabled(false);
    EXPECT_EQ(outerLog->entries, (Log { "outer began", "outer changed", "outer cancelled" }));
    driver.moveTo(finger, { 100, 580 }, 3);
    driver.touchUp(finger);
    // The moves and the lift after disabling add nothing to the three entries.
    EXPECT_EQ(outerLog->entries.size(), 3u);
    outerPanRecognizer->setEnabled(true);

    // The whole subtree released mid-drag, from inside an action.
    innerLog->entries.clear();
    auto doomed = View::create(Rect(0, 0, 375, 600));
    window->addSubview(doomed);
    auto doomedPan = GestureRecognizer::create<PanGestureRecognizer>(innerLog, &ActionLog::handle);
    doomed->addGestureRecognizer(doomedPan);
    // This target runs after the log's own, so "changed" is recorded before the view goes. The
    // check on doomed stops a second removal once the pointer has been reset.
    doomedPan->addTarget([&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizerState::Changed && doomed) {
            doomed->removeFromSuperview();
            doomed.reset();
        }
    });
    std::weak_ptr<PanGestureRecognizer> weakPan = doomedPan;
    // From here on the view keeps the recognizer alive, so releasing the view must free both.
    doomedPan.reset();
    driver.drag({ 50, 50 }, { 50, 200 }, 6);
    EXPECT_EQ(innerLog->entries, (Log { "inner began", "inner changed", "inner cancelled" }));
    // Nothing may hold the recognizer once the drag is over, even though it was released from
    // inside its own action.
    EXPECT_TRUE(weakPan.expired());
}

TEST_F(TouchDispatchTest, WindowReleasedByAnActionOutlivesTheEvent) {
    auto pan = attach<PanGestureRecognizer>(inner, innerLog);
    std::weak_ptr<Window> weakWindow = window;
    // The captures reach the fixture's own pointers, so the first action call drops the window
    // while its dispatcher is still delivering the move.
    pan->addTarget([&](GestureRecognizer&) {
        outer.reset();
        inner.reset();
        window.reset();
    });
    auto finger = driver.touchDown({ 100, 200 });
    driver.moveTo(finger, { 100, 260 });  // begins; nothing of the window may be touched after this
    // Whatever kept the window alive during the event has let go of it by the time the call
    // returns. The finger is not lifted, as there is no window left to receive it.
    EXPECT_TRUE(weakWindow.expired());
}

TEST_F(TouchDispatchTest, SecondFingerReachesRecognizersButOnlyMultiTouchViews) {
    auto pan = attach<PanGestureRecognizer>(inner, innerLog);
    auto a = driver.touchDown({ 100, 200 });
    driver.moveTo(a, { 100, 240 }, 2);
    // The second finger takes the centroid from (100, 240) to (150, 220), yet the pan's
    // translation must stay where it was.
    auto b = driver.touchDown({ 200, 200 });
    EXPECT_EQ(pan->numberOfTouches(), 2u);
    // The centroid jumped by 30 points; the translation did not.
    EXPECT_EQ(pan->translationInView(nullptr), (Point { 0, 40 }));
    // One of two fingers moves by 20 points, so the centroid moves by 10 and the translation goes
    // from 40 to 50.
    driver.moveTo(b, { 200, 220 });
    EXPECT_EQ(pan->translationInView(nullptr), (Point { 0, 50 }));
    driver.touchUp(a);
    driver.touchUp(b);
    EXPECT_EQ(inner->touchCount, 2);  // began and cancelled of the first finger only

    inner->touchCount = 0;
    inner->setMultipleTouchEnabled(true);
    inner->removeGestureRecognizer(pan);
    a = driver.touchDown({ 100, 200 });
    b = driver.touchDown({ 200, 200 });
    driver.touchUp(a);
    driver.touchUp(b);
    // With multiple touch on and no pan to take them, both fingers deliver a "began" and an
    // "ended" each.
    EXPECT_EQ(inner->touchCount, 4);
}

TEST_F(TouchDispatchTest, TouchpadPinchGoesToTheDeepestPinchUnderThePointer) {
    auto outerPinch = attach<PinchGestureRecognizer>(outer, outerLog);
    attach<PinchGestureRecognizer>(inner, innerLog);
    driver.touchpadPinch({ 100, 200 }, 2);
    EXPECT_EQ(innerLog->entries, innerRun);
    EXPECT_TRUE(outerLog->entries.empty());
    // Below the inner view, so only the outer pinch lies under the pointer.
    driver.touchpadPinch({ 100, 500 }, 2);
    EXPECT_EQ(outerLog->entries, outerRun);
    driver.touchpadPinch({ 370, 650 }, 2);  // on the bare window: nothing to pinch
    // Three is the length of the outer run, so this last pinch added nothing.
    EXPECT_EQ(outerLog->entries.size(), 3u);
    EXPECT_EQ(outerPinch->state(), GestureRecognizerState::Possible);
}

TEST_F(TouchDispatchTest, UnknownAndRepeatedTouchIdsAreIgnored) {
    auto& dispatcher = window->dispatcher();
    attach<PanGestureRecognizer>(outer, outerLog);
    // No touch with this id has begun, so the move, the end and the cancel must each pass without
    // effect.
    dispatcher.touchMoved(42, { 1, 1 });
    dispatcher.touchEnded(42, { 1, 1 });
    dispatcher.touchCancelled(42);
    dispatcher.touchBegan(7, { 100, 200 });
    dispatcher.touchBegan(7, { 300, 300 });
    EXPECT_EQ(dispatcher.activeTouchCount(), 1u);
    EXPECT_EQ(dispatcher.touch(7)->view(), inner);
    // The view alone could not tell the two begins apart, since both points lie in the inner view.
    // The location can: (100, 200) less the view's origin (0, 100) gives (100, 100), while the
    // repeated begin would give (300, 200).
    EXPECT_EQ(dispatcher.touch(7)->locationInView(inner.get()), (Point { 100, 100 }));
    dispatcher.touchEnded(7, { 100, 200 });
    // A single end clears the id, so the repeated begin left no second touch behind.
    EXPECT_EQ(dispatcher.activeTouchCount(), 0u);
    EXPECT_TRUE(outerLog->entries.empty());
}

}  // namespace
