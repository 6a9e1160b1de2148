/*
 * Drives the page's doUpdateNews against a loopback server and checks what a load leaves behind:
 * the result, the lists, the cached text with its flag, the connection state, the alerts and the
 * hand-over of the pull list. A set flag with a stored text answers from the cache, so tests that
 * need a second request for a category clear its flag first. ReplyShapes runs one table of replies
 * over an earlier loaded state, and the other tests take one rule at a time. User defaults and
 * alerts outlive a page, which matters wherever a test makes several pages.
 */
#include "news/feed/MainAppViewController.h"
#include "news/feed/ReplyCache.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "pullrefresh/PullTableView.h"
#include "tests/news/feed/FeedTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using feedtest::FeedTest;
using feedtest::newsJson;
using feedtest::newsReply;
using feedtest::Titles;
using testsupport::Reply;

constexpr const char* kPath = "/brasknews/get_news.php";
constexpr int kCategory = 1;
// These differ from the titles of the received cases, so a kept list cannot pass for a replaced
// one.
const Titles kEarlierTitles { "旧闻一", "旧闻二" };

// The default type is plain text, so the cases that use it also show that JSON is read without a
// JSON content type.
Reply body(std::string text, int status = 200, std::string contentType = "text/plain; charset=utf-8") {
    Reply reply;
    reply.status = status;
    reply.body = std::move(text);
    reply.contentType = std::move(contentType);
    return reply;
}

std::optional<std::string> defaultsText(const std::string& key) { return fnd::UserDefaults::standard().stringForKey(key); }
bool defaultsFlag(const std::string& key) { return fnd::UserDefaults::standard().boolForKey(key); }

// What one load must leave behind. An empty `titles` means the earlier list stays; an empty
// `cached` means the earlier cache text stays (and the flag stays NO).
struct ShapeCase {
    std::string name;
    // When the reply is received, its body is also the cache text to expect.
    Reply reply;
    // Stands for the return value, the loaded flag, the connection flag and the hand-over, which
    // go together.
    bool received;
    // { "" } is not empty: it expects one item with a blank title, while {} expects the earlier
    // titles.
    Titles titles;
};

// A reply that is received but holds nothing usable: kept, cached, connected.
ShapeCase unusable(std::string name, std::string text) { return { std::move(name), body(std::move(text)), true, {} }; }
// A failed request: nothing changes but the connection flag and one alert.
ShapeCase failure(std::string name, Reply reply) { return { std::move(name), std::move(reply), false, {} }; }

class ReplyShapes : public FeedTest {
protected:
    // Category 1 was loaded once, then its flag cleared by a pull, as before a refresh.
    void loadEarlierState() {
        server.on(kPath, newsJson(kEarlierTitles));
        ASSERT_TRUE(page->doUpdateNews(kCategory, 25));
        // With the flag still set, the next load would be answered from the cache and the reply
        // under test would not be fetched.
        ReplyCache().markNotLoaded(std::to_string(kCategory));
        earlierText = newsReply(kEarlierTitles);
        // The first load has already hooked its list to the page, so a new one is needed to see
        // whether the second load does so.
        freshList();
    }

    void expectOutcome(const ShapeCase& c, bool result) {
        SCOPED_TRACE(c.name);
        const std::string n = std::to_string(kCategory);
        const auto& store = page->newsListStore();
        // For "empty data" this gives the two earlier titles, although the new text replaces the
        // cached one.
        const Titles expected = c.titles.empty() ? kEarlierTitles : c.titles;
        EXPECT_EQ(titles(kCategory), expected);
        // The lists are read in parallel by row, so the other seven must be as long as the titles.
        for (const auto* dictionary : { &store.dic_article, &store.dic_in_time, &store.dic_type, &store.dic_img,
                                        &store.dic_imgbig, &store.dic_column, &store.dic_link })
            EXPECT_EQ(dictionary->at(n).size(), expected.size());
        EXPECT_EQ(defaultsFlag(ReplyCache::loadedKey(n)), c.received);
        // Received but unusable text is cached too: after "[1]" the cache holds "[1]" while the
        // earlier titles stay on the page.
        EXPECT_EQ(defaultsText(ReplyCache::textKey(n)), c.received ? c.reply.body : earlierText);
        EXPECT_EQ(page->isConnected(), c.received);
        EXPECT_EQ(result, c.received);
        EXPECT_EQ(alertCount(), c.received ? 0u : 1u);
        EXPECT_EQ(wasHandedOver(*list), c.received);
    }

    std::string earlierText;
};

