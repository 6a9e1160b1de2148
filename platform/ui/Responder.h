#pragma once

#include <memory>

#include "platform/foundation/Object.h"

namespace ui {

// Views and controllers form the responder chain the screens walk to find their host.
class Responder : public fnd::Object, public std::enable_shared_from_this<Responder> {
public:
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }
};

}  // namespace ui
