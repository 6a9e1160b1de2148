/*
 * Sends form requests to a local server with scripted replies and checks both ends: what the
 * server received and what the request reports. A typical test scripts a path, calls post() and
 * compares the Outcome copied out after the synchronous call. Failure and success are separate
 * answers: a reply such as 404 or 500 is neither, so tests look at the flag they mean.
 */
#include "platform/net/FormRequest.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string_view>

namespace {

using testsupport::Fields;
using testsupport::LoopbackServer;
using testsupport::Reply;

// In seconds. The silent and dripping replies below are timed around this value, so changing it
// means changing their delays too.
constexpr double shortTimeOut = 1.0;

// What a finished request reported. The text is nullopt when the request failed, the body was
// empty or its charset could not be decoded.
struct Outcome {
    bool failed;
    long status;
    std::optional<std::string> text;
    std::string reason;
    double seconds;
    bool succeeded;
};

// Blocks until the request ends, whether well or badly. The clock covers startSynchronous() alone,
// so the seconds can be held against the time-out.
Outcome post(const std::string& url, const Fields& fields = {}, double timeOut = shortTimeOut)
{
    net::FormRequest request(url);
    for (const auto& [name, value] : fields)
        request.addPostValue(name, value);
    request.setTimeOutSeconds(timeOut);
    auto start = std::chrono::steady_clock::now();
    request.startSynchronous();
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return { request.failed(), request.status(), request.responseText(), request.failureReason(), elapsed.count(),
             request.succeeded() };
}

Reply textReply(std::string body, std::string contentType = "text/plain; charset=utf-8")
{
    Reply reply;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

// GoogleTest builds a new fixture for each test, so scripted paths and recorded requests never
// carry over from one to the next.
class FormRequestTest : public testing::Test {
protected:
    LoopbackServer server;
};

TEST_F(FormRequestTest, postsFieldsInOrderAsOneUtf8FormBody)
{
    server.on("/news", textReply("ok"));
    Outcome outcome = post(server.url("/news"), { { "type", "0" }, { "num", "25" }, { "content", "a&num=5 中" } });

    EXPECT_FALSE(outcome.failed) << outcome.reason;
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.text, "ok");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].form, (Fields { { "type", "0" }, { "num", "25" }, { "content", "a&num=5 中" } }));
    // An unescaped & and = inside the content would read as a second num field. The space becomes
    // %20 rather than +, and 中 becomes its three UTF-8 bytes.
    EXPECT_EQ(requests[0].body, "type=0&num=25&content=a%26num%3D5%20%E4%B8%AD");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(requests[0].header("Accept-Encoding"), "gzip");
}

TEST_F(FormRequestTest, aFieldValueRoundTripsByteExact)
{
    server.on("/echo", [](const testsupport::Request& request) { return textReply(request.field("content").value_or("")); });
    const std::string value = "  +%20&=中文\n\t\"'<>|*~";
    EXPECT_EQ(post(server.url("/echo"), { { "content", value } }).text, value);
}

TEST(FormEncoding, escapesEveryByteOutsideTheUnreservedSet)
{
    static constexpr std::string_view unreserved = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    std::string everyByte;
    std::string expected = "v=";
    // Covers bytes 1 to 255: a space turns into %20 and 0xFF into %FF, with uppercase digits,
    // while a letter stays as it is. The buffer of four holds the percent sign, two digits and the
    // terminator.
    for (int b = 1; b < 256; ++b) {
        everyByte += static_cast<char>(b);
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", b);
        expected += unreserved.find(static_cast<char>(b)) != std::string_view::npos ? std::string(1, static_cast<char>(b)) : escape;
    }
    EXPECT_EQ(net::FormRequest::encodeFields({ { "v", everyByte } }), expected);
    // A field keeps its = even when its name or value is empty, so no pair disappears from the
    // body.
    EXPECT_EQ(net::FormRequest::encodeFields({ { "a b", "" }, { "", "c" } }), "a%20b=&=c");
    EXPECT_EQ(net::FormRequest::encodeFields({}), "");
}

TEST_F(FormRequestTest, getsBytesWithFieldsInTheQuery)
{
    Reply picture;
    // The length of 7 carries the data past the zero byte in the middle, which shows whether
    // responseData() is cut there.
    picture.body = std::string("\x89PNG\0\x01\xff", 7);
    picture.contentType = "image/png";
    server.on("/img/a.png", picture);

    net::FormRequest request(server.url("/img/a.png"));
    request.setGet();
    request.addPostValue("w", "1 2");
    request.setTimeOutSeconds(shortTimeOut);
    request.startSynchronous();

    EXPECT_FALSE(request.failed()) << request.failureReason();
    EXPECT_EQ(request.responseData(), picture.body);
    EXPECT_EQ(request.contentType(), "image/png");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].query, "w=1%202");
}