TEST_F(ReplyShapes, eachShapeFromAnEarlierListAndCache) {
    Reply silent = newsJson({ "late" });
    // Three seconds is well past the 0.5 second limit set in the loop, so the request gives up
    // first.
    silent.delaySeconds = 3;
    // The status is judged as well as the body: valid JSON with 404 fails, and so do "error" and
    // an empty body with 200. Other text with status 200 counts as received even if it is not
    // JSON.
    const std::vector<ShapeCase> cases {
        { "three items", newsJson({ "甲", "乙", "丙" }), true, { "甲", "乙", "丙" } },
        unusable("empty data", R"({"data":[]})"),
        unusable("empty object", "{}"),
        unusable("not json", "not json"),
        unusable("array", "[1]"),
        unusable("number", "42"),
        unusable("data null", R"({"data":null})"),
        unusable("data text", R"({"data":"x"})"),
        unusable("data object", R"({"data":{}})"),
        unusable("data of numbers", R"({"data":[1]})"),
        { "missing member", body(R"({"data":[{"type":"1","link":"l"}]})"), true, { "" } },
        { "numbers", body(R"({"data":[{"title":7,"type":2},{"title":2.5,"type":0}]})"), true, { "7", "2.5" } },
        { "nulls", body(R"({"data":[{"title":null,"type":null}]})"), true, { "" } },
        failure("body error", body("error")),
        failure("500 with HTML", body("<html><body>Internal Server Error</body></html>", 500, "text/html")),
        failure("404 with valid JSON", Reply::json(newsReply({ "not found" }), 404)),
        failure("empty body", body("")),
        failure("time-out", silent),
    };
    for (const auto& c : cases) {
        // The lists and the connection flag live in the page, so a new one keeps the cases apart.
        page = std::make_shared<MainAppViewController>();
        page->setRequestTimeOutSeconds(0.5);
        // The defaults outlast the page. After "three items" the flag is set, and loadEarlierState
        // would then get those three titles from the cache instead of its own two.
        fnd::UserDefaults::standard().setBool(false, ReplyCache::loadedKey("1"));
        // An alert left by an earlier failure would otherwise be added to this case's count.
        ui::AlertView::clearAllForTesting();
        loadEarlierState();
        server.on(kPath, c.reply);
        const bool result = page->doUpdateNews(kCategory, 25);
        expectOutcome(c, result);
    }
}

TEST_F(ReplyShapes, refusedConnection) {
    loadEarlierState();
    // The address changes after the earlier load, which still needs the loopback server.
    useServerBase("http://127.0.0.1:1");
    const bool result = page->doUpdateNews(kCategory, 25);
    // No reply is sent here; the empty one just fills the case, since a failure is compared with
    // earlierText.
    expectOutcome(failure("refused", {}), result);
}

TEST_F(FeedTest, postsTypeThenNumOnceWithTheCharsetNamed) {
    server.on(kPath, newsJson({ "a" }));
    ASSERT_TRUE(page->doUpdateNews(2, 40));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, kPath);
    EXPECT_EQ(requests[0].form, (testsupport::Fields { { "type", "2" }, { "num", "40" } }));
    // A missing header becomes empty text, so the checks below fail normally instead of reading an
    // empty optional.
    const auto contentType = requests[0].header("Content-Type").value_or("");
    EXPECT_NE(contentType.find("application/x-www-form-urlencoded"), std::string::npos) << contentType;
    EXPECT_NE(contentType.find("charset=utf-8"), std::string::npos) << contentType;
}

TEST_F(FeedTest, categoryThreeUsesItsOwnKeys) {
    server.on(kPath, newsJson({ "三" }));
    ASSERT_TRUE(page->doUpdateNews(3, 25));
    // The key is spelled out here and in the next check, so a change in the stored key format is
    // noticed; stored data depends on it.
    EXPECT_TRUE(defaultsFlag("isLastTimeSuccessfullyLoaded_3"));
    EXPECT_EQ(defaultsText("lastData_3"), newsReply({ "三" }));
    for (const char* other : { "0", "2", "4" }) {
        EXPECT_FALSE(defaultsFlag(ReplyCache::loadedKey(other)));
        // Tests for no stored text at all, which is stricter than an empty one.
        EXPECT_FALSE(defaultsText(ReplyCache::textKey(other)));
    }
    EXPECT_EQ(titles(3), Titles { "三" });
    EXPECT_TRUE(titles(2).empty());
}

TEST_F(FeedTest, aCachedCategoryMakesNoRequestWhateverTheCount) {
    // A request would fail with this reply, so a cached load that asked the server could not go
    // unnoticed.
    server.on(kPath, body("error"));
    ReplyCache().store("4", newsReply({ "缓存" }));
    // Category 5 has no cache, so it fails and leaves the page disconnected. The first cached load
    // below must then turn the flag back on.
    EXPECT_FALSE(page->doUpdateNews(5, 25));
    ASSERT_FALSE(page->isConnected());
    // Forgets the request for category 5, so that the list checked after the loop holds just what
    // the loop sent.
    server.clearRequests();

    for (int count : { 25, 55, 0 }) {
        freshList();
        EXPECT_TRUE(page->doUpdateNews(4, count));
        EXPECT_TRUE(page->isConnected());
        EXPECT_TRUE(wasHandedOver(*list));
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(titles(4), Titles { "缓存" });
}

// The handed-over pull list asks the page, through its interceptor, for rows and heights.
TEST_F(FeedTest, aReceivedListShowsThePagesRowsAtTheirHeights) {
    server.on(kPath, newsJson({ "头条", "二" }));
    list->setTag(0);
    ASSERT_TRUE(page->doUpdateNews(0, 25));
    ASSERT_EQ(list->numberOfRowsInSection(0), 2);
    // newsReply sends kinds "0" and "1". The first is stored as the headline kind "2" and its row
    // is 200 high; the ordinary row is 99.
    EXPECT_EQ(list->rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)).size.height, 200);
    EXPECT_EQ(list->rectForRowAtIndexPath(ui::IndexPath::forRow(1, 0)).size.height, 99);
}

