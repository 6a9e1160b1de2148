/*
 * Draws the class-specific content of a view with cairo, and its text with Pango. paintViewContent
 * finds the class and calls one painter for it, which works in the view's bounds space and only
 * reads the view. Text layouts and image surfaces come from the caches in the PaintContext, and
 * the spinner takes its position from the context's clock.
 */
#include "platform/render/ViewPainters.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/CairoDrawing.h"
#include "platform/render/ImageSurfaceCache.h"
#include "platform/render/TextLayoutCache.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TextField.h"

namespace render {

namespace {

// Text fields.
constexpr double kFieldTextInset = 7;
constexpr double kRoundedFieldRadius = 5;
constexpr double kCaretWidth = 2;
const ui::Color kPlaceholderColor = ui::Color::white(0.7);
const ui::Color kCaretColor = ui::Color::rgb(0, 122, 255);
const ui::Color kFieldLineColor = ui::Color::white(0.2);
const ui::Color kFieldBezelColor = ui::Color::white(0.5);
const ui::Color kRoundedFieldBorderColor = ui::Color::white(0.75);

// Spinner spokes, as fractions of the spinner's radius.
constexpr double kSpokeInnerRadius = 0.45;
constexpr double kSpokeWidth = 0.18;
constexpr double kTrailingSpokeAlpha = 0.25;

ui::Size logicalSize(PangoLayout* layout) {
    PangoRectangle logical;
    // Pango measures in units of 1/PANGO_SCALE, so an extent of 20 * PANGO_SCALE becomes 20. The
    // logical box, unlike the ink box, keeps the full line height whatever the letters are.
    pango_layout_get_extents(layout, nullptr, &logical);
    return { static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE };
}

void showLayoutAt(cairo_t* cr, PangoLayout* layout, ui::Point origin, const ui::Color& color) {
    cairo_move_to(cr, origin.x, origin.y);
    setSourceColor(cr, color);
    pango_cairo_show_layout(cr, layout);
}

void paintImageView(PaintContext& context, const ui::ImageView& view, const ui::Rect& bounds) {
    auto image = view.displayedImage();
    if (image)
        context.images.draw(context.cr, image, ui::fitRect(image->size(), bounds, view.contentMode()));
}

// Centred vertically and never taller than the bounds, as Label::textRect() places it.
void paintLabel(PaintContext& context, const ui::Label& label, const ui::Rect& bounds) {
    if (!label.hasText())
        return;
    ui::TextStyle style = label.textStyle();
    style.width = bounds.width();
    const auto& text = context.texts.layoutFor(&label, *label.text(), style);
    const double height = std::min(text.size.height, bounds.height());
    // In bounds 20 high, text of 10 starts 5 down, while text of 30 is held to 20 and starts at
    // the top.
    const ui::Point origin { bounds.x(), bounds.y() + (bounds.height() - height) / 2 };
    cairo_t* cr = context.cr;
    cairo_save(cr);
    // Lines beyond the line limit or the bounds are cut off.
    if (logicalSize(text.layout).height > height + 0.01) {
        // Three times the bounds' width, so that the cut is in height and a shadow or glyph may
        // reach past the sides.
        cairo_rectangle(cr, bounds.x() - bounds.width(), origin.y, 3 * bounds.width(), height);
        cairo_clip(cr);
    }
    if (auto shadow = label.shadowColor())
        showLayoutAt(cr, text.layout, origin + ui::Point { label.shadowOffset().width, label.shadowOffset().height },
                     *shadow);
    showLayoutAt(cr, text.layout, origin, label.textColor());
    cairo_restore(cr);
}

void paintFieldBorder(cairo_t* cr, ui::TextBorderStyle style, const ui::Rect& bounds) {
    switch (style) {
    case ui::TextBorderStyle::None: return;
    case ui::TextBorderStyle::Line:
    case ui::TextBorderStyle::Bezel:
        // Half a point in, a stroke 1 wide covers the outermost point inside the bounds instead of
        // straddling the edge.
        cairo_rectangle(cr, bounds.x() + 0.5, bounds.y() + 0.5, bounds.width() - 1, bounds.height() - 1);
        setSourceColor(cr, style == ui::TextBorderStyle::Line ? kFieldLineColor : kFieldBezelColor);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        return;
    case ui::TextBorderStyle::RoundedRect:
        fillRoundedRect(cr, bounds, kRoundedFieldRadius, ui::Color::whiteColor());
        addRoundedRect(cr, bounds.insetBy(0.25, 0.25), kRoundedFieldRadius);
        setSourceColor(cr, kRoundedFieldBorderColor);
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
        return;
    }
}

double alignmentFactor(ui::TextAlignment alignment) {
    // The share of the free width that goes to the left of the text: with 60 to spare, 0, 30 or
    // 60. Alignments not named here count as left.
    switch (alignment) {
    case ui::TextAlignment::Center: return 0.5;
    case ui::TextAlignment::Right: return 1;
    default: return 0;
    }
}

double xAtIndex(PangoLayout* layout, std::size_t index) {
    PangoRectangle strong;
    // Pango takes a byte offset into the UTF-8 text, so callers have to pass byte counts, as
    // std::string sizes are.
    pango_layout_get_cursor_pos(layout, static_cast<int>(index), &strong, nullptr);
    return static_cast<double>(strong.x) / PANGO_SCALE;
}

// One line: the text with an input method's marked text at the caret, or the placeholder;
// scrolled so that the caret stays inside while editing.
void paintTextField(PaintContext& context, const ui::TextField& field, const ui::Rect& bounds) {
    cairo_t* cr = context.cr;
    paintFieldBorder(cr, field.borderStyle(), bounds);
    const ui::Rect area = field.borderStyle() == ui::TextBorderStyle::None ? bounds
                                                                           : bounds.insetBy(kFieldTextInset, 0);
    // insert() throws for a position past the end of the text, so the caret is held to its size.
    const std::size_t caret = std::min(field.caretPosition(), field.text().size());
    std::string shown = field.text();
    shown.insert(caret, field.markedText());
    // Marked text counts as content, so the placeholder goes as soon as an input method starts
    // composing.
    const bool showsPlaceholder = shown.empty() && field.placeholder();
    if (showsPlaceholder)
        shown = *field.placeholder();
    const bool editing = field.isEditing();
    // An empty field being edited goes on, since its caret still has to be drawn.
    if (shown.empty() && !editing)
        return;

    PangoLayout* layout = context.texts.layoutFor(&field, shown, field.textStyle()).layout;
    const ui::Size size = logicalSize(layout);
    // The caret follows the marked text: with "abcd", the caret at 2 and "xy" marked, the layout
    // holds "abxycd" and the caret is at 4. Over a placeholder it stands at the start.
    const std::size_t caretIndex = showsPlaceholder ? 0 : caret + field.markedText().size();
    const double caretX = xAtIndex(layout, caretIndex);
    double x = (area.width() - size.width) * alignmentFactor(field.textAlignment());
    // In an area 100 wide, with the caret at 150 in left-aligned text, x becomes 100 - 150 - 2 =
    // -52, so that the caret fills the last 2 points.
    if (editing && x + caretX + kCaretWidth > area.width())
        x = area.width() - caretX - kCaretWidth;
    const ui::Point origin { area.x() + x, area.midY() - size.height / 2 };

    // The clip keeps scrolled text off the border, which is already drawn.
    cairo_save(cr);
    cairo_rectangle(cr, area.x(), area.y(), area.width(), area.height());
    cairo_clip(cr);
    showLayoutAt(cr, layout, origin, showsPlaceholder ? kPlaceholderColor : field.textColor());
    if (!field.markedText().empty()) {
        const double start = xAtIndex(layout, caret), end = caretX;
        cairo_rectangle(cr, origin.x + start, origin.y + size.height - 1, end - start, 1);
        setSourceColor(cr, field.textColor());
        cairo_fill(cr);
    }
    if (editing) {
        cairo_rectangle(cr, origin.x + caretX, origin.y, kCaretWidth, size.height);
        setSourceColor(cr, kCaretColor);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Twelve spokes, the leading one brightest and those behind it fading, turned by the clock.
void paintActivityIndicator(PaintContext& context, const ui::ActivityIndicatorView& spinner, const ui::Rect& bounds) {
    cairo_t* cr = context.cr;
    const double radius = std::min(bounds.width(), bounds.height()) / 2;
    if (radius <= 0)
        return;
    const int spokes = ui::ActivityIndicatorView::kSpokes;
    const int leading = spinner.leadingSpokeAt(context.now);
    const ui::Color color = spinner.color();
    cairo_save(cr);
    cairo_set_line_width(cr, radius * kSpokeWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Round caps reach half the line width past the end. With a radius of 10 the line is 1.8 wide
    // and ends at 9.1, so that its tip touches 10.
    const double inset = radius * kSpokeWidth / 2;
    for (int spoke = 0; spoke < spokes; ++spoke) {
        // Spoke 0 points straight up and the rest follow clockwise, as y grows downwards.
        const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * spoke / spokes;
        // How many places the spoke trails the leading one. With 12 spokes and spoke 2 leading,
        // spoke 11 gives (2 - 11 + 12) % 12 = 3 and an alpha of 0.75. From 9 places on, the alpha
        // stays at kTrailingSpokeAlpha.
        const int behind = (leading - spoke + spokes) % spokes;
        const double alpha = std::max(kTrailingSpokeAlpha, 1.0 - static_cast<double>(behind) / spokes);
        const double c = std::cos(angle), s = std::sin(angle);
        cairo_move_to(cr, bounds.midX() + c * radius * kSpokeInnerRadius, bounds.midY() + s * radius * kSpokeInnerRadius);
        cairo_line_to(cr, bounds.midX() + c * (radius - inset), bounds.midY() + s * (radius - inset));
        setSourceColor(cr, color, alpha);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Only the dots inside the clip are visited, however many pages there are.
void paintPageControl(PaintContext& context, const ui::PageControl& control) {
    if (!control.showsIndicators())
        return;
    cairo_t* cr = context.cr;
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(cr, &left, &top, &right, &bottom);
    const double firstX = control.indicatorRect(0).x();
    // The range below holds as long as indicatorRect() spaces the dots evenly by this pitch.
    const double pitch = ui::PageControl::kDotDiameter + ui::PageControl::kDotSpacing;
    const long last = control.numberOfPages() - 1;
    // Floor and ceil widen the range to take in dots cut by the clip's edge. With a pitch of 16
    // and the first dot at 100, a clip from 150 to 200 gives pages 3 to 7, then limited to those
    // that exist.
    const long from = std::clamp(static_cast<long>(std::floor((left - firstX) / pitch)), 0L, last);
    const long to = std::clamp(static_cast<long>(std::ceil((right - firstX) / pitch)), 0L, last);
    for (long page = from; page <= to; ++page) {
        const ui::Rect dot = control.indicatorRect(page);
        cairo_new_sub_path(cr);
        cairo_arc(cr, dot.midX(), dot.midY(), dot.width() / 2, 0, 2 * std::numbers::pi);
        setSourceColor(cr, page == control.currentPage() ? control.currentPageIndicatorTintColor()
                                                         : control.pageIndicatorTintColor());
        cairo_fill(cr);
    }
}

}  // namespace

void paintViewContent(PaintContext& context, ui::View& view, const ui::Rect& bounds) {
    // The first match wins, and a derived class is painted like its listed base. A view of another
    // class gets nothing drawn here.
    if (auto* imageView = dynamic_cast<ui::ImageView*>(&view))
        paintImageView(context, *imageView, bounds);
    else if (auto* label = dynamic_cast<ui::Label*>(&view))
        paintLabel(context, *label, bounds);
    else if (auto* field = dynamic_cast<ui::TextField*>(&view))
        paintTextField(context, *field, bounds);
    else if (auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(&view))
        paintActivityIndicator(context, *spinner, bounds);
    else if (auto* pages = dynamic_cast<ui::PageControl*>(&view))
        paintPageControl(context, *pages);
}

}  // namespace render
