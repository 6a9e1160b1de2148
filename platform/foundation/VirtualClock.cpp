/*
 * Moves the clock forward by hand; zero or negative durations change nothing.
 */
#include "platform/foundation/VirtualClock.h"

namespace fnd {

void VirtualClock::sleep(double seconds) {
    if (seconds > 0)
        _now.store(_now.load() + seconds);
}

}  // namespace fnd
