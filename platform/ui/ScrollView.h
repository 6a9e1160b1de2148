#pragma once

#include <concepts>
#include <memory>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

namespace fnd {
class Timer;
}

namespace ui {

class GestureRecognizer;
class PanGestureRecognizer;
class PinchGestureRecognizer;
class ScrollPanGestureRecognizer;

// A view whose bounds origin is the content offset: subviews are laid out in content
// coordinates and the offset says which part of them shows.
//
// The valid offset on an axis is [-inset.start, max(-inset.start, content + inset.end - bounds)].
// A drag reports, in order: will-begin-dragging (offset before the move), did-scroll on every
// move (isDragging true; past the valid range the content follows with resistance when
// bouncing), did-end-dragging(willDecelerate) at the release offset, then frames of deceleration
// and bounce-back at 60 Hz each reporting did-scroll (isDragging false), then did-end-decelerating.
// The range the content settles into is read after the did-end-dragging handlers ran (isDragging
// is still true inside them), so an inset they set decides the rest position. The content stays
// under the finger from where it came down: the first move catches up the pan's 10 points.
// A finger coming down stops the settling; lifted without a drag, the settling resumes.
// The rules of the band, the deceleration and paging are in ScrollPhysics.h. Nesting: the pan
// refuses a drag that starts mostly along an axis this view cannot move on, so an ancestor's
// pan takes it (a horizontal drag over a vertical list inside a horizontal pager pages).
//
// Layout: every offset change runs layoutSubviews (through setNeedsLayout + layoutIfNeeded)
// before did-scroll, so subclasses that place rows there see the new offset.
class ScrollView : public View {
public:
    // Frames of deceleration, bounce and animated scrolling.
    static constexpr double kFrameInterval = 1.0 / 60;
    // How long setContentOffset / scrollRectToVisible / setZoomScale animate.
    static constexpr double kScrollAnimationDuration = 0.3;
    // How long a release takes to settle on its page (ease-out).
    static constexpr double kPagingDuration = 0.3;

    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;

    std::string className() const override { return "UIScrollView"; }

    // --- Content ---
    Point contentOffset() const { return bounds().origin; }
    // What is shown now: slides while an inset change made inside an animation moves the offset.
    Point presentationContentOffset() const { return presentationBounds().origin; }
    // Not clamped: a list may rest above its top inset. Stops any settling or scrolling
    // animation where it is, without its end report.
    void setContentOffset(Point offset);
    // Animated: did-scroll every frame, did-end-scrolling-animation at the end.
    void setContentOffset(Point offset, bool animated);
    Size contentSize() const { return _contentSize; }
    void setContentSize(Size size);
    EdgeInsets contentInset() const { return _contentInset; }
    // Stores the inset; when not dragging and the offset lies outside the new valid range, moves
    // it to the nearest valid offset (sliding when called inside an animation section) and
    // reports did-scroll. Safe to call from did-scroll. While the content settles or animates,
    // only stored: the motion heads for the new range itself.
    void setContentInset(const EdgeInsets& inset);
    // Clamped to the valid range on both axes; animated, it reports did-scroll every frame
    // and did-end-scrolling-animation, never did-end-decelerating.
    void scrollRectToVisible(const Rect& rect, bool animated);
    // The valid offsets with the current inset, content size and bounds.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // The nearest valid offset.
    Point clampedOffset(Point offset) const;

    // The bounds origin is the content offset: a new origin lays out and reports did-scroll.
    void setBounds(const Rect& bounds) override;
    std::shared_ptr<View> hitTest(Point point) override;

    // --- Delegate (held weakly) ---
    std::shared_ptr<ScrollViewDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<ScrollViewDelegate>& delegate) { _delegate = delegate; }
    // For a delegate owned elsewhere by a shared_ptr (enable_shared_from_this).
    template <class T>
        requires std::derived_from<T, ScrollViewDelegate> && requires(T& t) { t.weak_from_this(); }
    void setDelegate(T& delegate) {
        setDelegate(fnd::sharedInterface<ScrollViewDelegate>(delegate));
    }

    // --- State ---
    // Between will-begin-dragging and did-end-dragging.
    bool isDragging() const { return _dragging; }
    // From did-end-dragging(true) until did-end-decelerating (the bounce-back included).
    bool isDecelerating() const { return _decelerating; }
    // A finger is down on the content (the pan may not have begun yet).
    bool isTracking() const;
    bool isZooming() const { return _zooming; }

