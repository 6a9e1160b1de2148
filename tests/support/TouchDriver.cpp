/*
 * Plays scripted gestures into a window's dispatcher, with time passing only through wait(). Drags
 * are built from touchDown, moveTo and touchUp, while a two-finger pinch alternates moves between
 * two open touches. _locations holds the last point sent for each open touch, so later moves and
 * the lift start from there. The touchpad pinch bypasses touch ids and sends scale changes
 * directly.
 */
#include "tests/support/TouchDriver.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"

namespace testsupport {

namespace {

ui::Point lerp(ui::Point a, ui::Point b, double t) { return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t }; }

}  // namespace

ui::TouchDispatcher& TouchDriver::dispatcher() { return _window.dispatcher(); }

// Zero or negative seconds leave the clock alone, so a zero step interval sends moves back to
// back.
void TouchDriver::wait(double seconds) {
    if (seconds > 0)
        fnd::RunLoop::main().advanceBy(seconds);
}

// With two taps the finger goes down at 0 s, up at 0.05, down at 0.15 and up at 0.20.
void TouchDriver::tap(ui::Point location, int taps) {
    for (int i = 0; i < taps; ++i) {
        if (i > 0)
            wait(kBetweenTaps);
        auto id = touchDown(location);
        wait(kTapHold);
        touchUp(id);
    }
}

void TouchDriver::drag(ui::Point from, ui::Point to, int steps, double stepInterval) {
    auto id = touchDown(from);
    moveTo(id, to, steps, stepInterval);
    touchUp(id);
}

void TouchDriver::flick(ui::Point from, ui::Point to) { drag(from, to, 5, 0.01); }

void TouchDriver::pinch(ui::Point center, double startSpread, double endSpread, int steps, double stepInterval) {
    auto left = touchDown({ center.x - startSpread / 2, center.y });
    auto right = touchDown({ center.x + startSpread / 2, center.y });
    for (int step = 1; step <= steps; ++step) {
        wait(stepInterval);
        // Multiplying by the double first avoids integer division: from 100 to 200 in 10 steps,
        // step 5 gives 150, 75 either side of center.
        const double spread = startSpread + (endSpread - startSpread) * step / steps;
        _locations[left] = { center.x - spread / 2, center.y };
        dispatcher().touchMoved(left, _locations[left]);
        _locations[right] = { center.x + spread / 2, center.y };
        dispatcher().touchMoved(right, _locations[right]);
    }
    touchUp(left);
    touchUp(right);
}

void TouchDriver::touchpadPinch(ui::Point location, double endScale, int steps, double stepInterval) {
    dispatcher().pinchBegan(location);
    for (int step = 1; step <= steps; ++step) {
        wait(stepInterval);
        dispatcher().pinchChanged(1 + (endScale - 1) * step / steps);
    }
    dispatcher().pinchEnded();
}

TouchDriver::TouchId TouchDriver::touchDown(ui::Point location) {
    const TouchId id = _nextId++;
    _locations[id] = location;
    dispatcher().touchBegan(id, location);
    return id;
}

void TouchDriver::moveTo(TouchId id, ui::Point location, int steps, double stepInterval) {
    // Taken once before the loop, because each step overwrites the stored location that the
    // interpolation starts from.
    const ui::Point from = this->location(id);
    for (int step = 1; step <= steps; ++step) {
        wait(stepInterval);
        _locations[id] = lerp(from, location, static_cast<double>(step) / steps);
        dispatcher().touchMoved(id, _locations[id]);
    }
}

void TouchDriver::touchUp(TouchId id) {
    // The lift reports the stored location, so it must be read before the entry is erased.
    dispatcher().touchEnded(id, location(id));
    _locations.erase(id);
}

void TouchDriver::cancel(TouchId id) {
    dispatcher().touchCancelled(id);
    _locations.erase(id);
}

ui::Point TouchDriver::location(TouchId id) const {
    auto it = _locations.find(id);
    return it == _locations.end() ? ui::Point {} : it->second;
}

}  // namespace testsupport
