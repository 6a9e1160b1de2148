/*
 * Takes finger and touchpad input for a window and decides who gets it. A new touch is hit-tested
 * once, offered to the recognizers from the hit view up to the root, and stored under its id.
 * Later events for that id go to the recognizers holding it, then resolve() settles which of them
 * may start, and last the hit view is told. The participant list lasts for one gesture and is
 * emptied when the last touch or the pinch ends. Callbacks can change this state in the middle of
 * an event, hence the list copies and repeated lookups.
 */
#include "platform/ui/TouchDispatcher.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

using State = GestureRecognizerState;

double now() { return fnd::RunLoop::main().now(); }

// Counts the ancestors: a root view has depth 0, its child 1, so a larger number means deeper.
int depthOf(const View& view) {
    int depth = 0;
    for (auto v = view.superview(); v; v = v->superview())
        ++depth;
    return depth;
}

}  // namespace

TouchDispatcher::~TouchDispatcher() = default;

std::shared_ptr<Touch> TouchDispatcher::touch(TouchId id) const {
    auto it = _touches.find(id);
    return it == _touches.end() ? nullptr : it->second.touch;
}

// The caller holds the result in a local for the whole event, so an action that drops the last
// other reference to the window does not destroy this dispatcher under a running method.
std::shared_ptr<Window> TouchDispatcher::keepWindow() const {
    return std::static_pointer_cast<Window>(_window.weak_from_this().lock());
}

// --- Touches ---

void TouchDispatcher::touchBegan(TouchId id, Point location) {
    if (_touches.contains(id))
        return;
    auto keep = keepWindow();
    // A finger ends a touchpad pinch first, so that the pinch's participants are cleared before
    // the new touch gathers its own.
    if (_hostPinch)
        pinchEnded();
    prune();
    const double time = now();
    auto touch = std::make_shared<Touch>();
    touch->setWindow(keep);
    // Twice: a new touch's previous location is where it came down.
    touch->moveTo(location, time);
    touch->moveTo(location, time);
    touch->setPhase(TouchPhase::Began);
    touch->setTapCount(nextTapCount(location, time));
    auto hit = _window.hitTest(_window.convertPointFromView(location, nullptr));
    touch->setView(hit);
    // Asked before the touch is stored, so it cannot count itself and no exception has to be
    // passed.
    const bool viewTakesIt = hit && !hitViewHasOtherTouch(hit.get(), nullptr);
    _touches[id] = TrackedTouch { touch, location, viewTakesIt };

    gather(touch);
    resolve();
    // Recognizer callbacks above may have ended this touch already, so the entry is looked up
    // again instead of being kept from the insertion.
    if (auto it = _touches.find(id); it != _touches.end())
        deliverToView(it->second, Phase::Began);
}

void TouchDispatcher::touchMoved(TouchId id, Point location) { update(id, location, Phase::Moved); }

void TouchDispatcher::touchEnded(TouchId id, Point location) { update(id, location, Phase::Ended); }

void TouchDispatcher::touchCancelled(TouchId id) {
    if (auto it = _touches.find(id); it != _touches.end())
        update(id, it->second.touch->windowLocation(), Phase::Cancelled);
}

// Shared path for moves, ends and cancels. An ended or cancelled touch is still tracked while
// recognizers and the view hear of it, and is erased afterwards.
void TouchDispatcher::update(TouchId id, Point location, Phase phase) {
    auto it = _touches.find(id);
    if (it == _touches.end())
        return;
    auto keep = keepWindow();
    prune();
    auto touch = it->second.touch;
    const double time = now();
    touch->moveTo(location, time);
    touch->setPhase(phase == Phase::Moved ? TouchPhase::Moved
                    : phase == Phase::Ended ? TouchPhase::Ended
                                            : TouchPhase::Cancelled);

    // Recognizers and arbitration come before the view: a recognizer granted by this very event
    // cancels the view's touch, and the view then does not see the event as a normal move or end.
    deliverToRecognizers(touch, phase);
    resolve();
    it = _touches.find(id);
    if (it == _touches.end())
        return;
    deliverToView(it->second, phase);
    if (phase == Phase::Moved)
        return;
    if (phase == Phase::Ended)
        recordTap(it->second, time);
    // The entry must go before the idle check, which does nothing while a touch is still tracked.
    _touches.erase(it);
    endSequenceIfIdle();
}

