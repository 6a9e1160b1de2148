#pragma once

#include "platform/foundation/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace fnd {

using ObjectFactory = std::function<std::shared_ptr<Object>()>;

// Registers (or replaces) the factory for a class name. Returns true, so that a registration
// can initialise a static: `static const bool registered = fnd::registerClass<Cell>("Cell");`
bool registerClassFactory(std::string name, ObjectFactory factory);

template <typename T>
bool registerClass(std::string name) {
    static_assert(std::is_base_of_v<Object, T>, "registered classes derive from fnd::Object");
    return registerClassFactory(std::move(name), [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); });
}

// A new instance of the named class; nullptr for a name never registered.
std::shared_ptr<Object> classFromString(std::string_view name);

}  // namespace fnd
