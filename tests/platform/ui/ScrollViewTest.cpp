/*
 * Drives a scroll view with simulated fingers, wheel and touchpad and with calls from code, then
 * compares the offsets and the delegate calls that result. Each fixture test adds a view to the
 * test window, attaches a recording delegate, makes its input and lets time pass with advance()
 * before it looks at where the content rests. The recorder stores the state at the moment of each
 * call, so order and intermediate positions can be checked as well as the end. Initial offsets and
 * insets are mostly set before the recorder is attached or after it is cleared, which keeps them
 * out of the expected sequences.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Nib.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollPhysics.h"
#include "platform/ui/ScrollView.h"
#include "tests/support/TestApp.h"
#include "tests/support/TouchDriver.h"

using namespace ui;
using testsupport::TouchDriver;

namespace {

constexpr double kWidth = 320;
constexpr double kHeight = 400;

// A snapshot taken by value: later movement of the scroll view does not change events already
// recorded.
struct Event {
    std::string name;
    Point offset;
    bool dragging { false };
};

// Records every delegate call with the offset and dragging flag at that moment; the hooks let a
// test act the way the screens do (set insets in did-end-dragging, in did-scroll).
class ScrollLog : public ScrollViewDelegate, public std::enable_shared_from_this<ScrollLog> {
public:
    std::vector<Event> events;
    // Both hooks run after their own event is stored. If a hook changes the view and so causes
    // another call, that call is recorded behind the one that triggered it.
    std::function<void(ScrollView&)> onScroll;
    std::function<void(ScrollView&)> onEndDragging;
    // Null until a test sets it, and null tells the scroll view that there is nothing to zoom.
    std::shared_ptr<View> zoomView;

    void scrollViewDidScroll(ScrollView& s) override {
        add("scroll", s);
        if (onScroll)
            onScroll(s);
    }
    void scrollViewWillBeginDragging(ScrollView& s) override { add("beginDrag", s); }
    void scrollViewDidEndDragging(ScrollView& s, bool decelerate) override {
        // The flag becomes part of the name, so a plain comparison of sequences also checks
        // whether the release was going to decelerate.
        add(decelerate ? "endDrag(decelerate)" : "endDrag", s);
        if (onEndDragging)
            onEndDragging(s);
    }
    void scrollViewWillBeginDecelerating(ScrollView& s) override { add("beginDecel", s); }
    void scrollViewDidEndDecelerating(ScrollView& s) override { add("endDecel", s); }
    void scrollViewDidEndScrollingAnimation(ScrollView& s) override { add("endAnimation", s); }
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
    void scrollViewDidZoom(ScrollView& s) override { add("zoom", s); }

    // The call names with runs of did-scroll collapsed to one "scroll*".
    std::vector<std::string> sequence() const {
        std::vector<std::string> names;
        for (auto& e : events) {
            const std::string name = e.name == "scroll" ? "scroll*" : e.name;
            // Just did-scroll runs collapse. The calls scroll, scroll, endDecel, endDecel give
            // "scroll*", "endDecel", "endDecel", so a call that wrongly comes twice still shows
            // up.
            if (names.empty() || names.back() != name || name != "scroll*")
                names.push_back(name);
        }
        return names;
    }
    // Returns copies in the order recorded. A test may erase from the result, or clear the log,
    // without one affecting the other.
    std::vector<Event> named(const std::string& name) const {
        std::vector<Event> found;
        std::copy_if(events.begin(), events.end(), std::back_inserter(found), [&](auto& e) { return e.name == name; });
        return found;
    }
    void clear() { events.clear(); }

private:
    // The offset is read here, inside the delegate call, so an event proves what a screen would
    // have seen at that moment.
    void add(const std::string& name, ScrollView& s) { events.push_back({ name, s.contentOffset(), s.isDragging() }); }
};

using Sequence = std::vector<std::string>;

class ScrollViewTest : public testsupport::AppTest {
protected:
    // Without a parent the view goes straight into the application's window, where the touch
    // driver can reach it.
    std::shared_ptr<ScrollView> addScrollView(Rect frame, Size content, const std::shared_ptr<View>& parent = nullptr) {
        auto scroll = View::create<ScrollView>(frame);
        scroll->setContentSize(content);
        (parent ? parent : std::static_pointer_cast<View>(app().windowPtr()))->addSubview(scroll);
        return scroll;
    }
    // A list as the news lists are: one column, taller than the view, bouncing vertically.
    std::shared_ptr<ScrollView> addList(const std::shared_ptr<View>& parent = nullptr, double x = 0) {
        // Content of 1000 in a view of 400 makes 600 the last offset at rest, a number many tests
        // below rely on. The width equals the view's, so there is no sideways range.
        auto list = addScrollView(Rect(x, 0, kWidth, kHeight), { kWidth, 1000 }, parent);
        list->setAlwaysBounceVertical(true);
        return list;
    }
    std::shared_ptr<ScrollView> addPager(int pages) {
        // The content is exactly the pages side by side: five pages are 1600 wide and the last
        // page starts at 4 * 320 = 1280.
        auto pager = addScrollView(Rect(0, 0, kWidth, kHeight), { kWidth * pages, kHeight });
        pager->setPagingEnabled(true);
        return pager;
    }
    // Recording starts at this call. Offsets and insets a test sets beforehand leave no events.
    std::shared_ptr<ScrollLog> watch(ScrollView& scroll) {
        auto log = std::make_shared<ScrollLog>();
        scroll.setDelegate(log);
        return log;
    }
    // Finger travel that pulls the content exactly `overshoot` past an edge.
    static double travelFor(double overshoot) { return ScrollPhysics::inverseRubberBand(overshoot, kHeight); }

    void SetUp() override {
        // The base class goes first because the driver is built on the window it provides. That is
        // also why the driver is an optional, filled here and not in a constructor.
        AppTest::SetUp();
        _driver.emplace(window());
    }
    TouchDriver& driver() { return *_driver; }

private:
    std::optional<TouchDriver> _driver;
};

// --- The rules themselves ---

TEST(ScrollPhysicsTest, RubberBandFollowsTheFingerLessAndLessAndNeverAWholeView) {
    EXPECT_DOUBLE_EQ(ScrollPhysics::rubberBand(0, 400), 0);
    // The share of the finger's travel that the content follows shrinks: about 0.54 of 10 points,
    // 0.48 of 100 and 0.23 of 1000.
    EXPECT_NEAR(ScrollPhysics::rubberBand(10, 400), 5.42, 0.01);
    EXPECT_NEAR(ScrollPhysics::rubberBand(100, 400), 48.35, 0.01);
    EXPECT_NEAR(ScrollPhysics::rubberBand(1000, 400), 231.58, 0.01);
    EXPECT_LT(ScrollPhysics::rubberBand(1e9, 400), 400);
    // travelFor() depends on this round trip: it asks the inverse how far a finger must go for a
    // wanted overshoot.
    for (double overshoot : { 1.0, 70.0, 300.0 })
        EXPECT_NEAR(ScrollPhysics::rubberBand(ScrollPhysics::inverseRubberBand(overshoot, 400), 400), overshoot, 1e-9);
}

TEST(ScrollPhysicsTest, PageChosenByVelocityThenPosition) {
    // Positions are in pages, not points: 2.2 is a fifth of the way from page 2 to page 3. A
    // positive velocity goes towards higher pages.
    struct Case {
        long start;
        double pageAtRelease;
        double velocity;
        long expected;
    };
    const Case cases[] = {
        { 2, 2.2, 600, 3 },    // flick on: next page although barely moved
        { 2, 1.8, -600, 1 },   // flick back
        { 2, 2.4, -600, 2 },   // reversed at the end: the velocity decides
        { 2, 2.7, -600, 2 },
        { 2, 2.6, 0, 3 },      // slow: past half goes on
        { 2, 2.4, 0, 2 },      // slow: short of half returns
        { 2, 1.4, 0, 1 },
        { 2, 3.0, 0, 3 },      // exactly on a page
        { 2, 3.9, 600, 3 },    // never more than one page from the start
        { 0, -0.3, -600, 0 },  // not before the first page
        { 4, 4.3, 600, 4 },    // nor after the last
    };
    // The last argument is the index of the last page, not the number of pages: starting on page 4
    // with a forward flick stays on 4.
    for (auto& c : cases)
        EXPECT_EQ(ScrollPhysics::targetPage(c.start, c.pageAtRelease, c.velocity, 4), c.expected)
            << c.pageAtRelease << " at " << c.velocity;
}

// --- Dragging ---

TEST_F(ScrollViewTest, PullPastTheTopRubberBandsAndRestsAtTheInsetTheEndDragHandlerSet) {
    auto list = addList();
    auto log = watch(*list);
    // The pull-to-refresh header: a release at -65 or beyond opens a 60-point inset in a section,
    // and while loading every did-scroll keeps the opening as wide as the pull, at most 60.
    bool loading = false;
    // Runs within the end-drag call, while the offset is still -70. The expected sequence has
    // beginDecel directly after endDrag, so opening the inset here must not report a scroll of its
    // own.
    log->onEndDragging = [&](ScrollView& s) {
        // Offsets above the content are negative, so a pull that is too short has the larger
        // value: -40 returns here, -70 goes on.
        if (s.contentOffset().y > -65)
            return;
        loading = true;
        View::beginAnimations();
        View::setAnimationDuration(0.2);
        s.setContentInset({ 60, 0, 0, 0 });
        View::commitAnimations();
    };
    // The inset tracks the visible gap within 0 and 60: offset -70 gives 60, -30 gives 30 and 20
    // gives 0. Settling must therefore not rise above -60, or the inset would shrink with it.
    log->onScroll = [&](ScrollView& s) {
        if (loading)
            s.setContentInset({ std::min(std::max(-s.contentOffset().y, 0.0), 60.0), 0, 0, 0 });
    };

    // Longer than 70 points, because past the edge the content follows the finger by less than its
    // travel.
    const double travel = travelFor(70);
    driver().drag({ 160, 100 }, { 160, 100 + travel }, 10);

    ASSERT_FALSE(log->events.empty());
    EXPECT_EQ(log->events.front().name, "beginDrag");
    EXPECT_EQ(log->events.front().offset, (Point { 0, 0 }));
    // Every move: the content follows the finger through the band, while dragging.
    auto moves = log->named("scroll");
    // An assertion that stops the test, since the loop below indexes the first ten events.
    ASSERT_GE(moves.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        // The band applies to the whole travel so far, not to each step. Move 4 is halfway, so it
        // expects the band of half the travel; adding up ten separately banded steps would give a
        // different offset.
        EXPECT_NEAR(moves[i].offset.y, -ScrollPhysics::rubberBand(travel * (i + 1) / 10, kHeight), 1e-9) << i;
        EXPECT_TRUE(moves[i].dragging);
        EXPECT_EQ(moves[i].offset.x, 0);
    }
    auto released = log->named("endDrag(decelerate)");
    ASSERT_EQ(released.size(), 1u);
    EXPECT_NEAR(released[0].offset.y, -70, 1e-9);

    advance(2);
    EXPECT_EQ(log->sequence(), (Sequence { "beginDrag", "scroll*", "endDrag(decelerate)", "beginDecel", "scroll*",
                                           "endDecel" }));
    // The frames after the release: not dragging, from -70 to rest at -60 from the new inset.
    auto settling = log->named("scroll");
    // The first ten did-scroll events belong to the ten moves checked above. What remains was
    // reported after the finger lifted.
    settling.erase(settling.begin(), settling.begin() + 10);
    // Several frames are required, which rules out a jump straight to the resting place.
    ASSERT_GT(settling.size(), 3u);
    for (auto& frame : settling)
        EXPECT_FALSE(frame.dragging);
    // Compared exactly, not nearly: settling has to finish on the edge itself, without a remainder
    // of a fraction of a point.
    EXPECT_EQ(log->events.back().offset, (Point { 0, -60 }));
    EXPECT_EQ(list->contentOffset(), (Point { 0, -60 }));
    // The did-scroll hook wrote the inset again on each settling frame, and the last one, at -60,
    // leaves the full 60.
    EXPECT_EQ(list->contentInset().top, 60);
    EXPECT_FALSE(list->isDecelerating());
}

TEST_F(ScrollViewTest, FlingDeceleratesWithinTheContentAndBouncesBackFromTheEnd) {
    auto list = addList();
    auto log = watch(*list);
    driver().flick({ 160, 300 }, { 160, 200 });  // 100 points up in 50 ms
    // The finger moves up, so the offset grows. This value at the lift is the base for telling the
    // drag's own travel from what deceleration adds.
    const double released = list->contentOffset().y;
    EXPECT_TRUE(list->isDecelerating());
    advance(0.5);
    EXPECT_GT(list->contentOffset().y, released + 100);  // kept moving after the lift
    advance(5);
    EXPECT_FALSE(list->isDecelerating());
    const double rest = list->contentOffset().y;
    EXPECT_GT(rest, released);
    // The upper limit is the last offset, 1000 - 400. Where exactly friction stops the fling is
    // left open.
    EXPECT_LE(rest, 600);
    EXPECT_EQ(log->sequence().back(), "endDecel");

    // A harder fling from near the end runs past it and comes back to the last offset.
    list->setContentOffset({ 0, 550 });
    // Cleared after the jump to 550, so the sequence below starts with the drag.
    log->clear();
    driver().flick({ 160, 300 }, { 160, 100 });
    double furthest = 0;
    // Two seconds in steps of one frame. The overshoot is gone by the end, so the peak can be
    // caught only by looking at the offset along the way.
    for (int i = 0; i < 120; ++i) {
        advance(1.0 / 60);
        furthest = std::max(furthest, list->contentOffset().y);
    }
    EXPECT_GT(furthest, 600);
    EXPECT_EQ(list->contentOffset(), (Point { 0, 600 }));
    EXPECT_EQ(log->sequence(), (Sequence { "beginDrag", "scroll*", "endDrag(decelerate)", "beginDecel", "scroll*",
                                           "endDecel" }));
}

TEST_F(ScrollViewTest, ReleaseAtRestInsideTheRangeDoesNotDecelerate) {
    auto list = addList();
    auto log = watch(*list);
    auto finger = driver().touchDown({ 160, 300 });
    driver().moveTo(finger, { 160, 250 }, 5);
    // Holding the finger still before the lift leaves no speed to fling with. The release then has
    // no deceleration, and its end-drag name carries no suffix.
    TouchDriver::wait(0.3);
    driver().touchUp(finger);
    advance(1);
    EXPECT_EQ(log->sequence(), (Sequence { "beginDrag", "scroll*", "endDrag" }));
    // Inside the range the content follows the finger one to one, so 50 points of travel are 50
    // points of offset with nothing lost to recognising the drag.
    EXPECT_EQ(list->contentOffset(), (Point { 0, 50 }));
}

TEST_F(ScrollViewTest, ShortContentBouncesOnlyWhenTheListSaysSo) {
    // The two switches work together: always bouncing lets short content be pulled, but it has no
    // effect when bouncing as a whole is off.
    struct Case {
        bool alwaysBounceVertical;
        bool bounces;
        bool moves;
    };
    for (Case c : { Case { true, true, true }, Case { false, true, false }, Case { true, false, false } }) {
        auto list = addScrollView(Rect(0, 0, kWidth, kHeight), { kWidth, 0 });  // empty
        list->setAlwaysBounceVertical(c.alwaysBounceVertical);
        list->setBounces(c.bounces);
        auto log = watch(*list);
        auto finger = driver().touchDown({ 160, 100 });
        driver().moveTo(finger, { 160, 200 }, 5);
        // Checked while the finger is still down. After the release the offset is 0 in all three
        // cases and would not tell them apart.
        EXPECT_EQ(list->contentOffset().y < 0, c.moves) << c.alwaysBounceVertical << c.bounces;
        driver().touchUp(finger);
        advance(2);
        EXPECT_EQ(list->contentOffset(), (Point { 0, 0 }));
        // Where the content may not move, the drag must not even be announced: the log stays
        // empty, without a beginDrag.
        if (c.moves)
            EXPECT_EQ(log->sequence().back(), "endDecel");
        else
            EXPECT_TRUE(log->events.empty());
        // Taken out of the window so that the next case's touches land on its own list.
        list->removeFromSuperview();
    }
}

TEST_F(ScrollViewTest, TouchStopsDecelerationAndLiftingWithoutDragSettlesIt) {
    auto list = addList();
    auto log = watch(*list);
    driver().flick({ 160, 300 }, { 160, 200 });
    advance(0.2);
    auto finger = driver().touchDown({ 160, 200 });
    // Read right after the touch and compared again after 0.3 seconds and after the lift, so
    // neither the hold nor the release may move the content.
    const Point held = list->contentOffset();
    TouchDriver::wait(0.3);
    EXPECT_EQ(list->contentOffset(), held);
    EXPECT_TRUE(list->isTracking());
    driver().touchUp(finger);
    advance(1);
    EXPECT_EQ(list->contentOffset(), held);
    // Just the last call is checked, which leaves open whether endDecel comes at the touch or at
    // the lift. Either way a screen waiting for it is not left hanging.
    EXPECT_EQ(log->sequence().back(), "endDecel");
    EXPECT_FALSE(list->isDecelerating());
}

TEST_F(ScrollViewTest, AScrollViewGoingAwayMidFlingStopsItsFrames) {
    auto list = addList();
    std::weak_ptr<ScrollView> weak = list;
    auto log = watch(*list);
    driver().flick({ 160, 300 }, { 160, 100 });
    // Without a running deceleration the rest of the test would prove nothing.
    ASSERT_TRUE(list->isDecelerating());
    list->removeFromSuperview();
    // Drops the test's last owning pointer. The weak pointer expires below only if the running
    // deceleration does not keep the view alive.
    list.reset();
    // The log outlives the view, so a frame that still ran after this point would leave an event
    // in it.
    log->clear();
    advance(2);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(log->events.empty());
}

// --- Offsets and insets from code ---

TEST_F(ScrollViewTest, ContentInsetClampsTheOffsetAndReportsIt) {
    auto list = addList();
    // A top inset of 60 moves the first valid offset from 0 to -60, which is where the list is put
    // before recording starts.
    list->setContentInset({ 60, 0, 0, 0 });
    list->setContentOffset({ 0, -60 });
    auto log = watch(*list);

    list->setContentInset({ 60, 0, 0, 0 });  // equal: nothing
    EXPECT_TRUE(log->events.empty());
    // The first valid offset rises to -30, so the list at -60 is out of range. It is moved to the
    // nearest valid offset with one did-scroll.
    list->setContentInset({ 30, 0, 0, 0 });
    EXPECT_EQ(list->contentInset().top, 30);
    EXPECT_EQ(list->contentOffset(), (Point { 0, -30 }));
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->events[0].name, "scroll");
    EXPECT_EQ(log->events[0].offset, (Point { 0, -30 }));
    // Widening the inset leaves a valid offset alone.
    list->setContentInset({ 80, 0, 0, 0 });
    EXPECT_EQ(list->contentOffset(), (Point { 0, -30 }));
    EXPECT_EQ(log->events.size(), 1u);
}

TEST_F(ScrollViewTest, ContentInsetInsideAnAnimationSectionSlidesThePresentation) {
    auto list = addList();
    list->setContentInset({ 60, 0, 0, 0 });
    list->setContentOffset({ 0, -60 });
    auto log = watch(*list);

    View::beginAnimations();
    View::setAnimationDuration(0.3);
    list->setContentInset({ 0, 0, 0, 0 });
    View::commitAnimations();

    EXPECT_EQ(list->contentOffset(), (Point { 0, 0 }));  // the model at once
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->events[0].offset, (Point { 0, 0 }));
    // The model offset has already arrived, while the presentation offset still shows the old
    // place and catches up over the 0.3 seconds of the section.
    EXPECT_EQ(list->presentationContentOffset(), (Point { 0, -60 }));
    advance(0.15);
    EXPECT_GT(list->presentationContentOffset().y, -60);
    EXPECT_LT(list->presentationContentOffset().y, 0);
    // Together with the 0.15 above this is 0.35 seconds, just past the end of the animation.
    advance(0.2);
    EXPECT_EQ(list->presentationContentOffset(), (Point { 0, 0 }));
}

TEST_F(ScrollViewTest, AnimatedContentOffsetIsNotClampedAndEndsWithScrollingAnimation) {
    auto list = addList();
    list->setContentInset({ 60, 0, 0, 0 });
    auto log = watch(*list);
    // The inset makes -60 the first valid offset, so this target lies 5 points outside it and must
    // be reached all the same.
    list->setContentOffset({ 0, -65 }, true);
    // Unlike an inset change in an animation section, an animated offset leaves the model where it
    // was and moves it frame by frame.
    EXPECT_EQ(list->contentOffset(), (Point { 0, 0 }));
    advance(1);
    EXPECT_EQ(list->contentOffset(), (Point { 0, -65 }));
    EXPECT_EQ(log->sequence(), (Sequence { "scroll*", "endAnimation" }));
    auto frames = log->named("scroll");
    // 0.3 seconds would be 18 frames; 15 leaves some room for how the first and last ones fall.
    EXPECT_GE(frames.size(), 15u);  // 0.3 s at 60 frames a second
    // The offsets may only fall or stay equal, so the animation neither swings back nor passes its
    // target and returns.
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_LE(frames[i].offset.y, frames[i - 1].offset.y);
    EXPECT_EQ(frames.back().offset, (Point { 0, -65 }));
}

TEST_F(ScrollViewTest, ScrollRectToVisibleIsClampedOnBothAxes) {
    struct Case {
        Rect rect;
        Point expected;
    };
    // The list starts at 0 and shows 0 to 400. A rectangle from 450 to 500 needs 500 - 400 = 100,
    // the smallest move that shows it. For 900 the limit of 600 applies, and a sideways 500
    // becomes 0 because the content is no wider than the view.
    const Case cases[] = {
        { Rect(0, 900, kWidth, kHeight), { 0, 600 } },   // as large as the view: origin, clamped
        { Rect(0, 100, kWidth, 50), { 0, 0 } },          // already visible
        { Rect(0, 450, kWidth, 50), { 0, 100 } },        // below: bottom edge to the bottom
        { Rect(-50, -50, kWidth, kHeight), { 0, 0 } },   // before the start
        { Rect(500, 300, kWidth, kHeight), { 0, 300 } }, // no room sideways
    };
    for (auto& c : cases) {
        // A fresh list per case, since the result depends on the offset from which the scrolling
        // starts.
        auto list = addList();
        list->scrollRectToVisible(c.rect, false);
        EXPECT_EQ(list->contentOffset(), c.expected) << c.rect;
        list->removeFromSuperview();
    }

    auto list = addList();
    auto log = watch(*list);
    list->scrollRectToVisible(Rect(0, 900, kWidth, kHeight), true);
    advance(1);
    EXPECT_EQ(list->contentOffset(), (Point { 0, 600 }));
    EXPECT_EQ(log->sequence(), (Sequence { "scroll*", "endAnimation" }));
    EXPECT_GT(log->named("scroll").size(), 10u);
}

TEST_F(ScrollViewTest, WheelMovesWithinTheRangeWithoutRubberBand) {
    auto list = addList();
    auto log = watch(*list);
    // At the top already, so there is nowhere to go: no movement and therefore no did-scroll.
    list->scrollByWheel(0, -100);
    EXPECT_EQ(list->contentOffset(), (Point { 0, 0 }));
    EXPECT_TRUE(log->events.empty());
    list->scrollByWheel(0, 250);
    // From 250 this asks for 5250 and stops at 600. The 30 sideways have no range to move in and
    // are dropped.
    list->scrollByTouchpad(30, 5000);
    EXPECT_EQ(list->contentOffset(), (Point { 0, 600 }));
    EXPECT_EQ(log->sequence(), (Sequence { "scroll*" }));
    // One event for each of the two calls that changed the offset. The collapsed sequence above
    // could not show that.
    EXPECT_EQ(log->events.size(), 2u);
}

TEST_F(ScrollViewTest, TouchpadMomentumPastTheEdgeBouncesBack) {
    auto list = addList();
    auto log = watch(*list);
    list->scrollByTouchpad(0, -50);  // fingers: stops at the top
    EXPECT_EQ(list->contentOffset(), (Point { 0, 0 }));
    list->scrollByTouchpad(20, -30, ScrollView::TouchpadPhase::Momentum);
    list->scrollByTouchpad(0, -30, ScrollView::TouchpadPhase::Momentum);
    // The two momentum steps of 30 add up to 60 before the band is applied once. Banding each step
    // separately would give another offset.
    EXPECT_NEAR(list->contentOffset().y, -ScrollPhysics::rubberBand(60, kHeight), 1e-9);
    EXPECT_EQ(list->contentOffset().x, 0);  // no sideways band for a column
    // Carries no movement of its own; it marks the point where the momentum is over and the
    // stretched content starts its way back.
    list->scrollByTouchpad(0, 0, ScrollView::TouchpadPhase::MomentumEnded);
    advance(2);
    EXPECT_EQ(list->contentOffset(), (Point { 0, 0 }));
    // There is no beginDrag or endDrag: a touchpad bounce counts as deceleration but not as a
    // drag.
    EXPECT_EQ(log->sequence(), (Sequence { "scroll*", "beginDecel", "scroll*", "endDecel" }));
}

// --- Paging ---

TEST_F(ScrollViewTest, PagingSettlesOnAPageByVelocityAndByPosition) {
    struct Case {
        const char* name;
        double dx;  // finger travel, negative to the left
        bool flick;
        int expectedPage;
    };
    // Travel divided by 320 gives the pages moved. A slow -200 ends at 2.625 and goes on to 3,
    // -100 ends at 2.31 and returns to 2. The flicks cover less than a fifth of a page, so their
    // speed decides.
    const Case cases[] = {
        { "flick left", -60, true, 3 },
        { "flick right", 60, true, 1 },
        { "slow left past half", -200, false, 3 },
        { "slow left short of half", -100, false, 2 },
        { "slow right past half", 200, false, 1 },
        { "release exactly on a page", -kWidth, false, 3 },
    };
    for (auto& c : cases) {
        auto pager = addPager(5);
        // Starts on the middle page of five, leaving room to turn either way.
        pager->setContentOffset({ 2 * kWidth, 0 });
        auto log = watch(*pager);
        const Point from { 200, 200 };
        if (c.flick) {
            driver().flick(from, { from.x + c.dx, from.y });
        } else {
            auto finger = driver().touchDown(from);
            driver().moveTo(finger, { from.x + c.dx, from.y }, 10);
            // Resting before the lift takes away the speed, so the position alone chooses the
            // page.
            TouchDriver::wait(0.2);
            driver().touchUp(finger);
        }
        advance(1);
        EXPECT_EQ(pager->contentOffset(), (Point { c.expectedPage * kWidth, 0 })) << c.name;
        EXPECT_EQ(log->sequence().back(), "endDecel") << c.name;
        EXPECT_EQ(log->named("endDrag(decelerate)").size(), 1u) << c.name;
        // Exactly one end of deceleration for each release, even when the finger lets go right on
        // a page and nothing is left to move. A screen can rely on it to learn that paging has
        // finished.
        EXPECT_EQ(log->named("endDecel").size(), 1u) << c.name;
        pager->removeFromSuperview();
    }
}

// --- Nesting ---

TEST_F(ScrollViewTest, NestedListAndPagerSplitDragsByDirection) {
    struct Case {
        const char* name;
        Point travel;
        bool pagerMoves;
        bool listMoves;
    };
    const Case cases[] = {
        { "mostly horizontal", { -60, 20 }, true, false },
        { "mostly vertical", { 15, -60 }, false, true },
    };
    for (auto& c : cases) {
        auto pager = addPager(3);
        // Shows the second page, so the touch at 200, 200 lands on the list with index 1.
        pager->setContentOffset({ kWidth, 0 });
        std::shared_ptr<ScrollView> lists[3];
        for (int i = 0; i < 3; ++i)
            lists[i] = addList(pager, i * kWidth);
        // An extra target, as the news page adds one: it sees the offset the pager just took.
        std::vector<double> seen;
        auto pan = pager->panGestureRecognizer();
        pan->addTarget([&](GestureRecognizer&) { seen.push_back(pager->contentOffset().x); });

        auto finger = driver().touchDown({ 200, 200 });
        driver().moveTo(finger, { 200 + c.travel.x, 200 + c.travel.y }, 6);
        EXPECT_EQ(pager->contentOffset().x != kWidth, c.pagerMoves) << c.name;
        EXPECT_EQ(lists[1]->contentOffset().y != 0, c.listMoves) << c.name;
        // The view that wins the drag drops the travel across its own axis: 20 points down during
        // a horizontal drag appear neither in the pager nor in the list.
        EXPECT_EQ(pager->contentOffset().y, 0) << c.name;
        EXPECT_EQ(lists[1]->contentOffset().x, 0) << c.name;
        if (c.pagerMoves) {
            ASSERT_FALSE(seen.empty());
            // If the added target ran before the pager moved its content, the last value seen
            // would lag one move behind the current offset.
            EXPECT_EQ(seen.back(), pager->contentOffset().x);
        } else {
            // When the list wins, the pager's recogniser must stay silent altogether, not merely
            // leave the offset unchanged.
            EXPECT_TRUE(seen.empty()) << c.name;
        }
        driver().touchUp(finger);
        advance(1);
        pager->removeFromSuperview();
    }
}

TEST_F(ScrollViewTest, DragBeyondTheFirstPageStretchesThePager) {
    auto pager = addPager(3);
    std::vector<double> seen;
    pager->panGestureRecognizer()->addTarget([&](GestureRecognizer&) { seen.push_back(pager->contentOffset().x); });
    // A pull to the right on the first page goes before the start of the content, so the offset
    // turns negative.
    driver().drag({ 100, 200 }, { 200, 200 }, 5);
    ASSERT_FALSE(seen.empty());
    EXPECT_LT(seen.back(), 0);  // the drawer hand-off reads this
    advance(1);
    EXPECT_EQ(pager->contentOffset(), (Point { 0, 0 }));
}

// --- Zoom ---

class ZoomTest : public ScrollViewTest {
protected:
    void SetUp() override {
        ScrollViewTest::SetUp();
        // The content size is left empty on purpose for the tests: zooming has to supply one, and
        // going back to scale 1 has to restore the empty size.
        zoom = addScrollView(Rect(0, 0, kWidth, kHeight), {});
        zoom->setMinimumZoomScale(0.5);
        zoom->setMaximumZoomScale(2);
        // Pinching must work even though scrolling is switched off.
        zoom->setScrollEnabled(false);
        picture = View::create(Rect(0, 0, kWidth, kHeight));
        zoom->addSubview(picture);
        log = watch(*zoom);
        // Set last, because the recorder is what hands the picture to the scroll view as the view
        // to zoom.
        log->zoomView = picture;
    }
    std::shared_ptr<ScrollView> zoom;
    std::shared_ptr<View> picture;
    std::shared_ptr<ScrollLog> log;
};

TEST_F(ZoomTest, PinchZoomsTheViewBouncingBackToTheLimits) {
    struct Case {
        const char* name;
        double endSpread;  // from 100 points apart
        bool touchpad;
        double rest;
    };
    const Case cases[] = {
        { "spread to 4x", 400, false, 2.0 },
        { "close to 0.1x", 10, false, 0.5 },
        { "spread to 1.5x", 150, false, 1.5 },
        { "touchpad 3x", 300, true, 2.0 },
    };
    for (auto& c : cases) {
        // Starts each case from scale 1 at once, so the spread divided by 100 is the scale asked
        // for: 400 / 100 is 4, above the limit of 2.
        zoom->setZoomScale(1, false);
        if (c.touchpad)
            driver().touchpadPinch({ 160, 200 }, c.endSpread / 100);
        else
            driver().pinch({ 160, 200 }, 100, c.endSpread);
        // 1.5 lies between the limits of 0.5 and 2, so that case is at its resting scale already
        // when the pinch ends and has nothing to bounce back from.
        if (c.rest != 1.5) {
            EXPECT_NE(zoom->zoomScale(), c.rest) << c.name;  // stretched past the limit while held
        }
        advance(1);
        EXPECT_NEAR(zoom->zoomScale(), c.rest, 1e-9) << c.name;
        EXPECT_NEAR(picture->transform().a, c.rest, 1e-9) << c.name;
        // The content grows with the picture: 320 * 2 = 640 at the upper limit, 160 at the lower.
        EXPECT_NEAR(zoom->contentSize().width, kWidth * c.rest, 1e-6) << c.name;
    }
    EXPECT_FALSE(log->named("zoom").empty());
    // The gallery resets its pages on every end of deceleration: a zoom's bounce-back is none.
    EXPECT_TRUE(log->named("endDecel").empty());
}

TEST_F(ZoomTest, ZoomScaleOneRestoresTheViewAndContentAtOnce) {
    zoom->setZoomScale(5, false);
    // A scale set from code is held to the limits directly: 5 becomes 2 without a stretch or a
    // bounce.
    EXPECT_EQ(zoom->zoomScale(), 2);
    EXPECT_EQ(zoom->contentSize(), (Size { 2 * kWidth, 2 * kHeight }));
    EXPECT_EQ(picture->frame(), Rect(0, 0, 2 * kWidth, 2 * kHeight));
    zoom->setZoomScale(1.0, false);
    EXPECT_EQ(zoom->zoomScale(), 1);
    EXPECT_TRUE(picture->transform().isIdentity());
    EXPECT_EQ(picture->frame(), Rect(0, 0, kWidth, kHeight));
    // Back to the size set before the zoom, which was empty, and not to the picture's own size.
    EXPECT_EQ(zoom->contentSize(), (Size {}));
    EXPECT_EQ(zoom->contentOffset(), (Point {}));

    zoom->setZoomScale(0.5, true);
    advance(1);
    EXPECT_EQ(zoom->zoomScale(), 0.5);
}

TEST_F(ZoomTest, NoViewForZoomingMeansNoZoom) {
    // SetUp() supplied the picture; taking it away again turns off both the pinch and the call
    // from code below.
    log->zoomView = nullptr;
    driver().pinch({ 160, 200 }, 100, 300);
    zoom->setZoomScale(2, false);
    advance(1);
    EXPECT_EQ(zoom->zoomScale(), 1);
    EXPECT_TRUE(picture->transform().isIdentity());
    EXPECT_TRUE(log->named("zoom").empty());
}

// --- Interface files ---

TEST_F(ScrollViewTest, InterfaceFileSetsScrollProperties) {
    std::string error;
    // The single key showsScrollIndicators stands for both directions, which the two indicator
    // checks below confirm.
    auto objects = Nib::loadFromString(R"({ "objects": [ { "class": "UIScrollView", "frame": [0, 0, 320, 400],
        "pagingEnabled": true, "bounces": false, "scrollEnabled": false, "showsScrollIndicators": false,
        "contentSize": [960, 400] } ] })", nullptr, &error);
    // Stops the test before objects[0] is read, and prints the loader's message to say why nothing
    // was loaded.
    ASSERT_EQ(objects.size(), 1u) << error;
    auto scroll = std::dynamic_pointer_cast<ScrollView>(objects[0]);
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->className(), "UIScrollView");
    EXPECT_TRUE(scroll->isPagingEnabled());
    EXPECT_FALSE(scroll->bounces());
    EXPECT_FALSE(scroll->isScrollEnabled());
    EXPECT_FALSE(scroll->showsVerticalScrollIndicator());
    EXPECT_FALSE(scroll->showsHorizontalScrollIndicator());
    EXPECT_EQ(scroll->contentSize(), (Size { 960, 400 }));
}

}  // namespace
