#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/RunLoop.h"

namespace fnd {

// A timer on the main run loop. The loop keeps a scheduled timer alive until it fires for the
// last time or is invalidated, so callers may drop their pointer.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    static std::shared_ptr<Timer> scheduled(double seconds, std::function<void()> action, bool repeats);

    // Idempotent; a timer invalidated from inside its own action does not fire again.
    void invalidate();
    bool isValid() const { return _valid; }
    double timeInterval() const { return _interval; }

    Timer(double seconds, std::function<void()> action, bool repeats);

private:
    void schedule(double delay);
    void fire();

    double _interval;
    std::function<void()> _action;
    bool _repeats;
    bool _valid { true };
    RunLoop::TaskId _pending { 0 };
};

}  // namespace fnd
