#pragma once

#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/View.h"

namespace ui {

class Window : public View {
public:
    using View::View;
    std::string className() const override { return "UIWindow"; }

    // Where the host (and the tests' touch driver) deliver touches.
    TouchDispatcher& dispatcher() { return _dispatcher; }

private:
    TouchDispatcher _dispatcher { *this };
};

}  // namespace ui
