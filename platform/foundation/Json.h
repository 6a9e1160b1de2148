#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

// A read-only JSON value: a node of a parsed document that it keeps alive. Reads never throw;
// asking for the wrong type or a missing member gives nothing.
class Json {
public:
    // Any top-level value; strict syntax otherwise. Invalid UTF-8, lone surrogates, trailing
    // garbage and nesting deeper than kMaxDepth give nothing; a leading UTF-8 BOM is skipped;
    // of duplicate keys the last wins.
    static std::optional<Json> parse(std::string_view bytes);
    static constexpr int kMaxDepth = 512;

    // A value built by the caller (for tests and for writing).
    explicit Json(nlohmann::json value = nullptr);

    bool isNull() const { return _node->is_null(); }
    bool isBool() const { return _node->is_boolean(); }
    bool isNumber() const { return _node->is_number(); }
    bool isString() const { return _node->is_string(); }
    bool isArray() const { return _node->is_array(); }
    bool isObject() const { return _node->is_object(); }

    std::optional<std::string> stringValue() const;
    std::optional<double> numberValue() const;
    std::optional<bool> boolValue() const;

    // Object members; nothing when this is not an object or the key is absent.
    std::optional<Json> member(std::string_view key) const;
    std::optional<std::string> stringMember(std::string_view key) const;
    std::vector<std::string> keys() const;

    // Array elements, in order; empty when this is not an array.
    std::vector<Json> elements() const;
    std::optional<Json> at(std::size_t index) const;

    // Elements of an array or members of an object; 0 for anything else.
    std::size_t size() const { return _node->is_structured() ? _node->size() : 0; }

    // Compact UTF-8 text of this value.
    std::string dump() const;
    const nlohmann::json& raw() const { return *_node; }

private:
    Json(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* node);

    std::shared_ptr<const nlohmann::json> _root;
    const nlohmann::json* _node { nullptr };
};

}  // namespace fnd
