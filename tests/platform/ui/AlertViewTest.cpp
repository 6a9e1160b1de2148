/*
 * Checks how alert views queue, number their buttons and report presses. A shown alert either goes
 * on the window or waits its turn, and pressing a button removes it, calls the delegate and then
 * brings up the next one. The visible alert and the queue are reached through static functions, so
 * they are shared by all alerts in a test. The recording delegate captures that shared state
 * during the callback, which is how the order of these steps can be checked afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/Control.h"
#include "platform/ui/Window.h"
#include "tests/support/TestApp.h"
#include "tests/support/TouchDriver.h"

using namespace ui;

namespace {

// A snapshot taken inside the delegate call, since the superview and the visible alert may have
// changed by the time the test looks. The defaulted comparison lets a test compare all four fields
// at once.
struct Press {
    std::string title;
    long index;
    bool wasOnScreen;
    std::shared_ptr<AlertView> visibleDuringCall;
    bool operator==(const Press&) const = default;
};

class RecordingDelegate : public AlertViewDelegate {
public:
    void clickedButtonAtIndex(AlertView& alert, long index) override {
        // The press is stored before the hook runs, so the hook can already count it.
        presses.push_back({ *alert.title(), index, alert.superview() != nullptr, AlertView::visibleAlert() });
        if (then)
            then();
    }
    std::vector<Press> presses;
    // Optional extra step for a test to run inside the callback; left empty, it is skipped.
    std::function<void()> then;
};

class AlertViewTest : public testsupport::AppTest {
protected:
    // The cancel button takes index 0, so the titles in others start at index 1.
    std::shared_ptr<AlertView> alert(const std::string& title, std::vector<std::string> others = {}) {
        return AlertView::create(title, "message", delegate, "Cancel", std::move(others));
    }
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(AlertViewTest, AlertsShowOneAtATimeFirstInFirstOut) {
    auto a = alert("A"), b = alert("B"), c = alert("C");
    a->show();
    b->show();
    c->show();
    EXPECT_EQ(AlertView::visibleAlert(), a);
    // The queue holds the waiting alerts without the visible one.
    EXPECT_EQ(AlertView::queued(), (std::vector { b, c }));
    EXPECT_EQ(window().alertView(), a);
    EXPECT_TRUE(delegate->presses.empty()) << "show returns at once";

    a->pressButtonAtIndex(0);
    EXPECT_EQ(AlertView::visibleAlert(), b);
    b->pressButtonAtIndex(0);
    c->pressButtonAtIndex(0);
    EXPECT_EQ(AlertView::visibleAlert(), nullptr);
    EXPECT_EQ(window().alertView(), nullptr);
    ASSERT_EQ(delegate->presses.size(), 3u);
    EXPECT_EQ(delegate->presses[2].title, "C");
}

TEST_F(AlertViewTest, DelegateHearsAfterTheAlertLeftAndBeforeTheNextShows) {
    auto a = alert("A", { "Clear" }), b = alert("B");
    a->show();
    b->show();
    a->pressButtonAtIndex(1);
    ASSERT_EQ(delegate->presses.size(), 1u);
    // Index 1 is "Clear". The false says the alert had already left its superview, and the null
    // pointer says that B was not yet visible during the call.
    EXPECT_EQ(delegate->presses[0], (Press { "A", 1, false, nullptr }));
    EXPECT_EQ(AlertView::visibleAlert(), b);
}

TEST_F(AlertViewTest, AlertShownFromADelegateWaitsBehindThoseAlreadyQueued) {
    auto a = alert("A"), b = alert("B"), done = alert("Done");
    delegate->then = [&] {
        // Restricts the hook to the first press; without the check, pressing Done would show it
        // again.
        if (delegate->presses.size() == 1)
            done->show();
    };
    a->show();
    b->show();
    a->pressButtonAtIndex(0);
    // Nothing is visible while the callback runs, yet Done must not take the free place: B was
    // queued earlier and goes first.
    EXPECT_EQ(AlertView::visibleAlert(), b);
    EXPECT_EQ(AlertView::queued(), std::vector { done });
}

TEST_F(AlertViewTest, ButtonNumbering) {
    struct Case {
        std::optional<std::string> cancel;
        std::vector<std::string> others;
        long count;
        long cancelIndex;
        std::optional<std::string> titleAt1;
    };
    // With a cancel title, two others give 3 buttons and index 1 is the first of them. Without
    // one, the others start at 0, so index 1 is "Second" and the cancel index is -1.
    const Case cases[] = {
        { "OK", {}, 1, 0, std::nullopt },
        { "Cancel", { "Clear", "More" }, 3, 0, "Clear" },
        { std::nullopt, { "First", "Second" }, 2, -1, "Second" },
    };
    for (const auto& c : cases) {
        auto view = AlertView::create("t", "m", {}, c.cancel, c.others);
        EXPECT_EQ(view->numberOfButtons(), c.count);
        EXPECT_EQ(view->cancelButtonIndex(), c.cancelIndex);
        EXPECT_EQ(view->buttonTitleAtIndex(1), c.titleAt1);
        // Valid indices end at count - 1, so asking for count gives no title instead of failing.
        EXPECT_EQ(view->buttonTitleAtIndex(c.count), std::nullopt);
    }
}

TEST_F(AlertViewTest, PressesThatCannotHappenAreIgnored) {
    auto a = alert("A"), b = alert("B");
    a->show();
    b->show();
    b->pressButtonAtIndex(0);  // waiting, not on screen
    a->pressButtonAtIndex(5);  // no such button
    // An alert without a cancel button reports -1 as its cancel index, so this value can plausibly
    // be passed in and must do nothing.
    a->pressButtonAtIndex(-1);
    EXPECT_TRUE(delegate->presses.empty());
    EXPECT_EQ(AlertView::visibleAlert(), a);
}

TEST_F(AlertViewTest, GoneDelegateIsSkippedAndTheQueueMovesOn) {
    auto a = alert("A"), b = alert("B");
    a->show();
    b->show();
    // The alerts must not keep the delegate alive, and a missing delegate must not stop the queue:
    // B still comes up.
    delegate.reset();
    a->pressButtonAtIndex(0);
    EXPECT_EQ(AlertView::visibleAlert(), b);
}

TEST_F(AlertViewTest, TapOnAButtonPressesItAndNothingBeneathGetsTheTouch) {
    // Covers the whole window, so a touch that got past the alert would be counted wherever it
    // landed.
    auto beneath = std::make_shared<Control>(window().bounds());
    int beneathTaps = 0;
    beneath->addTarget([&](Control&) { ++beneathTaps; }, ControlEventTouchUpInside);
    window().addSubview(beneath);
    auto a = alert("A", { "Clear" });
    a->show();

    auto button = a->buttonAtIndex(1);
    EXPECT_EQ(button->currentTitle(), "Clear");
    // A null target view converts to window coordinates, which is what the touch driver needs.
    const Rect inWindow = button->convertRectToView(button->bounds(), nullptr);
    EXPECT_TRUE(window().bounds().contains(inWindow.center()));
    // A tap in the corner, away from the buttons, must neither dismiss the alert nor reach the
    // control below. The final check on beneathTaps covers this tap and the next one.
    testsupport::TouchDriver(window()).tap({ 5, 5 });
    EXPECT_EQ(AlertView::visibleAlert(), a);
    testsupport::TouchDriver(window()).tap(inWindow.center());

    ASSERT_EQ(delegate->presses.size(), 1u);
    EXPECT_EQ(delegate->presses[0].index, 1);
    EXPECT_EQ(beneathTaps, 0);
}

TEST_F(AlertViewTest, AlertMovesToTheWindowThatBecomesKey) {
    auto a = alert("A");
    a->show();
    auto later = std::make_shared<Window>(window().bounds());
    later->makeKeyAndVisible();
    // The same alert object moves to the new key window and leaves the old one, so it is never
    // held by both.
    EXPECT_EQ(later->alertView(), a);
    EXPECT_EQ(window().alertView(), nullptr);
}

}  // namespace
