#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace net {

// Turns a reply body into UTF-8 text by the charset its Content-Type names.
class Charset {
public:
    // The charset parameter of a Content-Type value ("text/html; Charset=\"GBK\"" → "GBK"),
    // or nothing when the value names none.
    static std::optional<std::string> fromContentType(std::string_view contentType);

    // Decodes bytes in the named charset with iconv. An unknown name, or bytes that are not
    // valid in it, give nothing.
    static std::optional<std::string> decode(std::string_view bytes, const std::string& charsetName);

    // A body whose reply names no charset: UTF-8 when the bytes are valid UTF-8, otherwise
    // ISO Latin-1 (every byte is a character, so this always succeeds).
    static std::string decodeUnnamed(std::string_view bytes);

    static bool isValidUtf8(std::string_view bytes);
    static std::string latin1ToUtf8(std::string_view bytes);
};

} // namespace net
