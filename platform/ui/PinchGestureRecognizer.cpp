/*
 * Turns a changing measure, either finger distance or the host's scale, into a scale relative to a
 * reference. Touches and the synthetic calls share startMeasuring() and update(), so both give
 * scale and velocity alike. Only touches have to pass the begin threshold.
 */
#include "platform/ui/PinchGestureRecognizer.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Touch.h"

namespace ui {

using State = GestureRecognizerState;

void PinchGestureRecognizer::setScale(double scale) {
    // Later updates multiply from this pair: setScale(1) with fingers 200 points apart reads 1.5
    // once they are 300 apart.
    _referenceScale = scale;
    _referenceMeasure = measure();
    _scale = scale;
    _samples.clear();
}

double PinchGestureRecognizer::measure() const {
    if (_synthetic)
        return _hostScale;
    const auto& fingers = touches();
    if (fingers.size() < 2)
        return _referenceMeasure;
    return distance(fingers[0]->windowLocation(), fingers[1]->windowLocation());
}

void PinchGestureRecognizer::startMeasuring() {
    // Stays fixed for the begin threshold, while setScale moves the reference.
    _startMeasure = measure();
    _referenceMeasure = _startMeasure;
    _referenceScale = 1;
    _scale = 1;
    _samples.clear();
    // The scale travels as the x of a point, which is where velocity() reads it.
    _samples.add(fnd::RunLoop::main().now(), { _scale, 0 });
}

void PinchGestureRecognizer::update() {
    // Fingers that came down on the same point give a zero reference; the scale then keeps its
    // value instead of dividing by zero.
    if (_referenceMeasure > 0)
        _scale = _referenceScale * measure() / _referenceMeasure;
    _samples.add(fnd::RunLoop::main().now(), { _scale, 0 });
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&) {
    if (state() == State::Possible && numberOfTouches() == 2)
        startMeasuring();
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&) {
    if (numberOfTouches() < 2)
        return;
    update();
    if (state() != State::Possible)
        return reportChange();
    if (std::abs(measure() - _startMeasure) > kBeginDistance)
        setState(State::Began);
}

void PinchGestureRecognizer::touchesEnded(const TouchSet&) {
    // A running pinch ends when fewer than two fingers remain. Before it begins, one finger may
    // lift and return, and touchesBegan then measures afresh.
    if (isRunning() ? numberOfTouches() < 2 : numberOfTouches() == 0)
        finishWithLastTouch();
}

void PinchGestureRecognizer::beginSyntheticPinch(Point windowLocation) {
    // Set before startMeasuring(), so that measure() reads the host scale and not the touches.
    _synthetic = true;
    _hostScale = 1;
    setLastLocation(windowLocation);
    startMeasuring();
    setState(State::Began);
}

void PinchGestureRecognizer::updateSyntheticPinch(double hostScale) {
    if (!_synthetic || hostScale <= 0 || !std::isfinite(hostScale))
        return;
    _hostScale = hostScale;
    update();
    reportChange();
}

void PinchGestureRecognizer::endSyntheticPinch() {
    if (_synthetic)
        finishWithLastTouch();
}

void PinchGestureRecognizer::reset() {
    _synthetic = false;
    _hostScale = 1;
    _startMeasure = _referenceMeasure = 0;
    _referenceScale = _scale = 1;
    _samples.clear();
}

}  // namespace ui