TEST_F(FormRequestTest, inflatesGzipAndFailsOnCorruptOrOversizedBodies)
{
    const std::string json = "{\"data\":[{\"title\":\"校园要闻\"}]}";
    Reply good = Reply::json(json);
    good.gzip = true;
    server.on("/gzip", good);

    // Compressed here with the header added by hand, and the gzip flag left off, so the damage is
    // done to the compressed bytes themselves. One byte in the middle is changed and the last
    // four, the length field of the gzip trailer, are cut off.
    Reply corrupt = textReply(testsupport::gzipped(json));
    corrupt.body[corrupt.body.size() / 2] ^= 0x5a;
    corrupt.body.resize(corrupt.body.size() - 4);
    corrupt.headers.emplace_back("Content-Encoding", "gzip");
    server.on("/corrupt", corrupt);

    // The cap counts inflated bytes: a run of one letter compresses to a small fraction of its
    // size, so the over-cap reply can only be refused for what it expands to. Exactly maxBodyBytes
    // passes and one more fails, compressed or not.
    Reply atCap = textReply(std::string(net::FormRequest::maxBodyBytes, 'a'));
    atCap.gzip = true;
    server.on("/at-cap", atCap);
    Reply overCap = textReply(std::string(net::FormRequest::maxBodyBytes + 1, 'a'));
    overCap.gzip = true;
    server.on("/over-cap", overCap);
    server.on("/plain-over-cap", textReply(std::string(net::FormRequest::maxBodyBytes + 1, 'a')));

    Outcome inflated = post(server.url("/gzip"));
    EXPECT_FALSE(inflated.failed) << inflated.reason;
    EXPECT_EQ(inflated.text, json);
    EXPECT_TRUE(post(server.url("/corrupt")).failed);
    Outcome full = post(server.url("/at-cap"), {}, 5);
    EXPECT_FALSE(full.failed) << full.reason;
    EXPECT_EQ(full.text->size(), net::FormRequest::maxBodyBytes);
    EXPECT_TRUE(post(server.url("/over-cap"), {}, 5).failed);
    EXPECT_TRUE(post(server.url("/plain-over-cap"), {}, 5).failed);
}

TEST_F(FormRequestTest, timeOutCountsSilenceNotSlowProgress)
{
    Reply silent = textReply("late");
    silent.delaySeconds = 5;
    server.on("/silent", silent);
    Reply drip = textReply("123456");
    drip.dripSeconds = 0.25; // 1.5 s in all, never 1 s without a byte
    server.on("/drip", drip);

    Outcome timedOut = post(server.url("/silent"));
    EXPECT_TRUE(timedOut.failed);
    EXPECT_GE(timedOut.seconds, shortTimeOut);
    EXPECT_LT(timedOut.seconds, shortTimeOut + 0.5);

    Outcome dripped = post(server.url("/drip"));
    EXPECT_FALSE(dripped.failed) << dripped.reason;
    EXPECT_EQ(dripped.text, "123456");
    // A limit on the total time would have ended this at 1 s; lasting beyond 1.25 s shows that
    // arriving bytes restart the count.
    EXPECT_GT(dripped.seconds, shortTimeOut + 0.25);
}

TEST(FormRequestConnection, failsFastWhenNothingAnswers)
{
    std::string refusedUrl;
    {
        // The URL is taken while the server lives; when the block ends the server is gone and
        // nothing listens on that port.
        LoopbackServer gone;
        refusedUrl = gone.url("/x");
    }
    constexpr double timeOut = 2;
    struct Case {
        std::string url;
        // Failures that need no waiting get 0.5 s, well under the time-out of 2 s; only the name
        // lookup may use the time-out up, hence 2.5 s.
        double withinSeconds;
    };
    // A name under .invalid never resolves; without a network it must still end by the time-out.
    const Case cases[] = {
        { refusedUrl, 0.5 },
        { "http://nohost.invalid/x", timeOut + 0.5 },
        { "file:///etc/hostname", 0.5 },
        { "not a url", 0.5 },
    };
    for (const Case& testCase : cases) {
        Outcome outcome = post(testCase.url, {}, timeOut);
        EXPECT_TRUE(outcome.failed) << testCase.url;
        EXPECT_FALSE(outcome.reason.empty()) << testCase.url;
        EXPECT_EQ(outcome.text, std::nullopt) << testCase.url;
        EXPECT_LT(outcome.seconds, testCase.withinSeconds) << testCase.url;
    }
}

