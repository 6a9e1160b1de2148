/*
 * Keeps two user-defaults entries per category, a loaded flag and a reply text, under keys made of
 * a prefix and the category. Reads look at the flag first, so a reply is dropped by clearing its
 * flag alone.
 */
#include "news/feed/ReplyCache.h"

#include "platform/foundation/UserDefaults.h"

std::string ReplyCache::loadedKey(std::string_view category) { return kLoadedPrefix + std::string(category); }

std::string ReplyCache::textKey(std::string_view category) { return kTextPrefix + std::string(category); }

ReplyCache::ReplyCache() : _defaults(fnd::UserDefaults::standard()) {}

bool ReplyCache::isMarkedLoaded(std::string_view category) const { return _defaults.boolForKey(loadedKey(category)); }

std::optional<std::string> ReplyCache::loadedText(std::string_view category) const {
    if (!isMarkedLoaded(category))
        return std::nullopt;
    return _defaults.stringForKey(textKey(category));
}

void ReplyCache::store(std::string_view category, std::string text) {
    _defaults.setBool(true, loadedKey(category));
    _defaults.setValue(std::move(text), textKey(category));
    _defaults.synchronize();
}

void ReplyCache::markNotLoaded(std::string_view category) {
    if (!isMarkedLoaded(category))
        return;
    // The text stays in the defaults; with the flag false, loadedText returns before it reads it.
    _defaults.setBool(false, loadedKey(category));
    _defaults.synchronize();
}

void ReplyCache::reset() {
    // Flags are cleared before the texts are blanked, so no category is still marked loaded while
    // its text is already "".
    for (int n = 0; n < kResetCategoryCount; ++n)
        _defaults.setBool(false, loadedKey(std::to_string(n)));
    for (int n = 0; n < kResetCategoryCount; ++n)
        _defaults.setValue("", textKey(std::to_string(n)));
    _defaults.synchronize();
}
