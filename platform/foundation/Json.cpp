/*
 * Turns bytes into read-only JSON values and gives typed access to them. Parsing scans the raw
 * bytes first, then hands them to nlohmann-json and puts the result under a shared root. Each
 * value holds that root and a pointer to its own node, so taking a member or element copies no
 * JSON, and the result outlives the value it came from.
 */
#include "platform/foundation/Json.h"

namespace fnd {

namespace {

// One pass before parsing: nesting is bounded so a hostile document cannot exhaust the stack,
// and a NUL byte (never valid JSON) is refused because nlohmann-json reads it as end of input.
bool passesPreScan(std::string_view bytes, int maxDepth) {
    if (bytes.find('\0') != std::string_view::npos)
        return false;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        // Brackets inside a string do not count towards the depth. A backslash makes the next
        // character plain, so an escaped quote does not end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            // With a limit of 512, the 512th open bracket passes and the 513th is refused.
            if (++depth > maxDepth)
                return false;
            break;
        case ']':
        // Surplus closers can take the depth below zero, but the parser stops at the first of
        // them, before any nesting that follows.
        case '}': --depth; break;
        default: break;
        }
    }
    return true;
}

}  // namespace

std::optional<Json> Json::parse(std::string_view bytes) {
    if (!passesPreScan(bytes, kMaxDepth))
        return std::nullopt;
    try {
        // The final false makes a syntax error come back as a discarded value instead of an
        // exception; the catch is for anything else, such as a failed allocation.
        auto value = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (value.is_discarded())
            return std::nullopt;
        return Json(std::move(value));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The node pointer must come from _root, since the parameter has been moved from. This relies on
// _root being declared before _node, and so initialised first.
Json::Json(nlohmann::json value)
    : _root(std::make_shared<const nlohmann::json>(std::move(value))), _node(_root.get()) {}

Json::Json(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* node)
    : _root(std::move(root)), _node(node) {}

std::optional<std::string> Json::stringValue() const {
    if (const auto* text = _node->get_ptr<const std::string*>())
        return *text;
    return std::nullopt;
}

std::optional<double> Json::numberValue() const {
    if (!_node->is_number())
        return std::nullopt;
    // Integers are converted too; beyond 2 to the power 53 a double can no longer hold each of
    // them exactly.
    return _node->get<double>();
}

std::optional<bool> Json::boolValue() const {
    if (const auto* flag = _node->get_ptr<const bool*>())
        return *flag;
    return std::nullopt;
}

std::optional<Json> Json::member(std::string_view key) const {
    if (!_node->is_object())
        return std::nullopt;
    const auto found = _node->find(key);
    if (found == _node->end())
        return std::nullopt;
    return Json(_root, &*found);
}

std::optional<std::string> Json::stringMember(std::string_view key) const {
    const auto value = member(key);
    return value ? value->stringValue() : std::nullopt;
}

std::vector<std::string> Json::keys() const {
    std::vector<std::string> names;
    // nlohmann::json keeps members in a sorted map, so the names come in key order, not document
    // order.
    if (_node->is_object())
        for (const auto& entry : _node->items())
            names.push_back(entry.key());
    return names;
}

std::vector<Json> Json::elements() const {
    std::vector<Json> items;
    if (!_node->is_array())
        return items;
    items.reserve(_node->size());
    for (const auto& element : *_node)
        items.push_back(Json(_root, &element));
    return items;
}

std::optional<Json> Json::at(std::size_t index) const {
    if (!_node->is_array() || index >= _node->size())
        return std::nullopt;
    return Json(_root, &(*_node)[index]);
}

std::string Json::dump() const {
    // A value built by the caller may hold invalid UTF-8: the replace handler writes U+FFFD for
    // it, where the default one would throw.
    return _node->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace fnd
