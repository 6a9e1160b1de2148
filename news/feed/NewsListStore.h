#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "news/feed/NewsLists.h"

// One member's values per category, keyed by the category index in decimal ("0" to "6").
using NewsDictionary = std::map<std::string, std::vector<std::string>>;

// The rows of the news page's category lists, one dictionary per item member. The eight lists
// of a category always have the same length; an entry is only ever replaced whole.
struct NewsListStore {
    NewsDictionary dic_article;
    NewsDictionary dic_in_time;
    NewsDictionary dic_type;
    NewsDictionary dic_img;
    NewsDictionary dic_imgbig;
    NewsDictionary dic_column;
    NewsDictionary dic_title;
    NewsDictionary dic_link;

    static std::string key(std::int32_t category) { return std::to_string(category); }

    void replace(std::int32_t category, NewsLists lists);
    // 0 for a category without an entry.
    std::size_t rowCount(std::int32_t category) const;
};
