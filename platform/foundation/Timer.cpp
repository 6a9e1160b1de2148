#include "platform/foundation/Timer.h"

#include <algorithm>

namespace fnd {

std::shared_ptr<Timer> Timer::scheduled(double seconds, std::function<void()> action, bool repeats) {
    auto timer = std::make_shared<Timer>(seconds, std::move(action), repeats);
    timer->schedule(timer->_interval);
    return timer;
}

Timer::Timer(double seconds, std::function<void()> action, bool repeats)
    : _interval(std::max(0.0, seconds)), _action(std::move(action)), _repeats(repeats) {
    // A repeating timer with no interval would spin the loop.
    if (_repeats && _interval < 0.0001)
        _interval = 0.0001;
}

void Timer::schedule(double delay) {
    _pending = RunLoop::main().performAfter(delay, [self = shared_from_this()] { self->fire(); });
}

void Timer::fire() {
    _pending = 0;
    if (!_valid)
        return;
    if (!_repeats)
        _valid = false;
    auto keepAlive = shared_from_this();
    if (_action)
        _action();
    // Rescheduled from now: an overdue repeating timer fires once, late, not once per lost interval.
    if (_repeats && _valid)
        schedule(_interval);
    if (!_valid)
        _action = nullptr;
}

void Timer::invalidate() {
    if (!_valid)
        return;
    _valid = false;
    if (_pending) {
        RunLoop::main().cancel(_pending);
        _pending = 0;
    }
    // Dropped later: the action may be the one running this call.
    RunLoop::main().post([self = shared_from_this()] { self->_action = nullptr; });
}

}  // namespace fnd
