/*
 * Holds the state machine and touch bookkeeping that gesture recognizers share. The dispatcher
 * side passes touches in through beginTouches, moveTouches and endTouches, which update the touch
 * list and last location before calling the matching touches handler. Handlers ask for a new state
 * with setState. Leaving Possible for Began or Ended is only recorded, to be collected with
 * takeRequestedState; other changes go straight through applyState, which runs the actions.
 */
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

constexpr double kVelocityWindow = 0.1;

}  // namespace

void GestureRecognizer::addTarget(Action action) {
    if (action)
        _actions.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    if (enabled)
        return;
    // A running gesture ends as Cancelled and its actions hear of it; one still Possible fails
    // silently. While touches remain, the final state is kept and the reset is left for later.
    if (isRunning())
        applyState(GestureRecognizerState::Cancelled);
    else if (_state == GestureRecognizerState::Possible)
        fail();
    if (_touches.empty())
        resetToPossible();
}

// A null view gives window coordinates. Once the last touch has gone, the location recorded before
// its removal is used.
Point GestureRecognizer::locationInView(const View* view) const {
    Point location = _touches.empty() ? _lastLocation : centroid();
    return view ? view->convertPointFromView(location, nullptr) : location;
}

void GestureRecognizer::touchesCancelled(const TouchSet&) {
    if (isRunning())
        setState(GestureRecognizerState::Cancelled);
    else if (_state == GestureRecognizerState::Possible)
        setState(GestureRecognizerState::Failed);
}

// A recognizer in Possible stays there after asking for Began or Ended, and no action runs yet.
// Failing is not held back, and it drops a request still waiting.
void GestureRecognizer::setState(GestureRecognizerState state) {
    const bool leavesPossible = _state == GestureRecognizerState::Possible &&
                                (state == GestureRecognizerState::Began || state == GestureRecognizerState::Ended);
    if (leavesPossible)
        _requestedState = state;
    else
        applyState(state);
}

void GestureRecognizer::applyState(GestureRecognizerState state) {
    _requestedState.reset();
    _state = state;
    // Actions run for Began, Changed, Ended and Cancelled. The state is set first, so they read
    // the new one.
    if (state != GestureRecognizerState::Possible && state != GestureRecognizerState::Failed)
        callActions();
}

// Has no effect on the state of a gesture that has already begun.
void GestureRecognizer::fail() {
    _requestedState.reset();
    if (_state == GestureRecognizerState::Possible)
        _state = GestureRecognizerState::Failed;
}

void GestureRecognizer::callActions() {
    // An action may release the last owner of this recognizer or change its action list, hence the
    // held reference and the copied list.
    auto keep = weak_from_this().lock();
    for (auto& action : std::vector(_actions))
        action(*this);
}

void GestureRecognizer::resetToPossible() {
    _state = GestureRecognizerState::Possible;
    _requestedState.reset();
    _touches.clear();
    _justEnded.clear();
    // Runs last, so a subclass clears its own data with the base already back in Possible and
    // without touches.
    reset();
}

bool GestureRecognizer::isRunning() const {
    return _state == GestureRecognizerState::Began || _state == GestureRecognizerState::Changed;
}

void GestureRecognizer::reportChange() {
    if (isRunning())
        setState(GestureRecognizerState::Changed);
}

void GestureRecognizer::finishWithLastTouch() {
    if (isRunning())
        setState(GestureRecognizerState::Ended);
    else if (_state == GestureRecognizerState::Possible)
        setState(GestureRecognizerState::Failed);
}

// The average position of the held touches: (0, 0) and (10, 20) give (5, 10).
Point GestureRecognizer::centroid() const {
    if (_touches.empty())
        return _lastLocation;
    Point sum;
    for (auto& touch : _touches)
        sum = sum + touch->windowLocation();
    const auto n = static_cast<double>(_touches.size());
    return { sum.x / n, sum.y / n };
}

double GestureRecognizer::distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Converting both the vector and the zero point and subtracting cancels the view's offset, which
// matters for positions but not for movements. In a view merely shifted by (50, 50), (10, 0)
// becomes (-40, -50) - (-50, -50) = (10, 0).
Point GestureRecognizer::convertVector(Point vector, const View* view) {
    if (!view)
        return vector;
    return view->convertPointFromView(vector, nullptr) - view->convertPointFromView({}, nullptr);
}

// --- Dispatcher side ---

void GestureRecognizer::beginTouches(const TouchSet& touches) {
    _justEnded.clear();
    _touches.insert(_touches.end(), touches.begin(), touches.end());
    _lastLocation = centroid();
    touchesBegan(touches);
}

void GestureRecognizer::moveTouches(const TouchSet& touches) {
    _justEnded.clear();
    _lastLocation = centroid();
    touchesMoved(touches);
}

void GestureRecognizer::endTouches(const TouchSet& touches, bool cancelled) {
    // Taken before the removal, so the lifted touches still count and the last one leaves a
    // location behind.
    _lastLocation = centroid();
    std::erase_if(_touches, [&](auto& touch) { return std::find(touches.begin(), touches.end(), touch) != touches.end(); });
    // Kept until the next begin, move or reset, so heldTouch still answers true for touches that
    // have just been lifted.
    _justEnded = touches;
    if (cancelled)
        touchesCancelled(touches);
    else
        touchesEnded(touches);
}

bool GestureRecognizer::hasTouch(const Touch* touch) const {
    return std::any_of(_touches.begin(), _touches.end(), [touch](auto& t) { return t.get() == touch; });
}

bool GestureRecognizer::heldTouch(const Touch* touch) const {
    return hasTouch(touch) ||
           std::any_of(_justEnded.begin(), _justEnded.end(), [touch](auto& t) { return t.get() == touch; });
}

// A recognizer whose request is waiting does not count as tracking, although its state is still
// Possible.
bool GestureRecognizer::isTracking() const {
    return (_state == GestureRecognizerState::Possible && !_requestedState) || isRunning();
}

// Hands a request over once and leaves the state itself unchanged.
std::optional<GestureRecognizerState> GestureRecognizer::takeRequestedState() {
    auto requested = _requestedState;
    _requestedState.reset();
    return requested;
}

// --- Velocity samples ---

void GestureRecognizer::MotionSamples::add(double time, Point value) {
    _samples.push_back({ time, value });
    // The oldest sample goes only if the next one is already at least a window old, so the span
    // still covers the window. Adding 0.16 after 0, 0.05 and 0.12 drops 0 but keeps 0.05. Two
    // samples remain even after a long pause.
    while (_samples.size() > 2 && _samples[1].time <= time - kVelocityWindow)
        _samples.pop_front();
}

// The average rate between the oldest and newest samples: moving 30 in 0.1 gives 300. Fewer than
// two samples, or no time between them, gives zero.
Point GestureRecognizer::MotionSamples::perSecond() const {
    if (_samples.size() < 2)
        return {};
    const auto& first = _samples.front();
    const auto& last = _samples.back();
    const double dt = last.time - first.time;
    if (dt <= 0)
        return {};
    return { (last.value.x - first.value.x) / dt, (last.value.y - first.value.y) / dt };
}

}  // namespace ui
