/*
 * Hosts a root controller's view, with presented views above it and alerts on top of both. The two
 * upper levels are layer views made when first needed and dropped when empty, and
 * subviewsDidChange restores their order after changes. The _visible flag decides whether
 * appearance callbacks and redraw requests are sent; makeKeyAndVisible sets it once the root
 * controller has been told that it will appear.
 */
#include "platform/ui/Window.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/Host.h"

namespace ui {

Window::Window(Rect frame) : View(frame) {}

Window::~Window() = default;

bool Window::isKeyWindow() const { return Application::sharedApplication().keyWindow().get() == this; }

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
    if (controller == _rootViewController)
        return;
    // Swapped before any callback, so code run by the old controller's disappearance already finds
    // the new root in place.
    auto old = std::exchange(_rootViewController, controller);
    // isViewLoaded comes first because view() would otherwise load a view just to remove it. A
    // view that has since moved to another parent is left there.
    if (old && old->isViewLoaded() && old->view()->superview().get() == this) {
        if (_visible)
            old->viewWillDisappear(false);
        old->view()->removeFromSuperview();
        if (_visible)
            old->viewDidDisappear(false);
    }
    if (!controller)
        return;
    auto view = controller->view();
    view->setFrame(bounds());
    view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // A hidden window sends no callbacks here; makeKeyAndVisible sends them when it shows the
    // window.
    if (_visible)
        controller->viewWillAppear(false);
    addSubview(view);
    if (_visible)
        controller->viewDidAppear(false);
}

void Window::makeKeyAndVisible() {
    auto& application = Application::sharedApplication();
    auto self = std::static_pointer_cast<Window>(sharedView());
    application.setKeyWindow(self);
    AlertQueue::shared().keyWindowChanged(self);
    // A window already on screen can be made key again, but its root controller does not get the
    // appearance callbacks a second time.
    if (_visible)
        return;
    if (_rootViewController)
        _rootViewController->viewWillAppear(false);
    // Set before the host shows the window, because requestRedraw drops requests while it is
    // false.
    _visible = true;
    if (auto* host = application.host())
        host->showWindow(*this);
    if (_rootViewController)
        _rootViewController->viewDidAppear(false);
}

// --- Layers ---

std::shared_ptr<View> Window::ensureLayer(std::shared_ptr<View>& layer) {
    if (!layer) {
        // `layer` refers to the member itself, so the new layer is already recorded when
        // addSubview changes the window's subviews.
        layer = View::create(bounds());
        layer->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        addSubview(layer);
    }
    return layer;
}

void Window::dropLayerIfEmpty(std::shared_ptr<View>& layer) {
    // The member is emptied before the view is removed, so a subviewsDidChange during the removal
    // cannot raise the layer that is leaving.
    if (layer && layer->subviews().empty())
        std::exchange(layer, nullptr)->removeFromSuperview();
}

void Window::subviewsDidChange() {
    if (_raisingLayers)
        return;
    // Raising a layer changes the subviews again, and the flag stops that from re-entering. It
    // matters even in a settled order: with content, P (presentations) and A (alerts), P is not
    // last, so it moves behind A, and then A moves to the end again. A new view V after A ends up
    // as content, V, P, A.
    _raisingLayers = true;
    // Presentations above the content, alerts above everything.
    for (auto* layer : { &_presentationLayer, &_alertLayer })
        if (*layer && subviews().back() != *layer)
            bringSubviewToFront(*layer);
    _raisingLayers = false;
    requestRedraw();
}

void Window::addToLayer(std::shared_ptr<View>& layer, const std::shared_ptr<View>& view) {
    if (!view)
        return;
    ensureLayer(layer)->addSubview(view);
    // Adding to an existing layer changes the layer's subviews and not the window's, so the order
    // check and the redraw are requested here.
    subviewsDidChange();
}

void Window::removeFromLayer(std::shared_ptr<View>& layer, const std::shared_ptr<View>& view) {
    // A view that is not in this layer is ignored, so removing the same view twice does no harm,
    // as when a controller is dismissed and later destroyed.
    if (!view || !layer || view->superview() != layer)
        return;
    view->removeFromSuperview();
    dropLayerIfEmpty(layer);
    requestRedraw();
}

void Window::addPresentedView(const std::shared_ptr<View>& view) { addToLayer(_presentationLayer, view); }

void Window::removePresentedView(const std::shared_ptr<View>& view) { removeFromLayer(_presentationLayer, view); }

std::vector<std::shared_ptr<View>> Window::presentedViews() const {
    return _presentationLayer ? _presentationLayer->subviews() : std::vector<std::shared_ptr<View>>();
}

void Window::addAlertView(const std::shared_ptr<View>& alert) { addToLayer(_alertLayer, alert); }

void Window::removeAlertView(const std::shared_ptr<View>& alert) { removeFromLayer(_alertLayer, alert); }

std::shared_ptr<View> Window::alertView() const {
    // The last subview is the one drawn on top, so this is the alert added most recently.
    return _alertLayer && !_alertLayer->subviews().empty() ? _alertLayer->subviews().back() : nullptr;
}

// --- Status bar and drawing ---

StatusBarStyle Window::statusBarStyle() const {
    // Searched from the top down: the highest presented view that has a controller decides, and
    // views without one are passed over. The root controller counts only when none is found.
    const auto presented = presentedViews();
    for (auto it = presented.rbegin(); it != presented.rend(); ++it)
        if (auto controller = (*it)->viewController())
            return controller->preferredStatusBarStyle();
    return _rootViewController ? _rootViewController->preferredStatusBarStyle() : StatusBarStyle::Default;
}

void Window::setNeedsStatusBarAppearanceUpdate() {
    ++_statusBarUpdates;
    requestRedraw();
}

void Window::requestRedraw() {
    if (!_visible)
        return;
    if (auto* host = Application::sharedApplication().host())
        host->setNeedsDisplay(*this);
}

}  // namespace ui
