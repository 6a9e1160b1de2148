/*
 * Exercises the view tree without an application around it: geometry, hit testing, sibling order,
 * autoresizing, layout requests, move hooks and the responder chain. Each test builds its own
 * small tree, changes one property at a time and reads the result back through the public getters.
 * Two helper views make calls visible that leave no other trace, one by counting layouts and one
 * by logging the move hooks in order. Many expected values come from short sums on frames, bounds
 * origins and centres.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

class CountingView : public View {
public:
    using View::View;
    void layoutSubviews() override { ++layouts; }
    int layouts { 0 };
};

// Records the move hooks, as a web view or a text field reacts to them.
class HookView : public View {
public:
    using View::View;
    // The log takes the state as seen from inside the hook, so an entry also shows that the new
    // parent or window was already set, or already cleared, when the hook ran.
    void didMoveToSuperview() override { events.push_back(superview() ? "superview" : "no superview"); }
    void didMoveToWindow() override { events.push_back(window() ? "window" : "no window"); }
    std::vector<std::string> events;
};

}  // namespace

TEST(ViewTree, FrameBoundsCenterAndConversion) {
    auto window = View::create<Window>(Rect(0, 0, 375, 667));
    auto parent = View::create(Rect(10, 20, 200, 300));
    auto child = View::create(Rect(5, 5, 50, 50));
    window->addSubview(parent);
    parent->addSubview(child);
    EXPECT_EQ(child->frame(), Rect(5, 5, 50, 50));
    // The origins add up on the way out: 10 + 5 and 20 + 5. With a null target the result is in
    // the window's coordinates.
    EXPECT_EQ(child->convertPointToView({ 0, 0 }, nullptr), (Point { 15, 25 }));
    // A bounds origin is subtracted from what lies inside the view, so the child's y goes from 25
    // to 25 - 100 = -75 while its own frame stays as it is.
    parent->setBounds(Rect(0, 100, 200, 300));  // scrolled by 100
    EXPECT_EQ(child->convertPointToView({ 0, 0 }, window.get()), (Point { 15, -75 }));
    EXPECT_EQ(child->window(), window);
    // The frame is derived with the transform applied, so a shift by 100 turns x from 10 into 110.
    parent->setTransform(AffineTransform::translation(100, 0));
    EXPECT_EQ(parent->frame(), Rect(110, 20, 200, 300));
}

TEST(ViewTree, HitTestSkipsHiddenTransparentAndNonInteractive) {
    auto root = View::create(Rect(0, 0, 100, 100));
    auto below = View::create(Rect(0, 0, 100, 100));
    auto above = View::create(Rect(0, 0, 100, 100));
    root->addSubview(below);
    root->addSubview(above);
    // Both siblings cover the point; the one added later lies on top and wins.
    EXPECT_EQ(root->hitTest({ 50, 50 }), above);
    above->setHidden(true);
    EXPECT_EQ(root->hitTest({ 50, 50 }), below);
    above->setHidden(false);
    // Not zero, but faint enough to count as transparent, so the touch falls through to the view
    // below.
    above->setAlpha(0.005);
    EXPECT_EQ(root->hitTest({ 50, 50 }), below);
    above->setAlpha(1);
    above->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({ 50, 50 }), below);
    EXPECT_EQ(root->hitTest({ 150, 50 }), nullptr);
}

TEST(ViewTree, HitTestFollowsScrolledBoundsAndTransformsAtDepth) {
    auto root = View::create(Rect(0, 0, 300, 300));
    auto scroller = View::create(Rect(0, 0, 300, 300));
    auto cell = View::create(Rect(0, 100, 300, 50));
    auto badge = View::create(Rect(250, 10, 40, 30));
    root->addSubview(scroller);
    scroller->addSubview(cell);
    cell->addSubview(badge);
    // The cell's y of 100 minus the bounds origin of 100 puts it at 0..50 in the root, so (100,
    // 60) is already past it and reaches the scroller.
    scroller->setBounds(Rect(0, 100, 300, 300));  // scrolled so the cell sits at the top
    EXPECT_EQ(root->hitTest({ 260, 20 }), badge);
    EXPECT_EQ(root->hitTest({ 100, 20 }), cell);
    EXPECT_EQ(root->hitTest({ 100, 60 }), scroller);
    // Halved about its centre (150, 25 in the root): the cell spans x 75..225, y 12.5..37.5.
    cell->setTransform(AffineTransform::scale(0.5, 0.5));
    EXPECT_EQ(root->hitTest({ 80, 20 }), cell);
    EXPECT_EQ(root->hitTest({ 60, 20 }), scroller);
    // The badge shrinks with the cell about (150, 25): its x range 250..290 becomes 200..220 and
    // its y range 10..40 becomes 17.5..32.5, so the point must be converted back through the
    // transform to find it.
    EXPECT_EQ(root->hitTest({ 210, 25 }), badge);
}

TEST(ViewTree, ZOrderOperationsAndTagSearch) {
    auto root = View::create(Rect(0, 0, 10, 10));
    auto a = View::create(), b = View::create(), c = View::create();
    root->addSubview(a);
    root->addSubview(b);
    // Each call moves one view within the list, which runs from back to front: c, a, b, then a, b,
    // c after the move to the front, then b, a, c after the move to the back.
    root->insertSubviewBelow(c, a);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>> { c, a, b }));
    root->bringSubviewToFront(c);
    root->sendSubviewToBack(b);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>> { b, a, c }));
    b->setTag(7);
    auto deep = View::create();
    deep->setTag(7);
    a->addSubview(deep);
    // Two views carry tag 7. b comes before a among the siblings, so it is found before the view
    // nested in a.
    EXPECT_EQ(root->viewWithTag(7), b);
    root->setTag(7);
    // The search starts with the receiver itself, so the root now hides both matches below it.
    EXPECT_EQ(root->viewWithTag(7), root);
    a->removeFromSuperview();
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(root->subviews().size(), 2u);
}

TEST(ViewTree, AutoresizingFollowsTheSuperviewsSize) {
    auto parent = View::create(Rect(0, 0, 320, 100));
    auto band = View::create(Rect(0, 80, 320, 20));
    band->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
    parent->addSubview(band);
    // The width grows by 55 and goes to the band's width; the height grows by 20 and goes to the
    // top margin, so y moves from 80 to 100 and the band keeps to the bottom edge.
    parent->setFrame(Rect(0, 0, 375, 120));
    EXPECT_EQ(band->frame(), Rect(0, 100, 375, 20));
}

TEST(ViewTree, MoveHooksReachTheWholeSubtreeAndTheWindowHookOnlyWhenTheWindowChanges) {
    auto window = View::create<Window>(Rect(0, 0, 100, 100));
    auto page = View::create(), other = View::create();
    auto web = View::create<HookView>();
    page->addSubview(web);
    window->addSubview(page);
    window->addSubview(other);
    // The parent changes but the window does not, so this adds "superview" and no second "window".
    // Reordering siblings, as in the next two calls, adds nothing.
    other->addSubview(web);  // to another parent in the same window
    window->bringSubviewToFront(page);
    other->sendSubviewToBack(web);
    // The view's own parent stays the same, so it hears about the lost window but gets no
    // superview event.
    other->removeFromSuperview();  // an ancestor leaves the window
    EXPECT_EQ(web->events, (std::vector<std::string> { "superview", "window", "superview", "no window" }));
}

TEST(ViewTree, EachAutoresizingMaskSharesTheSuperviewsGrowth) {
    struct Case {
        unsigned mask;
        Rect expected;
    };
    // The parent grows by 90 across and 60 down. Growth is split evenly among the flexible parts
    // of an axis: two margins get 45 each, so x is 10 + 45 = 55; two margins and the width get 30
    // each, giving x 40 and width 60. Flexible height with a flexible bottom margin gets 30 of the
    // 60, so the height is 70. An axis with no flexible part keeps its position and size.
    const Case cases[] = {
        { AutoresizingNone, Rect(10, 20, 30, 40) },
        { AutoresizingFlexibleWidth, Rect(10, 20, 120, 40) },
        { AutoresizingFlexibleLeftMargin, Rect(100, 20, 30, 40) },
        { AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin, Rect(55, 20, 30, 40) },
        { AutoresizingFlexibleLeftMargin | AutoresizingFlexibleWidth | AutoresizingFlexibleRightMargin,
          Rect(40, 20, 60, 40) },
        { AutoresizingFlexibleTopMargin, Rect(10, 80, 30, 40) },
        { AutoresizingFlexibleHeight | AutoresizingFlexibleBottomMargin, Rect(10, 20, 30, 70) },
        { AutoresizingFlexibleWidth | AutoresizingFlexibleBottomMargin, Rect(10, 20, 120, 40) },
    };
    for (const Case& c : cases) {
        auto parent = View::create(Rect(0, 0, 100, 100));
        auto child = View::create(Rect(10, 20, 30, 40));
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame(Rect(0, 0, 190, 160));
        EXPECT_EQ(child->frame(), c.expected) << "mask " << c.mask;
    }
    auto fixed = View::create(Rect(0, 0, 100, 100));
    auto child = View::create(Rect(10, 20, 30, 40));
    child->setAutoresizingMask(AutoresizingFlexibleWidth);
    // The switch belongs to the superview and overrides the child's mask, which would otherwise
    // have given a width of 120.
    fixed->setAutoresizesSubviews(false);
    fixed->addSubview(child);
    fixed->setFrame(Rect(0, 0, 190, 160));
    EXPECT_EQ(child->frame(), Rect(10, 20, 30, 40)) << "a superview that does not autoresize";
}

TEST(ViewTree, LayoutRunsOncePerRequestAndReachesEverySubview) {
    auto parent = View::create<CountingView>(Rect(0, 0, 100, 100));
    auto child = View::create<CountingView>(Rect(0, 0, 10, 10));
    parent->addSubview(child);
    // A new view starts out needing layout, and one call on the parent also lays out the child.
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 1);
    EXPECT_EQ(child->layouts, 1);
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 1) << "nothing asked again";

    child->setFrame(Rect(5, 5, 10, 10));  // moved, same size: no new layout
    // The new size asks for a layout of the parent only. The pass still goes down the tree, but
    // the child, which has no request pending, is not laid out again.
    parent->setFrame(Rect(0, 0, 200, 100));
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 2);
    EXPECT_EQ(child->layouts, 1);
    // Scrolling (a new bounds origin) asks again, as a table tiling its rows needs.
    parent->setBounds(Rect(0, 50, 200, 100));
    // The parent's scroll does not ask on behalf of the child, so the child needs its own request
    // for its count to reach 2.
    child->setNeedsLayout();
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 3);
    EXPECT_EQ(child->layouts, 2);
    EXPECT_FALSE(parent->needsLayout());
}

TEST(ViewTree, NextResponderOfAControllersRootViewIsTheController) {
    auto controller = std::make_shared<ViewController>();
    auto host = View::create(Rect(0, 0, 10, 10));
    host->addSubview(controller->view());
    // The controller is slotted in between its root view and the superview: the chain goes from
    // that view to the controller and not straight to the host. A view further down simply answers
    // with its superview.
    EXPECT_EQ(controller->view()->nextResponder(), controller);
    auto inner = View::create();
    controller->view()->addSubview(inner);
    EXPECT_EQ(inner->nextResponder(), controller->view());
    EXPECT_EQ(host->nextResponder(), nullptr);
}

TEST(ViewTree, ImageViewsBlockNothingUnlessEnabled) {
    auto root = View::create(Rect(0, 0, 100, 100));
    auto button = View::create(Rect(0, 0, 100, 100));
    auto photo = View::create<ImageView>(Rect(0, 0, 100, 100));
    auto badge = View::create(Rect(0, 0, 10, 10));
    root->addSubview(button);
    root->addSubview(photo);
    photo->addSubview(badge);
    // The point lies inside the badge, which is itself interactive, but the search never enters a
    // view that takes no input and goes on to the button behind it.
    EXPECT_EQ(root->hitTest({ 5, 5 }), button) << "a non-interactive image view hides its subtree too";
    photo->setUserInteractionEnabled(true);
    EXPECT_EQ(root->hitTest({ 5, 5 }), badge);
    EXPECT_EQ(root->hitTest({ 50, 50 }), photo);
}

TEST(ViewTree, FrameOfATransformedViewAndTheSetterThatKeepsItsSize) {
    auto view = View::create(Rect(0, 0, 100, 50));
    // The turn is about the centre (50, 25). The 100 x 50 view becomes 50 wide and 100 high, so
    // its frame starts at 50 - 25 = 25 and 25 - 50 = -25. The comparisons allow for rounding in
    // the sine and cosine.
    view->setTransform(AffineTransform::rotation(M_PI / 2));
    const Rect turned = view->frame();
    EXPECT_NEAR(turned.x(), 25, 1e-9);
    EXPECT_NEAR(turned.y(), -25, 1e-9);
    EXPECT_NEAR(turned.width(), 50, 1e-9);
    // With a transform only the centre follows a new frame.
    view->setFrame(Rect(100, 100, 10, 10));
    // The centre of the requested frame is 100 + 10 / 2 = 105 on both axes; the requested size of
    // 10 x 10 is dropped.
    EXPECT_EQ(view->center(), (Point { 105, 105 }));
    EXPECT_EQ(view->bounds().size, (Size { 100, 50 }));
    EXPECT_EQ(view->presentationFrame(), view->frame());
}
