/*
 * Shows which texts fnd::Url::parse takes and how it splits them. Parsing is strict: text that
 * breaks the rules gives no value and is not repaired.
 */
#include "platform/foundation/Url.h"

#include <gtest/gtest.h>

namespace {

TEST(Url, ParsesTheParts) {
    const auto url = fnd::Url::parse("HTTP://user:pw@news.example.edu:8080/brasknews/get_news.php?type=0&num=25#top");
    ASSERT_TRUE(url);
    // The scheme is lower-cased for comparison, while absoluteString() keeps the text as given,
    // capitals included.
    EXPECT_EQ(url->scheme(), "http");
    EXPECT_EQ(url->host(), "news.example.edu");
    EXPECT_EQ(url->port(), 8080);
    EXPECT_EQ(url->path(), "/brasknews/get_news.php");
    EXPECT_EQ(url->query(), "type=0&num=25");
    EXPECT_EQ(url->fragment(), "top");
    EXPECT_EQ(url->absoluteString(), "HTTP://user:pw@news.example.edu:8080/brasknews/get_news.php?type=0&num=25#top");

    const auto bare = fnd::Url::parse("https://example.edu");
    ASSERT_TRUE(bare);
    // A missing path is an empty string and is not turned into "/", whereas a missing port or
    // query is an absent value.
    EXPECT_EQ(bare->path(), "");
    EXPECT_FALSE(bare->port());
    EXPECT_FALSE(bare->query());

    const auto ipv6 = fnd::Url::parse("http://[::1]:8080/x");
    ASSERT_TRUE(ipv6);
    // The brackets stay part of the host, which keeps the colons inside them apart from the one
    // before the port.
    EXPECT_EQ(ipv6->host(), "[::1]");
    EXPECT_EQ(ipv6->port(), 8080);
}

TEST(Url, AcceptsOtherSchemes) {
    // A host is not required for every scheme, and a colon with no port digits after it is
    // accepted.
    for (const char* text : { "file:///tmp/a.html", "mailto:news@example.edu", "about:blank",
                              "wx0000000000000000://oauth?code=1", "tel:+8610", "http://h:/empty-port",
                              "http://h/a%20b?q=%E4%B8%AD" })
        EXPECT_TRUE(fnd::Url::parse(text)) << text;
}

TEST(Url, RejectsWhatIsNotAStrictAbsoluteUrl) {
    // Blanks, control characters and raw non-ASCII must be percent-encoded, and a % needs two hex
    // digits, so "%4" fails. Port 99999 is above the 65535 limit, and http needs a host.
    for (const char* text : {
             "", "example.edu/news", "/brasknews/get_news.php", "//example.edu/x", "1http://x",
             "http://", "http:///path", "https:relative", "http://exa mple.edu", "http://x/a b",
             " http://x/", "http://x/ ", "http://x/a|b", "http://x/?q=a|b", "http://x/新闻",
             "http://x/\t", "http://x/\x7f", "http://x/%", "http://x/%zz", "http://x/%4",
             "http://x:port/", "http://x:99999/", "http://x/a\"b", "http://x/<b>", "http://x/a\\b",
             "http://x/#a#b", "http://[zz]/", "http://x/{a}",
         })
        EXPECT_FALSE(fnd::Url::parse(text)) << text;
}

}  // namespace
