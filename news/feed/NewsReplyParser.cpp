/*
 * Turns the text of a server reply into parallel row lists. The reply must be a JSON object with a
 * "data" array; each object in that array becomes one row, with its members converted to text
 * whatever scalar type the server sent. The headline mark travels in the lists being built, so the
 * choice of a row's kind can depend on the rows before it.
 */
#include "news/feed/NewsReplyParser.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "news/feed/RowKind.h"
#include "platform/foundation/Json.h"

namespace {

// Beyond this an integral double is written in its shortest form rather than digit by digit.
constexpr double kLargestPlainInteger = 1e15;

// Writes 12.0 as "12" and 2.5 as "2.5". The finite and size tests come before the cast, because
// converting infinity, NaN or an oversized value to an integer is undefined.
std::string numberText(double value) {
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < kLargestPlainInteger)
        return std::to_string(static_cast<std::int64_t>(value));
    std::array<char, 32> buffer {};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), end);
}

// A missing member, null, an array or an object all give empty text, so a row is never dropped for
// one bad member.
std::string memberText(const nlohmann::json& item, const char* key) {
    const auto member = item.find(key);
    if (member == item.end())
        return {};
    switch (member->type()) {
    case nlohmann::json::value_t::string: return member->get_ref<const std::string&>();
    case nlohmann::json::value_t::boolean: return member->get<bool>() ? "1" : "0";
    case nlohmann::json::value_t::number_integer: return std::to_string(member->get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: return std::to_string(member->get<std::uint64_t>());
    case nlohmann::json::value_t::number_float: return numberText(member->get<double>());
    default: return {};
    }
}

// Adds exactly one value to every list, even an empty one, so that an index means the same row in
// all eight.
void appendItem(NewsLists& lists, const nlohmann::json& item, bool normalise) {
    std::string kind = memberText(item, "type");
    lists.type.push_back(normalise ? normalisedRowKind(kind, lists.headlineMark) : std::move(kind));
    lists.title.push_back(memberText(item, "title"));
    lists.link.push_back(memberText(item, "link"));
    lists.article.push_back(memberText(item, "article"));
    lists.in_time.push_back(memberText(item, "in_time"));
    lists.img.push_back(memberText(item, "img"));
    lists.img_big.push_back(memberText(item, "img_big"));
    lists.column_id.push_back(memberText(item, "column_id"));
}

void reserve(NewsLists& lists, std::size_t count) {
    for (auto* list : { &lists.type, &lists.title, &lists.link, &lists.article, &lists.in_time, &lists.img,
                        &lists.img_big, &lists.column_id })
        list->reserve(count);
}

}  // namespace

std::optional<NewsLists> parseNewsReply(std::string_view text, bool normalise) {
    const auto reply = fnd::Json::parse(text);
    if (!reply || !reply->isObject())
        return std::nullopt;
    const auto data = reply->raw().find("data");
    if (data == reply->raw().end() || !data->is_array())
        return std::nullopt;

    NewsLists lists;
    reserve(lists, data->size());
    for (const auto& item : *data)
        if (item.is_object())
            appendItem(lists, item, normalise);
    // An empty array, or one without objects, counts as no reply, and the caller then keeps the
    // rows it already has.
    if (lists.size() == 0)
        return std::nullopt;
    return lists;
}
