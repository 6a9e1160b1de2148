#pragma once

#include "platform/ui/View.h"

namespace ui {

class Window : public View {
public:
    using View::View;
    std::string className() const override { return "UIWindow"; }
};

}  // namespace ui
