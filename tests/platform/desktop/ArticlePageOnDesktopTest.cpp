/*
 * Loads an article page from a loopback server in a real GTK window and leaves it through its back
 * button, using real X clicks. `launch` only shows an empty root controller; `script` presents the
 * article, checks the loading state, the loaded page and its pixels, then walks one link forward
 * and back. Page loads and history changes finish while the main loop turns, so each such step
 * polls with `waitUntil` before the next one relies on it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "news/article/DetailViewController.h"
#include "platform/desktop/WebKitEngine.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebView.h"
#include "tests/platform/desktop/DesktopFixture.h"
#include "tests/platform/desktop/WebPages.h"
#include "tests/support/LoopbackServer.h"

using desktoptest::DesktopRun;
using desktoptest::evaluate;
using desktoptest::htmlPage;
using desktoptest::kLoadSeconds;
using testsupport::LoopbackServer;

namespace {

// Compared channel by channel, each within 2: red 24, green 116, blue 205.
constexpr unsigned kTopBarBlue = 0x1874cd;
const ui::Point kBackButton { 36, 42 };

// The page's own view of its style after our scripts ran.
std::optional<std::string> documentStyle(ui::WebView& web, const std::string& property) {
    // The name is pasted after a dot, so it needs the script spelling, `webkitUserSelect`. The
    // hyphenated CSS name would parse as a subtraction.
    return evaluate(web, "document.documentElement.style." + property);
}

// All three views must have switched, so a wait on this cannot end halfway through the change from
// loading to loaded.
bool showsPage(const DetailViewController& article) {
    return !article.webview()->isHidden() && article.tvLoading()->isHidden() && !article.btn_share()->isHidden();
}

}  // namespace

TEST(ArticlePageOnDesktopTest, LoadsFromTheServerRunsBothScriptsAndGoesBackThroughHistoryThenCloses) {
    // Declared first and so destroyed last: the server outlives the run and the controllers that
    // load from it.
    LoopbackServer server;
    server.on("/article", htmlPage("Article", "<h1>校园新闻</h1><a id='more' href='/more'>more</a>"));
    server.on("/more", htmlPage("More", "<p>more</p>"));
    DesktopRun run;
    auto root = std::make_shared<ui::ViewController>();
    auto article = std::make_shared<DetailViewController>();
    run.launch = [&](DesktopRun& r) {
        r.makeWindow()->setRootViewController(root);
        r.window->makeKeyAndVisible();
    };
    // A failed ASSERT leaves only this lambda. The delegate's idle then still terminates the app,
    // so `start()` returns.
    run.script = [&](DesktopRun& r) {
        article->setNewsLink(server.url("/article"));
        article->setNewsTitle("校园新闻");
        root->presentViewController(article, false);
        ASSERT_TRUE(article->webview());
        ASSERT_TRUE(std::dynamic_pointer_cast<desktop::WebKitEngine>(article->webview()->engine()));
        EXPECT_TRUE(article->webview()->isHidden()) << "the loading state comes first";
        EXPECT_TRUE(article->myImage()->isAnimating());

        ASSERT_TRUE(DesktopRun::waitUntil([&] { return showsPage(*article); }, kLoadSeconds));
        auto& web = *article->webview();
        EXPECT_EQ(evaluate(web, "document.title"), "Article");
        EXPECT_EQ(documentStyle(web, "webkitUserSelect"), "none");
        EXPECT_EQ(documentStyle(web, "webkitTouchCallout"), "none");
        EXPECT_EQ(article->tvTitle()->text(), "校园新闻");

        // The views have switched by now, but the screenshot reads the X window, which needs time
        // to draw them.
        DesktopRun::pump(0.3);
        GdkPixbuf* shot = r.screenshot();
        ASSERT_TRUE(shot);
        EXPECT_TRUE(DesktopRun::showsColour(shot, 200, 10, kTopBarBlue)) << "the top bar";
        EXPECT_TRUE(DesktopRun::showsColour(shot, 100, 400, 0x00ff00)) << "the page below it";
        if (const char* folder = std::getenv("MARLUNE_SCREENSHOTS"))
            gdk_pixbuf_save(shot, (std::string(folder) + "/desktop-article.png").c_str(), "png", nullptr, nullptr);
        g_object_unref(shot);

        // A link inside the article, then back by the real back button: history first.
        evaluate(web, "document.getElementById('more').click()");
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return evaluate(web, "document.title") == "More"; }, kLoadSeconds));
        // The same button closes the page when there is no history, so the click has to wait for
        // the history too, not just for the new title.
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return web.canGoBack(); }, kLoadSeconds));
        r.click(kBackButton);
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return evaluate(web, "document.title") == "Article"; }, kLoadSeconds));
        EXPECT_EQ(root->presentedViewController(), article) << "going back in history keeps the page open";
        EXPECT_EQ(documentStyle(web, "webkitUserSelect"), "none") << "the scripts ran again for the page shown";

        // Clicking while the web view can still go back would move in history instead of closing.
        ASSERT_TRUE(DesktopRun::waitUntil([&] { return !web.canGoBack(); }, kLoadSeconds));
        r.click(kBackButton);
        EXPECT_TRUE(DesktopRun::waitUntil([&] { return !root->presentedViewController(); }, 5)) << "no history: closes";
        DesktopRun::pump(0.5);
        // The test still holds the article, so the widget can be asked for its parent after the
        // page has closed.
        EXPECT_FALSE(gtk_widget_get_parent(
            dynamic_cast<desktop::WebKitEngine&>(*web.engine()).widget())) << "the page left the window";
    };
    EXPECT_EQ(run.start(), 0);
}