    // --- Behaviour ---
    bool isScrollEnabled() const { return _scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool bounces() const { return _bounces; }
    void setBounces(bool bounces) { _bounces = bounces; }
    bool bouncesZoom() const { return _bouncesZoom; }
    void setBouncesZoom(bool bounces) { _bouncesZoom = bounces; }
    // A drag that starts mostly along one axis moves only along it (when both can move).
    bool isDirectionalLockEnabled() const { return _directionalLockEnabled; }
    void setDirectionalLockEnabled(bool enabled) { _directionalLockEnabled = enabled; }
    bool alwaysBounceVertical() const { return _alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool value) { _alwaysBounceVertical = value; }
    bool alwaysBounceHorizontal() const { return _alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool value) { _alwaysBounceHorizontal = value; }
    // Pages are the width and height of the bounds.
    bool isPagingEnabled() const { return _pagingEnabled; }
    void setPagingEnabled(bool enabled) { _pagingEnabled = enabled; }
    bool showsVerticalScrollIndicator() const { return _showsVerticalScrollIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { _showsVerticalScrollIndicator = shows; }
    bool showsHorizontalScrollIndicator() const { return _showsHorizontalScrollIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { _showsHorizontalScrollIndicator = shows; }

    // --- Zoom: scales the delegate's view-for-zooming ---
    // Pinching is on while the maximum exceeds the minimum.
    double minimumZoomScale() const { return _minimumZoomScale; }
    void setMinimumZoomScale(double scale);
    double maximumZoomScale() const { return _maximumZoomScale; }
    void setMaximumZoomScale(double scale);
    double zoomScale() const { return _zoomScale; }
    // Clamped to min/max; does nothing without a view for zooming. Scale 1 restores the view's
    // transform and the content size it had before zooming.
    void setZoomScale(double scale);
    void setZoomScale(double scale, bool animated);

    // --- Recognizers (extra targets run after the scroll view's own handling) ---
    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer() const;
    std::shared_ptr<PinchGestureRecognizer> pinchGestureRecognizer() const;

    // --- Host input: wheel and touchpad deltas in points ---
    // Moves within the valid range (never further out from an offset already past it).
    void scrollByWheel(double dx, double dy);
    // Fingers on the pad move as the wheel does; the pad's own momentum may carry the content
    // past an edge, against the rubber band, and when it ends there the content bounces back
    // (did-scroll frames, then did-end-decelerating).
    enum class TouchpadPhase { Fingers, Momentum, MomentumEnded };
    void scrollByTouchpad(double dx, double dy, TouchpadPhase phase = TouchpadPhase::Fingers);

protected:
    // Whether the content can move along each axis: longer than the view with its insets, or
    // set to bounce along it anyway.
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    // Attaches the recognizers once the view is shared (construction cannot); subclasses that
    // override these call the base.
    void didMoveToSuperview() override;
    void didMoveToWindow() override;

private:
    friend class ScrollPanGestureRecognizer;

    // Frame-driven motions. Settling (deceleration, bounce, paging) ends with did-end-decelerating,
    // Animating (offsets from code) with did-end-scrolling-animation.
    enum class Motion { None, Settling, Paging, Animating, Zooming };

    void attachRecognizers();
    void handlePan(PanGestureRecognizer& pan);
    void handlePinch(PinchGestureRecognizer& pinch);
    void beginDragging(PanGestureRecognizer& pan);
    void dragTo(Point translation);
    void endDragging(Point fingerVelocity);
    double rubberBandAxis(double unbounded, double lo, double hi, double dimension) const;
    double unboundedAxis(double offset, double lo, double hi, double dimension) const;
    double releaseVelocityAxis(double fingerVelocity, double unbounded, double lo, double hi, double dimension) const;
    bool acceptsPanWithTranslation(Point translation) const;
    void fingerDown();
    void fingersLifted();

    void settle(Point velocity);
    void page(Point velocity);
    void beginDecelerating(Motion motion);
    void startFrames(Motion motion);
    void stopFrames();
    void frame();
    void settlingFrame(double dt);
    void easedFrame(double time);
    void zoomFrame(double time);
    double motionProgress(double time) const;
    void finishMotion();
    void interruptScrolling();

    std::shared_ptr<View> zoomingView();
    void applyZoom(double scale, Point anchorInBounds);
    void startZoomMotion(double target, Point anchorInBounds);
    double clampedZoom(double scale) const;
    double rubberBandedZoom(double scale) const;
    void updatePinchEnabled();

    double momentumAxis(double position, double delta, double lo, double hi, double dimension, bool scrollable) const;
    void notifyDidScroll();

    Size _contentSize;
    EdgeInsets _contentInset;
    std::weak_ptr<ScrollViewDelegate> _delegate;
    bool _dragging { false };
    bool _decelerating { false };
    bool _zooming { false };
    bool _scrollEnabled { true };
    bool _bounces { true };
    bool _bouncesZoom { true };
    bool _alwaysBounceVertical { false };
    bool _alwaysBounceHorizontal { false };
    bool _pagingEnabled { false };
    bool _directionalLockEnabled { false };
    bool _showsVerticalScrollIndicator { true };
    bool _showsHorizontalScrollIndicator { true };
    double _minimumZoomScale { 1 };
    double _maximumZoomScale { 1 };
    double _zoomScale { 1 };

    std::shared_ptr<ScrollPanGestureRecognizer> _pan;
    std::shared_ptr<PinchGestureRecognizer> _pinch;

    // The drag: the unbounded offset at translation zero, and the axes it may move along.
    Point _dragOrigin;
    Point _dragUnbounded;
    bool _dragsHorizontally { true };
    bool _dragsVertically { true };
    long _dragStartPageX { 0 };
    long _dragStartPageY { 0 };
    // A motion stopped by a finger coming down, resumed if it lifts without dragging.
    Motion _pausedMotion { Motion::None };

    Motion _motion { Motion::None };
    std::shared_ptr<fnd::Timer> _frameTimer;
    double _motionStart { 0 };
    double _motionDuration { 0 };
    double _lastFrameTime { 0 };
    Point _velocity;
    Point _fromOffset;
    Point _toOffset;
    double _fromZoom { 1 };
    double _toZoom { 1 };
    Point _zoomAnchor;
    double _pinchStartScale { 1 };
    // While zoomed: the zooming view's centre and the content size at scale 1.
    bool _zoomed { false };
    Point _unzoomedCenter;
    Size _unzoomedContentSize;
};

// Registers "UIScrollView" and its interface-file properties (pagingEnabled, bounces,
// scrollEnabled, showsScrollIndicators, showsVerticalScrollIndicator,
// showsHorizontalScrollIndicator, contentSize); idempotent.
void registerScrollViewClass();

}  // namespace ui
