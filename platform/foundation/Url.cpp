#include "platform/foundation/Url.h"

#include "platform/foundation/Strings.h"

#include <algorithm>

namespace fnd {

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
// The characters are a search set, not a sequence; "%" is absent because allCharsValid handles
// escapes itself.
bool isSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// Every byte is either allowed by `allowed` or starts a complete %XX escape.
template <typename Allowed>
bool allCharsValid(std::string_view text, Allowed allowed) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Both hex digits must lie inside this part, so "%4" at its end fails even if more of
            // the URL follows.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
                return false;
            i += 2;
        } else if (!allowed(text[i])) {
            return false;
        }
    }
    return true;
}

bool isPathChar(char c) { return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/'; }
bool isQueryChar(char c) { return isPathChar(c) || c == '?'; }
bool isUserInfoChar(char c) { return isUnreserved(c) || isSubDelim(c) || c == ':'; }
bool isHostChar(char c) { return isUnreserved(c) || isSubDelim(c); }

bool isValidScheme(std::string_view scheme) {
    // The leading letter rule turns away "1a:b", and a relative "a/b:c" fails because "/" is not
    // allowed in a scheme.
    return !scheme.empty() && isAlpha(scheme[0]) && std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

bool isValidIpLiteral(std::string_view host) {
    // At least one character is required between the brackets, so "[]" fails and "[::1]" passes.
    if (host.size() < 3 || host.front() != '[' || host.back() != ']')
        return false;
    const auto inner = host.substr(1, host.size() - 2);
    return std::all_of(inner.begin(), inner.end(), [](char c) { return isHex(c) || c == ':' || c == '.'; });
}

std::optional<int> parsePort(std::string_view digits) {
    // The five-digit limit keeps std::stoi within int, so it cannot throw; "99999" gets this far
    // and fails the range check.
    if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), isDigit))
        return std::nullopt;
    const int port = std::stoi(std::string(digits));
    return port <= 65535 ? std::optional<int>(port) : std::nullopt;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
    Url url;
    url._text = std::string(text);
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || !isValidScheme(text.substr(0, colon)))
        return std::nullopt;
    url._scheme = asciiLowercased(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);

    // The fragment goes first because it may itself contain "?", and the query goes before the
    // authority and path because it may contain "/".
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        const auto fragment = rest.substr(hash + 1);
        if (!allCharsValid(fragment, isQueryChar))
            return std::nullopt;
        url._fragment = std::string(fragment);
        rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        const auto query = rest.substr(question + 1);
        if (!allCharsValid(query, isQueryChar))
            return std::nullopt;
        url._query = std::string(query);
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        if (!url.parseAuthority(rest.substr(0, slash)))
            return std::nullopt;
        // Without a slash the authority took everything, and substr(npos) would throw, so the path
        // is set empty by hand.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    if (!allCharsValid(rest, isPathChar))
        return std::nullopt;
    url._path = std::string(rest);
    const bool needsHost = url._scheme == "http" || url._scheme == "https";
    if (needsHost && url._host.empty())
        return std::nullopt;
    return url;
}

bool Url::parseAuthority(std::string_view authority) {
    // User information is checked and then dropped; only absoluteString() still shows it. A second
    // "@" lands in the user part, where it is not allowed.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        if (!allCharsValid(authority.substr(0, at), isUserInfoChar))
            return false;
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    const auto portColon = authority.rfind(':');
    // A "]" after the last colon means the colon belongs to a bracketed address: "[::1]" has no
    // port, "[::1]:80" has port 80.
    if (portColon != std::string_view::npos && authority.find(']', portColon) == std::string_view::npos) {
        host = authority.substr(0, portColon);
        const auto digits = authority.substr(portColon + 1);
        // "h:" is accepted and leaves the port unset.
        if (!digits.empty()) {
            _port = parsePort(digits);
            if (!_port)
                return false;
        }
    }
    const bool validHost = host.starts_with('[') ? isValidIpLiteral(host) : allCharsValid(host, isHostChar);
    if (!validHost)
        return false;
    _host = std::string(host);
    return true;
}

}  // namespace fnd