TEST_F(FeedTest, aMarkWithoutAStoredTextAsksTheServer) {
    // The flag is set with no text behind it, so the cache has nothing to serve and one request
    // must go out.
    fnd::UserDefaults::standard().setBool(true, ReplyCache::loadedKey("0"));
    server.on(kPath, newsJson({ "新" }));
    EXPECT_TRUE(page->doUpdateNews(0, 25));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(titles(0), Titles { "新" });
    EXPECT_EQ(defaultsText("lastData_0"), newsReply({ "新" }));
}

TEST_F(FeedTest, theStoredReplySurvivesARestartByteExact) {
    // The final line break lies outside the JSON, so it would be lost if the reply were parsed and
    // written out again. The quotes, backslash and emoji would show changed escaping or encoding.
    const std::string text = newsReply({ "中文标题 \"引号\" \\ 斜杠", "emoji 😀" }) + "\n";
    server.on(kPath, body(text, 200, "application/json; charset=utf-8"));
    ASSERT_TRUE(page->doUpdateNews(0, 25));

    // A second object over the same folder reads what is on disk, not what the first one holds in
    // memory.
    fnd::UserDefaults restarted(app().dataFolder());
    EXPECT_TRUE(restarted.boolForKey("isLastTimeSuccessfullyLoaded_0"));
    EXPECT_EQ(restarted.stringForKey("lastData_0"), text);
}

TEST_F(FeedTest, utf8WithoutACharsetReachesTheStoreAsChinese) {
    // dump() leaves Chinese as raw UTF-8 and the header names no charset, so a Latin-1 default
    // would garble the title.
    server.on(kPath, body(newsReply({ "校园新闻" }), 200, "application/json"));
    ASSERT_TRUE(page->doUpdateNews(0, 25));
    EXPECT_EQ(titles(0), Titles { "校园新闻" });
}

TEST_F(FeedTest, gzipRepliesAreRead) {
    Reply reply = newsJson({ "压缩", "二" });
    reply.gzip = true;
    server.on(kPath, reply);
    ASSERT_TRUE(page->doUpdateNews(6, 25));
    EXPECT_EQ(titles(6), (Titles { "压缩", "二" }));
    // The cache holds the unpacked text, not the gzip bytes.
    EXPECT_EQ(defaultsText("lastData_6"), newsReply({ "压缩", "二" }));
}

TEST_F(FeedTest, oneCategorysFailureAfterAnothersSuccessLeavesThePageDisconnected) {
    // Category 0 gets news and the others get 503, chosen by the posted type.
    server.on(kPath, [](const testsupport::Request& request) {
        return request.field("type") == "0" ? newsJson({ "好" }) : body("oops", 503);
    });
    EXPECT_TRUE(page->doUpdateNews(0, 25));
    EXPECT_TRUE(page->isConnected());
    EXPECT_FALSE(page->doUpdateNews(1, 25));
    // The connection flag follows the latest load, while the loaded flags checked below are kept
    // per category.
    EXPECT_FALSE(page->isConnected());
    EXPECT_EQ(alertCount(), 1u);
    EXPECT_TRUE(defaultsFlag("isLastTimeSuccessfullyLoaded_0"));
    EXPECT_FALSE(defaultsFlag("isLastTimeSuccessfullyLoaded_1"));
}

TEST_F(FeedTest, theFailureAlertHasTheFixedTextsAndNoDelegate) {
    useServerBase("http://127.0.0.1:1");
    EXPECT_FALSE(page->doUpdateNews(0, 25));
    const auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "发生错误");
    EXPECT_EQ(alert->message(), "您的网络有问题，请检查状态后再重新启动应用，谢谢！");
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "好的");
    EXPECT_FALSE(alert->delegate());
}

TEST_F(FeedTest, theHeadlineMarkFollowsTheLastListBuilt) {
    server.on(kPath, body(R"({"data":[{"type":"1"},{"type":"0"}]})"));
    ASSERT_TRUE(page->doUpdateNews(0, 25));
    // "0" in the second row becomes the headline kind "2", and the mark is that row's index, 1.
    EXPECT_EQ(page->newsListStore().dic_type.at("0"), (Titles { "1", "2" }));
    EXPECT_EQ(page->headlineMark(), 1);

    // Without this the second load would repeat the cached reply.
    ReplyCache().markNotLoaded("0");
    server.on(kPath, body(R"({"data":[{"type":"3"},{"type":"1"}]})"));
    ASSERT_TRUE(page->doUpdateNews(0, 25));
    EXPECT_EQ(page->newsListStore().dic_type.at("0"), (Titles { "3", "1" }));
    // Neither "3" nor "1" makes a headline, so the mark must go back to 0 and not stay at 1.
    EXPECT_EQ(page->headlineMark(), 0);
}

}  // namespace
