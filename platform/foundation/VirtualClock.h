#pragma once

#include <atomic>

#include "platform/foundation/Clock.h"

namespace fnd {

// Time that moves only when told to. The run loop's advanceBy moves it step by step through
// everything that falls due; sleep() jumps without running anything.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(double start = 1000.0) : _now(start) {}
    double now() const override { return _now.load(); }
    void sleep(double seconds) override;
    bool isVirtual() const override { return true; }
    void setNow(double t) { _now.store(t); }

private:
    std::atomic<double> _now;
};

}  // namespace fnd
