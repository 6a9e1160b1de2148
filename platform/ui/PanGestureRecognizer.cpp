/*
 * Follows the centroid of the touches in window coordinates and reports its distance from a
 * movable origin. Translation is never stored: resetting it, or adding and lifting fingers, shifts
 * the origin instead. Each touch callback also samples the centroid, which feeds the velocity.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace ui {

using State = GestureRecognizerState;

Point PanGestureRecognizer::translationInView(const View* view) const {
    return convertVector(windowTranslation(), view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    // The inverse of convertVector: a view vector back to window coordinates.
    Point windowVector = translation;
    // Subtracting the converted zero point removes the view's offset and leaves a pure vector.
    if (view)
        windowVector = view->convertPointToView(translation, nullptr) - view->convertPointToView({}, nullptr);
    // A centroid at (100, 50) and a window vector of (30, 0) put the origin at (70, 50).
    _origin = centroid() - windowVector;
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    return convertVector(_samples.perSecond(), view);
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches) {
    // Every touch is new, so a fresh drag starts here; otherwise a finger has joined one under
    // way.
    if (numberOfTouches() == touches.size()) {
        _origin = centroid();
        _samples.clear();
    } else {
        keepTranslationAcross();
    }
    sample();
}

void PanGestureRecognizer::touchesMoved(const TouchSet&) {
    sample();
    if (state() != State::Possible)
        return reportChange();
    if (distance(centroid(), _origin) > kBeginDistance)
        setState(shouldBeginWithTranslation(translationInView(view().get())) ? State::Began : State::Failed);
}

void PanGestureRecognizer::touchesEnded(const TouchSet&) {
    if (numberOfTouches() > 0) {
        // Must come before sample(), which overwrites the _lastCentroid that the jump is measured
        // from.
        keepTranslationAcross();
        sample();
        return;
    }
    sample();
    finishWithLastTouch();
}

void PanGestureRecognizer::reset() {
    _origin = {};
    _lastCentroid = {};
    _samples.clear();
}

// Touches came or went: the centroid jumps, and the origin jumps with it so the translation does not.
void PanGestureRecognizer::keepTranslationAcross() {
    const Point jump = centroid() - _lastCentroid;
    _origin = _origin + jump;
    // Samples from before the jump would show up as a burst of velocity.
    _samples.clear();
}

void PanGestureRecognizer::sample() {
    _lastCentroid = centroid();
    _samples.add(fnd::RunLoop::main().now(), _lastCentroid);
}

}  // namespace ui
