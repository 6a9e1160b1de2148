/*
 * Keeps a button's title, title colour and images in maps keyed by control state, and shows the
 * values that fit the current state. The setters store a value and call updateContent, which also
 * runs when the state changes: it resolves the values, fills subviews made on demand and asks for
 * layout. layoutSubviews then measures the content and places it. The title is measured from its
 * label, so the sizes reflect what updateContent last put there.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {
namespace {
constexpr double kDefaultTitleSize = 15;
const Color kSystemTint = Color::rgb(0, 122, 255);
}  // namespace

Button::Button(Rect frame) : Control(frame) { setOpaque(false); }

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
    auto button = View::create<Button>();
    // No refresh is needed for the type's default colour: the new button has no label yet, and
    // updateContent looks the colour up when one is made.
    button->_buttonType = type;
    return button;
}

// Tries the exact state, then its selected bit alone, then normal. Highlighted and selected (1 | 4
// = 5) tries 5, 4, 0; highlighted alone tries 1, 0, 0. An entry holding nullopt or a null pointer
// is passed over, so storing one brings the fallback back. An empty title string still counts as a
// value and ends the search.
template <class Value>
Value Button::lookUp(const PerState<Value>& values, unsigned state) {
    for (unsigned candidate : { state, state & ControlStateSelected, unsigned(ControlStateNormal) }) {
        auto found = values.find(candidate);
        if (found != values.end() && found->second)
            return found->second;
    }
    return Value();
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    _titles[state] = std::move(title);
    updateContent();
}

std::optional<std::string> Button::titleForState(unsigned state) const { return lookUp(_titles, state); }

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
    _titleColors[state] = color;
    updateContent();
}

std::optional<Color> Button::titleColorForState(unsigned state) const { return lookUp(_titleColors, state); }

void Button::setImage(std::shared_ptr<Image> image, unsigned state) {
    _images[state] = std::move(image);
    updateContent();
}

std::shared_ptr<Image> Button::imageForState(unsigned state) const { return lookUp(_images, state); }

void Button::setBackgroundImage(std::shared_ptr<Image> image, unsigned state) {
    _backgroundImages[state] = std::move(image);
    updateContent();
}

std::shared_ptr<Image> Button::backgroundImageForState(unsigned state) const {
    return lookUp(_backgroundImages, state);
}

Color Button::currentTitleColor() const {
    if (auto color = titleColorForState(state()))
        return *color;
    return _buttonType == ButtonType::System ? kSystemTint : Color::whiteColor();
}

std::shared_ptr<Label> Button::titleLabel() {
    if (!_titleLabel) {
        // The member must be set before updateContent runs, because updateContent calls titleLabel
        // again; that inner call then returns at once instead of recursing without end.
        _titleLabel = View::create<Label>();
        _titleLabel->setFont(Font::systemFontOfSize(kDefaultTitleSize));
        _titleLabel->setTextAlignment(TextAlignment::Center);
        _titleLabel->setLineBreakMode(LineBreakMode::TruncateMiddle);
        if (!weak_from_this().expired())
            addSubview(_titleLabel);
        updateContent();
    }
    return _titleLabel;
}

std::shared_ptr<ImageView> Button::imageView() {
    if (!_imageView) {
        _imageView = View::create<ImageView>();
        if (!weak_from_this().expired())
            addSubview(_imageView);
        updateContent();
    }
    return _imageView;
}

// Index 0 keeps the background behind the title and the image, whichever was made first. Unlike
// the other two getters this one does not refresh, since updateContent sets the image right after
// the call.
std::shared_ptr<ImageView> Button::backgroundView() {
    if (!_backgroundView) {
        _backgroundView = View::create<ImageView>();
        if (!weak_from_this().expired())
            insertSubviewAtIndex(_backgroundView, 0);
    }
    return _backgroundView;
}

void Button::updateContent() {
    // Subviews are made only once something is to be shown in them.
    const auto title = currentTitle();
    // An existing label is updated even when there is no title, so text left from an earlier state
    // is cleared and hidden. The image views below follow the same rule.
    if (title || _titleLabel) {
        auto label = titleLabel();
        label->setText(title);
        label->setTextColor(currentTitleColor());
        label->setHidden(!title || title->empty());
    }
    const auto image = currentImage();
    if (image || _imageView) {
        auto view = imageView();
        view->setImage(image);
        view->setHidden(!image);
    }
    const auto background = currentBackgroundImage();
    if (background || _backgroundView) {
        auto view = backgroundView();
        view->setImage(background);
        view->setHidden(!background);
    }
    setNeedsLayout();
}

Size Button::titleSize() const {
    if (!_titleLabel || !_titleLabel->hasText())
        return {};
    return _titleLabel->sizeThatFits({ 0, 0 });
}

Size Button::imageSize() const {
    const auto image = currentImage();
    return image ? image->size() : Size {};
}

// The offered size is ignored. A 40.2 x 18 title beside a 20 x 20 image gives 61 x 20.
Size Button::sizeThatFits(Size) const {
    const Size title = titleSize(), image = imageSize();
    return { std::ceil(title.width + image.width), std::ceil(std::max(title.height, image.height)) };
}

void Button::sizeToFit() {
    const Rect f = frame();
    setFrame(Rect(f.origin, sizeThatFits(f.size)));
}

void Button::layoutSubviews() {
    const Rect b = bounds();
    if (_backgroundView)
        _backgroundView->setFrame(b);
    const Size image = imageSize();
    Size title = titleSize();
    // The image keeps its full width and the title gives way: in 100 points, a 20-point image
    // leaves 80 for a 120-point title, and left comes out as the bounds' own x. The max stops the
    // title's width from going negative when the image alone is wider than the bounds.
    title.width = std::min(title.width, std::max(b.width() - image.width, 0.0));
    const double left = b.x() + (b.width() - image.width - title.width) / 2;
    if (_imageView)
        _imageView->setFrame(Rect(left, b.y() + (b.height() - image.height) / 2, image.width, image.height));
    if (_titleLabel)
        _titleLabel->setFrame(Rect(left + image.width, b.y() + (b.height() - title.height) / 2, title.width, title.height));
}

}  // namespace ui