// The interval runs from the lift of the last tap to this touch coming down, and both limits are
// inclusive. After a tap with count 1, a touch within them gets 2; one that is too late or too far
// away gets 1.
int TouchDispatcher::nextTapCount(Point location, double time) const {
    // A touch coming down soon after a tap, near it, continues the count (double tap and so on).
    const double gap = GestureRecognizer::distance(location, _lastTapLocation);
    const bool continues = time - _lastTapTime <= TapGestureRecognizer::kMaximumTapInterval &&
                           gap <= TapGestureRecognizer::kMaximumTapDistance;
    return continues ? _lastTapCount + 1 : 1;
}

// Compares the start and end points, not the path between them, so a finger that wanders off and
// returns still counts as a tap.
void TouchDispatcher::recordTap(const TrackedTouch& tracked, double time) {
    const Point end = tracked.touch->windowLocation();
    if (GestureRecognizer::distance(end, tracked.start) > TapGestureRecognizer::kAllowableMovement) {
        _lastTapCount = 0;
        // Puts the last tap far in the past, so that the touch after a drag starts again at 1.
        _lastTapTime = -1e9;
        return;
    }
    _lastTapCount = tracked.touch->tapCount();
    _lastTapTime = time;
    _lastTapLocation = end;
}

// Goes by the hit view of the tracked touches, so a touch whose delivery to the view was cancelled
// still counts until it ends.
bool TouchDispatcher::hitViewHasOtherTouch(const View* view, const Touch* except) const {
    if (view->isMultipleTouchEnabled())
        return false;
    return std::any_of(_touches.begin(), _touches.end(), [&](auto& entry) {
        auto& tracked = entry.second;
        return tracked.touch.get() != except && tracked.touch->view().get() == view;
    });
}

// --- Recognizers ---

void TouchDispatcher::gather(const std::shared_ptr<Touch>& touch) {
    auto hit = touch->view();
    if (!hit)
        return;
    // Receivers are collected first and notified afterwards, so a reaction to the new touch cannot
    // disturb the walk up the tree.
    std::vector<std::shared_ptr<GestureRecognizer>> receivers;
    int depth = depthOf(*hit);
    // The depth drops by one per step up: a hit view at depth 3 is followed by ancestors at 2, 1
    // and 0. The recognizer list is copied because a delegate asked in join() may change it.
    for (auto view = hit; view; view = view->superview(), --depth)
        for (auto& recognizer : std::vector(view->gestureRecognizers()))
            if (join(recognizer, view, depth, *touch))
                receivers.push_back(recognizer);
    for (auto& recognizer : receivers)
        recognizer->beginTouches({ touch });
}

// Returns whether the recognizer takes the touch, and adds it to the gesture the first time. A
// second finger finds it already listed and gets true without a duplicate entry.
bool TouchDispatcher::join(const std::shared_ptr<GestureRecognizer>& recognizer, const std::shared_ptr<View>& view,
                           int depth, Touch& touch) {
    if (!recognizer->isEnabled() || !recognizer->isTracking())
        return false;
    if (auto delegate = recognizer->delegate(); delegate && !delegate->shouldReceiveTouch(*recognizer, touch))
        return false;
    auto known = std::find_if(_participants.begin(), _participants.end(),
                              [&](auto& p) { return p.recognizer == recognizer; });
    if (known == _participants.end()) {
        // Inserts before the first shallower entry, after those of equal depth. With depths 3, 2,
        // 0 a new 2 lands just before the 0, which keeps a view's recognizers in their own order.
        auto after = std::find_if(_participants.begin(), _participants.end(), [&](auto& p) { return p.depth < depth; });
        _participants.insert(after, Participant { recognizer, view, depth });
    }
    return true;
}

