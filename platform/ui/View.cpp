/*
 * Keeps a tree of views with their geometry, animation, layout and hit testing. Position and size
 * are stored as bounds, centre and transform, and the frame is computed from these. The animated
 * setters report the old and new values to the view's tracks before storing the new one, and the
 * presentation getters read the tracks back, falling to the stored value when nothing runs. A
 * parent owns its subviews and they point back weakly, so views must be held by shared_ptr.
 * Changes only mark layout as needed; layoutIfNeeded does the work later, from the top down.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {

// The frame's position goes into the centre and the bounds start at zero: frame (10, 20, 100, 50)
// gives bounds (0, 0, 100, 50) and centre (60, 45). The fields are set directly, so nothing is
// recorded or resized.
View::View(Rect frame) {
    _bounds = Rect(0, 0, frame.width(), frame.height());
    _center = frame.center();
}

View::~View() = default;

// --- Geometry ---

namespace {

// A view's frame is the bounding box of its bounds transformed about the centre.
Rect frameOf(const Rect& bounds, Point center, const AffineTransform& transform) {
    const double w = bounds.width(), h = bounds.height();
    // Without a transform the answer comes straight from centre and size, with no corners to map.
    if (transform.isIdentity())
        return Rect(center.x - w / 2, center.y - h / 2, w, h);
    // Corners are taken relative to the centre, because the transform acts about it. A 100 x 50
    // view at centre (60, 45) turned by a quarter has the frame (35, -5, 50, 100).
    const Point corners[] = { { -w / 2, -h / 2 }, { w / 2, -h / 2 }, { -w / 2, h / 2 }, { w / 2, h / 2 } };
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (Point corner : corners) {
        Point p = transform.apply(corner);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(center.x + minX, center.y + minY, maxX - minX, maxY - minY);
}

// The element order here is a contract with the presentation getters below, which pick the numbers
// out by index.
std::vector<double> valuesOf(const Rect& r) { return { r.x(), r.y(), r.width(), r.height() }; }
std::vector<double> valuesOf(Point p) { return { p.x, p.y }; }
std::vector<double> valuesOf(const AffineTransform& t) { return { t.a, t.b, t.c, t.d, t.tx, t.ty }; }
// No colour animates as clear.
std::vector<double> valuesOf(const std::optional<Color>& c) {
    const Color color = c.value_or(Color::clearColor());
    return { color.red, color.green, color.blue, color.alpha };
}

}  // namespace

Rect View::frame() const { return frameOf(_bounds, _center, _transform); }

void View::setFrame(const Rect& frame) {
    if (!_transform.isIdentity()) {
        // As on the platform: with a transform, only the centre follows the frame.
        setCenter(frame.center());
        return;
    }
    // Taken before the bounds change, since autoresizing works from the difference between old and
    // new size.
    const Size oldSize = _bounds.size;
    setCenter(frame.center());
    // A pure move ends here: subviews sit in this view's own coordinates, so they need neither
    // resizing nor layout.
    if (oldSize == frame.size)
        return;
    // The origin of the bounds is kept, so a scrolled view stays scrolled when its frame changes.
    const Rect newBounds(_bounds.origin, frame.size);
    if (watchesChanges())
        recordAnimatedChange("bounds", valuesOf(_bounds), valuesOf(newBounds));
    _bounds = newBounds;
    resizeSubviews(oldSize);
}

// The centre stays put, so a new size grows or shrinks the view about its middle. A change of
// origin alone still asks for layout, which a plain move through setFrame does not.
void View::setBounds(const Rect& bounds) {
    const Size oldSize = _bounds.size;
    if (watchesChanges())
        recordAnimatedChange("bounds", valuesOf(_bounds), valuesOf(bounds));
    _bounds = bounds;
    if (!(oldSize == bounds.size))
        resizeSubviews(oldSize);
    else
        setNeedsLayout();
}

void View::setCenter(Point center) {
    // Must come before the assignment, while _center still holds the old value. Outside an
    // animation it is also called when tracks exist, so that they learn of the direct change.
    if (watchesChanges())
        recordAnimatedChange("center", valuesOf(_center), valuesOf(center));
    _center = center;
}

void View::setTransform(const AffineTransform& transform) {
    if (watchesChanges())
        recordAnimatedChange("transform", valuesOf(_transform), valuesOf(transform));
    _transform = transform;
}

void View::resizeSubviews(Size oldSize) {
    // Loops over a copy, because applyAutoresizing calls the virtual setFrame and an override may
    // change the subview list.
    if (_autoresizesSubviews)
        for (auto& subview : std::vector(_subviews))
            subview->applyAutoresizing(oldSize, _bounds.size);
    setNeedsLayout();
}

// Shares the parent's change in size equally among the flexible parts of each axis. If the parent
// goes from 320 to 480 wide and the width and right margin are flexible, each gets 80: a width of
// 100 becomes 180 and x stays. The right margin is never written, since it is whatever remains.
void View::applyAutoresizing(Size oldSuper, Size newSuper) {
    if (_autoresizingMask == AutoresizingNone)
        return;
    Rect f = frame();
    auto distribute = [](double delta, bool flexStart, bool flexSize, bool flexEnd, double& start, double& size) {
        const int parts = flexStart + flexSize + flexEnd;
        // With nothing flexible on this axis the view keeps its place and size there, and the
        // division below is avoided.
        if (parts == 0)
            return;
        const double share = delta / parts;
        if (flexStart)
            start += share;
        // A shrinking parent can take away more than the view has, so the size stops at zero.
        if (flexSize)
            size = std::max(0.0, size + share);
    };
    const unsigned m = _autoresizingMask;
    // Each masked bit converts to bool, so it counts as 1 in the sum of parts whatever its
    // position in the mask.
    distribute(newSuper.width - oldSuper.width, m & AutoresizingFlexibleLeftMargin, m & AutoresizingFlexibleWidth,
               m & AutoresizingFlexibleRightMargin, f.origin.x, f.size.width);
    distribute(newSuper.height - oldSuper.height, m & AutoresizingFlexibleTopMargin, m & AutoresizingFlexibleHeight,
               m & AutoresizingFlexibleBottomMargin, f.origin.y, f.size.height);
    // Going through setFrame carries the change on to this view's own subviews and records it if
    // an animation is open.
    setFrame(f);
}

// --- Appearance ---

void View::setAlpha(double alpha) {
    // Clamped before recording, so the animation heads for the value that is stored: 1.5 animates
    // to 1.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (watchesChanges())
        recordAnimatedChange("alpha", { _alpha }, { alpha });
    _alpha = alpha;
}

// Not recorded, so hiding takes effect at once even inside an animation.
void View::setHidden(bool hidden) { _hidden = hidden; }

void View::setBackgroundColor(std::optional<Color> color) {
    if (watchesChanges())
        recordAnimatedChange("backgroundColor", valuesOf(_backgroundColor), valuesOf(color));
    _backgroundColor = color;
}

Layer& View::layer() const { return *layerPtr(); }

std::shared_ptr<Layer> View::layerPtr() const {
    // Created on first use, which is why _layer is mutable. During construction no shared_ptr owns
    // the view yet, so weak_from_this() locks to null and attaching is skipped; shared_from_this()
    // would throw there.
    if (!_layer)
        _layer = Layer::create();
    // A layer made inside a subclass's constructor meets its view on a later access.
    if (!_layer->view())
        if (auto self = std::const_pointer_cast<Responder>(weak_from_this().lock()))
            _layer->attachToView(std::static_pointer_cast<View>(self));
    return _layer;
}

// --- Animations ---

void View::animate(double duration, const std::function<void()>& changes, AnimationCompletion completion) {
    Animator::animate(duration, 0, AnimationCurve::EaseInOut, changes, std::move(completion));
}

void View::animate(double duration, const std::function<void()>& changes, const std::function<void()>& completion) {
    AnimationCompletion ignoringFlag;
    // An empty callback must stay empty. Wrapped in the lambda it would look like a real
    // completion and throw when called.
    if (completion)
        ignoringFlag = [completion](bool) { completion(); };
    animate(duration, changes, std::move(ignoringFlag));
}

void View::animate(double duration, double delay, unsigned options, const std::function<void()>& changes,
                   AnimationCompletion completion) {
    // Indexed by bits 16 and 17 of the options, so the order must follow the curve values in
    // AnimationOptions: EaseOut is 2 << 16 and picks index 2. Other bits are ignored here.
    static constexpr AnimationCurve curves[] = { AnimationCurve::EaseInOut, AnimationCurve::EaseIn,
                                                 AnimationCurve::EaseOut, AnimationCurve::Linear };
    Animator::animate(duration, delay, curves[(options >> 16) & 3], changes, std::move(completion));
}

// These are static and pass straight to Animator, so an open section covers changes to every view,
// not one.
void View::beginAnimations() { Animator::beginSection(); }
void View::setAnimationDuration(double seconds) { Animator::setSectionDuration(seconds); }
void View::setAnimationCurve(AnimationCurve curve) { Animator::setSectionCurve(curve); }
void View::setAnimationDelay(double seconds) { Animator::setSectionDelay(seconds); }
void View::commitAnimations() { Animator::commitSection(); }

void View::recordAnimatedChange(const std::string& key, std::vector<double> from, std::vector<double> to) {
    _tracks.record(key, std::move(from), std::move(to));
}

std::vector<double> View::presentationValue(const std::string& key, std::vector<double> model) const {
    // The common case of no animation returns the given values untouched.
    if (_tracks.empty())
        return model;
    return _tracks.presentation(key, std::move(model));
}

Rect View::presentationBounds() const {
    auto v = presentationValue("bounds", valuesOf(_bounds));
    return Rect(v[0], v[1], v[2], v[3]);
}

Point View::presentationCenter() const {
    auto v = presentationValue("center", valuesOf(_center));
    return { v[0], v[1] };
}

AffineTransform View::presentationTransform() const {
    auto v = presentationValue("transform", valuesOf(_transform));
    return { v[0], v[1], v[2], v[3], v[4], v[5] };
}

double View::presentationAlpha() const { return presentationValue("alpha", { _alpha })[0]; }

std::optional<Color> View::presentationBackgroundColor() const {
    // Asks about this key alone and returns the stored optional when it is idle. Going through the
    // numbers would turn "no colour" into clear.
    if (!_tracks.isAnimating("backgroundColor"))
        return _backgroundColor;
    auto v = presentationValue("backgroundColor", valuesOf(_backgroundColor));
    return Color { v[0], v[1], v[2], v[3] };
}

Rect View::presentationFrame() const {
    // Built from the three animated parts, since no track exists for the frame itself. During a
    // turn the box therefore follows the rotated corners.
    return frameOf(presentationBounds(), presentationCenter(), presentationTransform());
}

// --- Hierarchy ---

void View::addSubview(const std::shared_ptr<View>& view) { insertSubviewAtIndex(view, _subviews.size()); }

void View::insertSubviewAtIndex(const std::shared_ptr<View>& view, std::size_t index) {
    if (!view || view.get() == this)
        return;
    auto keep = view;
    const bool sameParent = view->superview().get() == this;
    // Read before detaching, after which the view no longer reaches its old window.
    const auto oldWindow = view->window();
    if (sameParent) {
        auto it = std::find(_subviews.begin(), _subviews.end(), view);
        const auto oldIndex = static_cast<std::size_t>(it - _subviews.begin());
        _subviews.erase(it);
        // Erasing moved the later views down by one. Moving A to index 3 in [A, B, C] becomes
        // index 2 of [B, C], giving [B, C, A].
        if (index > oldIndex)
            --index;
    } else {
        // Detaching runs no didMoveToSuperview, so a view changing parents gets that hook once,
        // after it is in its new place.
        view->detachFromSuperview();
        view->_superview = sharedView();
    }
    _subviews.insert(_subviews.begin() + static_cast<long>(std::min(index, _subviews.size())), view);
    // A change of order within the same parent is not a move, so these hooks are skipped. The
    // window hook also stays quiet when both parents are in the same window.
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
    // A sibling that is not found here, null included, puts the view on top.
    if (it == _subviews.end())
        return addSubview(view);
    insertSubviewAtIndex(view, static_cast<std::size_t>(it - _subviews.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(_subviews.begin(), _subviews.end(), sibling);
    if (it == _subviews.end())
        return addSubview(view);
    // The index counts the view itself if it is already a subview, and insertSubviewAtIndex
    // corrects for that: A above B in [A, B, C] asks for 2, ends at 1 and gives [B, A, C].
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

// The caller must hold a reference to this view, because the erase below may drop the last one
// while the method still uses its fields.
void View::detachFromSuperview() {
    auto parent = superview();
    if (!parent)
        return;
    // Called while the view is still in the list and knows its parent, so the hook sees the old
    // state.
    parent->willRemoveSubview(*this);
    auto& siblings = parent->_subviews;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [this](auto& v) { return v.get() == this; }),
                   siblings.end());
    _superview.reset();
    parent->setNeedsLayout();
}

void View::removeFromSuperview() {
    // Keeps the view alive through the hooks after its parent lets go of it.
    auto keep = sharedView();
    const bool hadWindow = window() != nullptr;
    detachFromSuperview();
    didMoveToSuperview();
    if (hadWindow)
        notifyMovedToWindow();
}

void View::notifyMovedToWindow() {
    didMoveToWindow();
    // Parents hear of the move before their subviews. The copy guards the loop against hooks that
    // add or remove views.
    for (auto& subview : std::vector(_subviews))
        subview->notifyMovedToWindow();
}

// A view counts as its own descendant; a null ancestor gives false.
bool View::isDescendantOfView(const View* ancestor) const {
    for (const View* v = this; v; v = v->_superview.lock().get())
        if (v == ancestor)
            return true;
    return false;
}

std::shared_ptr<View> View::viewWithTag(long tag) {
    // Tags start at 0, so a search for 0 stops at the first view never given one, often the
    // receiver.
    if (_tag == tag)
        return sharedView();
    for (auto& subview : _subviews)
        if (auto found = subview->viewWithTag(tag))
            return found;
    return nullptr;
}

// Climbs to the root and returns it only if it is a Window; a window therefore returns itself, and
// a detached tree gives null.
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
        // Cleared first, so a request made during layoutSubviews survives for the next pass.
        _needsLayout = false;
        layoutSubviews();
    }
    // Subviews are visited even when this view needed nothing, since one deeper down may be
    // marked. Those resized by the layout above are handled in this same pass.
    for (auto& subview : std::vector(_subviews))
        subview->layoutIfNeeded();
}

// --- Coordinates ---

// Maps a point in this view's bounds to its superview's coordinates.
AffineTransform View::transformToSuperview() const {
    const double w = _bounds.width(), h = _bounds.height();
    // Three steps: measure from the middle of the bounds, transform, then move to the centre. With
    // bounds (0, 30, 100, 50), centre (60, 45) and no transform, the point (0, 30) becomes (-50,
    // -25) and then (10, 20).
    auto toCentre = AffineTransform::translation(-_bounds.x() - w / 2, -_bounds.y() - h / 2);
    return AffineTransform::concat(AffineTransform::concat(toCentre, _transform),
                                   AffineTransform::translation(_center.x, _center.y));
}

// A null ancestor climbs through the root and includes the root's own placement, so the result
// lies in the space around the root.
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
    // Both views must belong to the same tree, or the shared space this relies on does not exist.
    return to->transformToAncestor(nullptr).inverted().apply(inRoot);
}

Point View::convertPointFromView(Point point, const View* from) const {
    if (!from)
        return transformToAncestor(nullptr).inverted().apply(point);
    return from->convertPointToView(point, this);
}

Rect View::convertRectToView(const Rect& rect, const View* to) const {
    // Two opposite corners are converted. A mirrored view swaps them, so the minimum and the
    // absolute difference keep the size positive: 0 to 10 landing on 100 to 90 gives x 90, width
    // 10.
    Point a = convertPointToView(rect.origin, to);
    Point b = convertPointToView({ rect.maxX(), rect.maxY() }, to);
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool View::pointInside(Point point) const { return _bounds.contains(point); }

std::shared_ptr<View> View::hitTest(Point point) {
    // Tests stored values, not presented ones, so a moving view is hit where it is going. A point
    // outside this view never reaches its subviews, even those that stick out.
    if (_hidden || _alpha < 0.01 || !_userInteractionEnabled || !pointInside(point))
        return nullptr;
    // One step down per level: the subview's own placement, not a trip through the root.
    for (auto it = _subviews.rbegin(); it != _subviews.rend(); ++it)
        if (auto hit = (*it)->hitTest((*it)->transformToSuperview().inverted().apply(point)))
            return hit;
    return sharedView();
}

// --- Responder chain ---

std::shared_ptr<Responder> View::nextResponder() const {
    // A view that belongs to a controller hands events to it before its superview is considered.
    if (auto controller = _viewController.lock())
        return controller;
    return superview();
}

// --- Gestures ---

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer || std::find(_gestureRecognizers.begin(), _gestureRecognizers.end(), recognizer) !=
                           _gestureRecognizers.end())
        return;
    // A recognizer serves one view at a time. The old view lets go first because removal sets the
    // recognizer's view to null, which would otherwise undo the setView below.
    if (auto old = recognizer->view())
        old->removeGestureRecognizer(recognizer);
    _gestureRecognizers.push_back(recognizer);
    recognizer->setView(sharedView());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    // A recognizer not attached here is left alone, so its link to another view survives.
    auto it = std::find(_gestureRecognizers.begin(), _gestureRecognizers.end(), recognizer);
    if (it == _gestureRecognizers.end())
        return;
    (*it)->setView(nullptr);
    _gestureRecognizers.erase(it);
}

}  // namespace ui
