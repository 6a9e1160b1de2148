// The news feed's parse and store against the plain JSON parse of the same reply, and the
// first loads of a start with every category cached.
#include "news/feed/MainAppViewController.h"
#include "news/feed/NewsListStore.h"
#include "news/feed/NewsReplyParser.h"
#include "news/feed/ReplyCache.h"
#include "platform/foundation/Json.h"
#include "pullrefresh/PullTableView.h"
#include "tests/support/TestApp.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

// Categories are numbered 0 to 6. The number serves as the cache key, written as text, and as the
// index handed to the page.
constexpr int kCategories = 7;

// Builds the same text for a given count each time, so runs can be compared. Two items in three
// carry a big picture URL and the rest the string "null": item 3 gets "null", item 4 gets
// 4_big.jpg.
std::string reply(int items) {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        const std::string server = "http://127.0.0.1:8080/brasknews/";
        data.push_back({ { "title", "学校举行第" + n + "届科技文化节 师生共赴创新盛宴" }, { "type", std::to_string(i % 4) },
                         { "link", server + "article.php?id=" + n },
                         { "article", "本报讯 近日，各学院的同学在第" + n + "届科技文化节上展示了创新成果。" },
                         { "in_time", "2024-05-01 10:30:00" }, { "img", server + "img/" + n + ".jpg" },
                         { "img_big", i % 3 ? server + "img/" + n + "_big.jpg" : "null" },
                         { "column_id", std::to_string(i % 7) } });
    }
    return nlohmann::json { { "data", data } }.dump();
}

void BM_JsonParse(benchmark::State& state) {
    // The reply is built before the timed loop, so only parsing is measured.
    const std::string text = reply(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(fnd::Json::parse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ParseAndStore(benchmark::State& state) {
    const std::string text = reply(static_cast<int>(state.range(0)));
    // One store lives through the whole run, so after the first pass each replace overwrites a
    // category 0 that is already filled.
    NewsListStore store;
    for (auto _ : state) {
        // The lists are parsed anew in each pass because the next line moves them out.
        auto lists = parseNewsReply(text, true);
        store.replace(0, std::move(*lists));
        benchmark::DoNotOptimize(store.dic_title);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// All seven categories from the cache, each handed over to its list, as at a start.
void BM_CachedLoadOfAllCategories(benchmark::State& state) {
    // Declared before the page so that it is destroyed after it.
    testsupport::TestApp app;
    // 25 items match the count that doUpdateNews is asked for below.
    const std::string text = reply(25);
    for (int n = 0; n < kCategories; ++n)
        ReplyCache().store(std::to_string(n), text);
    auto page = std::make_shared<MainAppViewController>();
    for (auto _ : state) {
        for (int n = 0; n < kCategories; ++n) {
            // The table is set before doUpdateNews so that each category loads with a new one.
            // Tables lie side by side, 375 points apart: category 2 starts at x = 750.
            page->setRefreshTableView(PullTableView::create(ui::Rect(n * 375.0, 0, 375, 561)));
            benchmark::DoNotOptimize(page->doUpdateNews(n, 25));
        }
    }
}

BENCHMARK(BM_JsonParse)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseAndStore)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CachedLoadOfAllCategories)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
