/*
 * Checks how parseNewsReply turns a reply's text into parallel lists, one entry per item, or into
 * nothing when no item is usable. Its second argument turns on the rewriting of kinds, which
 * leaves one headline at most, so tests of plain conversion pass false. The kind tests build
 * replies that differ in their kinds alone and compare the stored texts; the others write the JSON
 * out to control its types and its damage.
 */
#include "news/feed/NewsReplyParser.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kinds = std::vector<std::string>;

std::string replyWithKinds(const Kinds& kinds) {
    nlohmann::json data = nlohmann::json::array();
    for (const auto& kind : kinds)
        data.push_back({ { "title", "t" }, { "type", kind }, { "link", "l" }, { "article", "a" },
                         { "in_time", "2024-05-01 10:30:00" }, { "img", "i" }, { "img_big", "b" },
                         { "column_id", "1" } });
    return nlohmann::json { { "data", data } }.dump();
}

Kinds normalised(const Kinds& kinds) {
    const auto lists = parseNewsReply(replyWithKinds(kinds), true);
    // The marker text matches no expected kinds, so a failed parse shows up as a mismatch instead
    // of reading an empty optional.
    return lists ? lists->type : Kinds { "<nothing>" };
}

struct KindCase {
    Kinds sent;
    Kinds stored;
};

TEST(RowKindNormalisation, oneHeadlineAtMostAndKeptTextsStayAsSent) {
    // Kinds are judged by their leading integer, and text without one counts as 0. The first 0 or
    // 2 is the headline: a 0 is stored as "2", a 2 keeps its text, as "02" does. A later "2"
    // becomes "0". In { "0", "2", "0" } the first turns into "2" and the next into "0". Values
    // such as -2, 4 or 99999999999 are kept and leave the headline free for the "0" after them.
    const std::vector<KindCase> cases {
        { { "1", "2", "0", "2" }, { "1", "2", "0", "0" } },
        { { "0", "2", "0" }, { "2", "0", "0" } },
        { { "1", "3" }, { "1", "3" } },
        { { "abc", "2" }, { "2", "0" } },
        { { " 2", "0" }, { " 2", "0" } },
        { { "02", "2" }, { "02", "0" } },
        { { "2x", "0" }, { "2x", "0" } },
        { { "2.7", "0" }, { "2.7", "0" } },
        { { "", "1" }, { "2", "1" } },
        { { "x2", "2" }, { "2", "0" } },
        { { "-2", "0" }, { "-2", "2" } },
        { { "4", "0" }, { "4", "2" } },
        { { "99999999999", "0" }, { "99999999999", "2" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalised(c.sent), c.stored) << "first kind \"" << c.sent.front() << "\"";
}

TEST(RowKindNormalisation, theHeadlineMarkStartsAgainWithEachReply) {
    const auto first = parseNewsReply(replyWithKinds({ "0", "0" }), true);
    // If the headline state were carried over from the first reply, this "0" would stay "0"
    // instead of becoming "2".
    const auto second = parseNewsReply(replyWithKinds({ "1", "0" }), true);
    ASSERT_TRUE(first && second);
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(first->type, (Kinds { "2", "0" }));
    EXPECT_EQ(second->type, (Kinds { "1", "2" }));
    EXPECT_EQ(second->headlineMark, 1);
    const auto none = parseNewsReply(replyWithKinds({ "1", "3" }), true);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->headlineMark, 0);
}

TEST(NewsReplyParser, searchResultsKeepTheirKinds) {
    // With false, both "2" kinds stay; with true they would become "0" after the headline.
    const auto lists = parseNewsReply(replyWithKinds({ "0", "2", "2" }), false);
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->type, (Kinds { "0", "2", "2" }));
}

