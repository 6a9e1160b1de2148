// Our JSON reader against a plain nlohmann-json parse of the same news replies.
#include "platform/foundation/Json.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

// A reply shaped like the news server's: {"data":[...]} of items with eight string members.
std::string newsReply(int items) {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        // Values vary by index so that the items differ: type cycles through 0 to 3 and column_id
        // through 0 to 6. Every third item, starting with item 0, has "null" as its big picture,
        // while item 1 gets 1_big.jpg.
        data.push_back({
            { "title", "我校第" + n + "届科技文化节开幕 师生共赴创新盛宴" },
            { "type", std::to_string(i % 4) },
            { "link", "http://127.0.0.1:8080/brasknews/article.php?id=" + n },
            { "article", "本报讯 近日，学校举行第" + n + "届科技文化节开幕式，来自各学院的同学展示了创新成果。" },
            { "in_time", "2024-05-01 10:30:00" },
            { "img", "http://127.0.0.1:8080/brasknews/img/" + n + ".jpg" },
            { "img_big", i % 3 == 0 ? "null" : "http://127.0.0.1:8080/brasknews/img/" + n + "_big.jpg" },
            { "column_id", std::to_string(i % 7) },
        });
    }
    // The dump is compact and leaves Chinese text as UTF-8, so such a character counts as three
    // bytes in the byte rates below.
    return nlohmann::json { { "data", data } }.dump();
}

void BM_FndJsonParse(benchmark::State& state) {
    // Built once outside the loop, so making the text is not timed.
    const std::string reply = newsReply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The value is destroyed at the end of each pass, so the time covers building the tree and
        // freeing it.
        auto value = fnd::Json::parse(reply);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}

// Uses the same text and the same byte count as the benchmark above, so the two rates can be set
// side by side.
void BM_NlohmannParse(benchmark::State& state) {
    const std::string reply = newsReply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto value = nlohmann::json::parse(reply);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}

// Both readers run with 25 and with 1000 items, which shows whether the cost per byte changes as
// the reply grows.
BENCHMARK(BM_FndJsonParse)->Arg(25)->Arg(1000);
BENCHMARK(BM_NlohmannParse)->Arg(25)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
