/*
 * Checks the JSON parser against a folder of conformance files and against cases of its own for
 * strictness, depth, duplicates and typed reads. Parsing yields an optional that is empty for
 * refused input, and reads on a parsed value are empty when the type or member does not fit, so
 * neither path throws in these tests. Several cases also bound the time taken, because hostile
 * nesting must be refused quickly.
 */
#include "platform/foundation/Json.h"

#include "platform/foundation/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// The i_ files our own rules decide: lone surrogates and bytes that are not UTF-8 give nothing,
// a leading BOM is skipped.
std::optional<bool> decidedByOurRules(const std::string& name) {
    if (name == "i_structure_UTF-8_BOM_empty_object.json")
        return true;
    // These are fragments of file names, so one marker covers a whole family of files about badly
    // encoded text.
    for (const char* marker : { "surrogate", "invalid_utf-8", "UTF-8_invalid", "overlong", "truncated-utf-8",
                                "lone_utf8_continuation", "iso_latin_1", "not_in_unicode_range" })
        if (name.find(marker) != std::string::npos)
            return false;
    // Nothing is demanded of the remaining i_ files beyond returning within the time limit, since
    // either verdict is acceptable.
    return std::nullopt;
}

// Gives balanced arrays: a depth of 3 makes "[[[]]]".
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(Json, ConformanceSuite) {
    const std::filesystem::path folder = MARLUNE_SOURCE_DIR "/tests/platform/foundation/data/json-suite/test_parsing";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const auto bytes = fnd::readFileBytes(entry.path());
        ASSERT_TRUE(bytes) << name;
        // The clock starts after the file has been read, so only parsing counts towards the one
        // second limit.
        const auto start = std::chrono::steady_clock::now();
        const bool accepted = fnd::Json::parse(*bytes).has_value();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took.count(), 1.0) << name;
        // The prefix carries the verdict: y_ must be accepted and n_ refused, while other files go
        // to the rules above.
        if (name.starts_with("y_")) {
            EXPECT_TRUE(accepted) << name;
        } else if (name.starts_with("n_")) {
            EXPECT_FALSE(accepted) << name;
        } else if (const auto decided = decidedByOurRules(name)) {
            EXPECT_EQ(accepted, *decided) << name;
        }
        ++files;
    }
    // An empty or partly copied folder would otherwise pass without testing much.
    EXPECT_GT(files, 300);
}

TEST(Json, RejectsWhatIsNotStrictJson) {
    // Strings holding a NUL are given an explicit length, because the constructor would stop at
    // it: 7 bytes of object, the NUL and the x make 9. The last case is a byte order mark with
    // nothing after it, which is as invalid as empty input.
    for (const std::string& bytes : {
             std::string("{\"a\":1} x"),      // trailing garbage
             std::string("{\"a\":1}\0x", 9),  // trailing garbage after a NUL
             std::string("[\"a\0\"]", 6),      // raw NUL in a string
             std::string("[\"\xC3\"]"),       // truncated UTF-8
             std::string("[\"\xED\xA0\x80\"]"),  // encoded surrogate
             std::string("[\"\\uD800\"]"),    // lone high surrogate
             std::string("[\"\\uDC00x\"]"),   // lone low surrogate
             std::string("{'a':1}"),
             std::string("[1,]"),
             std::string(""),
             std::string("\xEF\xBB\xBF"),
         })
        EXPECT_FALSE(fnd::Json::parse(bytes)) << bytes;
}

TEST(Json, AcceptsAnyTopLevelValueAndSkipsBom) {
    EXPECT_EQ(fnd::Json::parse("\"x\"")->stringValue(), "x");
    EXPECT_EQ(fnd::Json::parse(" 12.5 ")->numberValue(), 12.5);
    EXPECT_EQ(fnd::Json::parse("false")->boolValue(), false);
    EXPECT_TRUE(fnd::Json::parse("null")->isNull());
    EXPECT_EQ(fnd::Json::parse("\xEF\xBB\xBF{\"a\":\"b\"}")->stringMember("a"), "b");
    // The two escapes form one surrogate pair: 0x10000 + (0x3D << 10) + 0x200 = U+1F600, which
    // takes four bytes in UTF-8.
    EXPECT_EQ(fnd::Json::parse("[\"\\uD83D\\uDE00\"]")->at(0)->stringValue(), "\xF0\x9F\x98\x80");
}

TEST(Json, LastDuplicateKeyWins) {
    const auto value = fnd::Json::parse(R"({"k":"first","k":"second"})");
    ASSERT_TRUE(value);
    // The duplicate replaces the earlier member instead of being stored beside it.
    EXPECT_EQ(value->size(), 1u);
    EXPECT_EQ(value->stringMember("k"), "second");
}

TEST(Json, DepthLimitIsExactAndCheckedBeforeBuilding) {
    // 512 levels are the deepest accepted, and one more is refused, which catches an off-by-one in
    // the limit.
    EXPECT_TRUE(fnd::Json::parse(nested(512)));
    EXPECT_FALSE(fnd::Json::parse(nested(513)));
    // Brackets inside strings are not nesting.
    EXPECT_TRUE(fnd::Json::parse("[\"" + std::string(2000, '[') + "\\\"{\"]"));
    // Far too deep to build recursively: must be refused quickly and without a stack overflow.
    const auto start = std::chrono::steady_clock::now();
    // Neither input is ever closed, so both are invalid anyway; what matters is that the parser
    // gives up without recursing through ten million levels.
    EXPECT_FALSE(fnd::Json::parse(std::string(10'000'000, '[')));
    EXPECT_FALSE(fnd::Json::parse(std::string(100'000, '{') + "\"a\":1"));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took.count(), 1.0);
}

TEST(Json, ReadsGiveNothingForTheWrongTypeOrMissingMembers) {
    const auto reply = fnd::Json::parse(R"({"data":[{"title":"新闻","n":3},7],"flag":true})");
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->stringValue());
    EXPECT_FALSE(reply->member("absent"));
    EXPECT_FALSE(reply->member("flag")->stringValue());
    EXPECT_EQ(reply->member("flag")->boolValue(), true);
    EXPECT_EQ(reply->keys(), (std::vector<std::string> { "data", "flag" }));

    const auto items = reply->member("data")->elements();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].stringMember("title"), "新闻");
    // The member exists but holds a number, and a string read does not convert it.
    EXPECT_FALSE(items[0].stringMember("n"));
    EXPECT_EQ(items[0].member("n")->numberValue(), 3);
    // The second element is the number 7. Asking it for a member or for elements gives an empty
    // result, so callers can chain reads without checking types first.
    EXPECT_FALSE(items[1].member("title"));
    EXPECT_TRUE(items[1].elements().empty());
    // Valid indexes are 0 and 1; one past the end is empty, not an error.
    EXPECT_FALSE(reply->member("data")->at(2));
    EXPECT_EQ(reply->member("flag")->size(), 0u);
}

TEST(Json, ElementsOutliveTheirDocument) {
    // Declared outside the block so that the elements are read after the parsed root is destroyed.
    // Each element must therefore keep the data it refers to alive.
    std::vector<fnd::Json> items;
    {
        auto parsed = fnd::Json::parse(R"([{"a":"x"},{"a":"y"}])");
        items = parsed->elements();
    }
    EXPECT_EQ(items[1].stringMember("a"), "y");
}

}  // namespace
