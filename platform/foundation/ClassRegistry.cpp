/*
 * Keeps one process-wide map from class name to factory and creates objects from it by name. Both
 * registration and lookup take the same mutex; lookup copies the factory under it and calls the
 * copy after release.
 */
#include "platform/foundation/ClassRegistry.h"

#include <map>
#include <mutex>

namespace fnd {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, ObjectFactory, std::less<>> factories;
};

Registry& registry() {
    // Built on first use, so a static initialiser in another source file can register a class
    // before this file's own statics exist.
    static Registry shared;
    return shared;
}

}  // namespace

bool registerClassFactory(std::string name, ObjectFactory factory) {
    Registry& classes = registry();
    std::lock_guard lock(classes.mutex);
    classes.factories[std::move(name)] = std::move(factory);
    return true;
}

std::shared_ptr<Object> classFromString(std::string_view name) {
    ObjectFactory factory;
    {
        Registry& classes = registry();
        std::lock_guard lock(classes.mutex);
        const auto found = classes.factories.find(name);
        if (found == classes.factories.end())
            return nullptr;
        factory = found->second;
    }
    // Outside the lock: a constructor may itself create registered classes.
    return factory ? factory() : nullptr;
}

}  // namespace fnd
