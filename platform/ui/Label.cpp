/*
 * Measures and places a label's text. The setters store what measuring needs, textStyle gathers it
 * into one value, and sizeThatFits and textRect hand that value to measureTextSize.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace ui {

Label::Label(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void Label::setText(std::optional<std::string> text) {
    _text = std::move(text);
    setNeedsLayout();
}

void Label::setFont(const Font& font) {
    _font = font;
    setNeedsLayout();
}

void Label::setNumberOfLines(int lines) { _numberOfLines = std::max(lines, 0); }

TextStyle Label::textStyle() const {
    TextStyle style;
    style.font = _font;
    style.width = bounds().width();
    style.alignment = _textAlignment;
    style.numberOfLines = _numberOfLines;
    style.lineBreakMode = _lineBreakMode;
    return style;
}

Size Label::sizeThatFits(Size size) const {
    if (!hasText())
        return {};
    TextStyle style = textStyle();
    // Width 0 leaves a single line unwrapped, so its natural width comes back. The style is a
    // local copy; the label's own line break mode stays.
    style.width = _numberOfLines == 1 ? 0 : size.width;
    style.lineBreakMode = LineBreakMode::WordWrap;
    const Size fitted = measureTextSize(*_text, style);
    return { std::ceil(fitted.width), std::ceil(fitted.height) };
}

void Label::sizeToFit() {
    const Rect f = frame();
    // The origin stays put; a label without text shrinks to zero size.
    setFrame(Rect(f.origin, sizeThatFits(f.size)));
}

Rect Label::textRect() const {
    const Rect b = bounds();
    if (!hasText())
        return Rect(b.x(), b.y() + b.height() / 2, b.width(), 0);
    const double height = std::min(measureTextSize(*_text, textStyle()).height, b.height());
    // Half the spare height goes above: 20 points of text in 50 start 15 down.
    return Rect(b.x(), b.y() + (b.height() - height) / 2, b.width(), height);
}

}  // namespace ui
