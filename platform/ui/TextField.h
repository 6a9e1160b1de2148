#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"

namespace ui {

class TextField;

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

// Optional delegate methods; the defaults let everything happen.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

// A one-line editable text. Its text is never absent: "" when empty. The host types into the
// field that is first responder (focused()): insertText for keys and input-method commits,
// setMarkedText for an input method's uncommitted text, deleteBackward, returnKey.
class TextField : public Control {
public:
    explicit TextField(Rect frame = {});
    ~TextField() override;

    std::string className() const override { return "UITextField"; }

    const std::string& text() const { return _text; }
    // No text sets "". Moves the caret to the end.
    void setText(std::optional<std::string> text);
    const std::optional<std::string>& placeholder() const { return _placeholder; }
    void setPlaceholder(std::optional<std::string> placeholder) { _placeholder = std::move(placeholder); }
    const Font& font() const { return _font; }
    void setFont(const Font& font) { _font = font; }
    Color textColor() const { return _textColor; }
    void setTextColor(Color color) { _textColor = color; }
    TextAlignment textAlignment() const { return _textAlignment; }
    void setTextAlignment(TextAlignment alignment) { _textAlignment = alignment; }
    TextBorderStyle borderStyle() const { return _borderStyle; }
    void setBorderStyle(TextBorderStyle style) { _borderStyle = style; }
    bool clearsOnBeginEditing() const { return _clearsOnBeginEditing; }
    void setClearsOnBeginEditing(bool clears) { _clearsOnBeginEditing = clears; }
    // A multi-line field keeps line breaks, takes the return key as one, and wraps at its width.
    bool isMultiline() const { return _multiline; }
    void setMultiline(bool multiline) { _multiline = multiline; }

    std::shared_ptr<TextFieldDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<TextFieldDelegate>& delegate) { _delegate = delegate; }
    // Runs when the return key is pressed and the delegate (if any) agreed.
    std::function<void(TextField&)> onReturn;

    // --- Editing: one field at a time has the keyboard ---
    // Only a field in a window can edit; the delegate may refuse. Taps inside begin editing too.
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return focused().get() == this; }
    bool isEditing() const { return isFirstResponder(); }
    static std::shared_ptr<TextField> focused();

    // --- Input from the host (only while editing; anything else is ignored) ---
    // Inserted at the caret; line breaks are dropped, and invalid UTF-8 is refused.
    void insertText(const std::string& text);
    // Removes the character before the caret (a whole UTF-8 sequence).
    void deleteBackward();
    // An input method's composition, shown at the caret but not yet part of the text.
    void setMarkedText(std::string marked) { _markedText = std::move(marked); }
    const std::string& markedText() const { return _markedText; }
    // Asks textFieldShouldReturn, then sends onReturn and the did-end-on-exit actions.
    void returnKey();

    // Byte offset into text() where typing goes; always on a character boundary.
    std::size_t caretPosition() const { return _caret; }
    void setCaretPosition(std::size_t offset);

    // What the renderer lays out: the text, or the placeholder when the text is empty.
    TextStyle textStyle() const;

    void touchesEnded(const TouchSet& touches) override;

protected:
    void didMoveToWindow() override;

private:
    void textChanged();

    std::string _text;
    std::optional<std::string> _placeholder;
    Font _font { Font::defaultLabelFont() };
    Color _textColor { Color::blackColor() };
    TextAlignment _textAlignment { TextAlignment::Left };
    TextBorderStyle _borderStyle { TextBorderStyle::None };
    bool _clearsOnBeginEditing { false };
    bool _multiline { false };
    std::weak_ptr<TextFieldDelegate> _delegate;
    std::string _markedText;
    std::size_t _caret { 0 };
};

}  // namespace ui
