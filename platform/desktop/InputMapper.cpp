/*
 * Translates GDK events into touches, pinches and scrolling for the current window, and keys into
 * edits of the focused text field. pointerEvent() takes a location already relative to the canvas
 * and returns whether the event was handled, which the host uses to decide on a redraw. Keys pass
 * through the input method first; its text comes back through onCommit() and onPreeditChanged(),
 * not through keyEvent(). Mouse button, finger ids and wheel pinch are remembered between events.
 */
#include "platform/desktop/InputMapper.h"

#include <cmath>

#include "platform/ui/AlertView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace desktop {

namespace {

// Fingers take their ids from _nextTouchId, which has to stay clear of this value for the
// dispatcher to tell them from the mouse.
constexpr long kMouseTouchId = 0;

}  // namespace

InputMapper::InputMapper(std::function<std::shared_ptr<ui::Window>()> window)
    : _window(std::move(window)), _im(gtk_im_multicontext_new()) {
    g_signal_connect(_im, "commit", G_CALLBACK(&InputMapper::onCommit), this);
    g_signal_connect(_im, "preedit-changed", G_CALLBACK(&InputMapper::onPreeditChanged), this);
}

InputMapper::~InputMapper() {
    // The pending timer captures this object, so it must not fire after destruction.
    if (_wheelPinchEnd)
        fnd::RunLoop::main().cancel(_wheelPinchEnd);
    // Someone else may still hold the context after the unref; disconnecting first keeps its
    // signals from reaching a dead object.
    g_signal_handlers_disconnect_by_data(_im, this);
    gtk_im_context_set_client_window(_im, nullptr);
    g_object_unref(_im);
}

void InputMapper::setClientWindow(GdkWindow* window) { gtk_im_context_set_client_window(_im, window); }

void InputMapper::focusChanged(bool focused) {
    if (focused)
        gtk_im_context_focus_in(_im);
    else
        gtk_im_context_focus_out(_im);
}

bool InputMapper::pointerEvent(const GdkEvent* event, ui::Point location) {
    auto window = _window();
    if (!window || !window->isVisible())
        return false;
    switch (event->type) {
    case GDK_BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_GRAB_BROKEN:
        // A touch screen also sends pointer events made up from its touches: those are not the mouse.
        if (gdk_event_get_pointer_emulated(const_cast<GdkEvent*>(event)))
            return false;
        mouseEvent(event, location, *window);
        return true;
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
        touchEvent(event, location, *window);
        return true;
    case GDK_SCROLL:
        scrollEvent(event->scroll, location, *window);
        return true;
    case GDK_TOUCHPAD_PINCH:
        touchpadPinch(event->touchpad_pinch, location, *window);
        return true;
    default:
        return false;
    }
}

void InputMapper::mouseEvent(const GdkEvent* event, ui::Point location, ui::Window& window) {
    auto& dispatcher = window.dispatcher();
    // Only the primary button makes a touch, and _mouseDown pairs its events: moves without a
    // press are mere hovering, and a release without a press is ignored.
    if (event->type == GDK_BUTTON_PRESS && event->button.button == GDK_BUTTON_PRIMARY && !_mouseDown) {
        _mouseDown = true;
        dispatcher.touchBegan(kMouseTouchId, location);
    } else if (event->type == GDK_MOTION_NOTIFY && _mouseDown) {
        dispatcher.touchMoved(kMouseTouchId, location);
    } else if (event->type == GDK_BUTTON_RELEASE && event->button.button == GDK_BUTTON_PRIMARY && _mouseDown) {
        _mouseDown = false;
        dispatcher.touchEnded(kMouseTouchId, location);
    } else if (event->type == GDK_GRAB_BROKEN && _mouseDown) {
        _mouseDown = false;
        dispatcher.touchCancelled(kMouseTouchId);
    }
}

