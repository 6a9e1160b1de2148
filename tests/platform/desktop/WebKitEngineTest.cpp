/*
 * Drives the WebKit-backed web view inside a real desktop window and checks what its delegates,
 * its widget and the drawn pixels show. Each test sets a launch closure that builds the window and
 * a script closure that acts on it, then start() runs both and must return 0. Loads are
 * asynchronous, so the script waits until a counter in the shared log reaches an exact number
 * before it reads the page. Screenshots follow a short pump of the main loop, which lets drawing
 * catch up. An ASSERT inside a closure leaves only that closure, so the check on start() still
 * runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/WebKitEngine.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/WebView.h"
#include "tests/platform/desktop/DesktopFixture.h"
#include "tests/platform/desktop/WebPages.h"
#include "tests/support/LoopbackServer.h"

using namespace ui;
using desktoptest::DesktopRun;
using desktoptest::evaluate;
using desktoptest::htmlPage;
using desktoptest::kLoadSeconds;
using testsupport::LoopbackServer;

namespace {

// Counts load events rather than keeping a flag, so a test with several loads can tell them apart:
// finished is 1 after the first page, 2 after the link and 3 after going back. One object serves
// as delegate for both the web view and its scroll view.
class LoadLog : public WebViewDelegate, public ScrollViewDelegate, public std::enable_shared_from_this<LoadLog> {
public:
    int started = 0, finished = 0, failed = 0;
    double lastScrollY = 0;
    void webViewDidStartLoad(WebView&) override { ++started; }
    void webViewDidFinishLoad(WebView&) override { ++finished; }
    void didFailLoadWithError(WebView&, const WebError&) override { ++failed; }
    void scrollViewDidScroll(ScrollView& scroll) override { lastScrollY = scroll.contentOffset().y; }
};

// Declared in the test body outside the closures, so that what launch builds is still there for
// script to use. The web view and button stay null until build() has run.
struct WebWorld {
    std::shared_ptr<WebView> web;
    std::shared_ptr<LoadLog> log = std::make_shared<LoadLog>();
    std::shared_ptr<Button> floating;

    void build(DesktopRun& run) {
        run.makeWindow();
        // The frame starts 64 points down and ends at 64 + 603 = 667, so a screenshot point must
        // have y in that range to hit the page.
        web = View::create<WebView>(Rect(0, 64, 375, 603));
        run.window->addSubview(web);
        web->setDelegate(*log);
        web->scrollView()->setDelegate(*log);
        // A floating button above the page, drawn over it.
        floating = Button::buttonWithType(ButtonType::Custom);
        floating->setFrame(Rect(300, 580, 60, 60));
        floating->setBackgroundColor(Color(0, 0, 1, 1));
        // Added after the web view, which makes it a later sibling and therefore drawn above. It
        // covers x 300 to 360 and y 580 to 640.
        run.window->addSubview(floating);
        run.window->makeKeyAndVisible();
    }
};

TEST(WebKitEngineTest, LoadsRunsScriptsGoesBackAndMirrorsScrolling) {
    LoopbackServer server;
    server.on("/a", htmlPage("Page A", "<div style='height:3000px'>A</div><a id='next' href='/b'>next</a>"));
    server.on("/b", htmlPage("Page B", "<p>B</p>"));
    DesktopRun run;
    WebWorld world;
    run.launch = [&](DesktopRun& r) { world.build(r); };
    run.script = [&](DesktopRun& r) {
        auto& web = *world.web;
        auto& log = *world.log;
        ASSERT_TRUE(std::dynamic_pointer_cast<desktop::WebKitEngine>(web.engine()));
        // This load may leave no trace in the log: after the next request finishes, started and
        // finished must both be 1, and failed must still be 0 at the end.
        web.loadRequest("file:///etc/hostname");
        web.loadRequest(server.url("/a"));
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return log.finished == 1; }, kLoadSeconds));
        EXPECT_EQ(log.started, 1);
        EXPECT_EQ(evaluate(web, "document.title"), "Page A");
        evaluate(web, "document.body.setAttribute('data-seen', 'yes')");
        // The attribute set by the previous script is still there, so both scripts ran in the same
        // live document.
        EXPECT_EQ(evaluate(web, "document.body.getAttribute('data-seen')"), "yes");

        // The page's scroll position comes back into the scroll view.
        web.evaluateJavaScript("window.scrollTo(0, 300)");
        // The new offset travels from the page back to the scroll view asynchronously, so it is
        // polled for up to five seconds instead of being read at once.
        EXPECT_TRUE(DesktopRun::waitUntil([&] { return web.scrollView()->contentOffset().y == 300; }, 5));
        EXPECT_EQ(log.lastScrollY, 300);
        // The div alone is 3000 pixels high and the link below it adds a line, hence strictly
        // greater.
        EXPECT_GT(web.scrollView()->contentSize().height, 3000);

        // The page under the views above it: the floating button is drawn over the page.
        DesktopRun::pump(0.3);
        GdkPixbuf* shot = r.screenshot();
        ASSERT_TRUE(shot);
        // The point (100, 300) is inside the web view and clear of the button, so it shows the
        // green body that htmlPage() gives each page.
        EXPECT_TRUE(DesktopRun::showsColour(shot, 100, 300, 0x00ff00)) << "the page shows at the web view's frame";
        // The point (330, 610) lies inside both the button and the web view; blue proves the
        // page's widget does not cover the views above it.
        EXPECT_TRUE(DesktopRun::showsColour(shot, 330, 610, 0x0000ff)) << "the button above the page";
        if (const char* folder = std::getenv("MARLUNE_SCREENSHOTS"))
            gdk_pixbuf_save(shot, (std::string(folder) + "/desktop-web.png").c_str(), "png", nullptr, nullptr);
        // The test owns the screenshot and must release it; the assertion above returns early only
        // when there is none.
        g_object_unref(shot);

        // Page A has to be the first history entry, so the file request before it may not count as
        // a page to return to.
        EXPECT_FALSE(web.canGoBack());
        // Clicking the link from script makes the page itself navigate, without loadRequest(), and
        // the delegate must still hear of it.
        evaluate(web, "document.getElementById('next').click()");
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return log.finished == 2; }, kLoadSeconds));
        EXPECT_EQ(evaluate(web, "document.title"), "Page B");
        ASSERT_TRUE(web.canGoBack());
        web.goBack();
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return log.finished == 3; }, kLoadSeconds));
        EXPECT_EQ(evaluate(web, "document.title"), "Page A");
        EXPECT_EQ(log.failed, 0);
        // One request for each page is the minimum. Going back to page A may add a third or be
        // answered from a cache, so the sum is not pinned.
        EXPECT_EQ(server.requestsTo("/a").size() + server.requestsTo("/b").size() >= 2, true);
    };
    EXPECT_EQ(run.start(), 0);
}

// As the article page has it: a clear web view that is not opaque lets the window show where
// the page draws nothing, and a page wider than the view is zoomed out to its width.
TEST(WebKitEngineTest, AClearPageShowsWhatIsBeneathAndAWidePageIsZoomedToFit) {
    LoopbackServer server;
    // Built by hand because htmlPage() paints the body green, which would hide the window this
    // test wants to see through the page.
    testsupport::Reply wide;
    wide.contentType = "text/html; charset=utf-8";
    wide.body = "<!doctype html><html><body style='margin:0'><div style='width:750px;height:10px'></div></body></html>";
    server.on("/wide", wide);
    DesktopRun run;
    WebWorld world;
    run.launch = [&](DesktopRun& r) {
        world.build(r);
        r.window->setBackgroundColor(Color(1, 0, 0, 1));
        // The page shows the red window only if the view is not opaque and its background is clear
        // as well.
        world.web->setOpaque(false);
        world.web->setBackgroundColor(Color::clearColor());
        world.web->setScalesPageToFit(true);
    };
    run.script = [&](DesktopRun& r) {
        auto* engine = dynamic_cast<desktop::WebKitEngine*>(world.web->engine().get());
        ASSERT_TRUE(engine);
        world.web->loadRequest(server.url("/wide"));
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return world.log->finished == 1; }, kLoadSeconds));
        // A 750 pixel page in a 375 point view needs a zoom of 375 / 750 = 0.5. It is polled
        // because the zoom may settle after the load has finished.
        EXPECT_TRUE(DesktopRun::waitUntil(
            [&] { return std::abs(webkit_web_view_get_zoom_level(engine->page()) - 0.5) < 0.01; }, 5))
            << webkit_web_view_get_zoom_level(engine->page());

        DesktopRun::pump(0.3);
        GdkPixbuf* shot = r.screenshot();
        ASSERT_TRUE(shot);
        EXPECT_TRUE(DesktopRun::showsColour(shot, 100, 300, 0xff0000)) << "the window through the page";
        g_object_unref(shot);
    };
    EXPECT_EQ(run.start(), 0);
}

TEST(WebKitEngineTest, FailedLoadIsReportedAndNeverFinishes) {
    DesktopRun run;
    WebWorld world;
    run.launch = [&](DesktopRun& r) { world.build(r); };
    run.script = [&](DesktopRun& r) {
        (void)r;
        // A port nobody listens on any more.
        std::string url;
        {
            // The server lives only to the end of this block, while the URL string with its port
            // outlives it.
            LoopbackServer gone;
            url = gone.url("/gone");
        }
        world.web->loadRequest(url);
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return world.log->failed == 1; }, kLoadSeconds));
        // WebKitGTK signals the end of a load even after a failure, and an error page would finish
        // too, so time is given for a stray finish to arrive before the count is checked.
        DesktopRun::pump(0.5);
        EXPECT_EQ(world.log->finished, 0) << "no error page is shown as a finished load";
        EXPECT_FALSE(world.web->isLoading());
    };
    EXPECT_EQ(run.start(), 0);
}

TEST(WebKitEngineTest, DragOverThePageReachesOurRecognizersAndHidingHidesThePage) {
    LoopbackServer server;
    server.on("/a", htmlPage("Page A", "<div style='height:3000px'>A</div>"));
    DesktopRun run;
    WebWorld world;
    int panEvents = 0;
    run.launch = [&](DesktopRun& r) {
        world.build(r);
        auto pan = GestureRecognizer::create<PanGestureRecognizer>();
        pan->addTarget([&](GestureRecognizer&) { ++panEvents; });
        // The recognizer sits on the window, not on the web view, so it sees the drag only if
        // touches on the page's widget are passed on to our views.
        r.window->addGestureRecognizer(pan);
    };
    run.script = [&](DesktopRun& r) {
        auto* engine = dynamic_cast<desktop::WebKitEngine*>(world.web->engine().get());
        ASSERT_TRUE(engine);
        world.web->loadRequest(server.url("/a"));
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return world.log->finished == 1; }, kLoadSeconds));
        DesktopRun::pump(0.2);
        EXPECT_TRUE(gtk_widget_get_visible(engine->widget()));
        EXPECT_EQ(engine->placement().frame, Rect(0, 64, 375, 603));

        r.drag({ 100, 500 }, { 300, 450 });
        // More than two events means the pan was followed along the way, not just noticed at its
        // beginning and end.
        EXPECT_GT(panEvents, 2);

        world.web->setHidden(true);
        // No pump follows, so the host has to bring the widget into line with the view tree before
        // this call returns.
        r.host().noteChange();
        EXPECT_FALSE(gtk_widget_get_visible(engine->widget()));
        world.web->setHidden(false);
        world.web->setFrame(Rect(20, 100, 300, 400));
        r.host().noteChange();
        EXPECT_TRUE(gtk_widget_get_visible(engine->widget()));
        EXPECT_EQ(engine->placement().frame, Rect(20, 100, 300, 400));
        world.web->removeFromSuperview();
        // Leaving the view tree must take the widget out of its GTK container at once, without a
        // noteChange().
        EXPECT_FALSE(gtk_widget_get_parent(engine->widget()));
    };
    EXPECT_EQ(run.start(), 0);
}

}  // namespace
