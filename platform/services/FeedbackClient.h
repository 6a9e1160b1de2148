#pragma once

#include "platform/services/Outbox.h"

#include <memory>
#include <string>

namespace ui {
class ViewController;
}

namespace svc {

// Stand-in for the hosted feedback service's client. Feedback goes to the outbox
// (<data folder>/outbox/feedback.jsonl, and feedback.endpoint when set).
class FeedbackClient : public std::enable_shared_from_this<FeedbackClient> {
public:
    static FeedbackClient& shared();

    FeedbackClient();

    void setAppKey(std::string key);
    const std::string& appKey() const { return _appKey; }

    // Hands the feedback to the service. False, and nothing sent, when the text is blank.
    bool send(const std::string& text, const std::string& contact);
    Outbox::Entry entryFor(const std::string& text, const std::string& contact) const;

    // A new feedback screen, to be presented modally with animation.
    std::shared_ptr<ui::ViewController> feedbackViewController();

    Outbox& outbox() { return _outbox; }

private:
    std::string _appKey;
    Outbox _outbox { "feedback.jsonl" };
};

}  // namespace svc
