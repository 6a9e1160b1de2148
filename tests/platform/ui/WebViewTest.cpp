/*
 * Drives a web view through a scripted engine, so loads finish, fail or scroll exactly when a test
 * says so. Requests enter from two sides, loadRequest and goBack on the view or navigate on the
 * engine, and the delegate is asked before a load starts. The fixture's log takes down delegate
 * and scroll calls as strings in one list, which lets a test compare a whole sequence at once. A
 * last test runs without the fixture, and therefore without an engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Nib.h"
#include "platform/ui/WebView.h"
#include "tests/support/ScriptedWebEngine.h"
#include "tests/support/TestApp.h"

using namespace ui;
using testsupport::ScriptedWebEngine;

namespace {

// Every delegate call in order, as "name url-or-detail".
class WebLog : public WebViewDelegate, public ScrollViewDelegate, public std::enable_shared_from_this<WebLog> {
public:
    std::vector<std::string> calls;
    // The answer given to every shouldStart question; the call is logged before it is returned, so
    // refused loads show up too.
    bool allowStart { true };

    bool shouldStartLoadWithRequest(WebView&, const std::string& url, WebNavigationType type) override {
        calls.push_back("shouldStart " + url + (type == WebNavigationType::BackForward ? " (back)" : ""));
        return allowStart;
    }
    void webViewDidStartLoad(WebView&) override { calls.push_back("didStart"); }
    void webViewDidFinishLoad(WebView&) override { calls.push_back("didFinish"); }
    void didFailLoadWithError(WebView&, const WebError& error) override {
        calls.push_back("didFail " + error.url);
    }
    void scrollViewDidScroll(ScrollView& scroll) override {
        // The cast drops fractions, so only whole offsets can be told apart in the log.
        calls.push_back("scroll " + std::to_string(static_cast<int>(scroll.contentOffset().y)));
    }
};

class WebViewTest : public testsupport::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The engine has to be installed before the view is created; a view made without one has
        // no engine, as the last test shows, and the lookup below would find nothing.
        ScriptedWebEngine::installAsDefault();
        web = View::create<WebView>(Rect(0, 64, 375, 603));
        window().addSubview(web);
        web->setDelegate(*log);
        engine = ScriptedWebEngine::of(*web);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // engine without checking it.
        ASSERT_TRUE(engine);
    }
    void TearDown() override {
        ScriptedWebEngine::uninstall();
        AppTest::TearDown();
    }

    std::shared_ptr<WebLog> log = std::make_shared<WebLog>();
    std::shared_ptr<WebView> web;
    std::shared_ptr<ScriptedWebEngine> engine;
};

TEST_F(WebViewTest, OnlyHttpAndHttpsAddressesThatParseAreLoaded) {
    // The list mixes other schemes with web addresses that do not parse: a raw space, a raw bar, a
    // path without a host and a scheme with nothing after it.
    const char* refused[] = { "ftp://news.example.edu/a", "file:///etc/passwd", "javascript:alert(1)",
                              "mailto:editor@example.edu", "about:blank", "http://news.example.edu/a b",
                              "http://news.example.edu/a|b", "/relative/path", "", "http://" };
    for (const char* url : refused) {
        web->loadRequest(url);
        // Checked inside the loop, since loadedUrls keeps growing and a check after it could not
        // name the address that slipped through.
        EXPECT_TRUE(engine->loadedUrls().empty()) << url;
    }
    EXPECT_TRUE(log->calls.empty());
    EXPECT_FALSE(web->isLoading());

    // The scheme is matched without regard to case, and the address reaches the engine exactly as
    // written. A numeric host with a port is fine as well.
    web->loadRequest("HTTPS://news.example.edu/a?id=1");
    web->loadRequest("http://127.0.0.1:8080/b");
    EXPECT_EQ(engine->loadedUrls(),
              (std::vector<std::string> { "HTTPS://news.example.edu/a?id=1", "http://127.0.0.1:8080/b" }));
}

TEST_F(WebViewTest, DelegateHearsEveryMainFrameLoadInOrder) {
    web->loadRequest("http://news.example.edu/1");
    EXPECT_TRUE(web->isLoading());
    engine->finishLoad();
    EXPECT_FALSE(web->isLoading());
    // A navigation begun by the page takes the same path as loadRequest: the delegate is asked,
    // then told of the start and the end.
    engine->navigate("http://news.example.edu/2");
    engine->finishLoad();
    engine->navigate("https://news.example.edu/3");
    engine->failLoad();

    EXPECT_EQ(log->calls, (std::vector<std::string> {
                              "shouldStart http://news.example.edu/1", "didStart", "didFinish",
                              "shouldStart http://news.example.edu/2", "didStart", "didFinish",
                              "shouldStart https://news.example.edu/3", "didStart",
                              "didFail https://news.example.edu/3" }));
}

TEST_F(WebViewTest, RefusedOrNonWebNavigationsNeverStart) {
    // The scheme is checked before the delegate is asked, so the log stays empty even though
    // allowStart is still true.
    engine->navigate("mailto:editor@example.edu");
    EXPECT_TRUE(log->calls.empty()) << "the delegate is not asked about other schemes";

    log->allowStart = false;
    web->loadRequest("http://news.example.edu/1");
    // After a refusal the question is the only entry: no didStart, nothing loading, and the engine
    // never receives the address.
    EXPECT_EQ(log->calls, (std::vector<std::string> { "shouldStart http://news.example.edu/1" }));
    EXPECT_FALSE(web->isLoading());
    EXPECT_TRUE(engine->loadedUrls().empty());
}

TEST_F(WebViewTest, GoBackStepsThroughFinishedPagesOnly) {
    EXPECT_FALSE(web->canGoBack());
    // With no history this is a harmless no-op, and the loads after it behave as usual.
    web->goBack();
    web->loadRequest("http://news.example.edu/1");
    engine->finishLoad();
    engine->navigate("http://news.example.edu/2");
    EXPECT_FALSE(web->canGoBack()) << "a page still loading is not history yet";
    engine->finishLoad();
    ASSERT_TRUE(web->canGoBack());

    // Cleared so that the comparison covers only the step back.
    log->calls.clear();
    web->goBack();
    // Going back is a load like any other: it asks the delegate, marked as a back navigation, and
    // has to finish before the history is read again.
    engine->finishLoad();
    EXPECT_EQ(log->calls, (std::vector<std::string> { "shouldStart http://news.example.edu/1 (back)", "didStart",
                                                      "didFinish" }));
    EXPECT_EQ(engine->currentUrl(), "http://news.example.edu/1");
    EXPECT_FALSE(web->canGoBack());

    // A new page after going back drops what lay ahead.
    engine->navigate("http://news.example.edu/3");
    engine->finishLoad();
    // The history is now page 1 followed by page 3, so this step leads to 1; page 2 was dropped
    // when 3 was opened.
    web->goBack();
    engine->finishLoad();
    EXPECT_EQ(engine->currentUrl(), "http://news.example.edu/1");
}

TEST_F(WebViewTest, ScrollViewMirrorsThePageAndTakesNoTouches) {
    auto scroll = web->scrollView();
    scroll->setDelegate(*log);
    EXPECT_EQ(scroll->superview(), web);
    // The frame is in the web view's own coordinates, so y is 0 although the web view sits at 64
    // in the window.
    EXPECT_EQ(static_cast<View&>(*scroll).frame(), Rect(0, 0, 375, 603));
    // The scroll view covers this point, yet the touch goes to the web view itself.
    EXPECT_EQ(window().hitTest({ 100, 300 }), web);

    engine->scrollTo({ 0, 120 }, { 375, 2400 });
    // The offset is unchanged, so the delegate hears nothing. A negative offset, as when the page
    // is pulled past its top, is passed on as it is.
    engine->scrollTo({ 0, 120 });
    engine->scrollTo({ 0, -8 });
    engine->scrollTo({ 0, 0 });
    EXPECT_EQ(log->calls, (std::vector<std::string> { "scroll 120", "scroll -8", "scroll 0" }));
    // The size was given only with the first scroll and stays in force through the later ones.
    EXPECT_EQ(scroll->contentSize(), Size(375, 2400));
}

TEST_F(WebViewTest, ScriptsRunInThePageAndAnswerLater) {
    engine->scriptAnswers = [](const std::string& script) { return "ran " + script; };
    web->stringByEvaluatingJavaScriptFromString("document.documentElement.style.webkitUserSelect='none';");
    std::optional<std::string> answer;
    // The callback writes to a local through a reference, so it must run before the test returns;
    // runUntilIdle below sees to that.
    web->evaluateJavaScript("document.title", [&](std::optional<std::string> value) { answer = value; });
    EXPECT_FALSE(answer) << "never inside the call";
    runUntilIdle();
    EXPECT_EQ(answer, "ran document.title");
    // A script run without a callback reaches the engine just the same, in call order.
    EXPECT_EQ(engine->evaluatedScripts(),
              (std::vector<std::string> { "document.documentElement.style.webkitUserSelect='none';", "document.title" }));
}

TEST_F(WebViewTest, EngineFollowsTheViewInAndOutOfTheWindow) {
    EXPECT_EQ(engine->attachedView(), web);
    web->removeFromSuperview();
    // Ownership is not the trigger: the fixture still holds the view, and leaving the window is
    // enough to detach the engine.
    EXPECT_FALSE(engine->attachedView());
    window().addSubview(web);
    EXPECT_EQ(engine->attachedView(), web);
}

TEST_F(WebViewTest, InterfaceFileSetsScalesPageToFit) {
    std::string error;
    auto objects = Nib::loadFromString(
        R"({ "objects": [ { "class": "UIWebView", "frame": [0, 0, 320, 400], "scalesPageToFit": true } ] })",
        nullptr, &error);
    ASSERT_EQ(objects.size(), 1u) << error;
    auto loaded = std::dynamic_pointer_cast<WebView>(objects[0]);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->className(), "UIWebView");
    EXPECT_TRUE(loaded->scalesPageToFit());
    // The setting has reached the engine although the view was never added to a window.
    EXPECT_TRUE(ScriptedWebEngine::of(*loaded)->scalesPageToFit());
}

// A plain TEST, so nothing installs an engine. Each call has to return without effect, leaving no
// history and no load in progress.
TEST(WebViewWithoutEngine, LoadsNothingAndNeverCrashes) {
    auto web = View::create<WebView>(Rect(0, 0, 100, 100));
    web->loadRequest("http://news.example.edu/");
    web->goBack();
    web->evaluateJavaScript("1");
    EXPECT_FALSE(web->engine());
    EXPECT_FALSE(web->canGoBack());
    EXPECT_FALSE(web->isLoading());
}

}  // namespace
