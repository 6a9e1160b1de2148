/*
 * Follows a touch from its start to its end or cancellation and turns it into highlight changes
 * and control events. touchesBegan starts tracking, and the later touch handlers do nothing unless
 * tracking is on. Each handler updates the flags, and through them stateDidChange, before it sends
 * the event, so an action sees the control in its new state.
 */
#include "platform/ui/Control.h"

#include "platform/ui/Touch.h"

namespace ui {

void Control::addTarget(Action action, unsigned events) {
    if (action && events)
        _targets.push_back({ std::move(action), events });
}

bool Control::hasActionsForEvents(unsigned events) const {
    for (const auto& target : _targets)
        if (target.events & events)
            return true;
    return false;
}

void Control::sendActionsForControlEvents(unsigned events) {
    // An action may drop the last owner of this control or change its targets.
    auto keepAlive = weak_from_this().lock();
    // Looping over a copy lets an action add or remove targets without invalidating the iteration.
    // Such changes take effect from the next send; an action removed midway still runs in this
    // one.
    const auto targets = _targets;
    for (const auto& target : targets)
        if (target.events & events)
            target.action(*this);
}

void Control::setEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    // Ending the tracking here makes the rest of a touch in progress send nothing, not even a
    // cancel event. The flag is cleared directly rather than through setHighlighted, so
    // stateDidChange runs once, with both changes made.
    if (!enabled) {
        _tracking = false;
        _highlighted = false;
    }
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (_selected == selected)
        return;
    _selected = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (_highlighted == highlighted)
        return;
    _highlighted = highlighted;
    stateDidChange();
}

unsigned Control::state() const {
    unsigned bits = ControlStateNormal;
    if (_highlighted)
        bits |= ControlStateHighlighted;
    if (!_enabled)
        bits |= ControlStateDisabled;
    if (_selected)
        bits |= ControlStateSelected;
    return bits;
}

// Negative insets grow the bounds: 40 x 30 at the origin accepts x from -70 up to 110 and y from
// -70 up to 100.
bool Control::isInsideForTracking(Point point) const {
    return bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(point);
}

// Returns whether the first touch crossed the boundary since the last check. Without a usable
// touch, the last known side stands and is what gets returned.
bool Control::updateTouchInside(const TouchSet& touches) {
    if (touches.empty() || !touches.front())
        return _touchInside;
    const bool wasInside = _touchInside;
    _touchInside = isInsideForTracking(touches.front()->locationInView(this));
    return wasInside != _touchInside;
}

void Control::touchesBegan(const TouchSet& touches) {
    if (!_enabled || touches.empty())
        return;
    _tracking = true;
    _touchInside = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEventTouchDown);
}

void Control::touchesMoved(const TouchSet& touches) {
    if (!_tracking)
        return;
    // A move that crosses the boundary sends two events: leaving sends DragExit, then DragOutside.
    if (updateTouchInside(touches)) {
        setHighlighted(_touchInside);
        sendActionsForControlEvents(_touchInside ? ControlEventTouchDragEnter : ControlEventTouchDragExit);
    }
    sendActionsForControlEvents(_touchInside ? ControlEventTouchDragInside : ControlEventTouchDragOutside);
}

void Control::touchesEnded(const TouchSet& touches) {
    if (!_tracking)
        return;
    // The result is ignored, so a crossing found at the end sends no enter or exit event; it just
    // decides between up inside and up outside.
    updateTouchInside(touches);
    _tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(_touchInside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::touchesCancelled(const TouchSet&) {
    if (!_tracking)
        return;
    _tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace ui
