#pragma once

#include <optional>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/View.h"

namespace ui {

// Static text. No text (nil) and the empty text both show nothing. Takes no touches unless
// told to. The renderer draws the text with createTextLayout(text, textStyle()) in textRect().
class Label : public View {
public:
    explicit Label(Rect frame = {});

    std::string className() const override { return "UILabel"; }

    const std::optional<std::string>& text() const { return _text; }
    void setText(std::optional<std::string> text);
    // True when there is a text that is not empty.
    bool hasText() const { return _text && !_text->empty(); }

    const Font& font() const { return _font; }
    void setFont(const Font& font);
    Color textColor() const { return _textColor; }
    void setTextColor(Color color) { _textColor = color; }
    TextAlignment textAlignment() const { return _textAlignment; }
    void setTextAlignment(TextAlignment alignment) { _textAlignment = alignment; }
    // 0 means as many lines as the text needs.
    int numberOfLines() const { return _numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return _lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode) { _lineBreakMode = mode; }

    // No shadow colour means no shadow, whatever the offset.
    std::optional<Color> shadowColor() const { return _shadowColor; }
    void setShadowColor(std::optional<Color> color) { _shadowColor = color; }
    Size shadowOffset() const { return _shadowOffset; }
    void setShadowOffset(Size offset) { _shadowOffset = offset; }

    // The text's size, rounded up to whole points: one line's natural width when numberOfLines
    // is 1, otherwise wrapped at size.width. (0, 0) when there is no text.
    Size sizeThatFits(Size size) const;
    void sizeToFit();

    // The layout the renderer draws, wrapped at the bounds' width.
    TextStyle textStyle() const;
    // Where the text is drawn: full width, centred vertically, never taller than the bounds.
    Rect textRect() const;

private:
    std::optional<std::string> _text;
    Font _font { Font::defaultLabelFont() };
    Color _textColor { Color::blackColor() };
    TextAlignment _textAlignment { TextAlignment::Left };
    int _numberOfLines { 1 };
    LineBreakMode _lineBreakMode { LineBreakMode::TruncateTail };
    std::optional<Color> _shadowColor;
    Size _shadowOffset { 0, -1 };
};

}  // namespace ui
