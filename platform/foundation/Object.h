#pragma once

#include <string>

namespace fnd {

// The common base of everything created by class name (views, controllers, cells).
class Object {
public:
    virtual ~Object() = default;
    // The platform class name, where the system's code compares it.
    virtual std::string className() const { return "NSObject"; }
};

}  // namespace fnd
