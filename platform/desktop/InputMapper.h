#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Geometry.h"

namespace ui {
class Window;
}

namespace desktop {

// Turns GTK input into the window's touches, scrolls, pinches and keys:
// - the mouse's first button is one touch; touch-screen points are touches (several at once);
// - wheel and touchpad scrolling move the innermost scroll view under the pointer that can move
//   that way (a web page under the pointer scrolls itself);
// - touchpad pinch and Ctrl+wheel pinch;
// - keys and input-method text go to the focused text field; Return is its return key,
//   BackSpace deletes; Escape closes the visible alert with its cancel button.
class InputMapper {
public:
    // The Ctrl+wheel pinch scales by this per wheel step, and ends this long after the last step.
    static constexpr double kWheelPinchStep = 1.1;
    static constexpr double kWheelPinchEnd = 0.25;

    explicit InputMapper(std::function<std::shared_ptr<ui::Window>()> window);
    ~InputMapper();
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    // A pointer, touch, scroll or touchpad-gesture event at `location` (window points).
    // Returns whether it reached the window. Never takes the event from GTK.
    bool pointerEvent(const GdkEvent* event, ui::Point location);
    // Returns whether the key was taken; otherwise GTK delivers it (to a web page with focus).
    bool keyEvent(GdkEventKey* event, bool webPageHasFocus);

    // The input method works in this window; focus follows the toplevel's.
    void setClientWindow(GdkWindow* window);
    void focusChanged(bool focused);

private:
    using TouchId = long;

    void mouseEvent(const GdkEvent* event, ui::Point location, ui::Window& window);
    void touchEvent(const GdkEvent* event, ui::Point location, ui::Window& window);
    void scrollEvent(const GdkEventScroll& event, ui::Point location, ui::Window& window);
    void wheelPinch(double steps, ui::Point location, ui::Window& window);
    void touchpadPinch(const GdkEventTouchpadPinch& event, ui::Point location, ui::Window& window);
    bool closeAlert();
    static void onCommit(GtkIMContext*, gchar* text, gpointer self);
    static void onPreeditChanged(GtkIMContext* context, gpointer self);

    std::function<std::shared_ptr<ui::Window>()> _window;
    GtkIMContext* _im { nullptr };
    bool _mouseDown { false };
    std::map<const GdkEventSequence*, TouchId> _touches;
    TouchId _nextTouchId { 1 };
    bool _wheelPinching { false };
    double _wheelPinchScale { 1 };
    fnd::RunLoop::TaskId _wheelPinchEnd { 0 };
};

}  // namespace desktop
