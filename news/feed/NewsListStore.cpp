/*
 * Stores a category's eight lists under one text key and counts its rows from the type list alone,
 * which relies on the lists having equal lengths.
 */
#include "news/feed/NewsListStore.h"

#include <utility>

void NewsListStore::replace(std::int32_t category, NewsLists lists) {
    const std::string at = key(category);
    dic_type[at] = std::move(lists.type);
    dic_title[at] = std::move(lists.title);
    dic_link[at] = std::move(lists.link);
    dic_article[at] = std::move(lists.article);
    dic_in_time[at] = std::move(lists.in_time);
    dic_img[at] = std::move(lists.img);
    dic_imgbig[at] = std::move(lists.img_big);
    dic_column[at] = std::move(lists.column_id);
}

std::size_t NewsListStore::rowCount(std::int32_t category) const {
    // Uses find so that asking about an unknown category adds no entry.
    const auto entry = dic_type.find(key(category));
    return entry == dic_type.end() ? 0 : entry->second.size();
}
