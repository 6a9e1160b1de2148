/*
 * Finds the charset name in a Content-Type value and turns bytes in that charset into UTF-8. UTF-8
 * input is validated and copied, while other names go through iconv, whose output passes the same
 * validation. Callers with no charset name use decodeUnnamed, which tries UTF-8 first because
 * Latin-1 accepts any bytes and would hide it. The functions keep no state between calls.
 */
#include "platform/net/Charset.h"

#include "platform/foundation/Strings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace net {
namespace {

std::string_view trimmed(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A charset name is an HTTP token. Anything else (iconv's "//IGNORE" or "//TRANSLIT" suffixes
// among it) would change what counts as undecodable, so it is refused.
bool isTokenName(std::string_view name)
{
    static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || extra.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

bool isUtf8Name(const std::string& lowerName)
{
    return lowerName == "utf-8" || lowerName == "utf8";
}

struct IconvCloser {
    void operator()(void* descriptor) const { iconv_close(static_cast<iconv_t>(descriptor)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

// Converts the whole input or gives nothing; a partial result is never returned. The handle closes
// the descriptor on each way out once it has opened.
std::optional<std::string> iconvToUtf8(std::string_view bytes, const std::string& charsetName)
{
    iconv_t opened = iconv_open("UTF-8", charsetName.c_str());
    if (opened == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    IconvHandle handle(opened);

    std::string input(bytes);
    char* in = input.data();
    size_t inLeft = input.size();
    // A first guess that grows on demand: 10 input bytes give room for 36, then 72 if iconv
    // reports E2BIG. The added 16 keeps the size above zero for empty input, so doubling works.
    std::string output(input.size() * 2 + 16, '\0');
    size_t written = 0;
    // Converts what is left, then (with no input) flushes the shift state of stateful encodings.
    const auto convert = [&](bool flushing) {
        // The output pointer is worked out afresh on each call, since a resize may have moved the
        // buffer. The input pointer and count are kept between calls, so a retry goes on where
        // iconv stopped.
        char* out = output.data() + written;
        size_t outLeft = output.size() - written;
        size_t result = flushing ? iconv(opened, nullptr, nullptr, &out, &outLeft)
                                 : iconv(opened, &in, &inLeft, &out, &outLeft);
        written = output.size() - outLeft;
        return result != static_cast<size_t>(-1);
    };
    for (bool flushing : { false, true }) {
        while (!convert(flushing)) {
            if (errno != E2BIG)
                return std::nullopt; // EILSEQ: a bad byte; EINVAL: a sequence cut short at the end
            output.resize(output.size() * 2);
        }
    }
    output.resize(written);
    return output;
}

} // namespace

std::optional<std::string> Charset::fromContentType(std::string_view contentType)
{
    size_t start = contentType.find(';');
    // Each pass takes the text between two semicolons, or up to the end. For "text/html;
    // charset=GBK" the parameter is " charset=GBK", and the value is GBK. The first charset
    // parameter wins; an empty value comes back as an empty string, which decode then refuses.
    while (start != std::string_view::npos) {
        size_t end = contentType.find(';', start + 1);
        std::string_view parameter = contentType.substr(start + 1,
            end == std::string_view::npos ? std::string_view::npos : end - start - 1);
        size_t equals = parameter.find('=');
        if (equals != std::string_view::npos && fnd::asciiLowercased(trimmed(parameter.substr(0, equals))) == "charset") {
            std::string_view value = trimmed(parameter.substr(equals + 1));
            // The size check keeps a lone quote from counting as both the opening and the closing
            // one.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
        start = end;
    }
    return std::nullopt;
}

std::optional<std::string> Charset::decode(std::string_view bytes, const std::string& charsetName)
{
    if (!isTokenName(charsetName))
        return std::nullopt;
    // glibc's UTF-8 decoder lets code points past U+10FFFF through, so UTF-8 is checked here.
    if (isUtf8Name(fnd::asciiLowercased(charsetName))) {
        if (!isValidUtf8(bytes))
            return std::nullopt;
        return std::string(bytes);
    }
    std::optional<std::string> text = iconvToUtf8(bytes, charsetName);
    if (!text || !isValidUtf8(*text))
        return std::nullopt;
    return text;
}

std::string Charset::decodeUnnamed(std::string_view bytes)
{
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return latin1ToUtf8(bytes);
}

// The lead byte sets the length of a sequence and the range its second byte may have; later bytes
// need just 80 to BF. E4 BD A0 passes as three bytes, while E0 80 80 fails because its second byte
// is below A0. Leads C0 and C1 are refused since they could start only overlong forms.
bool Charset::isValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
        unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // no overlong forms
            if (lead == 0xED)
                high = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F; // nothing past U+10FFFF
        } else {
            return false;
        }
        // Checked before the reads below: a sequence cut off at the end is invalid, not read past
        // the end.
        if (i + length > bytes.size())
            return false;
        if (byte(i + 1) < low || byte(i + 1) > high)
            return false;
        for (size_t k = 2; k < length; ++k) {
            if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
                return false;
        }
        i += length;
    }
    return true;
}

std::string Charset::latin1ToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            text.push_back(static_cast<char>(c));
        } else {
            // The top two bits go into the first byte and the low six into the second: E9 becomes
            // C3 A9.
            text.push_back(static_cast<char>(0xC0 | (c >> 6)));
            text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return text;
}

} // namespace net
