#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"

namespace ui {

class Control;

// What an interface file connects to: the owner a file is loaded for (a controller), and any
// object built from the file that has outlets of its own (a cell pointing at its subviews).
class NibOwner {
public:
    virtual ~NibOwner() = default;

    // Connects the outlet `name` to `object`; false when there is no such outlet or the object
    // is of the wrong class (the load then fails with that message).
    virtual bool setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) {
        (void)name;
        (void)object;
        return false;
    }
    // The action method `name` as written in the file ("btn_back:"); empty when there is none.
    // Bind the owner weakly: the control keeps the action as long as it lives.
    virtual std::function<void(Control&)> actionNamed(const std::string& name) {
        (void)name;
        return {};
    }

protected:
    // Connects one typed outlet; false (a failed load) when the object is of another class.
    template <class T>
    static bool connectOutlet(std::shared_ptr<T>& outlet, const std::shared_ptr<fnd::Object>& object) {
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (!typed)
            return false;
        outlet = std::move(typed);
        return true;
    }
};

}  // namespace ui
