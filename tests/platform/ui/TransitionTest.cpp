/*
 * Checks push transitions on a window's layer against a clock the tests advance by hand, so
 * progress can be read at exact moments. A small helper builds each push, addAnimation records it
 * on the layer with a snapshot, and the tests compare two views of that state: the active
 * transition, which goes away when its time is up, and the log of added transitions, which keeps
 * its records. The snapshot is just a subview count, enough to tell whether it was taken before or
 * after a page change.
 */
#include <gtest/gtest.h>

#include "platform/ui/Layer.h"
#include "platform/ui/Transition.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/AnimationClock.h"

using namespace ui;

namespace {

std::shared_ptr<Transition> push(double duration, Transition::Subtype subtype) {
    auto transition = std::make_shared<Transition>();
    transition->setDuration(duration);
    transition->setTimingFunction(AnimationCurve::EaseInOut);
    transition->setType(Transition::Type::Push);
    transition->setSubtype(subtype);
    return transition;
}

// Stands in for the renderer's picture: how many subviews the window showed.
struct Picture {
    std::size_t subviews;
};

}  // namespace

class Transitions : public AnimationClockTest {
protected:
    void SetUp() override {
        AnimationClockTest::SetUp();
        // The provider is set on the class, not on one transition, so it serves every layer until
        // TearDown clears it.
        Transition::setSnapshotProvider([](Layer& layer) -> std::shared_ptr<void> {
            return std::make_shared<Picture>(Picture { layer.view()->subviews().size() });
        });
    }
    void TearDown() override {
        Transition::setSnapshotProvider(nullptr);
        AnimationClockTest::TearDown();
    }

    std::shared_ptr<Window> window = View::create<Window>(Rect(0, 0, 320, 480));
};

TEST_F(Transitions, APushIsRecordedOnTheWindowsLayerAndSlidesForItsDuration) {
    window->layer().addAnimation(push(0.5, Transition::Subtype::FromRight), std::nullopt);
    // Order matters here: the page is added after the transition, so a snapshot count of 0 proves
    // the picture was taken inside addAnimation and not later.
    window->addSubview(View::create(Rect(0, 0, 320, 480)));  // the page presented after it

    ASSERT_EQ(window->layer().addedTransitions().size(), 1u);
    const auto& added = window->layer().addedTransitions().front();
    EXPECT_EQ(added.transition->type(), Transition::Type::Push);
    EXPECT_EQ(added.transition->subtype(), Transition::Subtype::FromRight);
    EXPECT_EQ(added.transition->duration(), 0.5);
    EXPECT_EQ(added.transition->timingFunction(), AnimationCurve::EaseInOut);
    // No key was given (std::nullopt), yet the transition is found under "transition".
    EXPECT_EQ(window->layer().animationForKey("transition"), added.transition);
    EXPECT_EQ(static_cast<Picture*>(added.snapshot.get())->subviews, 0u) << "captured before the change";

    const Size size { 320, 480 };
    ASSERT_EQ(window->layer().activeTransition(), &added);
    EXPECT_EQ(added.progressAt(now()), 0);
    EXPECT_EQ(added.transition->incomingOffset(0, size), (Point { 320, 0 }));
    // 0.25 of 0.5 seconds is the midpoint, where ease-in-out is also at one half: the new page
    // still has 160 of 320 points to go and the old one has moved 160 to the left.
    advance(0.25);
    const double half = added.progressAt(now());
    EXPECT_NEAR(half, 0.5, 1e-9);
    EXPECT_NEAR(added.transition->incomingOffset(half, size).x, 160, 1e-6);
    EXPECT_NEAR(added.transition->outgoingOffset(half, size).x, -160, 1e-6);
    // 0.25 + 0.1 = 0.35 seconds, which is 0.7 of the duration before the curve is applied.
    advance(0.1);
    EXPECT_NEAR(added.progressAt(now()), applyCurve(AnimationCurve::EaseInOut, 0.7), 1e-9);
    advance(0.15);
    EXPECT_EQ(window->layer().activeTransition(), nullptr);
    EXPECT_EQ(window->layer().animationForKey("transition"), nullptr);
    EXPECT_EQ(window->layer().addedTransitions().size(), 1u) << "the record stays for tests";
}

TEST_F(Transitions, APushFromTheLeftMirrorsAndANewTransitionReplacesARunningOne) {
    window->layer().addAnimation(push(0.5, Transition::Subtype::FromRight), std::nullopt);
    advance(0.1);
    window->layer().addAnimation(push(0.3, Transition::Subtype::FromLeft), std::nullopt);
    const auto& log = window->layer().addedTransitions();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(window->layer().activeTransition(), &log.back());
    EXPECT_EQ(window->layer().animationCount(), 1u);
    const auto& back = *log.back().transition;
    EXPECT_EQ(back.incomingOffset(0, { 320, 480 }), (Point { -320, 0 }));
    EXPECT_EQ(back.outgoingOffset(1, { 320, 480 }), (Point { 320, 0 }));
    // The first push had run 0.1 of its 0.5 seconds when it was replaced, so at 0.4 it would still
    // be running; no active transition here shows that the new one's 0.3 seconds decide.
    advance(0.3);
    EXPECT_EQ(window->layer().activeTransition(), nullptr);
}

TEST_F(Transitions, APageChangeGoesOnTheLayerOfTheWindowShowingTheView) {
    auto page = View::create(Rect(0, 0, 320, 480));
    auto button = View::create(Rect(10, 10, 40, 40));
    page->addSubview(button);
    // The button sits in a page that has no window yet, so there is no layer to carry the push and
    // the call does nothing.
    Transition::pushOnWindowOf(*button, Transition::Subtype::FromLeft, 0.3);
    EXPECT_TRUE(page->layer().addedTransitions().empty()) << "in no window: nothing";

    window->addSubview(page);
    // The same call now climbs from the button through the page to the window, and the push lands
    // on the window's layer, not on the page's.
    Transition::pushOnWindowOf(*button, Transition::Subtype::FromLeft, 0.3);
    ASSERT_EQ(window->layer().addedTransitions().size(), 1u);
    const auto& added = *window->layer().addedTransitions().front().transition;
    EXPECT_EQ(added.type(), Transition::Type::Push);
    EXPECT_EQ(added.subtype(), Transition::Subtype::FromLeft);
    EXPECT_EQ(added.duration(), 0.3);
    EXPECT_EQ(added.timingFunction(), AnimationCurve::EaseInOut);
    EXPECT_EQ(window->layer().animationForKey("transition").get(), &added);
    EXPECT_TRUE(page->layer().addedTransitions().empty());
}
