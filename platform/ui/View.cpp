#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {

View::View(Rect frame) {
    _bounds = Rect(0, 0, frame.width(), frame.height());
    _center = frame.center();
}

View::~View() = default;

// --- Geometry ---

Rect View::frame() const {
    const double w = _bounds.width(), h = _bounds.height();
    if (_transform.isIdentity())
        return Rect(_center.x - w / 2, _center.y - h / 2, w, h);
    // A transformed view's frame is the bounding box of its transformed bounds, about the centre.
    const Point corners[] = { { -w / 2, -h / 2 }, { w / 2, -h / 2 }, { -w / 2, h / 2 }, { w / 2, h / 2 } };
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (Point corner : corners) {
        Point p = _transform.apply(corner);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(_center.x + minX, _center.y + minY, maxX - minX, maxY - minY);
}

void View::setFrame(const Rect& frame) {
    if (!_transform.isIdentity()) {
        // As on the platform: with a transform, only the centre follows the frame.
        setCenter(frame.center());
        return;
    }
    const Size oldSize = _bounds.size;
    setCenter(frame.center());
    _bounds.size = frame.size;
    if (!(oldSize == frame.size))
        resizeSubviews(oldSize);
}

void View::setBounds(const Rect& bounds) {
    const Size oldSize = _bounds.size;
    _bounds = bounds;
    if (!(oldSize == bounds.size))
        resizeSubviews(oldSize);
    else
        setNeedsLayout();
}

void View::setCenter(Point center) { _center = center; }

void View::setTransform(const AffineTransform& transform) { _transform = transform; }

void View::resizeSubviews(Size oldSize) {
    if (_autoresizesSubviews)
        for (auto& subview : std::vector(_subviews))
            subview->applyAutoresizing(oldSize, _bounds.size);
    setNeedsLayout();
}

void View::applyAutoresizing(Size oldSuper, Size newSuper) {
    if (_autoresizingMask == AutoresizingNone)
        return;
    Rect f = frame();
    auto distribute = [](double delta, bool flexStart, bool flexSize, bool flexEnd, double& start, double& size) {
        const int parts = flexStart + flexSize + flexEnd;
        if (parts == 0)
            return;
        const double share = delta / parts;
        if (flexStart)
            start += share;
        if (flexSize)
            size = std::max(0.0, size + share);
    };
    const unsigned m = _autoresizingMask;
    distribute(newSuper.width - oldSuper.width, m & AutoresizingFlexibleLeftMargin, m & AutoresizingFlexibleWidth,
               m & AutoresizingFlexibleRightMargin, f.origin.x, f.size.width);
    distribute(newSuper.height - oldSuper.height, m & AutoresizingFlexibleTopMargin, m & AutoresizingFlexibleHeight,
               m & AutoresizingFlexibleBottomMargin, f.origin.y, f.size.height);
    setFrame(f);
}

// --- Appearance ---

void View::setAlpha(double alpha) { _alpha = std::clamp(alpha, 0.0, 1.0); }

void View::setHidden(bool hidden) { _hidden = hidden; }

void View::setBackgroundColor(std::optional<Color> color) { _backgroundColor = color; }

Layer& View::layer() const { return *layerPtr(); }

std::shared_ptr<Layer> View::layerPtr() const {
    if (!_layer)
        _layer = std::make_shared<Layer>();
    return _layer;
}

// --- Hierarchy ---

void View::addSubview(const std::shared_ptr<View>& view) { insertSubviewAtIndex(view, _subviews.size()); }

void View::insertSubviewAtIndex(const std::shared_ptr<View>& view, std::size_t index) {
    if (!view || view.get() == this)
        return;
    auto keep = view;
    const bool sameParent = view->superview().get() == this;
    const auto oldWindow = view->window();
    if (sameParent) {
        auto it = std::find(_subviews.begin(), _subviews.end(), view);
        const auto oldIndex = static_cast<std::size_t>(it - _subviews.begin());
        _subviews.erase(it);
        if (index > oldIndex)
            --index;
    } else {
        view->detachFromSuperview();
        view->_superview = sharedView();
    }
    _subviews.insert(_subviews.begin() + static_cast<long>(std::min(index, _subviews.size())), view);
    if (!sameParent) {
        didAddSubview(*view);
        view->didMoveToSuperview();
        if (view->window() != oldWindow)
            view->notifyMovedToWindow();
    }
    setNeedsLayout();
    subviewsDidChange();
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(_subviews.begin(), _subviews.end(), sibling);
    if (it == _subviews.end())
        return addSubview(view);
    insertSubviewAtIndex(view, static_cast<std::size_t>(it - _subviews.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(_subviews.begin(), _subviews.end(), sibling);
    if (it == _subviews.end())
        return addSubview(view);
    insertSubviewAtIndex(view, static_cast<std::size_t>(it - _subviews.begin()) + 1);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    if (view && view->superview().get() == this)
        insertSubviewAtIndex(view, _subviews.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    if (view && view->superview().get() == this)
        insertSubviewAtIndex(view, 0);
}

void View::detachFromSuperview() {
    auto parent = superview();
    if (!parent)
        return;
    parent->willRemoveSubview(*this);
    auto& siblings = parent->_subviews;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [this](auto& v) { return v.get() == this; }),
                   siblings.end());
    _superview.reset();
    parent->setNeedsLayout();
}

void View::removeFromSuperview() {
    auto keep = sharedView();
    const bool hadWindow = window() != nullptr;
    detachFromSuperview();
    didMoveToSuperview();
    if (hadWindow)
        notifyMovedToWindow();
}

void View::notifyMovedToWindow() {
    didMoveToWindow();
    for (auto& subview : std::vector(_subviews))
        subview->notifyMovedToWindow();
}

bool View::isDescendantOfView(const View* ancestor) const {
    for (const View* v = this; v; v = v->_superview.lock().get())
        if (v == ancestor)
            return true;
    return false;
}

std::shared_ptr<View> View::viewWithTag(long tag) {
    if (_tag == tag)
        return sharedView();
    for (auto& subview : _subviews)
        if (auto found = subview->viewWithTag(tag))
            return found;
    return nullptr;
}

std::shared_ptr<Window> View::window() const {
    const View* top = this;
    while (auto parent = top->superview())
        top = parent.get();
    auto* window = dynamic_cast<const Window*>(top);
    if (!window)
        return nullptr;
    return std::static_pointer_cast<Window>(const_cast<Window*>(window)->sharedView());
}

// --- Layout ---

void View::setNeedsLayout() { _needsLayout = true; }

void View::layoutIfNeeded() {
    if (_needsLayout) {
        _needsLayout = false;
        layoutSubviews();
    }
    for (auto& subview : std::vector(_subviews))
        subview->layoutIfNeeded();
}

// --- Coordinates ---

// Maps a point in this view's bounds to its superview's coordinates.
AffineTransform View::transformToSuperview() const {
    const double w = _bounds.width(), h = _bounds.height();
    auto toCentre = AffineTransform::translation(-_bounds.x() - w / 2, -_bounds.y() - h / 2);
    return AffineTransform::concat(AffineTransform::concat(toCentre, _transform),
                                   AffineTransform::translation(_center.x, _center.y));
}

AffineTransform View::transformToAncestor(const View* ancestor) const {
    AffineTransform result;
    for (const View* v = this; v && v != ancestor; v = v->_superview.lock().get())
        result = AffineTransform::concat(result, v->transformToSuperview());
    return result;
}

Point View::convertPointToView(Point point, const View* to) const {
    // Through the common root: up from this view, then down into the target.
    Point inRoot = transformToAncestor(nullptr).apply(point);
    if (!to)
        return inRoot;
    return to->transformToAncestor(nullptr).inverted().apply(inRoot);
}

Point View::convertPointFromView(Point point, const View* from) const {
    if (!from)
        return transformToAncestor(nullptr).inverted().apply(point);
    return from->convertPointToView(point, this);
}

Rect View::convertRectToView(const Rect& rect, const View* to) const {
    Point a = convertPointToView(rect.origin, to);
    Point b = convertPointToView({ rect.maxX(), rect.maxY() }, to);
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool View::pointInside(Point point) const { return _bounds.contains(point); }

std::shared_ptr<View> View::hitTest(Point point) {
    if (_hidden || _alpha < 0.01 || !_userInteractionEnabled || !pointInside(point))
        return nullptr;
    for (auto it = _subviews.rbegin(); it != _subviews.rend(); ++it) {
        auto& subview = *it;
        Point local = subview->convertPointFromView(point, this);
        if (auto hit = subview->hitTest(local))
            return hit;
    }
    return sharedView();
}

// --- Responder chain ---

std::shared_ptr<Responder> View::nextResponder() const {
    if (auto controller = _viewController.lock())
        return controller;
    return superview();
}

// --- Gestures ---

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer || std::find(_gestureRecognizers.begin(), _gestureRecognizers.end(), recognizer) !=
                           _gestureRecognizers.end())
        return;
    if (auto old = recognizer->view())
        old->removeGestureRecognizer(recognizer);
    _gestureRecognizers.push_back(recognizer);
    recognizer->setView(sharedView());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(_gestureRecognizers.begin(), _gestureRecognizers.end(), recognizer);
    if (it == _gestureRecognizers.end())
        return;
    (*it)->setView(nullptr);
    _gestureRecognizers.erase(it);
}

}  // namespace ui
