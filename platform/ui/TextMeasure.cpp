/*
 * Lays out text with Pango and reports its size in points. createTextLayout turns a TextStyle into
 * a layout, measureTextSize builds one and reads its extents through layoutSize, and measureText
 * adds a height cache on top. The default Pango context and the cache live in one shared object
 * behind one mutex. The measuring functions take that mutex themselves, while createTextLayout
 * doesn't, so a caller that relies on the default context must do its own locking.
 */
#include "platform/ui/TextMeasure.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_map>

namespace ui {
namespace {

// Bounds the height cache; the whole cache is dropped when it fills.
constexpr std::size_t kMaxCachedHeights = 4096;

// One per process, built on first use. Its mutex guards both the Pango context and the height map;
// the accessors don't lock, so callers hold it.
class MeasuringContext {
public:
    static MeasuringContext& shared() {
        static MeasuringContext instance;
        return instance;
    }

    PangoContext* context() const { return _context; }
    std::mutex& mutex() { return _mutex; }

    std::optional<double> cachedHeight(const std::string& key) const {
        auto found = _heights.find(key);
        return found == _heights.end() ? std::nullopt : std::optional(found->second);
    }
    void storeHeight(const std::string& key, double height) {
        if (_heights.size() >= kMaxCachedHeights)
            _heights.clear();
        // emplace keeps an existing entry, so when two threads miss on the same key and both
        // measure it, the second store changes nothing.
        _heights.emplace(key, height);
    }

    ~MeasuringContext() {
        g_object_unref(_context);
        g_object_unref(_fontMap);
    }

private:
    MeasuringContext() {
        prepareTextContext(_context);
    }

    // Must be declared before _context, whose initializer uses it: members are initialized in
    // declaration order.
    PangoFontMap* _fontMap { pango_cairo_font_map_new() };
    PangoContext* _context { pango_font_map_create_context(_fontMap) };
    std::mutex _mutex;
    std::unordered_map<std::string, double> _heights;
};

PangoWrapMode wrapMode(LineBreakMode mode) {
    // WORD_CHAR breaks at words but splits a word too long for the line, so text still fits the
    // width.
    return mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR;
}

PangoEllipsizeMode ellipsizeMode(LineBreakMode mode) {
    switch (mode) {
    case LineBreakMode::TruncateHead: return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncateMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::TruncateTail: return PANGO_ELLIPSIZE_END;
    default: return PANGO_ELLIPSIZE_NONE;
    }
}

PangoAlignment pangoAlignment(TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::Center: return PANGO_ALIGN_CENTER;
    case TextAlignment::Right: return PANGO_ALIGN_RIGHT;
    default: return PANGO_ALIGN_LEFT;
    }
}

// Logical size of the first `lines` lines (all when 0), in points.
Size layoutSize(PangoLayout* layout, int lines) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    double width = 0, bottom = 0;
    int index = 0;
    do {
        PangoRectangle logical;
        // Logical extents include the full line height and spaces, unlike ink extents, and are in
        // Pango units measured from the layout's top.
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        width = std::max(width, static_cast<double>(logical.width) / PANGO_SCALE);
        // The bottom of the last line visited is the total height: a second line at y 20 with
        // height 20 gives 40, not a sum of separate heights.
        bottom = static_cast<double>(logical.y + logical.height) / PANGO_SCALE;
        ++index;
    } while ((lines == 0 || index < lines) && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return { width, bottom };
}

// Alignment and line breaking are left out because measureText never sets them. If it starts to
// vary another style field, that field has to join the key.
std::string cacheKey(const std::string& text, const Font& font, double maxWidth) {
    std::ostringstream key;
    // Full precision: widths that differ in the last digits may wrap differently.
    key << std::setprecision(17) << font.familyName() << '|' << font.pointSize() << '|' << font.isBold() << '|' << maxWidth << '|' << text;
    return key.str();
}

}  // namespace

void GObjectUnref::operator()(void* object) const { g_object_unref(object); }

void prepareTextContext(PangoContext* context) {
    // Hinting and rounding are off so that glyph advances stay fractional and widths don't snap to
    // whole pixels.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    // Pango keeps its own copy of the options, so they can be freed here.
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

PangoLayoutPtr createTextLayout(const std::string& text, const TextStyle& style, PangoContext* context) {
    PangoLayoutPtr layout(pango_layout_new(context ? context : MeasuringContext::shared().context()));
    PangoLayout* raw = layout.get();
    // Invalid UTF-8 from outside would make Pango warn and draw nothing useful.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        pango_layout_set_text(raw, text.data(), static_cast<int>(text.size()));
    auto description = style.font.pangoDescription();
    pango_layout_set_font_description(raw, description.get());
    // Lines as high as the font's line height, its leading included.
    pango_layout_set_line_spacing(raw, 1.0);
    pango_layout_set_alignment(raw, pangoAlignment(style.alignment));
    // A zero, negative or infinite width leaves the layout unwrapped, and lines then break only at
    // line breaks in the text.
    if (style.width > 0 && std::isfinite(style.width)) {
        // Points become Pango units (100 points is 102400), capped first because converting a
        // double beyond int's range is undefined.
        pango_layout_set_width(raw, static_cast<int>(std::min(style.width * PANGO_SCALE, double(G_MAXINT / 2))));
        pango_layout_set_wrap(raw, wrapMode(style.lineBreakMode));
    }
    const PangoEllipsizeMode ellipsize = ellipsizeMode(style.lineBreakMode);
    if (ellipsize != PANGO_ELLIPSIZE_NONE && style.width > 0 && style.numberOfLines > 0) {
        pango_layout_set_ellipsize(raw, ellipsize);
        // A negative height is a line count per paragraph to Pango: -2 allows two lines before the
        // ellipsis, where a positive value would be a height in units.
        pango_layout_set_height(raw, -style.numberOfLines);
    }
    return layout;
}

Size measureTextSize(const std::string& text, const TextStyle& style) {
    if (text.empty() || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return {};
    std::lock_guard lock(MeasuringContext::shared().mutex());
    // Declared after the lock, so the layout is released while the mutex is still held.
    auto layout = createTextLayout(text, style);
    // layoutSize takes 0 as no limit, and a negative line count is treated the same way.
    return layoutSize(layout.get(), std::max(style.numberOfLines, 0));
}

double measureText(const std::string& text, const Font& font, double maxWidth) {
    if (text.empty())
        return 0;
    auto& shared = MeasuringContext::shared();
    const std::string key = cacheKey(text, font, maxWidth);
    {
        // This scope must end before measureTextSize runs, because that locks the same
        // non-recursive mutex and would deadlock.
        std::lock_guard lock(shared.mutex());
        if (auto height = shared.cachedHeight(key))
            return *height;
    }
    TextStyle style;
    style.font = font;
    style.width = maxWidth;
    const double height = measureTextSize(text, style).height;
    // Locked again only for the store; another thread may have filled or cleared the cache in
    // between, which costs at most a repeated measurement.
    std::lock_guard lock(shared.mutex());
    shared.storeHeight(key, height);
    return height;
}

}  // namespace ui
