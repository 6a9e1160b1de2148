/*
 * Implements Clock with real time and a sleep that blocks the calling thread.
 */
#pragma once

#include "platform/foundation/Clock.h"

namespace fnd {

class RealClock : public Clock {
public:
    double now() const override;
    void sleep(double seconds) override;
};

}  // namespace fnd
