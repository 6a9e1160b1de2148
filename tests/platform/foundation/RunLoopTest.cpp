/*
 * Checks the run loop, its timers and the injectable wall clock. Most tests share the main loop,
 * which the fixture resets onto a virtual clock starting at 100, so time moves only when a test
 * advances it or sleeps and no real waiting is needed. Callbacks append to a log or bump a
 * counter, and the order and number of these entries is what gets compared. One test uses a loop
 * of its own with real time.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/RealClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/VirtualClock.h"

using fnd::RunLoop;

namespace {

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override { loop().reset(clock); }
    // Installs a fresh clock so the main loop does not go on using this fixture's clock in later
    // tests.
    void TearDown() override { loop().reset(std::make_shared<fnd::VirtualClock>()); }
    static RunLoop& loop() { return RunLoop::main(); }

    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>(100.0);
    std::vector<std::string> log;
};

TEST_F(RunLoopTest, DelayedCallsRunInDeadlineOrderThenFifo) {
    loop().performAfter(1.5, [&] { log.push_back("b@" + std::to_string(loop().now())); });
    loop().performAfter(1.0, [&] { log.push_back("a"); });
    loop().performAfter(1.5, [&] { log.push_back("c"); });
    // Time reaches 101.4999, past the call due at 101 but just short of the two due at 101.5. The
    // next step closes that gap, and they run in the order they were added.
    loop().advanceBy(1.4999);
    EXPECT_EQ(log, (std::vector<std::string> { "a" }));
    loop().advanceBy(0.0001);
    ASSERT_EQ(log.size(), 3u);
    // to_string() writes six decimals, so only the leading part is compared.
    EXPECT_EQ(log[1].substr(0, 7), "b@101.5");
    EXPECT_EQ(log[2], "c");
}

TEST_F(RunLoopTest, WorkScheduledByATaskWithinTheWindowRuns) {
    // The window ends at 102. The first call runs at 101, the posted one follows at that same time
    // and the nested one at 101.5, so all fit in one advance.
    loop().performAfter(1, [&] {
        log.push_back("first");
        loop().performAfter(0.5, [&] { log.push_back("second"); });
        loop().post([&] { log.push_back("posted"); });
    });
    loop().advanceBy(2);
    EXPECT_EQ(log, (std::vector<std::string> { "first", "posted", "second" }));
    EXPECT_DOUBLE_EQ(loop().now(), 102.0);
}

TEST_F(RunLoopTest, CancelStopsOnlyThatCall) {
    auto id = loop().performAfter(1, [&] { log.push_back("cancelled"); });
    loop().performAfter(1, [&] { log.push_back("kept"); });
    loop().cancel(id);
    // Cancelling an id twice is allowed and must not touch the other call with the same deadline.
    loop().cancel(id);
    loop().advanceBy(5);
    EXPECT_EQ(log, (std::vector<std::string> { "kept" }));
}

TEST_F(RunLoopTest, SleepRunsNothingAndOverdueRepeatingTimerFiresOnceLate) {
    int fired = 0;
    auto timer = fnd::Timer::scheduled(1.0, [&] { ++fired; }, true);
    // The clock jumps to 103.5 and skips the deadlines at 101, 102 and 103, yet the timer fires
    // only once for them. Its next turn is counted from that late firing: at 104.49 it has not
    // fired, at 104.51 it has.
    fnd::sleepFor(3.5);
    EXPECT_EQ(fired, 0);
    loop().runUntilIdle();
    EXPECT_EQ(fired, 1);
    loop().advanceBy(0.99);
    EXPECT_EQ(fired, 1);
    loop().advanceBy(0.02);
    EXPECT_EQ(fired, 2);
    timer->invalidate();
    timer->invalidate();
    loop().advanceBy(10);
    EXPECT_EQ(fired, 2);
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceAndLoopKeepsItAlive) {
    int fired = 0;
    // The returned pointer is dropped on purpose, so only the loop can keep the timer alive until
    // it fires.
    fnd::Timer::scheduled(3.5, [&] { ++fired; }, false);
    loop().advanceBy(3.49);
    EXPECT_EQ(fired, 0);
    loop().advanceBy(10);
    EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, TimerInvalidatedInsideItsActionStops) {
    int fired = 0;
    std::shared_ptr<fnd::Timer> timer;
    // The closure captures the variable by reference, which works because the timer cannot fire
    // before the loop advances, and by then the variable is assigned.
    timer = fnd::Timer::scheduled(1.0, [&] { if (++fired == 2) timer->invalidate(); }, true);
    loop().advanceBy(10);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, PostFromAnotherThreadRunsOnTheLoop) {
    std::thread::id ranOn;
    std::thread worker([&] { loop().post([&] { ranOn = std::this_thread::get_id(); }); });
    worker.join();
    // Posted work is due at once, so the next deadline equals the current time. The join before it
    // ensures the post has happened.
    EXPECT_EQ(loop().nextDeadline(), loop().now());
    loop().runUntilIdle();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(RunLoopTest, RunDueLeavesZeroDelayWorkScheduledDuringTheTurnForTheNext) {
    loop().performAfter(0, [&] {
        log.push_back("one");
        loop().performAfter(0, [&] { log.push_back("two"); });
    });
    // A turn runs only what was due when it began; otherwise a call that keeps rescheduling itself
    // with no delay would never let the turn end.
    loop().runDue();
    EXPECT_EQ(log, (std::vector<std::string> { "one" }));
    loop().runDue();
    EXPECT_EQ(log.size(), 2u);
}

TEST(RunLoopRealClock, RunReturnsAfterStopAndHonoursDeadlines) {
    RunLoop loop;
    fnd::RealClock clock;
    const double start = clock.now();
    double ranAt = 0;
    loop.performAfter(0.05, [&] { ranAt = clock.now(); loop.stop(); });
    loop.run();
    // Only the lower bound is checked, since a busy machine may wake the loop later.
    EXPECT_GE(ranAt - start, 0.05);
}

TEST(DateTest, InjectedWallClockDrivesNowAndIntervals) {
    double wall = 1'000'000;
    fnd::Date::setWallClock([&] { return wall; });
    auto then = fnd::Date::now();
    wall += 90;
    // The clock has moved on by 90 seconds, so the earlier date lies in the past and its interval
    // is negative.
    EXPECT_DOUBLE_EQ(then.timeIntervalSinceNow(), -90);
    EXPECT_EQ(then, fnd::Date::fromTimeIntervalSince1970(1'000'000));
    // Passing null brings back the system clock, whose value is far beyond the injected million.
    fnd::Date::setWallClock(nullptr);
    EXPECT_GT(fnd::Date::now().timeIntervalSince1970(), 1.6e9);
}

}  // namespace
