/*
 * Turns drags, pinches, wheel and touchpad deltas and calls from code into changes of the bounds
 * origin, which serves as the content offset. A drag runs through beginDragging, dragTo and
 * endDragging, which passes the release velocity on to settle or page. Timed motions share one
 * repeating timer and one _motion value, so starting one replaces another, and frame picks the
 * step to run. Offset changes go through setBounds, which lays out and then tells the delegate.
 * Delegate handlers run in the middle of these steps and may start or stop a motion, so _motion,
 * _dragging and _decelerating are read again after such calls.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Nib.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ScrollPanGestureRecognizer.h"
#include "platform/ui/ScrollPhysics.h"

namespace ui {

namespace {

using State = GestureRecognizerState;

double now() { return fnd::RunLoop::main().now(); }

double easeOutCubic(double u) { return 1 - std::pow(1 - u, 3); }

Point lerp(Point a, Point b, double t) { return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t }; }

// Wheel deltas move within the valid range, and never further out from an offset already past it.
double wheelAxis(double position, double delta, double lo, double hi) {
    if (delta == 0)
        return position;
    // With a range of 0 to 100 and a position of -20, a delta of -5 stays at -20 while +5 moves to
    // -15. Widening the limits to include the position is what prevents a jump to the edge.
    return std::clamp(position + delta, std::min(lo, position), std::max(hi, position));
}

// The page an offset is on, or nothing for an axis without a length.
double pageOf(double offset, double pageLength) { return pageLength > 0 ? offset / pageLength : 0; }

}  // namespace

ScrollView::ScrollView(Rect frame) : View(frame) {
    setClipsToBounds(true);
    // The scroll view is found through the recognizer's view: no pointer to it outlives it.
    _pan = GestureRecognizer::create<ScrollPanGestureRecognizer>();
    _pan->addTarget([](GestureRecognizer& recognizer) {
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(recognizer.view()))
            scroll->handlePan(static_cast<PanGestureRecognizer&>(recognizer));
    });
    _pinch = GestureRecognizer::create<PinchGestureRecognizer>();
    _pinch->addTarget([](GestureRecognizer& recognizer) {
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(recognizer.view()))
            scroll->handlePinch(static_cast<PinchGestureRecognizer&>(recognizer));
    });
    // Both zoom limits start at 1, so pinching is off until a larger maximum is set.
    updatePinchEnabled();
}

ScrollView::~ScrollView() {
    if (_frameTimer)
        _frameTimer->invalidate();
}

// --- Content ---

void ScrollView::setContentOffset(Point offset) {
    // The motion has to stop first, or its next frame would write its own offset over this one.
    interruptScrolling();
    setBounds(Rect(offset, bounds().size));
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated)
        return setContentOffset(offset);
    interruptScrolling();
    // An equal offset starts no animation, so no end report follows, but whatever was running has
    // already been stopped.
    if (offset == contentOffset())
        return;
    _fromOffset = contentOffset();
    _toOffset = offset;
    _motionDuration = kScrollAnimationDuration;
    startFrames(Motion::Animating);
}

void ScrollView::setContentSize(Size size) {
    _contentSize = size;
    setNeedsLayout();
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    if (inset == _contentInset)
        return;
    _contentInset = inset;
    setNeedsLayout();
    // A drag, a settling motion or a pinch reads the range as it goes and settles into it.
    if (_dragging || _zooming || _motion != Motion::None)
        return;
    // Only an offset left outside the new range moves. Returning early on an equal inset also ends
    // the recursion when a did-scroll handler sets the same inset again.
    const Point clamped = clampedOffset(contentOffset());
    if (!(clamped == contentOffset()))
        setBounds(Rect(clamped, bounds().size));
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    const Point offset = contentOffset();
    const Size size = bounds().size;
    auto axis = [](double position, double length, double rectMin, double rectLength) {
        // A rect that is longer than the view, or starts before it, is aligned at its start. One
        // that ends beyond it is aligned at its end: with a view of 100 at 0, a rect from 150 to
        // 180 gives 80. One that already shows leaves the position alone.
        if (rectLength >= length || rectMin < position)
            return rectMin;
        if (rectMin + rectLength > position + length)
            return rectMin + rectLength - length;
        return position;
    };
    const Point target = clampedOffset({ axis(offset.x, size.width, rect.x(), rect.width()),
                                         axis(offset.y, size.height, rect.y(), rect.height()) });
    setContentOffset(target, animated);
}

Point ScrollView::minimumContentOffset() const { return { -_contentInset.left, -_contentInset.top }; }

Point ScrollView::maximumContentOffset() const {
    const Point lo = minimumContentOffset();
    const Size size = bounds().size;
    // Content shorter than the view would put the upper limit below the lower one. Taking the
    // larger keeps lo <= hi, which std::clamp needs: a top inset of 20, content of 100 and a
    // height of 300 give -20 for both.
    return { std::max(lo.x, _contentSize.width + _contentInset.right - size.width),
             std::max(lo.y, _contentSize.height + _contentInset.bottom - size.height) };
}

Point ScrollView::clampedOffset(Point offset) const {
    const Point lo = minimumContentOffset(), hi = maximumContentOffset();
    return { std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y) };
}

void ScrollView::setBounds(const Rect& newBounds) {
    // The old offset must be read before the base class stores the new bounds. A change of size
    // alone stops after the base call and reports no scroll.
    const Point oldOffset = contentOffset();
    View::setBounds(newBounds);
    if (oldOffset == newBounds.origin)
        return;
    setNeedsLayout();
    layoutIfNeeded();
    notifyDidScroll();
}

std::shared_ptr<View> ScrollView::hitTest(Point point) {
    // A view that got its shared owner without a later move to a superview or window still has its
    // recognizers by the time a touch is looked up.
    attachRecognizers();
    return View::hitTest(point);
}

bool ScrollView::isTracking() const { return _pan->isTracking(); }

bool ScrollView::canScrollHorizontally() const {
    return (_bounces && _alwaysBounceHorizontal) ||
           _contentSize.width + _contentInset.left + _contentInset.right > bounds().width();
}

bool ScrollView::canScrollVertically() const {
    return (_bounces && _alwaysBounceVertical) ||
           _contentSize.height + _contentInset.top + _contentInset.bottom > bounds().height();
}

void ScrollView::setScrollEnabled(bool enabled) {
    _scrollEnabled = enabled;
    // The recognizer stops drags; scrollByWheel and scrollByTouchpad check _scrollEnabled
    // themselves.
    _pan->setEnabled(enabled);
}

// --- Recognizers ---

std::shared_ptr<PanGestureRecognizer> ScrollView::panGestureRecognizer() const {
    // Attaching is put off until the view is shared, so the getter does it now if it can, and the
    // caller gets a recognizer that already belongs to this view.
    const_cast<ScrollView*>(this)->attachRecognizers();
    return _pan;
}

std::shared_ptr<PinchGestureRecognizer> ScrollView::pinchGestureRecognizer() const {
    const_cast<ScrollView*>(this)->attachRecognizers();
    return _pinch;
}

void ScrollView::didMoveToSuperview() { attachRecognizers(); }

void ScrollView::didMoveToWindow() { attachRecognizers(); }

void ScrollView::attachRecognizers() {
    // An expired weak pointer means that no shared_ptr owns the view yet, as during construction.
    // The pan's view also marks the work as done: both recognizers are added together, so repeated
    // calls do nothing.
    if (weak_from_this().expired() || _pan->view())
        return;
    addGestureRecognizer(_pan);
    addGestureRecognizer(_pinch);
}

// --- Dragging ---

bool ScrollView::acceptsPanWithTranslation(Point translation) const {
    // A translation equal on both axes counts as vertical.
    const bool horizontal = std::abs(translation.x) > std::abs(translation.y);
    return horizontal ? canScrollHorizontally() : canScrollVertically();
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    // Handlers called below may drop the last outside reference to this view, so it is held until
    // the method returns.
    auto keepAlive = sharedView();
    switch (pan.state()) {
    case State::Began:
        beginDragging(pan);
        break;
    case State::Changed:
        if (_dragging)
            dragTo(pan.translationInView(this));
        break;
    case State::Ended:
        if (_dragging)
            endDragging(pan.velocityInView(this));
        break;
    case State::Cancelled:
        // A cancelled drag ends like a release at zero velocity: the delegate still gets its end
        // report, and content past an edge still springs back or goes to a page.
        if (_dragging)
            endDragging({});
        break;
    default:
        break;
    }
}

void ScrollView::beginDragging(PanGestureRecognizer& pan) {
    interruptScrolling();
    const Point translation = pan.translationInView(this);
    // The axes are chosen once here and kept for the whole drag, even if the content size changes
    // during it.
    _dragsHorizontally = canScrollHorizontally();
    _dragsVertically = canScrollVertically();
    if (_directionalLockEnabled && _dragsHorizontally && _dragsVertically) {
        // The lock needs a clear direction: a translation of (30, 10) locks to horizontal because
        // 30 > 20, while (30, 20) leaves both axes free.
        if (std::abs(translation.x) > 2 * std::abs(translation.y))
            _dragsVertically = false;
        else if (std::abs(translation.y) > 2 * std::abs(translation.x))
            _dragsHorizontally = false;
    }
    // The offset at zero translation, without resistance: a drag caught mid-bounce continues
    // from the band's stretch. The translation already holds the travel before the pan began,
    // so the first move catches up with it and the content stays under the finger.
    const Point offset = contentOffset(), lo = minimumContentOffset(), hi = maximumContentOffset();
    _dragOrigin = { unboundedAxis(offset.x, lo.x, hi.x, bounds().width()),
                    unboundedAxis(offset.y, lo.y, hi.y, bounds().height()) };
    // The page is taken before the drag moves anything, because a release may go at most one page
    // from it.
    _dragStartPageX = std::lround(pageOf(offset.x, bounds().width()));
    _dragStartPageY = std::lround(pageOf(offset.y, bounds().height()));
    _dragging = true;
    if (auto d = delegate())
        d->scrollViewWillBeginDragging(*this);
    // The handler may have ended the drag, for instance by causing a cancel, and then no move may
    // follow.
    if (_dragging)
        dragTo(translation);
}

void ScrollView::dragTo(Point translation) {
    const Point offset = contentOffset(), lo = minimumContentOffset(), hi = maximumContentOffset();
    // The offset runs against the finger. From an origin of 0, a finger 100 points down gives
    // -100, which a bouncing view 100 high shows as about -35.5. The raw value is kept because
    // endDragging needs the travel, not the shown offset, to find the resistance.
    _dragUnbounded = _dragOrigin - translation;
    const Point next = {
        _dragsHorizontally ? rubberBandAxis(_dragUnbounded.x, lo.x, hi.x, bounds().width()) : offset.x,
        _dragsVertically ? rubberBandAxis(_dragUnbounded.y, lo.y, hi.y, bounds().height()) : offset.y,
    };
    setBounds(Rect(next, bounds().size));
}

double ScrollView::rubberBandAxis(double unbounded, double lo, double hi, double dimension) const {
    // Distances past either edge are passed on as positive travel. Without bouncing the content
    // stops at the edge, although the unbounded value goes on, so the finger must come back the
    // same way before the content moves again.
    if (unbounded < lo)
        return _bounces ? lo - ScrollPhysics::rubberBand(lo - unbounded, dimension) : lo;
    if (unbounded > hi)
        return _bounces ? hi + ScrollPhysics::rubberBand(unbounded - hi, dimension) : hi;
    return unbounded;
}

double ScrollView::unboundedAxis(double offset, double lo, double hi, double dimension) const {
    // This undoes rubberBandAxis: -35.5 in a view 100 high, with lo at 0, becomes about -100. It
    // ignores _bounces, so an offset that code placed past an edge converts as well.
    if (offset < lo)
        return lo - ScrollPhysics::inverseRubberBand(lo - offset, dimension);
    if (offset > hi)
        return hi + ScrollPhysics::inverseRubberBand(offset - hi, dimension);
    return offset;
}

// Past an edge the content moves slower than the finger, and so does its release velocity.
double ScrollView::releaseVelocityAxis(double fingerVelocity, double unbounded, double lo, double hi,
                                       double dimension) const {
    // A finger moving down lowers the offset, hence the sign. With a travel of 100 past the edge
    // of a view of 100, the slope is about 0.23, so a finger speed of 1000 releases the content at
    // about 229.
    const double velocity = -fingerVelocity;
    if (unbounded < lo)
        return velocity * ScrollPhysics::rubberBandSlope(lo - unbounded, dimension);
    if (unbounded > hi)
        return velocity * ScrollPhysics::rubberBandSlope(unbounded - hi, dimension);
    return velocity;
}

void ScrollView::endDragging(Point fingerVelocity) {
    const Point lo = minimumContentOffset(), hi = maximumContentOffset();
    const Point velocity = {
        _dragsHorizontally ? releaseVelocityAxis(fingerVelocity.x, _dragUnbounded.x, lo.x, hi.x, bounds().width()) : 0,
        _dragsVertically ? releaseVelocityAxis(fingerVelocity.y, _dragUnbounded.y, lo.y, hi.y, bounds().height()) : 0,
    };
    const bool outside = !(clampedOffset(contentOffset()) == contentOffset());
    const bool moving = std::abs(velocity.x) >= ScrollPhysics::kMinimumVelocity ||
                        std::abs(velocity.y) >= ScrollPhysics::kMinimumVelocity;
    // With paging on this is true even for a still release on the page itself, because page
    // reports the end of deceleration in that case too.
    const bool willDecelerate = _pagingEnabled || outside || moving;
    // Still dragging while the handlers run: an inset they set is stored, not applied, and the
    // settling below heads for the range it gives.
    if (auto d = delegate())
        d->scrollViewDidEndDragging(*this, willDecelerate);
    _dragging = false;
    if (_motion != Motion::None)
        return;  // a handler started its own animation
    if (_pagingEnabled)
        return page(velocity);
    // The offset is checked again because the handler may have changed the inset. Content that was
    // inside before may now be outside and has to settle even though willDecelerate was false.
    if (willDecelerate || !(clampedOffset(contentOffset()) == contentOffset()))
        settle(velocity);
}

void ScrollView::fingerDown() {
    // Animations started by code and zooms go on under a finger. _decelerating stays true here,
    // which is how fingersLifted knows that there is something to resume.
    if (_motion != Motion::Settling && _motion != Motion::Paging)
        return;
    _pausedMotion = _motion;
    stopFrames();
}

void ScrollView::fingersLifted() {
    // Taking and clearing the paused motion in one step means that it resumes at most once.
    const Motion paused = std::exchange(_pausedMotion, Motion::None);
    // If code or a drag took over in the meantime, interruptScrolling has cleared _decelerating,
    // and nothing resumes.
    if (_dragging || _motion != Motion::None || !_decelerating)
        return;
    auto keepAlive = sharedView();
    if (paused == Motion::Paging) {
        // The way to the same target page starts over from where the finger held the content, with
        // the full duration.
        _fromOffset = contentOffset();
        _motionDuration = _fromOffset == _toOffset ? 0 : kPagingDuration;
        startFrames(Motion::Paging);
    } else if (paused == Motion::Settling) {
        // The speed from before the touch is dropped. Inside the range the next frame therefore
        // rests at once and reports the end, and outside it the spring pulls the content back from
        // standstill.
        _velocity = {};
        startFrames(Motion::Settling);
    }
}

// --- Settling after a release ---

void ScrollView::settle(Point velocity) {
    _velocity = velocity;
    beginDecelerating(Motion::Settling);
}

void ScrollView::page(Point velocity) {
    const Point offset = contentOffset(), hi = maximumContentOffset();
    const Size size = bounds().size;
    auto axis = [](bool paged, double position, double length, long startPage, double v, double maxOffset) {
        // An axis that was not dragged keeps its position, and a zero length would divide by zero.
        if (!paged || length <= 0)
            return position;
        // Rounding up counts a partial last page: a largest offset of 250 with pages of 100 gives
        // page 3, whose offset of 300 is then clamped to 250. The small subtraction keeps rounding
        // noise just above a whole number from adding an extra page.
        const long lastPage = static_cast<long>(std::ceil(maxOffset / length - 1e-9));
        return ScrollPhysics::targetPage(startPage, position / length, v, lastPage) * length;
    };
    _fromOffset = offset;
    _toOffset = clampedOffset({ axis(_dragsHorizontally, offset.x, size.width, _dragStartPageX, velocity.x, hi.x),
                                axis(_dragsVertically, offset.y, size.height, _dragStartPageY, velocity.y, hi.y) });
    // A release on the page itself still reports did-end-decelerating, on the next frame.
    _motionDuration = _fromOffset == _toOffset ? 0 : kPagingDuration;
    beginDecelerating(Motion::Paging);
}

// The will-begin handler may take over (a drag, an animation of its own, setContentOffset).
void ScrollView::beginDecelerating(Motion motion) {
    // Set before the handler runs, so that isDecelerating is true inside it. If the handler calls
    // setContentOffset, interruptScrolling clears the flag again, and the test below then starts
    // nothing.
    _decelerating = true;
    if (auto d = delegate())
        d->scrollViewWillBeginDecelerating(*this);
    if (_decelerating && _motion == Motion::None && !_dragging)
        startFrames(motion);
}

// --- Frames ---

void ScrollView::startFrames(Motion motion) {
    _motion = motion;
    _motionStart = now();
    // Both times are reset even when the timer is already running, so the first step of a new
    // motion does not count time from the one before it.
    _lastFrameTime = _motionStart;
    if (_frameTimer)
        return;
    // The view owns the timer, so a strong reference in its callback would make a cycle and keep
    // both alive.
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(sharedView());
    _frameTimer = fnd::Timer::scheduled(kFrameInterval, [weak] {
        if (auto scroll = weak.lock())
            scroll->frame();
    }, true);
}

void ScrollView::stopFrames() {
    // No report is sent and _decelerating is left alone; callers that end a deceleration for good
    // clear it themselves.
    _motion = Motion::None;
    if (_frameTimer) {
        _frameTimer->invalidate();
        _frameTimer.reset();
    }
}

void ScrollView::frame() {
    // A did-scroll or end handler may release the view, and the steps below still use its members
    // after those calls.
    auto keepAlive = sharedView();
    const double time = now();
    // The elapsed time is measured rather than taken as kFrameInterval, so a late tick moves the
    // content further and the motion keeps its speed.
    const double dt = time - _lastFrameTime;
    _lastFrameTime = time;
    switch (_motion) {
    case Motion::Settling:
        return settlingFrame(dt);
    case Motion::Paging:
    case Motion::Animating:
        return easedFrame(time);
    case Motion::Zooming:
        return zoomFrame(time);
    case Motion::None:
        return stopFrames();
    }
}

void ScrollView::settlingFrame(double dt) {
    // The range is read every frame: did-scroll handlers may change the inset as it settles.
    const Point lo = minimumContentOffset(), hi = maximumContentOffset(), offset = contentOffset();
    // The state is built anew with resting false, so an axis that came to rest on an earlier frame
    // moves again if its range has changed. Each axis runs on its own, and the motion ends only on
    // a frame where both rest.
    const auto x = ScrollPhysics::step({ offset.x, _velocity.x }, lo.x, hi.x, dt, _bounces);
    const auto y = ScrollPhysics::step({ offset.y, _velocity.y }, lo.y, hi.y, dt, _bounces);
    // Stored before setBounds, since a did-scroll handler may start another motion whose velocity
    // must not be overwritten.
    _velocity = { x.velocity, y.velocity };
    setBounds(Rect({ x.position, y.position }, bounds().size));
    // The handler may have stopped or replaced the settling, and then its end must not be
    // reported.
    if (_motion == Motion::Settling && x.resting && y.resting)
        finishMotion();
}

double ScrollView::motionProgress(double time) const {
    // A duration of 0 counts as finished, which avoids the division and lets page complete on its
    // first frame.
    return _motionDuration > 0 ? std::clamp((time - _motionStart) / _motionDuration, 0.0, 1.0) : 1.0;
}

void ScrollView::easedFrame(double time) {
    const Motion motion = _motion;
    const double u = motionProgress(time);
    // Paging follows a release, so it starts fast and slows down: halfway through the time it has
    // covered 87.5% of the way. Scrolling from code starts at rest and eases at both ends.
    const double eased = motion == Motion::Paging ? easeOutCubic(u) : applyCurve(AnimationCurve::EaseInOut, u);
    setBounds(Rect(lerp(_fromOffset, _toOffset, eased), bounds().size));
    if (u >= 1 && _motion == motion)
        finishMotion();
}

void ScrollView::finishMotion() {
    const Motion finished = _motion;
    // The motion stops before the report, so one that the handler starts is not stopped here. Its
    // kind is copied first because stopFrames clears it.
    stopFrames();
    auto d = delegate();
    if (finished == Motion::Settling || finished == Motion::Paging) {
        _decelerating = false;
        if (d)
            d->scrollViewDidEndDecelerating(*this);
    } else if (finished == Motion::Animating && d) {
        d->scrollViewDidEndScrollingAnimation(*this);
    }
}

// Code or a new drag takes over: the motion stops where it is, without its end report.
void ScrollView::interruptScrolling() {
    // Clearing both fields tells fingersLifted and beginDecelerating that the motion was taken
    // over.
    _pausedMotion = Motion::None;
    _decelerating = false;
    // A zoom animation runs on, since it changes the scale and not just the offset.
    if (_motion != Motion::None && _motion != Motion::Zooming)
        stopFrames();
}

// --- Zoom ---

void ScrollView::setMinimumZoomScale(double scale) {
    _minimumZoomScale = scale;
    // Only the pinch is updated. A current scale outside the new limits stays until the next zoom.
    updatePinchEnabled();
}

void ScrollView::setMaximumZoomScale(double scale) {
    _maximumZoomScale = scale;
    updatePinchEnabled();
}

void ScrollView::updatePinchEnabled() { _pinch->setEnabled(_maximumZoomScale > _minimumZoomScale); }

std::shared_ptr<View> ScrollView::zoomingView() {
    // The delegate is asked each time and the view is not kept, so a delegate may answer
    // differently from one call to the next.
    auto d = delegate();
    return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

double ScrollView::clampedZoom(double scale) const {
    // With a minimum of 2 and a maximum of 1, both bounds become 2, because std::clamp requires
    // them in order.
    return std::clamp(scale, _minimumZoomScale, std::max(_minimumZoomScale, _maximumZoomScale));
}

// Past a limit the pinch's excess counts half, in ratio: twice the maximum shows as sqrt(2) times it.
double ScrollView::rubberBandedZoom(double scale) const {
    const double clamped = clampedZoom(scale);
    if (!_bouncesZoom || clamped <= 0 || scale <= 0)
        return clamped;
    // Within the limits the ratio is 1 and the scale passes through. With a maximum of 2, a pinch
    // to 8 shows as 2 * sqrt(4) = 4.
    return clamped * std::sqrt(scale / clamped);
}

void ScrollView::setZoomScale(double scale) { setZoomScale(scale, false); }

void ScrollView::setZoomScale(double scale, bool animated) {
    if (!zoomingView())
        return;
    scale = clampedZoom(scale);
    // A running zoom would write its own scale over the new one on its next frame.
    if (_motion == Motion::Zooming)
        stopFrames();
    // The anchor is measured from the visible corner, not in content coordinates, so it stays
    // valid as the offset changes during the zoom.
    const Point anchor = { bounds().width() / 2, bounds().height() / 2 };
    if (!animated)
        return applyZoom(scale, anchor);
    if (scale == _zoomScale)
        return;
    startZoomMotion(scale, anchor);
}

void ScrollView::startZoomMotion(double target, Point anchorInBounds) {
    _fromZoom = _zoomScale;
    _toZoom = target;
    _zoomAnchor = anchorInBounds;
    _motionDuration = kScrollAnimationDuration;
    // Zooming uses the same timer and duration fields as scrolling, so it replaces a scroll motion
    // in progress.
    startFrames(Motion::Zooming);
}

void ScrollView::zoomFrame(double time) {
    const double u = motionProgress(time);
    applyZoom(_fromZoom + (_toZoom - _fromZoom) * applyCurve(AnimationCurve::EaseInOut, u), _zoomAnchor);
    // A handler called from applyZoom may have started something else, which must keep its timer.
    // No end report is sent for a zoom.
    if (u >= 1 && _motion == Motion::Zooming)
        stopFrames();
}

void ScrollView::applyZoom(double scale, Point anchorInBounds) {
    auto view = zoomingView();
    if (!view || scale <= 0)
        return;
    if (!_zoomed) {
        if (scale == _zoomScale)
            return;
        // Centre and content size are saved once, on the first step away from scale 1. Saving them
        // on later steps would record zoomed values, and going back to 1 could not restore the
        // layout.
        _unzoomedCenter = view->center();
        _unzoomedContentSize = _contentSize;
        _zoomed = true;
    }
    const Point anchorInContent = contentOffset() + anchorInBounds;
    // The ratio needs the old scale, so it is taken before _zoomScale is overwritten.
    const double ratio = scale / _zoomScale;
    _zoomScale = scale;
    // Only exactly 1 restores the saved layout and ends the zoomed state; a value close to 1 still
    // counts as zoomed.
    if (scale == 1) {
        view->setTransform(AffineTransform::identity());
        view->setCenter(_unzoomedCenter);
        _contentSize = _unzoomedContentSize;
        _zoomed = false;
    } else {
        view->setTransform(AffineTransform::scale(scale, scale));
        const Size zoomed = { view->bounds().width() * scale, view->bounds().height() * scale };
        // A centre at half the scaled size puts the scaled view's corner at the content origin, so
        // offsets from 0 to the new content size cover it.
        view->setCenter({ zoomed.width / 2, zoomed.height / 2 });
        _contentSize = zoomed;
    }
    // The point under the fingers (or the middle, from code) stays put.
    const Point kept = { anchorInContent.x * ratio - anchorInBounds.x, anchorInContent.y * ratio - anchorInBounds.y };
    // Near an edge the clamp wins and the anchor point shifts. The content size must already be
    // the new one, since the clamp reads it.
    setBounds(Rect(clampedOffset(kept), bounds().size));
    // setBounds lays out only when the offset changes, but the content size may have changed
    // without it.
    setNeedsLayout();
    if (auto d = delegate())
        d->scrollViewDidZoom(*this);
}

void ScrollView::handlePinch(PinchGestureRecognizer& pinch) {
    auto keepAlive = sharedView();
    // A location in this view includes the offset, because the bounds origin is the offset.
    // Subtracting it gives the distance from the visible corner that applyZoom expects.
    const Point anchor = pinch.locationInView(this) - contentOffset();
    switch (pinch.state()) {
    case State::Began:
        // Without a view to zoom, _zooming stays false and the later states of this pinch are
        // ignored.
        if (!zoomingView())
            return;
        if (_motion == Motion::Zooming)
            stopFrames();
        _zooming = true;
        // The pinch's scale is relative to its start: from 1.5, a pinch of 2 asks for 3.
        // Multiplying the current scale on every change would compound it.
        _pinchStartScale = _zoomScale;
        [[fallthrough]];
    case State::Changed:
        if (_zooming)
            applyZoom(rubberBandedZoom(_pinchStartScale * pinch.scale()), anchor);
        break;
    case State::Ended:
    case State::Cancelled:
        if (!_zooming)
            return;
        _zooming = false;
        // A scale held past a limit by the rubber band animates back to that limit, while one
        // within the limits stays as it is.
        if (clampedZoom(_zoomScale) != _zoomScale)
            startZoomMotion(clampedZoom(_zoomScale), anchor);
        break;
    default:
        break;
    }
}

// --- Host input ---

void ScrollView::scrollByWheel(double dx, double dy) {
    if (!_scrollEnabled || _dragging)
        return;
    // The wheel takes over from a running deceleration or scroll animation, which then ends
    // without its report.
    interruptScrolling();
    const Point offset = contentOffset(), lo = minimumContentOffset(), hi = maximumContentOffset();
    setBounds(Rect({ wheelAxis(offset.x, dx, lo.x, hi.x), wheelAxis(offset.y, dy, lo.y, hi.y) }, bounds().size));
}

void ScrollView::scrollByTouchpad(double dx, double dy, TouchpadPhase phase) {
    // Momentum that arrives while scrolling is disabled or a drag is under way also goes this way,
    // and scrollByWheel then ignores it.
    if (phase == TouchpadPhase::Fingers || !_scrollEnabled || _dragging)
        return scrollByWheel(dx, dy);
    auto keepAlive = sharedView();
    const Point offset = contentOffset(), lo = minimumContentOffset(), hi = maximumContentOffset();
    if (phase == TouchpadPhase::Momentum) {
        interruptScrolling();
        setBounds(Rect({ momentumAxis(offset.x, dx, lo.x, hi.x, bounds().width(), canScrollHorizontally()),
                         momentumAxis(offset.y, dy, lo.y, hi.y, bounds().height(), canScrollVertically()) },
                       bounds().size));
    } else if (!(clampedOffset(offset) == offset) && _motion == Motion::None) {
        // A zero velocity leaves the spring alone to bring the content back. The test for a
        // running motion keeps a repeated end event from starting the bounce again.
        settle({});
    }
}

// Momentum past an edge meets the same resistance a finger does there.
double ScrollView::momentumAxis(double position, double delta, double lo, double hi, double dimension,
                                bool scrollable) const {
    // Where no bounce is possible, momentum stops at the edge as the wheel does.
    if (!scrollable || !_bounces || dimension <= 0)
        return wheelAxis(position, delta, lo, hi);
    // The delta is added in finger travel and not in shown points, so resistance grows with
    // distance. In a view of 100 at -35.5, a delta of -100 makes the travel -200 and the offset
    // about -52.4.
    const double travel = unboundedAxis(position, lo, hi, dimension) + delta;
    return rubberBandAxis(travel, lo, hi, dimension);
}

void ScrollView::notifyDidScroll() {
    if (auto d = delegate())
        d->scrollViewDidScroll(*this);
}

// --- Interface files ---

void registerScrollViewClass() {
    static std::once_flag once;
    // Callers may register from several places or threads, and the class and its properties are
    // still entered once.
    std::call_once(once, [] {
        fnd::registerClass<ScrollView>("UIScrollView");
        // Ties a key to a boolean setter, so a new switch needs one line below.
        auto boolProperty = [](const std::string& key, void (ScrollView::*set)(bool)) {
            Nib::registerProperty<ScrollView>(key, &fnd::Json::boolValue, set);
        };
        boolProperty("pagingEnabled", &ScrollView::setPagingEnabled);
        boolProperty("bounces", &ScrollView::setBounces);
        boolProperty("scrollEnabled", &ScrollView::setScrollEnabled);
        boolProperty("alwaysBounceVertical", &ScrollView::setAlwaysBounceVertical);
        boolProperty("alwaysBounceHorizontal", &ScrollView::setAlwaysBounceHorizontal);
        Nib::registerProperty<ScrollView>("showsScrollIndicators", [](ScrollView& view, const fnd::Json& json) {
            // One key sets both indicators. A value that is not a boolean changes nothing and
            // returns false.
            auto shows = json.boolValue();
            if (shows) {
                view.setShowsVerticalScrollIndicator(*shows);
                view.setShowsHorizontalScrollIndicator(*shows);
            }
            return shows.has_value();
        });
        boolProperty("showsVerticalScrollIndicator", &ScrollView::setShowsVerticalScrollIndicator);
        boolProperty("showsHorizontalScrollIndicator", &ScrollView::setShowsHorizontalScrollIndicator);
        Nib::registerProperty<ScrollView>("contentSize", Nib::sizeValue, &ScrollView::setContentSize);
    });
}

}  // namespace ui
