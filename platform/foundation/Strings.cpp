/*
 * Reads numbers out of loose text and splits, lower-cases and replaces within strings, byte by
 * byte and whatever the process locale. The skip helpers take an index and return the one after
 * what they passed, so the number readers chain them from left to right. floatValue first isolates
 * the decimal text and converts just that part, while intValue adds up the digits itself.
 */
#include "platform/foundation/Strings.h"

#include <cfloat>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace fnd {

namespace {

// Plain comparisons instead of isspace, which follows the locale and must not be given a negative
// char.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return at;
}

std::size_t skipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

std::size_t skipSign(std::string_view text, std::size_t at) {
    return at < text.size() && (text[at] == '+' || text[at] == '-') ? at + 1 : at;
}

// The longest prefix of text (from `start`) that reads as a decimal number, or "" when none.
std::string_view decimalPrefix(std::string_view text, std::size_t start) {
    std::size_t at = skipSign(text, start);
    const std::size_t intStart = at;
    at = skipDigits(text, at);
    bool hasDigits = at > intStart;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fracEnd = skipDigits(text, at + 1);
        // Digits on one side of the point are enough: "5." and ".5" are taken whole, "." alone is
        // no number.
        hasDigits = hasDigits || fracEnd > at + 1;
        at = fracEnd;
    }
    if (!hasDigits)
        return {};
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        // An exponent counts only when it has digits: "1e+3x" gives "1e+3", but "1e+" falls back
        // to "1".
        const std::size_t expDigits = skipSign(text, at + 1);
        const std::size_t expEnd = skipDigits(text, expDigits);
        if (expEnd > expDigits)
            at = expEnd;
    }
    return text.substr(start, at - start);
}

// The GTK host sets the user's locale; numbers here always use a point.
locale_t numericCLocale() {
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return c;
}

}  // namespace

std::int32_t intValue(std::string_view text) {
    constexpr std::int64_t max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int32_t>::min();
    std::size_t at = skipBlanks(text, 0);
    const bool negative = at < text.size() && text[at] == '-';
    at = skipSign(text, at);
    std::int64_t magnitude = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        magnitude = magnitude * 10 + (text[at] - '0');
        // Stopping here keeps a long run of digits from overflowing 64 bits. The extra one lets
        // "-2147483648" through exactly, while "2147483648" is clamped to 2147483647 below.
        if (magnitude > max + 1)
            break;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(value > max ? max : value < min ? min : value);
}

float floatValue(std::string_view text) {
    const std::string prefix(decimalPrefix(text, skipBlanks(text, 0)));
    if (prefix.empty())
        return 0;
    const double value = strtod_l(prefix.c_str(), nullptr, numericCLocale());
    // "1e999" comes back from strtod_l as infinity and is caught here too; a double beyond the
    // float range must not reach the cast.
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

std::vector<std::string> componentsSeparatedBy(std::string_view text, std::string_view separator) {
    // An empty separator is found at every position without moving start forward, so the loop
    // would never end.
    if (separator.empty())
        return { std::string(text) };
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t hit = text.find(separator); hit != std::string_view::npos;
         hit = text.find(separator, start)) {
        parts.emplace_back(text.substr(start, hit - start));
        start = hit + separator.size();
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string asciiLowercased(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty())
        return std::string(text);
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    // The search resumes after the match in the source, so inserted text is not searched again:
    // "aaa" with "aa" replaced by "b" gives "ba".
    for (std::size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, start)) {
        result.append(text.substr(start, hit - start)).append(to);
        start = hit + from.size();
    }
    result.append(text.substr(start));
    return result;
}

}  // namespace fnd
