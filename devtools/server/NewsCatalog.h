#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One sample news item as stored; picture members hold file names, not URLs.
struct NewsEntry {
    std::string id;
    std::string type;
    std::string title;
    std::string article;
    std::string inTime;
    std::string img;    // file names joined by "|"
    std::string imgBig; // a file name, "" or "null"
    std::string columnId;
    std::vector<std::string> body;
};

// The sample categories read from news.json.
class NewsCatalog {
public:
    static std::optional<NewsCatalog> load(const std::string& path, std::string& error);

    std::size_t categoryCount() const { return _categories.size(); }
    // The first `count` items of a category; nothing for an unknown category.
    std::vector<const NewsEntry*> first(int category, long count) const;
    // Items of every category whose title contains the text, in category order.
    std::vector<const NewsEntry*> search(const std::string& text) const;
    const NewsEntry* find(const std::string& id) const;

private:
    std::vector<std::vector<NewsEntry>> _categories;
};
