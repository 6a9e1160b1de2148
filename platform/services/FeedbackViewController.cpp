/*
 * Builds a feedback form in code and sends what is typed through the client. loadView makes the
 * root view and viewDidLoad fills it, since the bar and the fields are laid out from its width.
 * Sending leads to a hint on failure, or to a short confirmation and then dismissal. Both delayed
 * steps go through later(), which keeps one task at a time in _pending. Closures hold the
 * controller weakly, so neither a button nor a waiting task keeps it alive.
 */
#include "platform/services/FeedbackViewController.h"

#include "platform/services/FeedbackClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

namespace svc {

namespace {

constexpr double kStatusBarHeight = 20;
constexpr double kBarHeight = 44;
constexpr double kMargin = 15;
constexpr double kFeedbackHeight = 160;
constexpr double kFieldHeight = 40;
constexpr double kStatusHeight = 24;
constexpr double kButtonHeight = 44;
constexpr double kCloseButtonWidth = 60;
constexpr double kGap = 12;
constexpr const char* kCloseTitle = "关闭";
constexpr const char* kSendTitle = "发送";
constexpr const char* kFeedbackPlaceholder = "请写下您的意见或建议";
constexpr const char* kContactPlaceholder = "联系方式（QQ、邮箱或电话，选填）";

const ui::Color kBarColor = ui::Color::rgb(38, 132, 214);
const ui::Color kStatusColor = ui::Color::rgb(200, 60, 40);

}  // namespace

FeedbackViewController::FeedbackViewController(std::weak_ptr<FeedbackClient> client) : _client(std::move(client)) {}

FeedbackViewController::~FeedbackViewController() {
    // Leaves no task waiting in the run loop for a screen that is gone.
    if (_pending)
        fnd::RunLoop::main().cancel(*_pending);
}

void FeedbackViewController::loadView() {
    auto view = ui::View::create(ui::Screen::mainScreen().bounds());
    view->setBackgroundColor(ui::Color::whiteColor());
    setView(view);
}

void FeedbackViewController::viewDidLoad() {
    const double width = view()->bounds().size.width;
    addTitleBar(width);
    addFields(width);
}

void FeedbackViewController::addTitleBar(double width) {
    auto bar = ui::View::create(ui::Rect(0, 0, width, kStatusBarHeight + kBarHeight));
    bar->setBackgroundColor(kBarColor);
    bar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    view()->addSubview(bar);

    auto title = ui::View::create<ui::Label>(ui::Rect(0, kStatusBarHeight, width, kBarHeight));
    title->setText(kTitle);
    title->setFont(ui::Font::boldSystemFontOfSize(18));
    title->setTextColor(ui::Color::whiteColor());
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    bar->addSubview(title);

    // Added after the title, which spans the whole bar, so that the button lies above it.
    _closeButton = addButton(kCloseTitle, ui::Rect(0, kStatusBarHeight, kCloseButtonWidth, kBarHeight), &FeedbackViewController::close);
    bar->addSubview(_closeButton);
}

void FeedbackViewController::addFields(double width) {
    const double fieldWidth = width - 2 * kMargin;
    // The running top edge of the rows below. It starts at 20 + 44 + 15 = 79, which puts the
    // contact field at 251, the status line at 303 and the send button at 339.
    double y = kStatusBarHeight + kBarHeight + kMargin;

    _feedbackField = ui::View::create<ui::TextField>(ui::Rect(kMargin, y, fieldWidth, kFeedbackHeight));
    _feedbackField->setMultiline(true);
    _feedbackField->setBorderStyle(ui::TextBorderStyle::Line);
    _feedbackField->setPlaceholder(kFeedbackPlaceholder);
    view()->addSubview(_feedbackField);
    y += kFeedbackHeight + kGap;

    _contactField = ui::View::create<ui::TextField>(ui::Rect(kMargin, y, fieldWidth, kFieldHeight));
    _contactField->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    _contactField->setPlaceholder(kContactPlaceholder);
    view()->addSubview(_contactField);
    y += kFieldHeight + kGap;

    _statusLabel = ui::View::create<ui::Label>(ui::Rect(kMargin, y, fieldWidth, kStatusHeight));
    _statusLabel->setTextAlignment(ui::TextAlignment::Center);
    _statusLabel->setTextColor(kStatusColor);
    // Hidden but still given its row, so the send button doesn't move when a message appears.
    _statusLabel->setHidden(true);
    view()->addSubview(_statusLabel);
    y += kStatusHeight + kGap;

    _sendButton = addButton(kSendTitle, ui::Rect(kMargin, y, fieldWidth, kButtonHeight), &FeedbackViewController::send);
    _sendButton->setBackgroundColor(kBarColor);
    _sendButton->layer().setCornerRadius(4);
    view()->addSubview(_sendButton);
}

std::shared_ptr<ui::Button> FeedbackViewController::addButton(const std::string& title, ui::Rect frame,
                                                              void (FeedbackViewController::*action)()) {
    auto button = ui::View::create<ui::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    // The controller owns the button, so a strong reference in the closure would make a cycle and
    // neither would be freed.
    std::weak_ptr<FeedbackViewController> weakSelf = std::static_pointer_cast<FeedbackViewController>(sharedController());
    button->addTarget([weakSelf, action](ui::Control&) {
        if (auto self = weakSelf.lock())
            ((*self).*action)();
    }, ui::ControlEventTouchUpInside);
    return button;
}

void FeedbackViewController::send() {
    // Further taps in the second before the screen closes would otherwise send the feedback again.
    if (_sent)
        return;
    endEditing();
    const auto client = _client.lock();
    // A client that is gone gives the same hint as blank text. _sent stays false, so the user can
    // try again.
    if (!client || !client->send(_feedbackField->text(), _contactField->text())) {
        showStatus(kEmptyHint);
        later(kHintSeconds, [](FeedbackViewController& self) { self._statusLabel->setHidden(true); });
        return;
    }
    _sent = true;
    showStatus(kSentText);
    later(kCloseAfterSentSeconds, [](FeedbackViewController& self) { self.dismissViewControllerAnimated(true); });
}

void FeedbackViewController::close() {
    endEditing();
    dismissViewControllerAnimated(true);
}

void FeedbackViewController::showStatus(const std::string& text) {
    _statusLabel->setText(text);
    _statusLabel->setHidden(false);
}

void FeedbackViewController::later(double seconds, std::function<void(FeedbackViewController&)> step) {
    // Without this, a hint shown 1.5 seconds before a successful send would hide the sent message
    // after half a second.
    if (_pending)
        fnd::RunLoop::main().cancel(*_pending);
    std::weak_ptr<FeedbackViewController> weakSelf = std::static_pointer_cast<FeedbackViewController>(sharedController());
    _pending = fnd::RunLoop::main().performAfter(seconds, [weakSelf, step = std::move(step)] {
        if (auto self = weakSelf.lock()) {
            // Cleared before the step runs, so that a step calling later() doesn't try to cancel
            // the task that has just fired.
            self->_pending.reset();
            step(*self);
        }
    });
}

void FeedbackViewController::endEditing() {
    // Either field may be the one being edited, so both are told.
    _feedbackField->resignFirstResponder();
    _contactField->resignFirstResponder();
}

}  // namespace svc
