#pragma once

#include <map>

#include "platform/ui/TouchDispatcher.h"

namespace ui {
class Window;
}

namespace testsupport {

// Synthesizes touches in window coordinates on a window's dispatcher, advancing the main run
// loop's (virtual) clock between steps, so timers and animations run as they would.
class TouchDriver {
public:
    using TouchId = ui::TouchDispatcher::TouchId;
    static constexpr double kStepInterval = 1.0 / 60;
    static constexpr double kTapHold = 0.05;
    static constexpr double kBetweenTaps = 0.1;

    explicit TouchDriver(ui::Window& window) : _window(window) {}

    // Down and up in place, each held kTapHold; several taps kBetweenTaps apart.
    void tap(ui::Point location, int taps = 1);
    // From `from` to `to` in `steps` equal moves `stepInterval` apart; lifts with the last move.
    void drag(ui::Point from, ui::Point to, int steps = 10, double stepInterval = kStepInterval);
    // A fast drag: 5 moves 10 ms apart, so the velocity at the lift is about (to - from) / 0.05 s.
    void flick(ui::Point from, ui::Point to);
    // Two fingers level about `center`, `startSpread` points apart, ending `endSpread` apart.
    void pinch(ui::Point center, double startSpread, double endSpread, int steps = 10,
               double stepInterval = kStepInterval);
    // The host's touchpad pinch, from scale 1 to `endScale`.
    void touchpadPinch(ui::Point location, double endScale, int steps = 10, double stepInterval = kStepInterval);

    // --- A gesture held open, one finger at a time ---
    TouchId touchDown(ui::Point location);
    // Moves in `steps` equal moves from where the finger is, `stepInterval` apart.
    void moveTo(TouchId id, ui::Point location, int steps = 1, double stepInterval = kStepInterval);
    void touchUp(TouchId id);
    void cancel(TouchId id);
    ui::Point location(TouchId id) const;

    static void wait(double seconds);

private:
    ui::TouchDispatcher& dispatcher();

    ui::Window& _window;
    TouchId _nextId { 1 };
    std::map<TouchId, ui::Point> _locations;
};

}  // namespace testsupport
