#pragma once

#include <memory>
#include <optional>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ui {

// The drawing properties of a view (one per view). Extended by the animation and render work.
class Layer {
public:
    double cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(double radius) { _cornerRadius = radius; }
    double borderWidth() const { return _borderWidth; }
    void setBorderWidth(double width) { _borderWidth = width; }
    std::optional<Color> borderColor() const { return _borderColor; }
    void setBorderColor(std::optional<Color> color) { _borderColor = color; }
    bool masksToBounds() const { return _masksToBounds; }
    void setMasksToBounds(bool masks) { _masksToBounds = masks; }

private:
    double _cornerRadius { 0 };
    double _borderWidth { 0 };
    std::optional<Color> _borderColor;
    bool _masksToBounds { false };
};

}  // namespace ui