void InputMapper::touchEvent(const GdkEvent* event, ui::Point location, ui::Window& window) {
    auto& dispatcher = window.dispatcher();
    const GdkEventSequence* sequence = event->touch.sequence;
    if (event->type == GDK_TOUCH_BEGIN) {
        // A fresh number for each touch, since GDK may use the same sequence pointer again for a
        // later one.
        const TouchId id = _nextTouchId++;
        _touches[sequence] = id;
        dispatcher.touchBegan(id, location);
        return;
    }
    auto found = _touches.find(sequence);
    // The touch began while no window was visible, so the dispatcher never heard of it.
    if (found == _touches.end())
        return;
    const TouchId id = found->second;
    if (event->type == GDK_TOUCH_UPDATE) {
        dispatcher.touchMoved(id, location);
        return;
    }
    // The id was copied above because erasing makes `found` invalid.
    _touches.erase(found);
    if (event->type == GDK_TOUCH_END)
        dispatcher.touchEnded(id, location);
    else
        dispatcher.touchCancelled(id);
}

void InputMapper::scrollEvent(const GdkEventScroll& event, ui::Point location, ui::Window& window) {
    // In wheel steps, positive meaning down and right. A plain wheel gives whole steps, smooth
    // scrolling gives fractions such as 0.25.
    double dx = 0, dy = 0;
    switch (event.direction) {
    case GDK_SCROLL_UP: dy = -1; break;
    case GDK_SCROLL_DOWN: dy = 1; break;
    case GDK_SCROLL_LEFT: dx = -1; break;
    case GDK_SCROLL_RIGHT: dx = 1; break;
    case GDK_SCROLL_SMOOTH: dx = event.delta_x; dy = event.delta_y; break;
    }
    // GDK can send a made-up step beside a smooth scroll event; counting both would scroll twice.
    if (event.direction != GDK_SCROLL_SMOOTH && gdk_event_get_pointer_emulated(reinterpret_cast<GdkEvent*>(const_cast<GdkEventScroll*>(&event))))
        return;
    if (event.state & GDK_CONTROL_MASK) {
        // Negated so that turning the wheel up, dy -1, counts as one positive step.
        wheelPinch(-dy, location, window);
        return;
    }
    std::shared_ptr<ui::ScrollView> target;
    // Climbs from the view under the pointer to the nearest scroll view that can move along the
    // scrolled axis. A web view on the way ends the search, as the page receives the same event
    // from GTK.
    for (auto view = window.hitTest(location); view; view = view->superview()) {
        if (std::dynamic_pointer_cast<ui::WebView>(view))
            return;
        auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view);
        if (!scroll || !scroll->isScrollEnabled())
            continue;
        const ui::Point lo = scroll->minimumContentOffset(), hi = scroll->maximumContentOffset();
        // Tests the whole range, not the distance left: with offsets from 0 to 300, a view resting
        // at 300 still takes the scroll and its parent doesn't.
        if ((dy != 0 && hi.y > lo.y) || (dx != 0 && hi.x > lo.x)) {
            target = scroll;
            break;
        }
    }
    if (!target)
        return;
    // GTK's own scrolled windows move pow(page, 2/3) per wheel step.
    const ui::Size page = target->bounds().size;
    // A page 1000 points long moves 100 per step, so a delta of 0.5 moves 50. An empty page counts
    // as 1 point.
    const double stepX = std::pow(std::max(page.width, 1.0), 2.0 / 3.0);
    const double stepY = std::pow(std::max(page.height, 1.0), 2.0 / 3.0);
    GdkDevice* device = gdk_event_get_source_device(reinterpret_cast<const GdkEvent*>(&event));
    if (device && gdk_device_get_source(device) == GDK_SOURCE_TOUCHPAD)
        target->scrollByTouchpad(dx * stepX, dy * stepY);
    else
        target->scrollByWheel(dx * stepX, dy * stepY);
}

