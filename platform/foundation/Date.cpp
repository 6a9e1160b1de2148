/*
 * Reads wall-clock time from an injected function when one is set, otherwise from the system
 * clock.
 */
#include "platform/foundation/Date.h"

#include <chrono>
#include <mutex>

namespace fnd {

namespace {
std::mutex wallClockMutex;
std::function<double()>& wallClock() {
    static std::function<double()> clock;
    return clock;
}
}  // namespace

Date Date::now() {
    {
        // Held during the injected call as well, so that function must not itself use Date::now or
        // setWallClock: the mutex is not recursive.
        std::lock_guard lock(wallClockMutex);
        if (wallClock())
            return Date(wallClock()());
    }
    using namespace std::chrono;
    return Date(duration<double>(system_clock::now().time_since_epoch()).count());
}

void Date::setWallClock(std::function<double()> secondsSince1970) {
    std::lock_guard lock(wallClockMutex);
    wallClock() = std::move(secondsSince1970);
}

}  // namespace fnd
