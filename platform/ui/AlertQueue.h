#pragma once

#include <deque>
#include <memory>
#include <vector>

namespace ui {

class AlertView;
class Window;

// The application's alerts: one on screen, the rest waiting first in, first out. The alert on
// screen sits in the key window; with no key window yet it waits there until one appears.
class AlertQueue {
public:
    static AlertQueue& shared();

    void enqueue(const std::shared_ptr<AlertView>& alert);
    std::shared_ptr<AlertView> visible() const { return _visible; }
    std::vector<std::shared_ptr<AlertView>> waiting() const { return { _waiting.begin(), _waiting.end() }; }
    // Off the screen, then the delegate, then the next alert.
    void press(AlertView& alert, long buttonIndex);
    // Moves the alert on screen into the new key window.
    void keyWindowChanged(const std::shared_ptr<Window>& window);
    void clear();

private:
    void showNext();
    void attach(const std::shared_ptr<Window>& window);
    void detach(const std::shared_ptr<AlertView>& alert);

    std::shared_ptr<AlertView> _visible;
    std::weak_ptr<Window> _window;
    std::deque<std::shared_ptr<AlertView>> _waiting;
    // While a delegate runs, alerts it shows wait behind those already queued.
    bool _pressing { false };
};

}  // namespace ui
