/*
 * Covers how windows are shown, made key and stacked, using an application fixture that already
 * has one visible window. Controllers are set as root or presented, an alert is shown on top, and
 * the tests read back the order of the window's subviews, the view a touch would reach and the
 * status bar style. Presentations and alerts live in layers of their own inside the window, above
 * the app's content, and those layers exist only while they are in use.
 */
#include <gtest/gtest.h>

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestApp.h"

using namespace ui;

namespace {

class LightPage : public ViewController {
public:
    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::LightContent; }
    int appearances { 0 };
    // Counts appearances to show when a controller is really brought on screen, as opposed to
    // merely being set as the root.
    void viewWillAppear(bool) override { ++appearances; }
};

class WindowTest : public testsupport::AppTest {};

TEST_F(WindowTest, HiddenUntilMadeKeyAndVisible) {
    auto other = std::make_shared<Window>(Rect(0, 0, 375, 667));
    auto root = std::make_shared<LightPage>();
    // Setting the root of a hidden window does not make the controller appear; that waits for
    // makeKeyAndVisible. The one window counted below is the fixture's.
    other->setRootViewController(root);
    EXPECT_FALSE(other->isVisible());
    EXPECT_EQ(root->appearances, 0);
    EXPECT_EQ(app().host().shownWindowCount(), 1u);

    other->makeKeyAndVisible();
    EXPECT_TRUE(other->isVisible());
    EXPECT_TRUE(other->isKeyWindow());
    // There is one key window at a time: making the other one key takes the role from the
    // fixture's window, which nevertheless stays shown.
    EXPECT_FALSE(window().isKeyWindow());
    EXPECT_EQ(Application::sharedApplication().keyWindow(), other);
    EXPECT_EQ(root->appearances, 1);
    EXPECT_EQ(app().host().shownWindowCount(), 2u);
}

TEST_F(WindowTest, RootViewFillsTheWindowAndIsReplacedWithTheRoot) {
    auto first = std::make_shared<LightPage>();
    auto second = std::make_shared<LightPage>();
    app().setRoot(first);
    EXPECT_EQ(window().rootViewController(), first);
    EXPECT_EQ(first->view()->superview(), app().windowPtr());
    EXPECT_EQ(first->view()->frame(), window().bounds());
    EXPECT_EQ(first->appearances, 1) << "set on a visible window";

    app().setRoot(second);
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_EQ(window().subviews(), std::vector { second->view() });
}

TEST_F(WindowTest, ContentStaysBelowPresentationsAndAlertsAboveEverything) {
    auto root = std::make_shared<ViewController>();
    app().setRoot(root);
    auto overlay = View::create(window().bounds());
    window().addSubview(overlay);
    auto page = std::make_shared<ViewController>();
    root->presentViewController(page, false);
    auto alert = AlertView::create("Title", "Message", {}, "OK");
    alert->show();

    // The app brings its overlay to the front: still beneath the page and the alert.
    window().bringSubviewToFront(overlay);
    window().addSubview(View::create(Rect(0, 0, 10, 10)));
    // This has to stay a reference to the live list, because it is read again after the dismissal,
    // when back() is no longer the alert's layer.
    const auto& layers = window().subviews();
    // From back to front: the root's view, the overlay, the small view, the layer holding the page
    // and the layer holding the alert. The small view was added last and still goes below both
    // layers.
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers[1], overlay);
    EXPECT_EQ(page->view()->superview(), layers[3]);
    EXPECT_EQ(alert->superview(), layers[4]);
    EXPECT_EQ(window().alertView(), alert);

    // Input goes to the alert only.
    EXPECT_TRUE(window().hitTest({ 5, 5 })->isDescendantOfView(alert.get()));
    alert->pressButtonAtIndex(0);
    EXPECT_TRUE(window().hitTest({ 5, 5 })->isDescendantOfView(page->view().get()));
    root->dismissViewControllerAnimated(false);
    // With both layers gone, the front view is the 10 x 10 one added above, which contains (5, 5).
    EXPECT_EQ(window().hitTest({ 5, 5 }), layers.back());
    EXPECT_EQ(window().subviews().size(), 3u) << "empty layers leave the window";
}

TEST_F(WindowTest, StatusBarStyleComesFromTheTopmostPresentedController) {
    auto root = std::make_shared<ViewController>();
    app().setRoot(root);
    EXPECT_EQ(window().statusBarStyle(), StatusBarStyle::Default);
    auto page = std::make_shared<LightPage>();
    root->presentViewController(page, false);
    EXPECT_EQ(window().statusBarStyle(), StatusBarStyle::LightContent);

    // Compared as a difference, so updates already counted during the presentation do not matter.
    const unsigned before = window().statusBarUpdateCount();
    page->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(window().statusBarUpdateCount(), before + 1);
}

}  // namespace
