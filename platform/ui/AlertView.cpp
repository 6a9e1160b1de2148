#include "platform/ui/AlertView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/AlertQueue.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

namespace ui {

namespace {

constexpr double kPadding = 16;
constexpr double kTitleFontSize = 17;
constexpr double kMessageFontSize = 13;
constexpr double kBoxCornerRadius = 12;
constexpr double kBackdropAlpha = 0.4;
const Color kButtonTextColor = Color::rgb(0, 122, 255);
const Color kSeparatorColor = Color::white(0.8);

std::shared_ptr<Label> makeLabel(const std::optional<std::string>& text, const Font& font) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(font);
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

AlertView::AlertView(std::optional<std::string> title, std::optional<std::string> message,
                     std::weak_ptr<AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : _title(std::move(title)), _message(std::move(message)), _delegate(std::move(delegate)) {
    _hasCancelButton = cancelButtonTitle.has_value();
    if (cancelButtonTitle)
        _buttonTitles.push_back(std::move(*cancelButtonTitle));
    for (auto& other : otherButtonTitles)
        _buttonTitles.push_back(std::move(other));
    setBackgroundColor(Color::blackColor().withAlphaComponent(kBackdropAlpha));
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
}

void AlertView::buildBox() {
    if (_box)
        return;
    _box = View::create(Rect(0, 0, kBoxWidth, 0));
    _box->setBackgroundColor(Color::whiteColor());
    _box->layer().setCornerRadius(kBoxCornerRadius);
    _box->layer().setMasksToBounds(true);
    addSubview(_box);
    _titleLabel = makeLabel(_title, Font::boldSystemFontOfSize(kTitleFontSize));
    _messageLabel = makeLabel(_message, Font::systemFontOfSize(kMessageFontSize));
    _box->addSubview(_titleLabel);
    _box->addSubview(_messageLabel);
    addButtons();
}

void AlertView::addButtons() {
    for (long index = 0; index < numberOfButtons(); ++index) {
        auto button = std::make_shared<Control>();
        button->setBackgroundColor(kSeparatorColor);
        auto title = makeLabel(_buttonTitles[static_cast<std::size_t>(index)],
                               index == cancelButtonIndex() ? Font::boldSystemFontOfSize(kTitleFontSize)
                                                            : Font::systemFontOfSize(kTitleFontSize));
        title->setTextColor(kButtonTextColor);
        title->setBackgroundColor(Color::whiteColor());
        title->setTag(1);
        button->addSubview(title);
        button->addTarget([this, index](Control&) { pressButtonAtIndex(index); }, ControlEventTouchUpInside);
        _box->addSubview(button);
        _buttons.push_back(button);
    }
}

double AlertView::layoutText(const std::shared_ptr<Label>& label, double y) const {
    const double width = kBoxWidth - 2 * kPadding;
    const double height = label->hasText() ? std::ceil(measureText(*label->text(), label->font(), width)) : 0;
    label->setFrame(Rect(kPadding, y, width, height));
    return height > 0 ? y + height + kPadding / 2 : y;
}

void AlertView::layoutSubviews() {
    if (!_box)
        return;
    double y = layoutText(_messageLabel, layoutText(_titleLabel, kPadding)) + kPadding / 2;
    // Two buttons side by side, otherwise one row each; the hairline between is the box colour.
    const bool sideBySide = _buttons.size() == 2;
    for (std::size_t i = 0; i < _buttons.size(); ++i) {
        Rect frame = sideBySide ? Rect(i * kBoxWidth / 2, y, kBoxWidth / 2, kButtonHeight)
                                : Rect(0, y + i * kButtonHeight, kBoxWidth, kButtonHeight);
        _buttons[i]->setFrame(frame);
        if (auto title = _buttons[i]->viewWithTag(1))
            title->setFrame(Rect(sideBySide && i == 1 ? 0.5 : 0, 0.5, frame.width() - (sideBySide ? 0.5 : 0),
                                 kButtonHeight - 0.5));
    }
    const double height = y + (sideBySide ? 1 : static_cast<double>(_buttons.size())) * kButtonHeight;
    _box->setFrame(Rect(0, 0, kBoxWidth, _buttons.empty() ? y : height));
    _box->setCenter(bounds().center());
}

void AlertView::show() {
    buildBox();
    AlertQueue::shared().enqueue(std::static_pointer_cast<AlertView>(sharedView()));
}

bool AlertView::isVisible() const { return AlertQueue::shared().visible().get() == this; }

std::optional<std::string> AlertView::buttonTitleAtIndex(long index) const {
    if (index < 0 || index >= numberOfButtons())
        return std::nullopt;
    return _buttonTitles[static_cast<std::size_t>(index)];
}

std::shared_ptr<Control> AlertView::buttonAtIndex(long index) const {
    if (index < 0 || index >= numberOfButtons())
        return nullptr;
    return _buttons[static_cast<std::size_t>(index)];
}

void AlertView::pressButtonAtIndex(long index) {
    if (index < 0 || index >= numberOfButtons() || !isVisible())
        return;
    // The queue may drop its reference while the delegate runs.
    auto keep = std::static_pointer_cast<AlertView>(sharedView());
    AlertQueue::shared().press(*this, index);
}

std::shared_ptr<AlertView> AlertView::visibleAlert() { return AlertQueue::shared().visible(); }

std::vector<std::shared_ptr<AlertView>> AlertView::queued() { return AlertQueue::shared().waiting(); }

void AlertView::clearAllForTesting() { AlertQueue::shared().clear(); }

}  // namespace ui
