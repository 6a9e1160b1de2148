#pragma once

#include <string>

namespace fnd {

// The root of the classes the registry can create and the screens compare by class name.
class Object {
public:
    virtual ~Object() = default;
    virtual std::string className() const { return "NSObject"; }
};

}  // namespace fnd