void TouchDispatcher::deliverToRecognizers(const std::shared_ptr<Touch>& touch, Phase phase) {
    for (auto& participant : participantsCopy()) {
        auto& recognizer = *participant.recognizer;
        // Skips recognizers that did not take this touch, and those that stopped tracking, perhaps
        // because of a callback earlier in this loop.
        if (!recognizer.hasTouch(touch.get()) || !recognizer.isTracking())
            continue;
        if (phase == Phase::Moved)
            recognizer.moveTouches({ touch });
        else
            recognizer.endTouches({ touch }, phase == Phase::Cancelled);
    }
}

void TouchDispatcher::deliverToView(TrackedTouch& tracked, Phase phase) {
    auto view = tracked.touch->view();
    if (!tracked.deliversToView || !view)
        return;
    const TouchSet touches { tracked.touch };
    switch (phase) {
    case Phase::Began:
        view->touchesBegan(touches);
        break;
    case Phase::Moved:
        view->touchesMoved(touches);
        break;
    case Phase::Ended:
        view->touchesEnded(touches);
        break;
    case Phase::Cancelled:
        view->touchesCancelled(touches);
        break;
    }
}

// Deepest first: a deeper recognizer asking in the same event wins over a shallower one.
void TouchDispatcher::resolve() {
    // The list is a copy but the states are read live: a recognizer failed by a deeper winner
    // earlier in this loop is no longer Possible, and its request is dropped.
    for (auto& participant : participantsCopy()) {
        auto& recognizer = *participant.recognizer;
        auto requested = recognizer.takeRequestedState();
        if (!requested || recognizer.state() != State::Possible)
            continue;
        // A refused recognizer is failed at once instead of staying undecided for the rest of the
        // gesture.
        if (mayBegin(recognizer))
            grant(recognizer, *requested);
        else
            recognizer.fail();
    }
}

bool TouchDispatcher::mayBegin(GestureRecognizer& recognizer) const {
    if (auto delegate = recognizer.delegate(); delegate && !delegate->gestureRecognizerShouldBegin(recognizer))
        return false;
    return std::none_of(_participants.begin(), _participants.end(), [&](auto& p) {
        auto& other = *p.recognizer;
        return &other != &recognizer && other.isRunning() && !simultaneous(recognizer, other);
    });
}

// The order matters: rivals fail and the views lose their touches before the winner changes state,
// so whatever that change triggers finds the arbitration finished.
void TouchDispatcher::grant(GestureRecognizer& winner, GestureRecognizerState requested) {
    for (auto& participant : participantsCopy()) {
        auto& other = *participant.recognizer;
        if (&other != &winner && other.state() == State::Possible && !simultaneous(winner, other))
            other.fail();
    }
    if (winner.cancelsTouchesInView())
        cancelViewTouches(winner);
    winner.applyState(requested);
}

// Affects just the touches the winner held; views under other fingers keep receiving theirs.
void TouchDispatcher::cancelViewTouches(const GestureRecognizer& recognizer) {
    std::vector<TrackedTouch*> cancelled;
    for (auto& [id, tracked] : _touches)
        if (tracked.deliversToView && recognizer.heldTouch(tracked.touch.get()))
            cancelled.push_back(&tracked);
    for (auto* tracked : cancelled) {
        // Cleared before the call, so the view gets touchesCancelled once and deliverToView()
        // sends it nothing more for this touch.
        tracked->deliversToView = false;
        auto touch = tracked->touch;
        if (auto view = touch->view())
            view->touchesCancelled({ touch });
    }
}

