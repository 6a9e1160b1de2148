/*
 * Pulls a list down with simulated touches and checks how its header reacts. A pulled list has a
 * negative vertical offset, and the tests read that offset together with the top inset, the
 * header's state and texts, and the turn of its arrow. A release past the trigger distance tells
 * the owner, sets the busy flag and keeps the header open with an inset of 60; clearing the flag
 * closes it. Animated values jump to their target at once while a presentation value lags behind,
 * so time has to pass before the two agree. The last-update text is measured against wallClock,
 * which the tests move by hand.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "tests/pullrefresh/PullFixture.h"

using namespace pulltest;
using testsupport::TouchDriver;

namespace {

constexpr const char* kPullText = "继续下拉以刷新...";
constexpr const char* kReleaseText = "释放以刷新...";

}  // namespace

// --- Trigger distance ---

TEST_F(PullTest, ReleaseShortOfOrBeyondSixtyFivePointsDecidesTheRefresh) {
    struct Case {
        double pull;
        bool triggers;
        const char* textWhileHeld;
    };
    // 64.9 and 65.1 sit on either side of the distance of 65. The pull of 120 shows that a longer
    // one comes to rest at the same -60.
    const Case cases[] = {
        { 64.9, false, kPullText },
        { 65.1, true, kReleaseText },
        { 120, true, kReleaseText },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pull);
        // The count below is per case: without clearing, the third case would find two refreshes,
        // its own and the second one's.
        owner->calls.clear();
        auto id = holdPulledDown(c.pull);
        EXPECT_NEAR(offsetY(), -c.pull, 1e-9);
        EXPECT_EQ(textOf(*header().statusLabel()), c.textWhileHeld);
        driver->touchUp(id);
        advance(2);
        EXPECT_EQ(owner->count("refresh busy"), c.triggers ? 1 : 0);
        EXPECT_EQ(list->pullTableIsRefreshing(), c.triggers);
        EXPECT_EQ(header().state(), c.triggers ? PullViewStateLoading : PullViewStateNormal);
        // The resting place is not the trigger distance: the list must be pulled past 65 but
        // settles at 60, the height the inset holds open.
        EXPECT_EQ(offsetY(), c.triggers ? -60 : 0);
        EXPECT_EQ(inset().top, c.triggers ? 60 : 0);
        // Does nothing after the short pull, as the flag is already off. After the others it
        // closes the header, so the next case starts from 0.
        list->setPullTableIsRefreshing(false);
        advance(1);
    }
}

// Kept as the app has it: the test includes -65 while the state change needs more.
TEST_F(ExactPullTest, ReleaseAtExactlySixtyFiveTriggersWhileTheTextStillSaysPullFurther) {
    auto id = holdPulledDown(65, true);
    // An assertion that stops the test, since a tiny error in the offset would turn this into one
    // of the cases on either side of 65.
    ASSERT_EQ(offsetY(), -65);
    EXPECT_EQ(header().state(), PullViewStateNormal);
    EXPECT_EQ(textOf(*header().statusLabel()), kPullText);
    driver->touchUp(id);
    // Read with no time advanced: the refresh is triggered inside the release itself.
    EXPECT_EQ(owner->count("refresh busy"), 1);
    EXPECT_EQ(header().state(), PullViewStateLoading);
}

TEST_F(PullTest, ArrowTurnsOverInAFifthOfASecondBothWaysAsThePullCrossesTheDistance) {
    EXPECT_EQ(turnOf(header().arrowImage()->transform()), 0);
    auto id = holdPulledDown(70);
    EXPECT_EQ(header().state(), PullViewStatePulling);
    EXPECT_EQ(textOf(*header().statusLabel()), kReleaseText);
    // The arrow's own transform is at half a turn as soon as the state changes; only the
    // presentation transform moves there gradually.
    EXPECT_DOUBLE_EQ(turnOf(header().arrowImage()->transform()), std::numbers::pi);
    // The first wait lands in the middle of the turn. The second brings the total to 0.19, when
    // the turn must be complete, so a longer animation fails here.
    TouchDriver::wait(0.09);
    const double midTurn = turnOf(header().arrowImage()->presentationTransform());
    EXPECT_GT(midTurn, 0);
    EXPECT_LT(midTurn, std::numbers::pi);
    TouchDriver::wait(0.1);
    EXPECT_DOUBLE_EQ(turnOf(header().arrowImage()->presentationTransform()), std::numbers::pi);

    // Back to -30 without letting go.
    driver->moveTo(id, { kFingerX, kTopFinger + travelFor(30) }, 1);
    EXPECT_EQ(header().state(), PullViewStateNormal);
    EXPECT_EQ(textOf(*header().statusLabel()), kPullText);
    EXPECT_EQ(turnOf(header().arrowImage()->transform()), 0);
    TouchDriver::wait(0.09);
    const double back = turnOf(header().arrowImage()->presentationTransform());
    EXPECT_GT(back, 0);
    EXPECT_LT(back, std::numbers::pi);
    TouchDriver::wait(0.1);
    EXPECT_EQ(turnOf(header().arrowImage()->presentationTransform()), 0);
    driver->touchUp(id);
    advance(1);
    // Having been past the distance earlier in the same touch does not count; the release happens
    // at -30.
    EXPECT_EQ(owner->count("refresh busy"), 0);
    EXPECT_EQ(offsetY(), 0);
}

TEST_F(PullTest, PulledPastTheDistanceThenPushedAboveTheTopStaysPullingAndTriggersNothing) {
    auto id = holdPulledDown(80);
    driver->moveTo(id, { kFingerX, kTopFinger - 100 }, 1);  // one move, never between -65 and 0
    EXPECT_GT(offsetY(), 0);
    // The state returns to normal when a scroll lands between -65 and 0. The single jump skips
    // that band, so the header is left in the pulling state.
    EXPECT_EQ(header().state(), PullViewStatePulling);
    driver->touchUp(id);
    advance(2);
    // The release goes by the offset, not by the state: here the state says pulling and nothing
    // starts, while at exactly -65 the state says normal and a refresh does.
    EXPECT_EQ(owner->count("refresh busy"), 0);
    EXPECT_FALSE(header().loading());
}

// --- Loading ---

TEST_F(PullTest, TriggerShowsLoadingAndRestsAtTheInsetThenClosesInThreeTenths) {
    pullDownAndRelease(80);
    // Text, spinner, arrow and inset are all switched during the release, before any time is
    // advanced.
    EXPECT_EQ(textOf(*header().statusLabel()), kLoadingText);
    EXPECT_TRUE(header().activityView()->isAnimating());
    EXPECT_FALSE(header().activityView()->isHidden());
    EXPECT_TRUE(header().arrowImage()->isHidden());
    EXPECT_EQ(inset().top, 60);
    advance(2);
    EXPECT_EQ(offsetY(), -60);
    EXPECT_EQ(list->presentationContentOffset().y, -60);

    list->setPullTableIsRefreshing(false);
    // Inset and offset have their final values at once, and only the presentation offset slides
    // from -60 to 0: partway after 0.15, there after 0.3.
    EXPECT_EQ(inset().top, 0);
    EXPECT_EQ(offsetY(), 0);
    TouchDriver::wait(0.15);
    const double sliding = list->presentationContentOffset().y;
    EXPECT_GT(sliding, -60);
    EXPECT_LT(sliding, 0);
    TouchDriver::wait(0.15);
    EXPECT_EQ(list->presentationContentOffset().y, 0);
    EXPECT_EQ(header().state(), PullViewStateNormal);
    EXPECT_EQ(textOf(*header().statusLabel()), kPullText);
    EXPECT_FALSE(header().activityView()->isAnimating());
    EXPECT_TRUE(header().activityView()->isHidden());
    EXPECT_FALSE(header().arrowImage()->isHidden());
    // The arrow was upside down when the loading began, so it must be upright again for the next
    // pull.
    EXPECT_EQ(turnOf(header().arrowImage()->transform()), 0);
}

TEST_F(PullTest, WhileLoadingTheTopInsetFollowsThePullUpToSixtyAndASecondPullDoesNotTrigger) {
    pullDownAndRelease(80);
    advance(2);
    ASSERT_EQ(owner->count("refresh busy"), 1);

    // Scroll the content up over the header, then pull it down again, without letting go.
    auto id = driver->touchDown({ kFingerX, 300 });
    driver->moveTo(id, { kFingerX, 150 }, 10);
    EXPECT_GT(offsetY(), 0);
    EXPECT_EQ(inset().top, 0);
    driver->moveTo(id, { kFingerX, 300 - 40 }, 10);
    // While loading, the inset is the pulled distance kept between 0 and 60: an offset of 100
    // gives 0, -20 gives 20 and -80 gives 60.
    EXPECT_NEAR(inset().top, -offsetY(), 1e-9);
    EXPECT_GT(inset().top, 0);
    EXPECT_LT(inset().top, 60);
    driver->moveTo(id, { kFingerX, 300 + 300 }, 10);
    // Makes sure the release below is past the trigger distance, so that only the running refresh
    // can be what holds back a second trigger.
    EXPECT_LT(offsetY(), -65);
    EXPECT_EQ(inset().top, 60);
    driver->touchUp(id);
    advance(2);
    EXPECT_EQ(owner->count("refresh busy"), 1);
    EXPECT_EQ(offsetY(), -60);
    EXPECT_EQ(header().state(), PullViewStateLoading);
}

TEST_F(PullTest, RefreshStartedFromCodeScrollsToShowTheHeaderOnlyFromRestAtTheTop) {
    list->setPullTableIsRefreshing(true);
    EXPECT_EQ(header().state(), PullViewStateLoading);
    EXPECT_EQ(inset().top, 60);
    advance(1);
    // Started from code, the list scrolls to -65, five further than the inset and than the place
    // where a released pull rests.
    EXPECT_EQ(offsetY(), -65);
    EXPECT_EQ(owner->count("refresh busy"), 0);  // started by the owner: nobody is told
    list->setPullTableIsRefreshing(false);
    advance(1);

    // With the content scrolled to 100 the reader is not at the top, so the refresh starts without
    // moving the list.
    list->setContentOffset({ 0, 100 });
    list->setPullTableIsRefreshing(true);
    advance(1);
    EXPECT_EQ(offsetY(), 100);
    EXPECT_EQ(header().state(), PullViewStateLoading);
}

TEST_F(PullTest, WithoutAPullDelegateAPullStillLoadsUntilTheFlagIsCleared) {
    list->setPullDelegate(nullptr);
    pullDownAndRelease(70);
    // Nothing ends a refresh by itself: with nobody told, it goes on for as long as the flag stays
    // set.
    advance(5);
    EXPECT_TRUE(list->pullTableIsRefreshing());
    EXPECT_TRUE(header().activityView()->isAnimating());
    EXPECT_EQ(inset().top, 60);
    list->setPullTableIsRefreshing(false);
    EXPECT_FALSE(header().activityView()->isAnimating());
    EXPECT_EQ(inset().top, 0);
}

// --- The last-update text ---

TEST_F(PullTest, LastUpdateTextCountsMinutesHoursAndDaysTruncated) {
    struct Case {
        double ago;
        const char* text;
    };
    // The pairs 59/60, 3599/3600 and 86399/86400 straddle each change of unit. Division truncates
    // toward zero: 3599 / 60 gives 59, and -150 / 60 gives -2 rather than -3. Days are the largest
    // unit.
    const Case cases[] = {
        { 0, "0分钟前更新" },      { 59, "0分钟前更新" },       { 60, "1分钟前更新" },
        { 3599, "59分钟前更新" },  { 3600, "1小时前更新" },     { 86399, "23小时前更新" },
        { 86400, "1天前更新" },    { 10 * 86400, "10天前更新" },
        { -30, "0分钟前更新" },    { -150, "-2分钟前更新" },  // in the future: kept as the app counts it
    };
    for (const auto& c : cases) {
        list->setPullLastRefreshDate(fnd::Date::fromTimeIntervalSince1970(wallClock - c.ago));
        EXPECT_EQ(textOf(*header().lastUpdatedLabel()), c.text) << c.ago;
    }
    list->setPullLastRefreshDate(std::nullopt);
    // Without a date the label has no text at all, which is not the same as an empty one.
    EXPECT_FALSE(header().lastUpdatedLabel()->text().has_value());
}

TEST_F(PullTest, StatusLabelSitsHigherAboveADate) {
    const double h = kListHeight, w = kListWidth;
    // The header is as tall as the list and lies directly above the content, so its parts are
    // placed from its bottom edge, the first to come into view.
    EXPECT_EQ(header().frame(), ui::Rect(0, -h, w, h));
    EXPECT_EQ(header().lastUpdatedLabel()->frame(), ui::Rect(0, h - 30, w, 20));
    EXPECT_EQ(header().statusLabel()->frame(), ui::Rect(0, h - 38, w, 20));
    list->setPullLastRefreshDate(fnd::Date::now());
    // The date label covers h - 30 to h - 10. The status label moves up by 10 to make room for it,
    // and back down when the date goes.
    EXPECT_EQ(header().statusLabel()->frame(), ui::Rect(0, h - 48, w, 20));
    list->setPullLastRefreshDate(std::nullopt);
    EXPECT_EQ(header().statusLabel()->frame(), ui::Rect(0, h - 38, w, 20));
}

TEST_F(PullTest, LastUpdateTextChangesOnlyOnADragANewDateOrTheEndOfARefresh) {
    const auto date = fnd::Date::now();
    list->setPullLastRefreshDate(date);
    EXPECT_EQ(textOf(*header().lastUpdatedLabel()), "0分钟前更新");

    wallClock += 180;
    advance(5);
    list->setPullLastRefreshDate(fnd::Date::fromTimeIntervalSince1970(date.timeIntervalSince1970()));  // equal
    // Neither the passing of time nor an equal date refreshes the text; otherwise it would read 3
    // minutes here.
    EXPECT_EQ(textOf(*header().lastUpdatedLabel()), "0分钟前更新");

    auto id = driver->touchDown({ kFingerX, 300 });
    driver->moveTo(id, { kFingerX, 320 }, 3);  // will-begin-dragging
    EXPECT_EQ(textOf(*header().lastUpdatedLabel()), "3分钟前更新");
    driver->touchUp(id);
    advance(1);

    pullDownAndRelease(80);
    advance(1);
    wallClock += 120;
    list->setPullTableIsRefreshing(false);
    // The date is still the first one: 180 + 120 = 300 seconds, or 5 minutes. The drag of this
    // pull still counted 3.
    EXPECT_EQ(textOf(*header().lastUpdatedLabel()), "5分钟前更新");

    list->setPullLastRefreshDate(fnd::Date::now());
    EXPECT_EQ(textOf(*header().lastUpdatedLabel()), "0分钟前更新");
}
