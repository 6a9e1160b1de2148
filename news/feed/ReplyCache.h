#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fnd {
class UserDefaults;
}

// The last received reply of every news category, kept in the user defaults across starts:
// while a category is marked loaded, its stored text is used instead of the server. Every
// write is followed by synchronize.
class ReplyCache {
public:
    static constexpr const char* kLoadedPrefix = "isLastTimeSuccessfullyLoaded_";
    static constexpr const char* kTextPrefix = "lastData_";
    // The clear-cache action resets categories 0 to 8.
    static constexpr int kResetCategoryCount = 9;

    // The keys of a category given as decimal text.
    static std::string loadedKey(std::string_view category);
    static std::string textKey(std::string_view category);

    // The standard user defaults.
    ReplyCache();
    explicit ReplyCache(fnd::UserDefaults& defaults) : _defaults(defaults) {}

    bool isMarkedLoaded(std::string_view category) const;
    // The stored reply while the category is marked loaded. A mark without a text (a damaged
    // store) counts as not loaded.
    std::optional<std::string> loadedText(std::string_view category) const;
    // Marks the category loaded with this reply text.
    void store(std::string_view category, std::string text);
    // So that the next load asks the server; nothing is written when it is not marked.
    void markNotLoaded(std::string_view category);
    // Every category not loaded, with the empty text.
    void reset();

private:
    fnd::UserDefaults& _defaults;
};
