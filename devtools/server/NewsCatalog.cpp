/*
 * Reads a JSON file of sample news into one list of entries per category and answers lookups on it
 * by position, title text or id. Loading is strict about the outer shape and lenient inside: a
 * wrong root gives an error, while odd items, members and paragraphs are skipped or left empty.
 * Lookups return pointers into the catalog's own lists, so these are good only while the catalog
 * holding them lives. Nothing here changes the lists once loaded.
 */
#include "NewsCatalog.h"

#include "platform/foundation/Files.h"

#include <nlohmann/json.hpp>

namespace {

// A missing member and one of another type both give an empty string, so an id written as the
// number 12 is read as "".
std::string member(const nlohmann::json& object, const char* name)
{
    auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

NewsEntry entryFrom(const nlohmann::json& item, const std::string& columnId)
{
    // The values are matched to the fields by position. Nearly all are strings, so a changed order
    // in NewsEntry would still compile and mix them up. The column id comes from the category, not
    // the item.
    NewsEntry entry { member(item, "id"), member(item, "type"), member(item, "title"), member(item, "article"),
        member(item, "in_time"), member(item, "img"), member(item, "img_big"), columnId, {} };
    auto body = item.find("body");
    if (body != item.end() && body->is_array()) {
        for (const auto& paragraph : *body) {
            if (paragraph.is_string())
                entry.body.push_back(paragraph.get<std::string>());
        }
    }
    return entry;
}

} // namespace

std::optional<NewsCatalog> NewsCatalog::load(const std::string& path, std::string& error)
{
    std::optional<std::string> text = fnd::readFileBytes(path);
    if (!text) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    // With exceptions turned off, bad JSON gives a discarded value. That is not an object, so it
    // ends in the same error as a wrong shape.
    nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
    if (!root.is_object() || !root.contains("categories") || !root["categories"].is_array()) {
        error = path + " is not a sample news file ({\"categories\": [...]})";
        return std::nullopt;
    }
    NewsCatalog catalog;
    for (const auto& category : root["categories"]) {
        std::vector<NewsEntry> entries;
        // A malformed category still adds an empty list. Categories are addressed by position, so
        // skipping one would shift all that follow.
        if (category.is_object() && category.contains("items") && category["items"].is_array()) {
            std::string columnId = member(category, "column_id");
            for (const auto& item : category["items"]) {
                if (item.is_object())
                    entries.push_back(entryFrom(item, columnId));
            }
        }
        catalog._categories.push_back(std::move(entries));
    }
    return catalog;
}

// Returns fewer entries when the category is shorter, and none for a count of zero or less.
std::vector<const NewsEntry*> NewsCatalog::first(int category, long count) const
{
    std::vector<const NewsEntry*> entries;
    if (category < 0 || static_cast<std::size_t>(category) >= _categories.size())
        return entries;
    for (const NewsEntry& entry : _categories[category]) {
        if (static_cast<long>(entries.size()) >= count)
            break;
        entries.push_back(&entry);
    }
    return entries;
}

std::vector<const NewsEntry*> NewsCatalog::search(const std::string& text) const
{
    std::vector<const NewsEntry*> entries;
    // An empty text is found in every title, so without this check it would return the whole
    // catalog.
    if (text.empty())
        return entries;
    for (const auto& category : _categories) {
        for (const NewsEntry& entry : category) {
            // Compares bytes, so upper and lower case differ.
            if (entry.title.find(text) != std::string::npos)
                entries.push_back(&entry);
        }
    }
    return entries;
}

// If an id occurs twice, the earlier category or item wins. An unknown id gives null.
const NewsEntry* NewsCatalog::find(const std::string& id) const
{
    for (const auto& category : _categories) {
        for (const NewsEntry& entry : category) {
            if (entry.id == id)
                return &entry;
        }
    }
    return nullptr;
}
