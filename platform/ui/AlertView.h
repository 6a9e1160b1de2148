#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace ui {

class Label;

// A modal message with buttons. show() returns at once; alerts wait first in, first out and
// appear one at a time in the key window's alert layer, above presentations and any overlay,
// taking all input. A press takes the alert off the screen, then tells the delegate, then
// shows the next alert. Buttons are numbered from the cancel button (0) through the others
// (1...); without a cancel button the others start at 0.
//
// The alert is its own view tree: a dimmed backdrop over the whole window (this view) and a
// centred box with the title, the message and the buttons.
class AlertView : public View {
public:
    static constexpr double kBoxWidth = 270;
    static constexpr double kButtonHeight = 44;

    AlertView(std::optional<std::string> title, std::optional<std::string> message,
              std::weak_ptr<AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
              std::vector<std::string> otherButtonTitles = {});
    static std::shared_ptr<AlertView> create(std::optional<std::string> title, std::optional<std::string> message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles = {}) {
        auto alert = std::make_shared<AlertView>(std::move(title), std::move(message), std::move(delegate),
                                                 std::move(cancelButtonTitle), std::move(otherButtonTitles));
        alert->buildBox();
        return alert;
    }

    std::string className() const override { return "UIAlertView"; }

    void show();
    // True while this alert is the one on screen.
    bool isVisible() const;

    const std::optional<std::string>& title() const { return _title; }
    const std::optional<std::string>& message() const { return _message; }
    std::shared_ptr<AlertViewDelegate> delegate() const { return _delegate.lock(); }
    long numberOfButtons() const { return static_cast<long>(_buttonTitles.size()); }
    long cancelButtonIndex() const { return _hasCancelButton ? 0 : -1; }
    std::optional<std::string> buttonTitleAtIndex(long index) const;
    // The box and its button views, for hit tests and drawing.
    std::shared_ptr<View> box() const { return _box; }
    std::shared_ptr<Button> buttonAtIndex(long index) const;

    // What a tap on the button does. Ignored unless this alert is on screen and the index exists.
    void pressButtonAtIndex(long index);

    // --- The queue (tests read it) ---
    static std::shared_ptr<AlertView> visibleAlert();
    // Shown but waiting behind the visible one, in the order they will appear.
    static std::vector<std::shared_ptr<AlertView>> queued();
    // Forgets every alert without telling any delegate.
    static void clearAllForTesting();

    // Lays the box out for the backdrop's size.
    void layoutSubviews() override;

private:
    // Needs the alert to be owned already (subviews point back at it).
    void buildBox();
    void addButtons();
    double layoutText(const std::shared_ptr<Label>& label, double y) const;

    std::optional<std::string> _title;
    std::optional<std::string> _message;
    std::weak_ptr<AlertViewDelegate> _delegate;
    bool _hasCancelButton { false };
    std::vector<std::string> _buttonTitles;
    std::shared_ptr<View> _box;
    std::shared_ptr<View> _textArea;
    std::shared_ptr<Label> _titleLabel;
    std::shared_ptr<Label> _messageLabel;
    std::vector<std::shared_ptr<Button>> _buttons;
};

}  // namespace ui
