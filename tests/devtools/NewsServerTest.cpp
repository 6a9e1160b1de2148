/*
 * Checks the news server over real HTTP on the local machine, and the sample data on its own. Each
 * server test gets a fresh server run in a second thread, while the test thread sends blocking
 * form requests and reads status, type and JSON from the finished request. SetUp binds before it
 * starts the thread, so the port is known when the first URL is built, and TearDown keeps asking
 * for a stop until the run has returned. The last test needs no server: it reads news.json
 * directly and checks its shape and the picture files it names.
 */
#include "NewsCatalog.h"
#include "NewsServer.h"
#include "platform/net/FormRequest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <thread>

namespace {

const std::string dataFolder = std::string(MARLUNE_SOURCE_DIR) + "/devtools/data";

NewsCatalog sampleCatalog()
{
    std::string error;
    // A failed load is recorded and an empty catalog returned, because the ASSERT macros cannot be
    // used in a function that returns a value.
    std::optional<NewsCatalog> catalog = NewsCatalog::load(dataFolder + "/news.json", error);
    EXPECT_TRUE(catalog) << error;
    return catalog ? std::move(*catalog) : NewsCatalog();
}

int partCount(const std::string& text)
{
    // Empty parts count too: "a||b" has 3 parts and an empty text has 1.
    return static_cast<int>(std::count(text.begin(), text.end(), '|')) + 1;
}

class NewsServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        port = server.bind("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        thread = std::thread([this] {
            server.run();
            finished.set_value();
        });
    }
    void TearDown() override
    {
        // stop() is only heard once the loop runs: retry until the thread ends.
        while (thread.joinable()) {
            server.stop();
            // The future is ready once run() has returned, so join cannot wait on a loop that
            // missed the stop. If SetUp failed before making the thread, it is not joinable and
            // the loop is skipped.
            if (served.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready)
                thread.join();
        }
    }

    std::string url(const std::string& host, const std::string& path) const
    {
        return "http://" + host + ":" + std::to_string(port) + path;
    }

    net::FormRequest post(const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields,
        const std::string& host = "127.0.0.1") const
    {
        net::FormRequest request(url(host, path));
        for (const auto& [name, value] : fields)
            request.addPostValue(name, value);
        request.setTimeOutSeconds(2);
        request.startSynchronous();
        return request;
    }

    net::FormRequest get(const std::string& path) const
    {
        net::FormRequest request(url("127.0.0.1", path));
        request.setGet();
        request.setTimeOutSeconds(2);
        request.startSynchronous();
        return request;
    }

    nlohmann::json items(const net::FormRequest& request) const
    {
        EXPECT_FALSE(request.failed()) << request.failureReason();
        EXPECT_EQ(request.contentType(), "application/json; charset=utf-8");
        // With exceptions off, a bad body parses to a discarded value. The object test must come
        // first below, as indexing such a value with a key throws; a missing "data" key reads as
        // null and fails the array test.
        nlohmann::json reply = nlohmann::json::parse(request.responseText().value_or(""), nullptr, false);
        EXPECT_TRUE(reply.is_object() && reply["data"].is_array());
        return reply.is_object() ? reply["data"] : nlohmann::json::array();
    }

    NewsServer server { sampleCatalog(), dataFolder };
    int port { 0 };
    // Must stand before served, whose initializer takes its future, since members are initialized
    // in order of declaration.
    std::promise<void> finished;
    std::future<void> served { finished.get_future() };
    std::thread thread;
};

TEST_F(NewsServerTest, listsTheFirstItemsOfACategoryAsEightStrings)
{
    nlohmann::json data = items(post("/brasknews/get_news.php", { { "type", "1" }, { "num", "5" } }));
    ASSERT_EQ(data.size(), 5u);
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/brasknews/";
    for (const auto& item : data) {
        EXPECT_EQ(item.size(), 8u);
        for (const char* member : { "title", "type", "link", "article", "in_time", "img", "img_big", "column_id" })
            EXPECT_TRUE(item[member].is_string()) << member;
        // rfind with position 0 can only match at the start, so a result of 0 means the link
        // begins with this prefix.
        EXPECT_EQ(item["link"].get<std::string>().rfind(base + "article/", 0), 0u);
        EXPECT_EQ(item["column_id"], "2");
    }

    // Asking for more than a category holds returns what there is. An unknown category, 7 or -1,
    // still gets a valid JSON reply, with an empty list.
    EXPECT_EQ(items(post("/brasknews/get_news.php", { { "type", "6" }, { "num", "1000" } })).size(), 40u);
    for (const char* type : { "7", "-1" })
        EXPECT_TRUE(items(post("/brasknews/get_news.php", { { "type", type }, { "num", "25" } })).empty()) << type;
}

