#pragma once

#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

// Pango's own typedefs, repeated so that users of text measuring need no Pango headers.
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace ui {

enum class TextAlignment { Left, Center, Right };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// How a text is laid out: the same for measuring and for drawing.
struct TextStyle {
    Font font;
    // The wrapping width in points; 0 or less lays each paragraph out as one line.
    double width { 0 };
    TextAlignment alignment { TextAlignment::Left };
    // 0 means as many lines as the text needs.
    int numberOfLines { 0 };
    LineBreakMode lineBreakMode { LineBreakMode::WordWrap };
};

// The height of `text` wrapped at `maxWidth` (words, or characters where a word or a run of
// Chinese does not fit), each line as high as the font's line height including its leading.
// Fractional; 0 for an empty text or invalid UTF-8; a width of 0 or less does not wrap.
// Results are cached by text, font and width.
double measureText(const std::string& text, const Font& font, double maxWidth);

// Width and height of the laid-out text, the lines limited by style.numberOfLines. Fractional;
// (0, 0) for an empty text.
Size measureTextSize(const std::string& text, const TextStyle& style);

struct GObjectUnref {
    void operator()(void* object) const;
};
using PangoLayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

// The layout the measures above come from. The renderer draws with it: pass a context made for
// its Cairo target after prepareTextContext; without one the measuring context is used (main
// thread only).
PangoLayoutPtr createTextLayout(const std::string& text, const TextStyle& style, PangoContext* context = nullptr);

// Unhinted metrics and unrounded glyph positions, so that measured and drawn text agree at any
// scale.
void prepareTextContext(PangoContext* context);

}  // namespace ui
