/*
 * Drives the feedback screen by taps and typing, then checks its status text, whether it is still
 * presented and what reached the outbox file. SetUp presents the screen and lets the animation
 * finish, so the tests start with it in place. Delays are passed by advancing the app's clock.
 */
#include "platform/services/FeedbackClient.h"
#include "platform/services/FeedbackViewController.h"

#include "ScreenFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

using svc::FeedbackClient;
using svc::FeedbackViewController;

namespace {

class FeedbackScreenTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        client->setAppKey("0123456789abcdef01234567");
        // The cast is not checked at run time, so it depends on the client returning this very
        // type.
        screen = std::static_pointer_cast<FeedbackViewController>(client->feedbackViewController());
        page->presentModalViewController(screen, true);
        advance(ui::ViewController::kPresentationDuration);
    }

    // Presses return between lines, not before the first or after the last, so two lines give
    // "first\nsecond". A failed assertion here leaves this helper but not the calling test.
    void type(ui::TextField& field, const std::vector<std::string>& lines) {
        tap(field);
        ASSERT_TRUE(field.isEditing());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                field.returnKey();
            field.insertText(lines[i]);
        }
    }

    bool isShown() const { return page->presentedViewController() == screen; }

    std::shared_ptr<FeedbackClient> client = std::make_shared<FeedbackClient>();
    std::shared_ptr<FeedbackViewController> screen;
};

TEST_F(FeedbackScreenTest, SendWritesTheLineShowsSentAndCloses) {
    ASSERT_TRUE(isShown());
    type(*screen->feedbackField(), { "第一行", "第二行" });
    type(*screen->contactField(), { "qq 12345" });
    tap(*screen->sendButton());

    const auto lines = linesOf("feedback.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["text"], "第一行\n第二行");
    EXPECT_EQ(lines[0]["contact"], "qq 12345");
    EXPECT_FALSE(screen->statusLabel()->isHidden());
    EXPECT_EQ(screen->statusLabel()->text(), FeedbackViewController::kSentText);

    // Send is tapped again while the sent message is showing; the single line counted at the end
    // proves that this wrote nothing more.
    tap(*screen->sendButton());
    // Two waits in a row: the pause before the screen closes itself, then the dismissal animation.
    advance(FeedbackViewController::kCloseAfterSentSeconds + ui::ViewController::kPresentationDuration);
    EXPECT_FALSE(isShown());
    EXPECT_EQ(linesOf("feedback.jsonl").size(), 1u);
}

TEST_F(FeedbackScreenTest, EmptySendOnlyHints) {
    // A filled contact field is not enough: without feedback text nothing is written and the
    // screen stays open.
    type(*screen->contactField(), { "someone@example.edu" });
    tap(*screen->sendButton());

    EXPECT_FALSE(screen->statusLabel()->isHidden());
    EXPECT_EQ(screen->statusLabel()->text(), FeedbackViewController::kEmptyHint);
    EXPECT_FALSE(std::filesystem::exists(outboxFile("feedback.jsonl")));
    // The hint goes away by itself, while the screen remains for another try.
    advance(FeedbackViewController::kHintSeconds);
    EXPECT_TRUE(screen->statusLabel()->isHidden());
    EXPECT_TRUE(isShown());
}

TEST_F(FeedbackScreenTest, CloseDismissesWithoutSending) {
    type(*screen->feedbackField(), { "写了一半" });
    tap(*screen->closeButton());
    advance(ui::ViewController::kPresentationDuration);

    EXPECT_FALSE(isShown());
    EXPECT_FALSE(std::filesystem::exists(outboxFile("feedback.jsonl")));
}

}  // namespace
