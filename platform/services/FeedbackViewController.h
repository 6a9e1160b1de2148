#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {
class Button;
class Label;
class TextField;
}

namespace svc {

class FeedbackClient;

// The feedback screen, presented modally: a title bar with a close button, a multi-line field
// for the feedback, a one-line field for a contact, a status line and a send button.
class FeedbackViewController : public ui::ViewController {
public:
    static constexpr const char* kTitle = "意见反馈";
    static constexpr const char* kSentText = "已发送";
    static constexpr const char* kEmptyHint = "请先写下您的意见";
    // How long the hint stays, and how long "sent" shows before the screen closes.
    static constexpr double kHintSeconds = 2.0;
    static constexpr double kCloseAfterSentSeconds = 1.0;

    explicit FeedbackViewController(std::weak_ptr<FeedbackClient> client);
    ~FeedbackViewController() override;

    std::string className() const override { return "FeedbackViewController"; }

    void send();
    void close();

    const std::shared_ptr<ui::TextField>& feedbackField() const { return _feedbackField; }
    const std::shared_ptr<ui::TextField>& contactField() const { return _contactField; }
    const std::shared_ptr<ui::Label>& statusLabel() const { return _statusLabel; }
    const std::shared_ptr<ui::Button>& sendButton() const { return _sendButton; }
    const std::shared_ptr<ui::Button>& closeButton() const { return _closeButton; }
    bool hasSent() const { return _sent; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void addTitleBar(double width);
    void addFields(double width);
    std::shared_ptr<ui::Button> addButton(const std::string& title, ui::Rect frame, void (FeedbackViewController::*action)());
    void showStatus(const std::string& text);
    void endEditing();
    // One pending step at a time: a new one replaces it.
    void later(double seconds, std::function<void(FeedbackViewController&)> step);

    std::weak_ptr<FeedbackClient> _client;
    std::shared_ptr<ui::TextField> _feedbackField;
    std::shared_ptr<ui::TextField> _contactField;
    std::shared_ptr<ui::Label> _statusLabel;
    std::shared_ptr<ui::Button> _sendButton;
    std::shared_ptr<ui::Button> _closeButton;
    std::optional<fnd::RunLoop::TaskId> _pending;
    bool _sent { false };
};

}  // namespace svc
