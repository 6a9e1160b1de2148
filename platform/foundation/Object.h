#pragma once

#include <memory>
#include <string>

namespace fnd {

// The common base of everything created by class name (views, controllers, cells).
class Object {
public:
    virtual ~Object() = default;
    // The platform class name, where the system's code compares it.
    virtual std::string className() const { return "NSObject"; }
};

// `object` through one of its interfaces, sharing ownership with the shared_ptr that owns it;
// empty when none does. Held weakly, it expires with the object.
template <class Interface, class T>
std::shared_ptr<Interface> sharedInterface(T& object) {
    return std::shared_ptr<Interface>(object.weak_from_this().lock(), static_cast<Interface*>(&object));
}

}  // namespace fnd
