/*
 * Answers the hardware name from a mutex-guarded override when one is set, otherwise from uname,
 * with the empty string if uname fails.
 */
#include "platform/foundation/Device.h"

#include <sys/utsname.h>

#include <mutex>

namespace fnd {

namespace {

std::mutex overrideMutex;
std::optional<std::string> machineOverride;

}  // namespace

std::string Device::machine() {
    {
        std::lock_guard lock(overrideMutex);
        // An override holding an empty string still counts as set; only nullopt brings uname back.
        if (machineOverride)
            return *machineOverride;
    }
    utsname names {};
    if (uname(&names) != 0)
        return {};
    return names.machine;
}

void Device::setMachineOverride(std::optional<std::string> machine) {
    std::lock_guard lock(overrideMutex);
    machineOverride = std::move(machine);
}

}  // namespace fnd
