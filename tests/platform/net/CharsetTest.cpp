/*
 * Takes body bytes through the same two steps for each row: find the charset in the Content-Type,
 * then decode by that name, or by decodeUnnamed when none is given. Named decoding is strict, so
 * an unknown name or malformed input yields no text at all, and results are compared as UTF-8.
 */
#include "platform/net/Charset.h"

#include <gtest/gtest.h>

namespace {

using net::Charset;

// A text of nullopt means that decoding must fail rather than drop or replace the bad bytes.
struct DecodeCase {
    const char* contentType;
    std::string bytes;
    std::optional<std::string> text;
};

// How a body is read under each Content-Type: named charsets through iconv, none → UTF-8 or Latin-1.
const DecodeCase decodeCases[] = {
    { "text/plain; charset=utf-8", "\xe4\xb8\xad\xe6\x96\x87", "中文" },
    { "text/html; charset=GBK", "\xd6\xd0\xce\xc4", "中文" },
    { "text/html; charset=gb2312", "\xd6\xd0\xce\xc4", "中文" },
    { "text/html; charset=gb18030", "\xd6\xd0\x94\x39\xfc\x36", "中😀" },
    { "text/html; charset=big5", "\xa4\xa4\xa4\xe5", "中文" },
    { "text/html; charset=iso-8859-1", "caf\xe9", "café" },
    { "text/html; charset=\"gbk\"", "\xd6\xd0", "中" },
    { "text/html;Charset=UTF-8", "ok", "ok" },
    { "text/html ; CHARSET = \"Big5\" ; q=1", "\xa4\xa4", "中" },
    { "application/json; format=x; charset=utf-8", "{}", "{}" },
    { "text/html; charset=x-no-such-charset", "abc", std::nullopt },
    { "text/html; charset=utf-8//IGNORE", "abc\xff", std::nullopt },
    { "text/html; charset=", "abc", std::nullopt },
    { "text/html; charset=utf-8", "abc\xff", std::nullopt },
    { "text/html; charset=utf-8", "\xf4\x90\x80\x80", std::nullopt }, // past U+10FFFF
    { "text/html; charset=utf-8", "\xed\xa0\x80", std::nullopt }, // a surrogate
    { "text/html; charset=utf-8", "\xc0\xaf", std::nullopt }, // overlong
    { "text/html; charset=gbk", "\xd6\xd0\xd6", std::nullopt }, // cut short
    { "text/html; charset=gbk", "\x94\x39", std::nullopt }, // a GB18030-only sequence
    { "text/html", "\xe4\xb8\xad", "中" },
    { "application/json", "\xe9t\xe9", "été" },
    { "", "\xff\xfe", "ÿþ" },
};

TEST(Charset, decodesTheBodyByTheContentType)
{
    for (const DecodeCase& testCase : decodeCases) {
        // An absent charset and an empty one differ: "charset=" must still give a value, which
        // decode() then refuses, because the unnamed path would return "abc".
        std::optional<std::string> charset = Charset::fromContentType(testCase.contentType);
        std::optional<std::string> text = charset ? Charset::decode(testCase.bytes, *charset)
                                                  : std::optional(Charset::decodeUnnamed(testCase.bytes));
        EXPECT_EQ(text, testCase.text) << testCase.contentType << " / " << testCase.bytes;
    }
}

TEST(Charset, decodesLongTextAcrossBufferGrowth)
{
    std::string gbk;
    std::string utf8;
    // Each round adds 3 bytes of GBK and 4 of UTF-8, so 150000 bytes grow to 200000 and an output
    // buffer of the input's size would not do.
    for (int i = 0; i < 50000; ++i) {
        gbk += "\xd6\xd0" "a";
        utf8 += "中a";
    }
    EXPECT_EQ(Charset::decode(gbk, "GBK"), utf8);
    EXPECT_EQ(Charset::decode("", "GBK"), "");
}

TEST(Charset, noCharsetParameter)
{
    EXPECT_EQ(Charset::fromContentType("text/html"), std::nullopt);
    // The parameter name must match whole, not just begin with "charset".
    EXPECT_EQ(Charset::fromContentType("text/html; charsets=gbk"), std::nullopt);
    EXPECT_EQ(Charset::fromContentType(""), std::nullopt);
}

} // namespace