TEST_F(FormRequestTest, followsUpToFiveRedirects)
{
    server.on("/target", textReply("arrived"));
    server.redirectChain("/five", 5, "/target");
    // One hop past the limit makes the request fail, instead of handing back the last redirect as
    // its reply.
    server.redirectChain("/six", 6, "/target");

    Outcome five = post(server.url("/five"));
    EXPECT_FALSE(five.failed) << five.reason;
    EXPECT_EQ(five.text, "arrived");
    EXPECT_EQ(five.status, 200);
    EXPECT_TRUE(post(server.url("/six")).failed);
}

TEST_F(FormRequestTest, authenticationDemandsFailOtherStatusesDoNot)
{
    server.on("/401", Reply::authDemand(401));
    server.on("/407", Reply::authDemand(407));
    Reply broken = textReply("{\"data\":[]}");
    broken.status = 500;
    server.on("/500", broken);

    // These count as failures although a reply arrived, and no text is passed on.
    for (const char* path : { "/401", "/407" }) {
        Outcome outcome = post(server.url(path));
        EXPECT_TRUE(outcome.failed) << path;
        EXPECT_FALSE(outcome.succeeded) << path;
        EXPECT_EQ(outcome.text, std::nullopt) << path;
    }
    Outcome error = post(server.url("/500"));
    EXPECT_FALSE(error.failed);
    EXPECT_EQ(error.status, 500);
    EXPECT_EQ(error.text, "{\"data\":[]}");
    // Nothing is scripted for this path, so the server answers 404 by itself.
    Outcome missing = post(server.url("/unscripted"));
    EXPECT_FALSE(missing.failed);
    EXPECT_EQ(missing.status, 404);
}

TEST_F(FormRequestTest, onlyA2xxReplySucceeds)
{
    // 299 and 300 sit on the two sides of the success limit. Scripting /status again in each round
    // has to replace the previous reply.
    for (int status : { 200, 204, 299, 300, 404, 500 }) {
        // HTTP allows no body on a 204 reply.
        Reply reply = textReply(status == 204 ? "" : "body");
        reply.status = status;
        server.on("/status", reply);
        Outcome outcome = post(server.url("/status"));
        EXPECT_FALSE(outcome.failed) << status;
        EXPECT_EQ(outcome.status, status);
        EXPECT_EQ(outcome.succeeded, status < 300) << status;
    }
}

TEST_F(FormRequestTest, decodesWithTheReplyCharset)
{
    server.on("/gbk", textReply("\xd6\xd0\xce\xc4", "text/html; Charset=\"GBK\""));
    // With no content type there is no charset, and a lone 0xE9 is not valid UTF-8, so the body is
    // read as Latin-1.
    server.on("/latin1", textReply("caf\xe9", ""));
    server.on("/unknown", textReply("abc", "text/html; charset=x-unknown"));

    EXPECT_EQ(post(server.url("/gbk")).text, "中文");
    EXPECT_EQ(post(server.url("/latin1")).text, "café");
    // An unknown charset leaves the request itself unfailed, so a caller has to check the text as
    // well as failed().
    Outcome unknown = post(server.url("/unknown"));
    EXPECT_FALSE(unknown.failed);
    EXPECT_EQ(unknown.text, std::nullopt);
}

TEST_F(FormRequestTest, emptyBodyHasNoTextAndACutBodyFails)
{
    server.on("/empty", textReply(""));
    Reply cut = textReply(std::string(1000, 'x'));
    // The connection closes after 400 of the 1000 bytes. The part that arrived is withheld,
    // whereas an empty body is a complete reply without text.
    cut.closeAfterBytes = 400;
    server.on("/cut", cut);

    Outcome empty = post(server.url("/empty"));
    EXPECT_FALSE(empty.failed) << empty.reason;
    EXPECT_EQ(empty.text, std::nullopt);
    Outcome truncated = post(server.url("/cut"));
    EXPECT_TRUE(truncated.failed);
    EXPECT_EQ(truncated.text, std::nullopt);
}

} // namespace
