/*
 * Loads a controller's view on demand, keeps parent and child links, and runs stacked
 * presentations. Controllers presented on one another form a linked chain: the presenter owns the
 * next controller through _presented, and the way back, _presenting, is weak, so the pair makes no
 * cycle. Presenting links the two, puts the view in the window's presentation layer and slides it
 * up; closing unlinks the whole chain before any callback runs. The final appearance callbacks
 * arrive later on the main loop, and the generation counter tells them whether a newer change has
 * overtaken them.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// Moves the view to `target`; `done` runs on the main loop when it is there.
void slideTo(View& view, const Rect& target, bool animated, std::function<void()> done) {
    // Even without animation `done` is posted rather than called, so the caller has returned
    // before its completion runs, as it has with a slide.
    if (!animated) {
        view.setFrame(target);
        fnd::RunLoop::main().post(std::move(done));
        return;
    }
    // The changes run inside animate: the view is alive for them.
    View::animate(ViewController::kPresentationDuration, [&view, target] { view.setFrame(target); }, std::move(done));
}

// The window's bounds moved down by their own height, just out of sight: bounds of 320 by 480 at
// the origin give a rectangle starting at y = 480.
Rect belowWindow(const Window& window) { return window.bounds().offsetBy(0, window.bounds().height()); }

}  // namespace

ViewController::~ViewController() {
    // A presenter that goes takes its presentations off the screen with it.
    for (auto& presented : presentationChain())
        if (auto window = presented->_presentationWindow.lock())
            window->removePresentedView(presented->_view);
}

// Gives null while no shared_ptr owns the controller, as in its constructor or destructor, so
// links made there stay empty.
std::shared_ptr<ViewController> ViewController::sharedController() {
    return std::static_pointer_cast<ViewController>(weak_from_this().lock());
}

// --- View loading ---

std::shared_ptr<View> ViewController::view() {
    // A load that asks for its own view gets what it has set so far.
    if (_view || _loadingView)
        return _view;
    // Set around loadView so that a loadView calling view() gets the current _view back instead of
    // recursing without end.
    _loadingView = true;
    loadView();
    // Covers an overriding loadView that returns without calling setView: viewDidLoad and callers
    // still find a view.
    if (!_view)
        setView(View::create(Screen::mainScreen().bounds()));
    // Cleared before viewDidLoad, which can call view() freely because _view is set by now.
    _loadingView = false;
    viewDidLoad();
    return _view;
}

void ViewController::loadView() {
    if (_nibName && loadViewFromInterfaceFile())
        return;
    setView(View::create(Screen::mainScreen().bounds()));
}

bool ViewController::loadViewFromInterfaceFile() {
    std::string error;
    // The controller goes in as the file's owner, and its view comes back through setOutlet, not
    // through the returned objects. That is why both the list and _view are checked.
    const auto objects = Nib::load(*_nibName, this, &error);
    if (objects.empty() || !_view) {
        // A half-connected file gives no view: the controller falls back to a plain one.
        setView(nullptr);
        fnd::logAlways("ViewController: interface file \"" + *_nibName + "\" gave no view" +
                       (error.empty() ? std::string() : ": " + error));
        return false;
    }
    return true;
}

void ViewController::setView(const std::shared_ptr<View>& view) {
    // The old view's back link is cleared only if it still names this controller; a view that has
    // since been given to another controller keeps its new link.
    if (_view && _view != view && _view->viewController().get() == this)
        _view->setViewController(nullptr);
    _view = view;
    if (_view)
        _view->setViewController(sharedController());
}

bool ViewController::setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) {
    // False tells the caller that the outlet was not taken: either the name is unknown here or the
    // object is not a View. _view is untouched in both cases.
    if (name != "view")
        return false;
    auto view = std::dynamic_pointer_cast<View>(object);
    if (!view)
        return false;
    setView(view);
    return true;
}

// --- Containment and properties ---

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this || child->parentViewController().get() == this)
        return;
    // A child has one parent at a time, so it leaves the old one before joining this one. Adding a
    // child already here returned above, which keeps the list free of duplicates.
    child->removeFromParentViewController();
    _children.push_back(child);
    child->_parent = sharedController();
}

void ViewController::removeFromParentViewController() {
    auto parent = parentViewController();
    _parent.reset();
    // The parent's list may hold the last strong reference to this controller, so erasing comes
    // last and no member is touched after it.
    if (parent)
        std::erase_if(parent->_children, [this](const auto& c) { return c.get() == this; });
}

void ViewController::setNeedsStatusBarAppearanceUpdate() {
    if (auto window = presentationWindow())
        window->setNeedsStatusBarAppearanceUpdate();
}

// --- Presentation ---

std::shared_ptr<Window> ViewController::presentationWindow() {
    // Reads _view directly rather than calling view(), so looking for a window does not trigger a
    // load.
    if (_view)
        if (auto window = _view->window())
            return window;
    return Application::sharedApplication().keyWindow();
}

// Each controller takes part in at most one presentation upwards and one downwards, and the chain
// walk relies on that to end. A refusal is logged, and the caller then drops the completion
// without running it.
bool ViewController::canPresent(const std::shared_ptr<ViewController>& controller) const {
    const char* refusal = nullptr;
    if (!controller || controller.get() == this)
        refusal = "nothing to present";
    else if (_presented)
        refusal = "this controller already presents one";
    else if (controller->presentingViewController() || controller->_presented)
        refusal = "that controller is already in a presentation";
    if (refusal)
        fnd::logAlways(std::string("presentViewController refused: ") + refusal);
    return refusal == nullptr;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           Completion completion) {
    if (!canPresent(controller))
        return;
    auto window = presentationWindow();
    if (!window) {
        fnd::logAlways("presentViewController refused: no window to present in");
        return;
    }
    // Linked before the view loads and before the callbacks, so viewDidLoad can already ask for
    // its presenter, and a second presentation started from a callback is refused. The window is
    // remembered because the key window may be another one by the time of dismissal.
    _presented = controller;
    controller->_presenting = sharedController();
    controller->_presentationWindow = window;
    // The slide's completion compares this number with the current one. If presenting makes it 1
    // and a dismissal during the slide makes it 2, the late completion finds 2 and skips the
    // did-appear callbacks.
    const unsigned generation = ++controller->_presentationGeneration;

    auto view = controller->view();
    view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // The start frame is set before the view joins the window, so an animated one is first seen
    // below the edge and not in its final place.
    view->setFrame(animated ? belowWindow(*window) : window->bounds());
    viewWillDisappear(animated);
    controller->viewWillAppear(animated);
    window->addPresentedView(view);

    // Held weakly so that a running slide does not keep either controller alive.
    std::weak_ptr<ViewController> weakSelf = sharedController(), weakPresented = controller;
    slideTo(*view, window->bounds(), animated, [weakSelf, weakPresented, generation, animated, completion] {
        auto self = weakSelf.lock();
        auto presented = weakPresented.lock();
        // Appearance only if no dismissal overtook the slide; the completion runs regardless.
        if (self && presented && presented->_presentationGeneration == generation) {
            presented->viewDidAppear(animated);
            self->viewDidDisappear(animated);
        }
        if (completion)
            completion();
    });
}

void ViewController::presentModalViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    presentViewController(controller, animated);
}

void ViewController::dismissViewControllerAnimated(bool animated, Completion completion) {
    // Presenting takes precedence over being presented. If A presents B and B presents C, a
    // dismissal sent to B closes C and leaves B up; sent to C, it goes through B and has the same
    // result.
    if (_presented)
        return closePresentation(animated, std::move(completion));
    if (auto presenter = presentingViewController())
        presenter->closePresentation(animated, std::move(completion));
}

void ViewController::dismissModalViewControllerAnimated(bool animated) { dismissViewControllerAnimated(animated); }

// Ordered from the controller presented directly by this one up to the topmost. The strong
// references keep them alive while closePresentation cuts the links that owned them.
std::vector<std::shared_ptr<ViewController>> ViewController::presentationChain() const {
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto c = _presented; c; c = c->_presented)
        chain.push_back(c);
    return chain;
}

// Needs a non-empty chain, since chain.back() is used below; dismissViewControllerAnimated calls
// it only on a controller that has _presented set. With A presenting B and B presenting C, closing
// from A tells C, then B, that they will disappear, then A that it will appear. B's view goes at
// once, C's slides down, and the did- callbacks follow in the same order.
void ViewController::closePresentation(bool animated, Completion completion) {
    auto chain = presentationChain();
    // Unlinked first, so the callbacks below already see the final state.
    _presented.reset();
    for (auto& c : chain) {
        c->_presenting.reset();
        c->_presented.reset();
        // Invalidates slides still running for these controllers, so their did-appear callbacks
        // are skipped.
        ++c->_presentationGeneration;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->viewWillDisappear(animated);
    viewWillAppear(animated);

    // What stands between goes at once; the top one slides away when animated.
    auto top = chain.back();
    for (auto& c : chain)
        if (c != top)
            if (auto window = c->_presentationWindow.lock())
                window->removePresentedView(c->_view);
    auto window = top->_presentationWindow.lock();
    if (window && !animated)
        window->removePresentedView(top->_view);

    std::weak_ptr<ViewController> weakSelf = sharedController();
    std::weak_ptr<Window> weakWindow = window;
    // Read after the bump above, so a mismatch later means that the top controller was presented
    // or closed again, and its view must stay where that newer change put it.
    const unsigned topGeneration = top->_presentationGeneration;
    // Captures the chain by value: with the links gone, this may be what keeps the dismissed
    // controllers and their views alive until the slide ends.
    auto finished = [weakSelf, weakWindow, chain, topGeneration, completion, animated] {
        // A slid-away view is taken out unless its controller was presented again meanwhile.
        auto& top = chain.back();
        if (auto window = weakWindow.lock(); window && top->_presentationGeneration == topGeneration)
            window->removePresentedView(top->_view);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            (*it)->viewDidDisappear(animated);
        if (auto self = weakSelf.lock())
            self->viewDidAppear(animated);
        if (completion)
            completion();
    };
    // Without a window or a view there is nothing to slide, but the callbacks and the completion
    // still have to run, so they are posted directly.
    if (animated && window && top->_view)
        slideTo(*top->_view, belowWindow(*window), true, std::move(finished));
    else
        fnd::RunLoop::main().post(std::move(finished));
}

}  // namespace ui
