/*
 * Keeps at most one alert in _visible and feeds it from _waiting as presses free the place.
 * showNext attaches the front alert to the key window, and keyWindowChanged moves it later.
 * _window remembers weakly where it sits, so detach takes it out of the window it was added to.
 */
#include "platform/ui/AlertQueue.h"

#include <algorithm>
#include <utility>

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace ui {

AlertQueue& AlertQueue::shared() {
    static AlertQueue queue;
    return queue;
}

void AlertQueue::enqueue(const std::shared_ptr<AlertView>& alert) {
    if (!alert || alert == _visible || std::find(_waiting.begin(), _waiting.end(), alert) != _waiting.end())
        return;
    _waiting.push_back(alert);
    if (!_visible && !_pressing)
        showNext();
}

void AlertQueue::press(AlertView& alert, long buttonIndex) {
    if (_visible.get() != &alert || _pressing)
        return;
    // Emptied before the delegate runs, so a repeated press of this alert is ignored and the
    // delegate may enqueue the same alert again; the local pointer keeps it alive meanwhile.
    auto pressed = std::exchange(_visible, nullptr);
    detach(pressed);
    if (auto delegate = pressed->delegate()) {
        _pressing = true;
        delegate->clickedButtonAtIndex(*pressed, buttonIndex);
        _pressing = false;
    }
    // The delegate may have called clear, which resets _pressing and lets a newly enqueued alert
    // appear at once; that one must not be replaced.
    if (!_visible)
        showNext();
}

void AlertQueue::showNext() {
    if (_waiting.empty())
        return;
    _visible = _waiting.front();
    _waiting.pop_front();
    attach(Application::sharedApplication().keyWindow());
}

void AlertQueue::keyWindowChanged(const std::shared_ptr<Window>& window) {
    if (!_visible || _window.lock() == window)
        return;
    detach(_visible);
    attach(window);
}

void AlertQueue::attach(const std::shared_ptr<Window>& window) {
    _window = window;
    if (!window || !_visible)
        return;
    _visible->setFrame(window->bounds());
    window->addAlertView(_visible);
    _visible->layoutIfNeeded();
}

void AlertQueue::detach(const std::shared_ptr<AlertView>& alert) {
    auto window = _window.lock();
    _window.reset();
    if (alert && window)
        window->removeAlertView(alert);
}

void AlertQueue::clear() {
    detach(_visible);
    _visible.reset();
    _waiting.clear();
    _pressing = false;
}

}  // namespace ui
