/*
 * Builds an alert's view tree, sizes it to its text and hands it to the shared AlertQueue. The
 * constructor stores the texts and button titles, buildBox makes the subviews from them, and
 * layoutSubviews places these from the top down. A button's touch handler calls
 * pressButtonAtIndex, which passes the press on to the queue, and the queue calls the delegate.
 * Whether an alert is visible or waiting is read from the queue, not stored here.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/AlertQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

namespace ui {

namespace {

constexpr double kPadding = 16;
constexpr double kTitleFontSize = 17;
constexpr double kMessageFontSize = 13;
constexpr double kBoxCornerRadius = 12;
constexpr double kBackdropAlpha = 0.4;
constexpr double kSeparator = 0.5;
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
    // The cancel title goes in first, so with cancel "No" and other "Yes" the indexes are 0 and 1;
    // with no cancel title "Yes" becomes 0.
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
    // The separators are not views of their own: the box shows through wherever the white text
    // area and buttons leave a gap.
    _box->setBackgroundColor(kSeparatorColor);
    _box->layer().setCornerRadius(kBoxCornerRadius);
    _box->layer().setMasksToBounds(true);
    addSubview(_box);
    _textArea = View::create();
    _textArea->setBackgroundColor(Color::whiteColor());
    _box->addSubview(_textArea);
    _titleLabel = makeLabel(_title, Font::boldSystemFontOfSize(kTitleFontSize));
    _messageLabel = makeLabel(_message, Font::systemFontOfSize(kMessageFontSize));
    _box->addSubview(_titleLabel);
    _box->addSubview(_messageLabel);
    addButtons();
}

void AlertView::addButtons() {
    for (long index = 0; index < numberOfButtons(); ++index) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setBackgroundColor(Color::whiteColor());
        button->setTitle(_buttonTitles[static_cast<std::size_t>(index)]);
        button->setTitleColor(kButtonTextColor);
        button->setTitleColor(kButtonTextColor.withAlphaComponent(0.3), ControlStateHighlighted);
        button->titleLabel()->setFont(index == cancelButtonIndex() ? Font::boldSystemFontOfSize(kTitleFontSize)
                                                                   : Font::systemFontOfSize(kTitleFontSize));
        // Captures a raw pointer because a shared one would make a cycle: the alert holds the
        // button and the button holds this handler.
        button->addTarget([this, index](Control&) { pressButtonAtIndex(index); }, ControlEventTouchUpInside);
        _box->addSubview(button);
        _buttons.push_back(button);
    }
}

// Places one label and returns the y for the next. Text is measured for a width of 270 - 32 = 238;
// a title 21 high at y 16 returns 16 + 21 + 8 = 45, while a missing text takes no room and returns
// y itself.
double AlertView::layoutText(const std::shared_ptr<Label>& label, double y) const {
    const double width = kBoxWidth - 2 * kPadding;
    const double height = label->hasText() ? std::ceil(measureText(*label->text(), label->font(), width)) : 0;
    label->setFrame(Rect(kPadding, y, width, height));
    return height > 0 ? y + height + kPadding / 2 : y;
}

void AlertView::layoutSubviews() {
    if (!_box)
        return;
    // The inner call runs first, so the title sits above the message. A text that takes room has
    // already added 8 below itself, and this 8 brings the bottom margin to 16; with neither text y
    // is 24.
    double y = layoutText(_messageLabel, layoutText(_titleLabel, kPadding)) + kPadding / 2;
    _textArea->setFrame(Rect(0, 0, kBoxWidth, y));
    // Two buttons side by side, otherwise one row each; the gaps between show the separator colour.
    const bool sideBySide = _buttons.size() == 2;
    for (std::size_t i = 0; i < _buttons.size(); ++i) {
        // For y = 93, three buttons start at 93.5, 137.5 and 181.5, each 43.5 high, and the box is
        // 93 + 132 = 225 high. Two buttons are 134.75 wide each, at x 0 and 135.25, which leaves a
        // gap of 0.5.
        const double top = y + kSeparator + (sideBySide ? 0 : static_cast<double>(i) * kButtonHeight);
        _buttons[i]->setFrame(sideBySide ? Rect(i == 0 ? 0 : kBoxWidth / 2 + kSeparator / 2, top,
                                                kBoxWidth / 2 - kSeparator / 2, kButtonHeight - kSeparator)
                                         : Rect(0, top, kBoxWidth, kButtonHeight - kSeparator));
    }
    const double height = y + (sideBySide ? 1 : static_cast<double>(_buttons.size())) * kButtonHeight;
    _box->setFrame(Rect(0, 0, kBoxWidth, _buttons.empty() ? y : height));
    _box->setCenter(bounds().center());
}

void AlertView::show() {
    buildBox();
    // enqueue drops an alert that is already visible or waiting, so showing it again then changes
    // nothing.
    AlertQueue::shared().enqueue(std::static_pointer_cast<AlertView>(sharedView()));
}

bool AlertView::isVisible() const { return AlertQueue::shared().visible().get() == this; }

std::optional<std::string> AlertView::buttonTitleAtIndex(long index) const {
    if (index < 0 || index >= numberOfButtons())
        return std::nullopt;
    return _buttonTitles[static_cast<std::size_t>(index)];
}

std::shared_ptr<Button> AlertView::buttonAtIndex(long index) const {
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
