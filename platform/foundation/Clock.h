#pragma once

namespace fnd {

// Monotonic seconds. The app runs on a real clock; tests put a virtual one under the run loop.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    // Blocks the caller for the given time. A virtual clock just jumps.
    virtual void sleep(double seconds) = 0;
    virtual bool isVirtual() const { return false; }
};

}  // namespace fnd
