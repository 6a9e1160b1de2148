/*
 * Tests the load-more footer of a pull-to-refresh list by dragging the list up past its end with a
 * simulated finger. A pull passes through three states: normal, pulling once it is far enough, and
 * loading after the finger lifts, when the owner is told and a bottom inset keeps the footer in
 * view. Ending the load from code closes the inset. The tests read text, arrow, inset and offset
 * at each stage, and advance the clock in between to let animations settle.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "tests/pullrefresh/PullFixture.h"

using namespace pulltest;
using testsupport::TouchDriver;

namespace {

// Shown in the normal state, and again when a pull is taken back before the finger lifts.
constexpr const char* kPullText = "继续下拉以加载更多...";
constexpr const char* kReleaseText = "释放以加载更多...";

}  // namespace

TEST_F(PullTest, FooterMeasuresThePullFromTheEndOfLongAndShortContent) {
    struct Case {
        double content;
        double pull;
        // Set where the distance can be hit exactly; it picks strict equality over a tolerance
        // below, since the trigger point itself is being tested.
        bool exact;
        bool triggers;
        const char* textWhileHeld;
        double insetWhileLoading;  // 60 plus the empty space under a short content
        double rest;
    };
    // The list is 500 high. Loading adds 60 plus the empty space, so a content of 200 gets 60 +
    // 300 = 360. The rest position is content + inset - 500: 1000 + 60 - 500 = 560 for the long
    // content and 200 + 360 - 500 = 60 for the short one.
    const Case cases[] = {
        { 1000, 64.9, false, false, kPullText, 0, 500 },
        // Exactly 65 triggers, the text not changed yet. (Past the top of a short content, as past
        // the header's edge, a 500-point list's rubber band lands on no float at exactly 65.)
        { 1000, 65, true, true, kPullText, 60, 560 },
        { 1000, 65.1, false, true, kReleaseText, 60, 560 },
        { 200, 64.9, false, false, kPullText, 0, 0 },
        { 200, 65.1, false, true, kReleaseText, 360, 60 },
        { 200, 90, false, true, kReleaseText, 360, 60 },
        { 0, 70, false, true, kReleaseText, 560, 60 },  // empty: like a short content, v = b
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.content << " pulled " << c.pull);
        setContentHeight(c.content);
        scrollToEnd();
        // All cases share one list and one owner, so earlier calls must not count toward this
        // case.
        owner->calls.clear();
        auto id = holdPulledUp(c.pull, c.exact);
        // Negative once the list is pulled past its end; in the normal range it would not be, so
        // -65 is the trigger point.
        const double d = footer().scrollViewOffsetFromBottom(*list);
        if (c.exact)
            EXPECT_EQ(d, -65);
        else
            EXPECT_NEAR(d, -c.pull, 1e-9);
        EXPECT_EQ(footer().visibleTableHeightDiffWithBoundsHeight(*list), kListHeight - std::min(kListHeight, c.content));
        EXPECT_EQ(textOf(*footer().statusLabel()), c.textWhileHeld);
        // The load starts on release, not when the distance is reached; text and distance were
        // therefore read with the finger still down.
        driver->touchUp(id);
        EXPECT_EQ(owner->count("loadMore busy"), c.triggers ? 1 : 0);
        EXPECT_EQ(list->pullTableIsLoadingMore(), c.triggers);
        EXPECT_EQ(inset().bottom, c.insetWhileLoading);
        advance(2);
        EXPECT_EQ(offsetY(), c.rest);
        EXPECT_EQ(inset().bottom, c.insetWhileLoading);
        EXPECT_EQ(owner->count("refresh busy"), 0);
        list->setPullTableIsLoadingMore(false);
        EXPECT_EQ(inset().bottom, 0);
        // The inset is gone at once but the list needs time to settle, and the next case has to
        // start from rest.
        advance(1);
    }
}

TEST_F(PullTest, FooterArrowPointsTheOtherWayAndTurnsInAFifthOfASecond) {
    scrollToEnd();
    EXPECT_DOUBLE_EQ(turnOf(footer().arrowImage()->transform()), std::numbers::pi);
    EXPECT_EQ(textOf(*footer().statusLabel()), kPullText);
    auto id = holdPulledUp(80);
    EXPECT_EQ(footer().state(), PullViewStatePulling);
    // The model transform jumps to its final value at once; only the presentation transform passes
    // through the angles between pi and 0.
    EXPECT_EQ(turnOf(footer().arrowImage()->transform()), 0);
    TouchDriver::wait(0.09);
    const double midTurn = turnOf(footer().arrowImage()->presentationTransform());
    EXPECT_GT(midTurn, 0);
    EXPECT_LT(midTurn, std::numbers::pi);
    TouchDriver::wait(0.1);
    EXPECT_EQ(turnOf(footer().arrowImage()->presentationTransform()), 0);

    // Easing back to 30 without lifting the finger falls short of the 65 needed, so the state
    // returns to normal and the release loads nothing.
    driver->moveTo(id, { kFingerX, bottomFinger() - travelFor(30) }, 1);
    EXPECT_EQ(footer().state(), PullViewStateNormal);
    EXPECT_EQ(textOf(*footer().statusLabel()), kPullText);
    TouchDriver::wait(0.2);
    EXPECT_DOUBLE_EQ(turnOf(footer().arrowImage()->presentationTransform()), std::numbers::pi);
    driver->touchUp(id);
    advance(1);
    EXPECT_EQ(owner->count("loadMore busy"), 0);
}

TEST_F(PullTest, FooterLoadingShowsTheSpinnerAndASecondPullDoesNotTriggerAgain) {
    scrollToEnd();
    pullUpAndRelease(80);
    EXPECT_EQ(footer().state(), PullViewStateLoading);
    EXPECT_EQ(textOf(*footer().statusLabel()), kLoadingText);
    EXPECT_TRUE(footer().activityView()->isAnimating());
    EXPECT_TRUE(footer().arrowImage()->isHidden());
    advance(2);
    // 100 is well past the trigger distance, but a load is already running, so the owner's count
    // stays at 1 and the list settles at the same 560.
    pullUpAndRelease(100);
    advance(2);
    EXPECT_EQ(owner->count("loadMore busy"), 1);
    EXPECT_EQ(offsetY(), 560);

    list->setPullTableIsLoadingMore(false);
    EXPECT_EQ(inset().bottom, 0);
    // Inset and offset take their final values immediately while the visible offset glides back:
    // still above 500 after 0.15 seconds, there after 0.3.
    EXPECT_EQ(offsetY(), 500);
    TouchDriver::wait(0.15);
    EXPECT_GT(list->presentationContentOffset().y, 500);
    TouchDriver::wait(0.15);
    EXPECT_EQ(list->presentationContentOffset().y, 500);
    EXPECT_FALSE(footer().activityView()->isAnimating());
    EXPECT_FALSE(footer().arrowImage()->isHidden());
    EXPECT_DOUBLE_EQ(turnOf(footer().arrowImage()->transform()), std::numbers::pi);
}

TEST_F(PullTest, FooterSitsUnderTheContentOrUnderTheVisibleArea) {
    EXPECT_EQ(footer().frame(), ui::Rect(0, 1000, kListWidth, kListHeight));
    setContentHeight(200);
    // The footer's top is the larger of the content height and the list height: 500 for a content
    // of 200, but 1200 for one of 1200.
    EXPECT_EQ(footer().frame().y(), 500);
    setContentHeight(1200);
    EXPECT_EQ(footer().frame().y(), 1200);
    EXPECT_EQ(footer().statusLabel()->frame(), ui::Rect(0, 20, kListWidth, 20));
}

TEST_F(PullTest, ReloadWhileLoadingMoreFitsTheBottomInsetToTheNewContent) {
    setContentHeight(200);
    pullUpAndRelease(70);
    advance(2);
    ASSERT_EQ(inset().bottom, 360);
    ASSERT_EQ(offsetY(), 60);

    // Still short: 60 under the content plus the 200 left empty.
    setContentHeight(300);
    EXPECT_EQ(inset().bottom, 260);
    // Long enough that the end lies below the visible edge: closed at once.
    setContentHeight(1000);
    // At offset 60 the visible area ends at 560, far above the new end at 1000, so no room needs
    // to be kept open. The list does not jump and the load goes on.
    EXPECT_EQ(inset().bottom, 0);
    EXPECT_EQ(offsetY(), 60);
    EXPECT_TRUE(list->pullTableIsLoadingMore());
    EXPECT_EQ(footer().frame().y(), 1000);
}

TEST_F(PullTest, LoadMoreStartedFromCodeScrollsOnlyWhenTheEndIsExactlyAtTheEdge) {
    scrollToEnd();
    list->setPullTableIsLoadingMore(true);
    EXPECT_EQ(inset().bottom, 60);
    advance(1);
    // The end was exactly at the edge, so the list scrolls by 65 to show the footer, 5 more than
    // the inset of 60.
    EXPECT_EQ(offsetY(), 565);
    list->setPullTableIsLoadingMore(false);
    advance(1);

    list->setContentOffset({ 0, 200 });
    list->setPullTableIsLoadingMore(true);
    advance(1);
    // The end is out of sight at this offset, so the reader's position is left alone. The owner is
    // not told either, since it is told only of loads begun by a pull.
    EXPECT_EQ(offsetY(), 200);
    EXPECT_EQ(owner->count("loadMore busy"), 0);
}

// Header and footer alike: a value outside the three is kept and changes nothing on screen.
TEST_F(PullTest, AStateOutsideTheThreeIsKeptAndChangesNothing) {
    // The generic parameter lets one set of checks run on both views, and the trace name tells
    // which of them failed.
    const auto check = [](auto& view, const char* name) {
        SCOPED_TRACE(name);
        view.setState(PullViewStateLoading);
        const std::string text = textOf(*view.statusLabel());
        view.setState(static_cast<PullViewState>(7));
        EXPECT_EQ(view.state(), 7);
        EXPECT_EQ(textOf(*view.statusLabel()), text);
        EXPECT_TRUE(view.activityView()->isAnimating());
        EXPECT_TRUE(view.arrowImage()->isHidden());
        // The unknown value must not block later changes: going to normal still stops the spinner
        // and brings the arrow back.
        view.setState(PullViewStateNormal);
        EXPECT_FALSE(view.activityView()->isAnimating());
        EXPECT_FALSE(view.arrowImage()->isHidden());
    };
    check(header(), "header");
    check(footer(), "footer");
}
