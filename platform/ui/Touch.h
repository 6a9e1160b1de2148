/*
 * Carries the state of one finger from event to event. The dispatcher writes the phase, position,
 * time and tap count, and readers ask for the position in the view they care about.
 */
#pragma once

#include <memory>

#include "platform/ui/Geometry.h"

namespace ui {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger (or the mouse). Locations are kept in window coordinates.
class Touch {
public:
    TouchPhase phase() const { return _phase; }
    // Null when the touch hit nothing or the view has since been destroyed, because a touch does
    // not keep its view alive.
    std::shared_ptr<View> view() const { return _view.lock(); }
    std::shared_ptr<Window> window() const { return _window.lock(); }
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    double timestamp() const { return _timestamp; }
    int tapCount() const { return _tapCount; }

    // Set by the dispatcher.
    void setPhase(TouchPhase phase) { _phase = phase; }
    void setView(const std::shared_ptr<View>& view) { _view = view; }
    void setWindow(const std::shared_ptr<Window>& window) { _window = window; }
    void moveTo(Point windowLocation, double timestamp);
    void setTapCount(int count) { _tapCount = count; }
    // The raw stored point, with no view conversion.
    Point windowLocation() const { return _location; }

private:
    TouchPhase _phase { TouchPhase::Began };
    std::weak_ptr<View> _view;
    std::weak_ptr<Window> _window;
    Point _location;
    Point _previousLocation;
    double _timestamp { 0 };
    int _tapCount { 1 };
};

}  // namespace ui
