#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"

namespace ui {

class Image;
class ImageView;
class Label;

// Values as the platform numbers them.
enum class ButtonType { Custom = 0, System = 1 };

// A control with a title, an image and a background image for each state. A state without a
// value of its own shows the selected state's value (when selected) or else the normal one.
// The title label and the image views are subviews, laid out in layoutSubviews: the background
// image fills the bounds; the image and then the title sit side by side, centred.
class Button : public Control {
public:
    explicit Button(Rect frame = {});
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    std::string className() const override { return "UIButton"; }
    ButtonType buttonType() const { return _buttonType; }

    void setTitle(std::optional<std::string> title, unsigned state = ControlStateNormal);
    std::optional<std::string> titleForState(unsigned state) const;
    void setTitleColor(std::optional<Color> color, unsigned state = ControlStateNormal);
    std::optional<Color> titleColorForState(unsigned state) const;
    void setImage(std::shared_ptr<Image> image, unsigned state = ControlStateNormal);
    std::shared_ptr<Image> imageForState(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<Image> image, unsigned state = ControlStateNormal);
    std::shared_ptr<Image> backgroundImageForState(unsigned state) const;

    // For the state the button is in now.
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    // White for custom buttons, the platform's blue for system ones, unless set.
    Color currentTitleColor() const;
    std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
    std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Made on first use; set its font here (system 15 until then).
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();

    // The image and the title side by side, rounded up to whole points.
    Size sizeThatFits(Size size) const;
    void sizeToFit();

    void layoutSubviews() override;

protected:
    void stateDidChange() override { updateContent(); }

private:
    template <class Value>
    using PerState = std::map<unsigned, Value>;
    template <class Value>
    static Value lookUp(const PerState<Value>& values, unsigned state);
    void updateContent();
    std::shared_ptr<ImageView> backgroundView();
    Size titleSize() const;
    Size imageSize() const;

    ButtonType _buttonType { ButtonType::Custom };
    PerState<std::optional<std::string>> _titles;
    PerState<std::optional<Color>> _titleColors;
    PerState<std::shared_ptr<Image>> _images;
    PerState<std::shared_ptr<Image>> _backgroundImages;
    std::shared_ptr<Label> _titleLabel;
    std::shared_ptr<ImageView> _imageView;
    std::shared_ptr<ImageView> _backgroundView;
};

}  // namespace ui