TEST(NewsReplyParser, takesEveryMemberAsSentInReplyOrder) {
    // The trailing space, the "|" separators and the text "null" must come through untouched, and
    // the unknown "extra" member must do no harm.
    const std::string reply = R"({"extra":1,"data":[
        {"title":"标题 ","type":"3","link":"http://h/a?id=1","article":"甲|乙|丙","in_time":"2024-05-01 10:30:00",
         "img":"a|b|c|d|e|f","img_big":"null","column_id":"4"},
        {"title":"second","type":"1","link":"","article":"","in_time":"","img":"","img_big":"","column_id":""}]})";
    const auto lists = parseNewsReply(reply, true);
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->title, (Kinds { "标题 ", "second" }));
    EXPECT_EQ(lists->type, (Kinds { "3", "1" }));
    EXPECT_EQ(lists->link, (Kinds { "http://h/a?id=1", "" }));
    EXPECT_EQ(lists->article, (Kinds { "甲|乙|丙", "" }));
    EXPECT_EQ(lists->in_time, (Kinds { "2024-05-01 10:30:00", "" }));
    EXPECT_EQ(lists->img, (Kinds { "a|b|c|d|e|f", "" }));
    EXPECT_EQ(lists->img_big, (Kinds { "null", "" }));
    EXPECT_EQ(lists->column_id, (Kinds { "4", "" }));
}

TEST(NewsReplyParser, membersOfOtherTypesBecomeText) {
    // Numbers become short text (4.0 gives "4") and booleans give "1" or "0"; null, arrays,
    // objects and missing members give "". The largest column_id is 2^64 - 1, which a double
    // cannot hold exactly. The empty object still counts as an item, so the lists stay equally
    // long.
    const std::string reply = R"({"data":[
        {"type":2,"title":2.5,"link":null,"article":[1],"in_time":{"a":1},"img":true,"img_big":false,"column_id":4.0},
        {"type":-3,"title":1e300,"column_id":18446744073709551615},
        {}]})";
    const auto lists = parseNewsReply(reply, false);
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->type, (Kinds { "2", "-3", "" }));
    EXPECT_EQ(lists->title, (Kinds { "2.5", "1e+300", "" }));
    EXPECT_EQ(lists->link, (Kinds { "", "", "" }));
    EXPECT_EQ(lists->article, (Kinds { "", "", "" }));
    EXPECT_EQ(lists->in_time, (Kinds { "", "", "" }));
    EXPECT_EQ(lists->img, (Kinds { "1", "", "" }));
    EXPECT_EQ(lists->img_big, (Kinds { "0", "", "" }));
    EXPECT_EQ(lists->column_id, (Kinds { "4", "18446744073709551615", "" }));
}

TEST(NewsReplyParser, skipsElementsThatAreNotObjects) {
    // Skipped elements leave no blank entry, so the one object is at index 0 in the lists.
    const auto lists = parseNewsReply(R"({"data":[1,"x",null,[],{"title":"kept","type":"1"},true]})", true);
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->title, (Kinds { "kept" }));
    EXPECT_EQ(lists->size(), 1u);
}

// Every file in malformed/ is a reply with nothing usable in it.
TEST(NewsReplyParser, malformedRepliesGiveNothing) {
    // The last two hold a usable item, but trailing text or a missing end makes the whole reply
    // invalid, and nothing is salvaged from it.
    const std::vector<std::string> inline_cases { "", "not json", "[1]", "42", "\"data\"", "null", "{}",
        R"({"data":null})", R"({"data":"x"})", R"({"data":{}})", R"({"data":[1]})", R"({"data":[]})",
        R"({"data":[{"title":"a"}]} trailing)", R"({"data":[{"title":"a"})" };
    for (const auto& text : inline_cases)
        EXPECT_FALSE(parseNewsReply(text, true)) << text;

    const std::filesystem::path folder = MARLUNE_SOURCE_DIR "/tests/news/feed/malformed";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Binary mode hands the parser the file's bytes without line-end translation.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_FALSE(parseNewsReply(bytes.str(), true)) << entry.path().filename();
        ++files;
    }
    // An empty folder would skip the loop and pass without testing a file.
    EXPECT_GT(files, 0);
}

}  // namespace
