/*
 * Checks a one-line text field through its public calls: stored text, UTF-8 editing at the caret,
 * the return key, keyboard focus and a tap. The fixture places a field in a window and gives it a
 * delegate that logs callbacks in order, so a test can compare a whole sequence at once. The
 * focused field is read through a static call rather than from one field, so the fixture gives up
 * focus after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/TextField.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

class RecordingDelegate : public TextFieldDelegate {
public:
    // Logs the text as it stands when the question is asked, then answers from allowReturn, which
    // a test can flip between two presses.
    bool textFieldShouldReturn(TextField& field) override {
        calls.push_back("should-return:" + field.text());
        return allowReturn;
    }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("began"); }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("ended"); }

    bool allowReturn { true };
    std::vector<std::string> calls;
};

struct TextFieldFixture : ::testing::Test {
    std::shared_ptr<Window> window { View::create<Window>(Rect(0, 0, 375, 667)) };
    std::shared_ptr<TextField> field { View::create<TextField>(Rect(10, 30, 280, 31)) };
    std::shared_ptr<RecordingDelegate> delegate { std::make_shared<RecordingDelegate>() };

    void SetUp() override {
        window->addSubview(field);
        field->setDelegate(delegate);
    }
    // Without this, focus taken in one test could carry over into the next.
    void TearDown() override { field->resignFirstResponder(); }
};

}  // namespace

TEST_F(TextFieldFixture, TextIsNeverAbsent) {
    EXPECT_EQ(field->text(), "");
    field->setText("新闻");
    field->setText(std::nullopt);
    EXPECT_EQ(field->text(), "");
}

TEST_F(TextFieldFixture, TypingNeedsTheKeyboardAndEditsAtTheCaret) {
    field->insertText("ignored");
    EXPECT_EQ(field->text(), "");
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(TextField::focused(), field);
    field->insertText("校园");
    field->insertText(" news\n");  // a one-line field drops line breaks
    EXPECT_EQ(field->text(), "校园 news");
    // Positions count bytes, not characters: 校 fills bytes 0 to 2 and 园 bytes 3 to 5, so 3 lies
    // between them.
    field->setCaretPosition(3);  // after 校
    field->insertText("报");
    EXPECT_EQ(field->text(), "校报园 news");
    // The insert left the caret at 6; removing bytes 3 to 5 brings it back to 3.
    field->deleteBackward();  // a whole three-byte character
    EXPECT_EQ(field->text(), "校园 news");
    EXPECT_EQ(field->caretPosition(), 3u);
    field->setCaretPosition(4);  // inside 园: moves back to its start
    EXPECT_EQ(field->caretPosition(), 3u);
    field->insertText("\xe5\x9b");  // truncated UTF-8 from the host is refused
    EXPECT_EQ(field->text(), "校园 news");
}

TEST_F(TextFieldFixture, ReturnKeyAsksTheDelegateThenRunsTheAction) {
    int returns = 0;
    field->onReturn = [&](TextField&) { ++returns; };
    field->becomeFirstResponder();
    field->insertText("图书馆");
    delegate->allowReturn = false;
    field->returnKey();
    EXPECT_EQ(returns, 0);
    delegate->allowReturn = true;
    field->returnKey();
    EXPECT_EQ(returns, 1);
    // The delegate is asked on both presses, but the action ran only for the allowed one. There is
    // no "ended" entry, so the return key leaves editing on.
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string> { "began", "should-return:图书馆", "should-return:图书馆" }));
}

TEST_F(TextFieldFixture, OneFieldEditsAtATimeAndLeavingTheWindowEndsEditing) {
    auto other = View::create<TextField>(Rect(10, 80, 280, 31));
    window->addSubview(other);
    field->becomeFirstResponder();
    other->becomeFirstResponder();
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(other->isEditing());
    other->removeFromSuperview();
    EXPECT_FALSE(other->isEditing());
    EXPECT_EQ(TextField::focused(), nullptr);
    EXPECT_FALSE(other->becomeFirstResponder());  // no window, no keyboard
    // The second field has no delegate, so both entries come from the first; "ended" was logged
    // when focus moved away.
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "began", "ended" }));
}

TEST_F(TextFieldFixture, ATapInsideBeginsEditing) {
    auto touch = std::make_shared<Touch>();
    touch->moveTo({ 50, 45 }, 0);
    // The touch is handed straight to the field, with no dispatcher between. Editing starts on the
    // lift, not on the press.
    field->touchesBegan({ touch });
    EXPECT_FALSE(field->isEditing());
    field->touchesEnded({ touch });
    EXPECT_TRUE(field->isEditing());
}
