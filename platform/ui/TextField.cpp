/*
 * Edits a UTF-8 string at a byte caret and passes keyboard focus between fields. One process-wide
 * weak pointer names the focused field; insertText, deleteBackward and returnKey do nothing unless
 * it points at this one. Taking focus asks the delegate, makes the current field resign, moves the
 * pointer, then notifies the delegate and the control's actions.
 */
#include "platform/ui/TextField.h"

#include <glib.h>

#include <algorithm>

namespace ui {
namespace {

// The field that has the keyboard; like the platform, at most one in the process.
std::weak_ptr<TextField>& focusedField() {
    static std::weak_ptr<TextField> field;
    return field;
}

// UTF-8 continuation bytes have the form 10xxxxxx, so masking the top two bits tells them from a
// character's first byte.
bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

TextField::TextField(Rect frame) : Control(frame) {}

TextField::~TextField() = default;

std::shared_ptr<TextField> TextField::focused() { return focusedField().lock(); }

void TextField::setText(std::optional<std::string> text) {
    std::string value = std::move(text).value_or("");
    // Invalid UTF-8 becomes empty text, since the caret code relies on well-formed sequences.
    if (!g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr))
        value.clear();
    _text = std::move(value);
    _caret = _text.size();
}

void TextField::setCaretPosition(std::size_t offset) {
    offset = std::min(offset, _text.size());
    // Steps back to the start of the character: in "é" (C3 A9), offset 1 becomes 0. The end of the
    // text is already a boundary.
    while (offset > 0 && offset < _text.size() && isContinuationByte(_text[offset]))
        --offset;
    _caret = offset;
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    if (!window() || !isEnabled())
        return false;
    // Holds a strong reference so the field outlives the callbacks below, even if one drops its
    // last owner.
    auto self = std::static_pointer_cast<TextField>(sharedView());
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this))
        return false;
    // The old field must let go first; if it refuses, focus stays there.
    if (auto current = focused(); current && !current->resignFirstResponder())
        return false;
    focusedField() = self;
    if (_clearsOnBeginEditing)
        setText("");
    if (auto d = delegate())
        d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder())
        return true;
    // A field leaving its window is resigned whatever the delegate says.
    if (auto d = delegate(); d && window() && !d->textFieldShouldEndEditing(*this))
        return false;
    // Cleared before the callbacks, so they see the field as no longer editing and a nested resign
    // returns at once.
    focusedField().reset();
    _markedText.clear();
    if (auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    return true;
}

void TextField::insertText(const std::string& text) {
    if (!isEditing() || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return;
    std::string oneLine = text;
    if (!_multiline)
        std::erase_if(oneLine, [](char c) { return c == '\n' || c == '\r'; });
    // A commit replaces the composition, even when nothing is left to insert.
    _markedText.clear();
    if (oneLine.empty())
        return;
    _text.insert(_caret, oneLine);
    _caret += oneLine.size();
    textChanged();
}

void TextField::deleteBackward() {
    if (!isEditing() || _caret == 0)
        return;
    // With "aé" and the caret at 3, start goes from 2 to 1, so both bytes of "é" go and the caret
    // lands at 1.
    std::size_t start = _caret - 1;
    while (start > 0 && isContinuationByte(_text[start]))
        --start;
    _text.erase(start, _caret - start);
    _caret = start;
    textChanged();
}

void TextField::returnKey() {
    if (!isEditing())
        return;
    if (_multiline) {
        insertText("\n");
        return;
    }
    // The delegate or onReturn may release the field, and the actions are still sent afterwards.
    auto keepAlive = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this))
        return;
    if (onReturn)
        onReturn(*this);
    sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
}

void TextField::textChanged() { sendActionsForControlEvents(ControlEventEditingChanged); }

TextStyle TextField::textStyle() const {
    TextStyle style;
    style.font = _font;
    style.alignment = _textAlignment;
    style.numberOfLines = 1;
    style.lineBreakMode = LineBreakMode::Clip;
    if (_multiline) {
        style.width = bounds().size.width;
        style.numberOfLines = 0;
        style.lineBreakMode = LineBreakMode::WordWrap;
    }
    return style;
}

void TextField::touchesEnded(const TouchSet& touches) {
    // Read before the base call, which may end tracking.
    const bool wasTracking = isTracking();
    Control::touchesEnded(touches);
    if (wasTracking && isTouchInside())
        becomeFirstResponder();
}

void TextField::didMoveToWindow() {
    if (!window())
        resignFirstResponder();
}

}  // namespace ui
