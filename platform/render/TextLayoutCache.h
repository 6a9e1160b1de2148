#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/ui/TextMeasure.h"

namespace render {

// The text layouts the renderer draws, one per owner (a label, a text field): an owner's layout
// is made again only when its text, font, width, line count, alignment or line breaking
// changed. Layouts no owner asked for during kKeptFrames frames are dropped.
class TextLayoutCache {
public:
    static constexpr std::uint64_t kKeptFrames = 120;
    // Above this many owners the least recently used are dropped at the end of a frame.
    static constexpr std::size_t kMaxEntries = 4096;

    struct Text {
        PangoLayout* layout { nullptr };
        // The measured size of the text with its lines limited (what ui::measureTextSize says).
        ui::Size size;
    };

    // `context` is where layouts are made; the cache keeps a reference to it.
    explicit TextLayoutCache(PangoContext* context);
    ~TextLayoutCache();
    TextLayoutCache(const TextLayoutCache&) = delete;
    TextLayoutCache& operator=(const TextLayoutCache&) = delete;

    // Valid until the next endFrame().
    const Text& layoutFor(const void* owner, const std::string& text, const ui::TextStyle& style);

    void beginFrame() { ++_frame; }
    void endFrame();

    std::size_t size() const { return _entries.size(); }
    // How many layouts were made so far (tests check that unchanged text is not laid out again).
    std::uint64_t layoutsMade() const { return _layoutsMade; }

private:
    struct Entry {
        std::string text;
        ui::TextStyle style;
        ui::PangoLayoutPtr layout;
        Text result;
        std::uint64_t lastUsed { 0 };
    };

    static bool sameStyle(const ui::TextStyle& a, const ui::TextStyle& b);
    void dropLeastRecentlyUsed();

    PangoContext* _context;
    std::unordered_map<const void*, Entry> _entries;
    std::uint64_t _frame { 0 };
    std::uint64_t _layoutsMade { 0 };
};

}  // namespace render
