#pragma once

#include <optional>
#include <string>

namespace fnd {

class Device {
public:
    // The hardware name from uname (e.g. "x86_64"), or the override.
    static std::string machine();
    static void setMachineOverride(std::optional<std::string> machine);
};

}  // namespace fnd