// A wheel has no end signal, so the pinch begins at the first step and ends once no step has come
// for kWheelPinchEnd. Steps multiply: two forward and one back leave the scale at one
// kWheelPinchStep.
void InputMapper::wheelPinch(double steps, ui::Point location, ui::Window& window) {
    auto& loop = fnd::RunLoop::main();
    if (!_wheelPinching) {
        _wheelPinching = true;
        _wheelPinchScale = 1;
        window.dispatcher().pinchBegan(location);
    }
    _wheelPinchScale *= std::pow(kWheelPinchStep, steps);
    window.dispatcher().pinchChanged(_wheelPinchScale);
    // Each step restarts the wait.
    if (_wheelPinchEnd)
        loop.cancel(_wheelPinchEnd);
    _wheelPinchEnd = loop.performAfter(kWheelPinchEnd, [this] {
        // The timer has fired, so its id is cleared; otherwise the next step or the destructor
        // would cancel a finished one.
        _wheelPinchEnd = 0;
        _wheelPinching = false;
        if (auto w = _window())
            w->dispatcher().pinchEnded();
    });
}

void InputMapper::touchpadPinch(const GdkEventTouchpadPinch& event, ui::Point location, ui::Window& window) {
    auto& dispatcher = window.dispatcher();
    switch (event.phase) {
    case GDK_TOUCHPAD_GESTURE_PHASE_BEGIN: dispatcher.pinchBegan(location); break;
    // GDK's scale is already relative to the start of the gesture, so it needs no multiplying up
    // as in wheelPinch().
    case GDK_TOUCHPAD_GESTURE_PHASE_UPDATE: dispatcher.pinchChanged(event.scale); break;
    // A cancelled gesture ends the pinch just as a finished one does.
    default: dispatcher.pinchEnded(); break;
    }
}

// --- Keys ---

bool InputMapper::closeAlert() {
    auto alert = ui::AlertView::visibleAlert();
    // A negative index means the alert has no cancel button; Escape is then treated like other
    // keys.
    if (!alert || alert->cancelButtonIndex() < 0)
        return false;
    alert->pressButtonAtIndex(alert->cancelButtonIndex());
    return true;
}

bool InputMapper::keyEvent(GdkEventKey* event, bool webPageHasFocus) {
    const bool press = event->type == GDK_KEY_PRESS;
    if (press && event->keyval == GDK_KEY_Escape && closeAlert())
        return true;
    auto field = ui::TextField::focused();
    if (!field || webPageHasFocus)
        return false;
    // Releases are offered as well as presses. This comes before Return and Backspace because,
    // while text is being composed, those keys belong to the input method.
    if (gtk_im_context_filter_keypress(_im, event))
        return true;
    if (!press)
        return false;
    switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        field->returnKey();
        return true;
    case GDK_KEY_BackSpace:
        field->deleteBackward();
        return true;
    default:
        break;
    }
    const gunichar character = gdk_keyval_to_unicode(event->keyval);
    // Keys without a character give 0, and combinations with Control or Alt are shortcuts rather
    // than text.
    if (character && g_unichar_isprint(character) && !(event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))) {
        // g_unichar_to_utf8() writes at most 6 bytes and no terminator; the zeroed array supplies
        // it. An é fills two bytes and the third ends the string.
        char utf8[8] = {};
        g_unichar_to_utf8(character, utf8);
        field->insertText(utf8);
        return true;
    }
    return false;
}

void InputMapper::onCommit(GtkIMContext*, gchar* text, gpointer) {
    if (auto field = ui::TextField::focused()) {
        // The composed text is about to be inserted for good, so the provisional copy goes first
        // or both would show.
        field->setMarkedText({});
        field->insertText(text ? text : "");
    }
}

void InputMapper::onPreeditChanged(GtkIMContext* context, gpointer) {
    auto field = ui::TextField::focused();
    if (!field)
        return;
    gchar* preedit = nullptr;
    gtk_im_context_get_preedit_string(context, &preedit, nullptr, nullptr);
    // An empty string arrives when composing ends and clears the marked text.
    field->setMarkedText(preedit ? preedit : "");
    g_free(preedit);
}

}  // namespace desktop
