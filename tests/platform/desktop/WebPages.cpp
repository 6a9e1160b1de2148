/*
 * Builds pages for the loopback server and turns the callback-based script call into a blocking
 * one by waiting until the callback has run.
 */
#include "tests/platform/desktop/WebPages.h"

#include "tests/platform/desktop/DesktopFixture.h"

namespace desktoptest {

testsupport::Reply htmlPage(const std::string& title, const std::string& body) {
    testsupport::Reply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = "<!doctype html><html><head><meta charset='utf-8'><title>" + title +
                 "</title></head><body style='margin:0;background:#00ff00'>" + body + "</body></html>";
    return reply;
}

std::optional<std::string> evaluate(ui::WebView& web, const std::string& script) {
    std::optional<std::string> answer;
    // Kept apart from the answer, since a script may finish with no value. A caller sees the same
    // empty result after a timeout.
    bool done = false;
    web.evaluateJavaScript(script, [&](std::optional<std::string> value) {
        answer = std::move(value);
        done = true;
    });
    DesktopRun::waitUntil([&] { return done; }, kLoadSeconds);
    return answer;
}

}  // namespace desktoptest
