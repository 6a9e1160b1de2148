#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// An absolute URL, parsed strictly: nothing is escaped, trimmed or guessed for the caller.
class Url {
public:
    // Nothing for a relative reference, an http(s) URL without host, a bad port, a stray "%",
    // or any character a URL may not hold unescaped (blank, "|", control, non-ASCII, ...).
    static std::optional<Url> parse(std::string_view text);

    const std::string& scheme() const { return _scheme; }   // lower-cased
    const std::string& host() const { return _host; }       // empty when the URL has none
    std::optional<int> port() const { return _port; }
    const std::string& path() const { return _path; }
    std::optional<std::string> query() const { return _query; }
    std::optional<std::string> fragment() const { return _fragment; }
    const std::string& absoluteString() const { return _text; }

private:
    Url() = default;
    bool parseAuthority(std::string_view authority);

    std::string _text;
    std::string _scheme;
    std::string _host;
    std::optional<int> _port;
    std::string _path;
    std::optional<std::string> _query;
    std::optional<std::string> _fragment;
};

}  // namespace fnd
