/*
 * Keeps one laid-out text per owner and hands it out again while text and style compare equal. The
 * owner's address is only a key and is never dereferenced. Requests stamp entries with the frame
 * number, by which the end of a frame evicts them, first by age and then by count.
 */
#include "platform/render/TextLayoutCache.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <vector>

namespace render {

TextLayoutCache::TextLayoutCache(PangoContext* context) : _context(context) { g_object_ref(_context); }

TextLayoutCache::~TextLayoutCache() {
    _entries.clear();
    g_object_unref(_context);
}

bool TextLayoutCache::sameStyle(const ui::TextStyle& a, const ui::TextStyle& b) {
    return a.font == b.font && a.width == b.width && a.alignment == b.alignment &&
           a.numberOfLines == b.numberOfLines && a.lineBreakMode == b.lineBreakMode;
}

const TextLayoutCache::Text& TextLayoutCache::layoutFor(const void* owner, const std::string& text,
                                                        const ui::TextStyle& style) {
    // A new owner gets an empty entry, whose null layout forces the making below. Map growth does
    // not move entries, so returned references survive later insertions.
    Entry& entry = _entries[owner];
    entry.lastUsed = _frame;
    if (entry.layout && entry.text == text && sameStyle(entry.style, style))
        return entry.result;
    entry.text = text;
    entry.style = style;
    entry.layout = ui::createTextLayout(text, style, _context);
    // The same numbers a label's own textRect() works from.
    entry.result = { entry.layout.get(), ui::measureTextSize(text, style) };
    ++_layoutsMade;
    return entry.result;
}

void TextLayoutCache::endFrame() {
    std::erase_if(_entries, [this](const auto& item) { return item.second.lastUsed + kKeptFrames < _frame; });
    if (_entries.size() > kMaxEntries)
        dropLeastRecentlyUsed();
}

void TextLayoutCache::dropLeastRecentlyUsed() {
    std::vector<std::uint64_t> uses;
    uses.reserve(_entries.size());
    for (const auto& item : _entries)
        uses.push_back(item.second.lastUsed);
    // With 5000 entries the cut is at index 904, leaving 4096 stamps from there on.
    auto cut = uses.begin() + static_cast<std::ptrdiff_t>(uses.size() - kMaxEntries);
    std::nth_element(uses.begin(), cut, uses.end());
    const std::uint64_t oldestKept = *cut;
    // Entries that tie with the cut stay, so more than kMaxEntries can remain.
    std::erase_if(_entries, [oldestKept](const auto& item) { return item.second.lastUsed < oldestKept; });
}

}  // namespace render