// A yes from either delegate is enough, and with no delegates the answer is no. The arguments are
// swapped so that a delegate sees its own recognizer first.
bool TouchDispatcher::simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
    auto da = a.delegate();
    auto db = b.delegate();
    return (da && da->shouldRecognizeSimultaneously(a, b)) || (db && db->shouldRecognizeSimultaneously(b, a));
}

// Recognizers disabled or moved off their view since the gesture began drop out of it.
void TouchDispatcher::prune() {
    for (auto& participant : participantsCopy()) {
        auto& recognizer = *participant.recognizer;
        auto view = participant.view.lock();
        // The view is held weakly, so a destroyed view drops its recognizer just as a removal
        // does.
        if (recognizer.isEnabled() && view && recognizer.view() == view)
            continue;
        if (recognizer.isRunning())
            recognizer.applyState(State::Cancelled);
        recognizer.resetToPossible();
        std::erase_if(_participants, [&](auto& p) { return p.recognizer.get() == &recognizer; });
    }
}

void TouchDispatcher::endSequenceIfIdle() {
    if (!_touches.empty() || _hostPinch)
        return;
    // The list is taken out before the loop, so a callback that starts a new touch fills a fresh
    // list and not the one being closed.
    auto finished = std::move(_participants);
    _participants.clear();
    for (auto& participant : finished) {
        auto& recognizer = *participant.recognizer;
        // A recognizer left running with no touches would never end: close it.
        if (recognizer.isRunning())
            recognizer.applyState(State::Cancelled);
        // Keeps its progress for the next touch. It has left the participant list, and gather()
        // adds it again if it takes that touch.
        if (recognizer.state() == State::Possible && recognizer.awaitsNextTouch())
            continue;
        recognizer.resetToPossible();
    }
}

// --- Touchpad pinch ---

void TouchDispatcher::pinchBegan(Point location) {
    if (!_touches.empty() || _hostPinch)
        return;
    auto keep = keepWindow();
    prune();
    auto hit = _window.hitTest(_window.convertPointFromView(location, nullptr));
    auto pinch = hit ? findPinch(hit, location) : nullptr;
    if (!pinch)
        return;
    // While this is set, endSequenceIfIdle() leaves the participants alone although no touch is
    // down.
    _hostPinch = pinch;
    pinch->beginSyntheticPinch(location);
    resolve();
}

void TouchDispatcher::pinchChanged(double scale) {
    if (!_hostPinch)
        return;
    auto keep = keepWindow();
    // A local reference, because a callback may end the pinch and clear the member before the
    // update below.
    auto pinch = _hostPinch;
    prune();
    // The pinch is the sole participant here, so an empty list means prune() has just dropped it.
    if (_participants.empty())
        return pinchEnded();
    pinch->updateSyntheticPinch(scale);
    resolve();
}

void TouchDispatcher::pinchEnded() {
    if (!_hostPinch)
        return;
    auto keep = keepWindow();
    // Moving it out clears the member, so a nested call returns at once and the idle check below
    // can finish the gesture.
    auto pinch = std::move(_hostPinch);
    prune();
    if (!_participants.empty()) {
        pinch->endSyntheticPinch();
        resolve();
    }
    endSequenceIfIdle();
}

// Finds the nearest pinch recognizer from the hit view upwards and joins it to the gesture as a
// side effect. The probe touch gives delegates something to judge; it is not stored, so it does
// not count as active.
std::shared_ptr<PinchGestureRecognizer> TouchDispatcher::findPinch(const std::shared_ptr<View>& hit, Point location) {
    auto probe = std::make_shared<Touch>();
    probe->setWindow(keepWindow());
    probe->moveTo(location, now());
    probe->setView(hit);
    int depth = depthOf(*hit);
    for (auto view = hit; view; view = view->superview(), --depth)
        for (auto& recognizer : std::vector(view->gestureRecognizers())) {
            auto pinch = std::dynamic_pointer_cast<PinchGestureRecognizer>(recognizer);
            if (pinch && join(pinch, view, depth, *probe))
                return pinch;
        }
    return nullptr;
}

}  // namespace ui
