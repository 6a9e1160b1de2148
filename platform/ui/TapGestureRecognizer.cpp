/*
 * Counts taps across touch sequences. touchesBegan notes the start point and peak finger count,
 * touchesMoved fails on drift, and touchesEnded judges the tap once the last finger is up. Between
 * taps a timer on the main run loop bounds the wait; a new touch, reset or destruction cancels it.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/ui/Touch.h"

namespace ui {

using State = GestureRecognizerState;

TapGestureRecognizer::~TapGestureRecognizer() { cancelWait(); }

void TapGestureRecognizer::touchesBegan(const TouchSet& touches) {
    cancelWait();
    // A tapCount no higher than the taps already counted means a new series: after one tap, 2
    // continues and 1 restarts.
    if (_tapsSoFar > 0 && numberOfTouches() == touches.size() && touches.front()->tapCount() <= _tapsSoFar)
        _tapsSoFar = 0;
    // Measured from where the fingers were when the last one came down.
    _start = centroid();
    _mostTouches = std::max(_mostTouches, numberOfTouches());
    if (numberOfTouches() > _touchesRequired)
        setState(State::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchSet&) {
    if (distance(centroid(), _start) > kAllowableMovement)
        setState(State::Failed);
}

void TapGestureRecognizer::touchesEnded(const TouchSet&) {
    if (numberOfTouches() > 0)
        return;
    const bool movedAtLift = _touchesRequired == 1 && distance(centroid(), _start) > kAllowableMovement;
    if (movedAtLift || _mostTouches != _touchesRequired)
        return setState(State::Failed);
    // The peak is kept per tap, so the next tap must reach the required finger count afresh.
    _mostTouches = 0;
    if (++_tapsSoFar >= _tapsRequired)
        return setState(State::Recognized);
    waitForNextTap();
}

void TapGestureRecognizer::reset() {
    cancelWait();
    _tapsSoFar = 0;
    _mostTouches = 0;
    _start = {};
}

void TapGestureRecognizer::waitForNextTap() {
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    _wait = fnd::RunLoop::main().performAfter(kMaximumTapInterval, [this, weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // The task has fired, so its id is forgotten and cancelWait won't use it.
        _wait.reset();
        if (state() == State::Possible && numberOfTouches() == 0) {
            setState(State::Failed);
            resetToPossible();
        }
    });
}

void TapGestureRecognizer::cancelWait() {
    if (_wait)
        fnd::RunLoop::main().cancel(*_wait);
    _wait.reset();
}

}  // namespace ui
