// A news-list POST round trip on loopback: new connection, form body, 10 KB JSON reply.
#include "platform/net/FormRequest.h"
#include "tests/support/LoopbackServer.h"

#include <benchmark/benchmark.h>

namespace {

// 10,240 bytes, the exact body length that a good round trip must return.
constexpr std::size_t replyBytes = 10 * 1024;

void postRoundTrip(benchmark::State& state)
{
    testsupport::LoopbackServer server;
    testsupport::Reply reply;
    // The wrapper takes 11 bytes, 9 before the padding and 2 after, so 10,229 spaces bring the
    // body to 10,240. Spaces inside an empty array keep it valid JSON.
    reply.body = "{\"data\":[" + std::string(replyBytes - 11, ' ') + "]}";
    reply.contentType = "application/json; charset=utf-8";
    server.on("/brasknews/get_news.php", reply);
    const std::string url = server.url("/brasknews/get_news.php");

    for (auto _ : state) {
        // A new request in each pass makes the timing include setting it up.
        net::FormRequest request(url);
        request.addPostValue("type", "0");
        request.addPostValue("num", "25");
        request.setTimeOutSeconds(15);
        request.startSynchronous();
        std::optional<std::string> text = request.responseText();
        // The length check catches a cut-off reply that did not count as failed.
        if (request.failed() || !text || text->size() != replyBytes) {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(text);
        // Runs inside the timed loop, so its cost is part of the figure.
        server.clearRequests();
    }
}
BENCHMARK(postRoundTrip)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