TEST_F(NewsServerTest, linksFollowTheHostTheClientUsed)
{
    nlohmann::json data = items(post("/brasknews/get_news.php", { { "type", "0" }, { "num", "1" } }, "localhost"));
    ASSERT_EQ(data.size(), 1u);
    const std::string base = "http://localhost:" + std::to_string(port) + "/brasknews/";
    EXPECT_EQ(data[0]["link"].get<std::string>().rfind(base, 0), 0u);
    EXPECT_EQ(data[0]["img"].get<std::string>().rfind(base + "img/", 0), 0u);
}

TEST_F(NewsServerTest, searchFindsTitlesContainingTheText)
{
    nlohmann::json found = items(post("/brasknews/search_news.php", { { "content", "校园" } }));
    // Without this check an empty result would pass the loop below with nothing tested.
    EXPECT_FALSE(found.empty());
    for (const auto& item : found)
        EXPECT_NE(item["title"].get<std::string>().find("校园"), std::string::npos);
    EXPECT_TRUE(items(post("/brasknews/search_news.php", { { "content", "" } })).empty());
    EXPECT_TRUE(items(post("/brasknews/search_news.php", { { "content", "没有这条新闻" } })).empty());
}

TEST_F(NewsServerTest, servesPicturesAndArticlesButNothingOutsideThem)
{
    net::FormRequest launch = get("/brasknews/img/loadingPic.png");
    EXPECT_EQ(launch.status(), 200);
    EXPECT_EQ(launch.contentType(), "image/png");
    EXPECT_EQ(launch.responseData().substr(0, 4), "\x89PNG");

    nlohmann::json first = items(post("/brasknews/get_news.php", { { "type", "0" }, { "num", "1" } }));
    ASSERT_EQ(first.size(), 1u);
    std::string link = first[0]["link"];
    // get() adds scheme, host and port itself, so the link is cut down to its path.
    net::FormRequest article = get(link.substr(link.find("/brasknews/")));
    EXPECT_EQ(article.status(), 200);
    EXPECT_NE(article.responseText().value_or("").find(first[0]["title"].get<std::string>()), std::string::npos);

    // %2F is an encoded slash. The first path would name the catalog one folder up, which does
    // exist, so a 404 there shows a refusal and not merely a missing file.
    for (const char* path : { "/brasknews/img/..%2Fnews.json", "/brasknews/img/.hidden.png", "/brasknews/img/nope.png",
             "/brasknews/img/news.json", "/brasknews/article/1.html", "/brasknews/article/..%2F1001.html" })
        EXPECT_EQ(get(path).status(), 404) << path;
}

TEST(SampleNews, sevenCategoriesOfAboutFortyItemsWithEveryRowKind)
{
    std::ifstream file(dataFolder + "/news.json");
    nlohmann::json root = nlohmann::json::parse(file, nullptr, false);
    ASSERT_EQ(root["categories"].size(), 7u);
    std::set<std::string> kinds;
    for (const auto& category : root["categories"]) {
        EXPECT_GE(category["items"].size(), 30u);
        for (const auto& item : category["items"]) {
            std::string type = item["type"];
            kinds.insert(type);
            std::string img = item["img"];
            if (type == "3") {
                EXPECT_EQ(partCount(img), 6) << item["id"];
                EXPECT_EQ(partCount(item["article"]), 3) << item["id"];
            }
            for (const std::string& name : { img, std::string(item["img_big"]) }) {
                std::stringstream parts(name);
                for (std::string part; std::getline(parts, part, '|');) {
                    // Empty parts and the word null name no file, so only the other parts are
                    // looked up in the picture folder.
                    if (!part.empty() && part != "null") {
                        EXPECT_TRUE(std::filesystem::exists(dataFolder + "/img/" + part)) << part;
                    }
                }
            }
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string> { "0", "1", "2", "3" }));
}

} // namespace
