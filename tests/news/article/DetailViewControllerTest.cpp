/*
 * Tests the article page with ScriptedWebEngine in place of a browser, so each test decides when a
 * load finishes or fails and when the page navigates or scrolls. open() presents a new page from
 * root and waits until idle; tests then act through the page's methods, the engine or simulated
 * touches, and check what is visible. Much is read off the share button, since loading, scrolling
 * and vertical drags all move it between hidden and shown. The pan tests build on the same fixture
 * but begin with a loaded page and a touch driver.
 */
#include "news/article/DetailViewController.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/services/ShareClient.h"
#include "platform/services/ShareSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Transition.h"
#include "platform/ui/WebView.h"
#include "tests/support/ScriptedWebEngine.h"
#include "tests/support/TestApp.h"
#include "tests/support/TouchDriver.h"

using testsupport::ScriptedWebEngine;

namespace {

constexpr const char* kAppKey = "0123456789abcdef01234567";
constexpr const char* kLink = "https://news.example.edu/a/1.html";
constexpr const char* kTitle = "校园新闻";

// Gives each test a scripted engine, its own settings and a root controller. The engine must be
// the default before open() builds a page, because engine() looks up the scripted one behind that
// page's web view.
class ArticlePageTest : public testsupport::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ScriptedWebEngine::installAsDefault();
        useSettings({});
        app().setRoot(root);
    }

    void TearDown() override {
        // The page and root go first, while the scripted engine and the app they were used with
        // are still there; then the settings the test replaced are loaded again.
        page.reset();
        root.reset();
        ScriptedWebEngine::uninstall();
        fnd::Settings::reload();
        AppTest::TearDown();
    }

    // The settings of the bundle with our app key, the test's data folder and `variables`.
    void useSettings(std::map<std::string, std::string> variables) {
        // emplace keeps an existing entry, so a test that passes its own value for either name
        // wins.
        variables.emplace("MARLUNE_HOME", app().dataFolder().string());
        variables.emplace("MARLUNE_APP_KEY", kAppKey);
        // The lookup answers from the map alone: a name not in it counts as unset, and the
        // machine's environment is not asked. The map is captured by copy because the parameter
        // ends with this call.
        fnd::Settings::setCurrent(fnd::Settings::load(fnd::Bundle::main().resourcePath(),
            [variables](std::string_view name) -> std::optional<std::string> {
                const auto found = variables.find(std::string(name));
                return found == variables.end() ? std::nullopt : std::optional(found->second);
            }));
    }

    // As the rows open an article: the inputs, then an unanimated presentation.
    DetailViewController& open(std::optional<std::string> link = kLink, std::optional<std::string> title = kTitle,
                               std::optional<std::string> column = std::nullopt) {
        // A new controller each time, so loops over cases start without state from the case
        // before. The inputs are set before presenting, as the load starts when the page appears.
        page = std::make_shared<DetailViewController>();
        page->setNewsLink(std::move(link));
        page->setNewsTitle(std::move(title));
        page->setNewsCol(std::move(column));
        root->presentViewController(page, false);
        runUntilIdle();
        return *page;
    }

    // Looked up on every call because open() replaces the page; a reference kept from an earlier
    // page would belong to the wrong engine.
    ScriptedWebEngine& engine() { return *ScriptedWebEngine::of(*page->webview()); }
    bool shareShown() const { return !page->btn_share()->isHidden(); }
    bool isOpen() const { return root->presentedViewController() == page; }

    // Shows the page again, as closing a screen presented over it does.
    void appearAgain() {
        page->presentViewController(std::make_shared<ui::ViewController>(), false);
        runUntilIdle();
        page->dismissViewControllerAnimated(false);
        runUntilIdle();
    }

    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
    std::shared_ptr<DetailViewController> page;
};

TEST_F(ArticlePageTest, InterfaceFileConnectsOutletsAndStartsInLoadingState) {
    auto& p = open();
    ASSERT_TRUE(p.myImage() && p.tvTitle() && p.webview() && p.tvLoading() && p.btn_share());
    EXPECT_EQ(p.tvTitle()->text(), kTitle);
    EXPECT_FALSE(p.webview()->scalesPageToFit());
    EXPECT_TRUE(p.webview()->isHidden());
    EXPECT_FALSE(p.webview()->isOpaque());
    EXPECT_FALSE(shareShown());
    EXPECT_FALSE(p.tvLoading()->isHidden());
    EXPECT_FALSE(p.myImage()->isHidden());
    EXPECT_TRUE(p.myImage()->isAnimating());
    ASSERT_EQ(p.myImage()->animationImages().size(), 3u);
    EXPECT_EQ(p.myImage()->animationImages()[2]->name(), "comp3.png");
    EXPECT_DOUBLE_EQ(p.myImage()->animationDuration(), 0.25);
    EXPECT_EQ(p.myImage()->animationRepeatCount(), 0);
    EXPECT_EQ(engine().loadedUrls(), std::vector<std::string> { kLink });
}

TEST_F(ArticlePageTest, FinishedLoadRevealsThePageAndRunsBothScriptsInOrder) {
    auto& p = open();
    engine().finishLoad();
    EXPECT_FALSE(p.webview()->isHidden());
    EXPECT_TRUE(shareShown());
    EXPECT_TRUE(p.tvLoading()->isHidden());
    EXPECT_TRUE(p.myImage()->isHidden());
    EXPECT_EQ(p.webview()->backgroundColor(), ui::Color::clearColor());
    // Comparing whole vectors fixes both the number and the order of the scripts. They turn off
    // text selection and the long-press callout in the page.
    EXPECT_EQ(engine().evaluatedScripts(),
              (std::vector<std::string> { "document.documentElement.style.webkitUserSelect='none';",
                                          "document.documentElement.style.webkitTouchCallout='none';" }));
}

TEST_F(ArticlePageTest, FailedLoadStaysLoading) {
    auto& p = open();
    engine().failLoad();
    EXPECT_TRUE(p.webview()->isHidden());
    EXPECT_FALSE(p.tvLoading()->isHidden());
    EXPECT_TRUE(p.myImage()->isAnimating());
    EXPECT_TRUE(engine().evaluatedScripts().empty());
}

TEST_F(ArticlePageTest, OnlyWebLinksAreLoaded) {
    // No link, an empty one, plain text and three schemes other than http and https: the page
    // opens but stays in its loading state. The link after the loop shows that plain http is
    // accepted as well.
    const std::optional<std::string> links[] = { std::nullopt, "", "not a link", "ftp://news.example.edu/a",
                                                 "javascript:alert(1)", "file:///etc/passwd" };
    for (const auto& link : links) {
        auto& p = open(link);
        EXPECT_TRUE(engine().loadedUrls().empty()) << link.value_or("(none)");
        EXPECT_TRUE(p.webview()->isHidden());
        EXPECT_FALSE(p.tvLoading()->isHidden());
        p.btnPressed();
        EXPECT_FALSE(isOpen()) << "back still closes the page";
        runUntilIdle();
    }
    open("http://news.example.edu/a");
    EXPECT_EQ(engine().loadedUrls().size(), 1u);
}

TEST_F(ArticlePageTest, OnlyColumnsThreeFourAndSixScaleThePage) {
    // The column must match as a whole: "36" and " 3" contain a listed digit yet do not scale.
    // Both the view and the engine are asked, so the value must have been passed on.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        { "3", true }, { "4", true }, { "6", true }, { "5", false }, { std::nullopt, false }, { "36", false },
        { " 3", false }, { "", false },
    };
    for (const auto& [column, scales] : cases) {
        auto& p = open(kLink, kTitle, column);
        EXPECT_EQ(p.webview()->scalesPageToFit(), scales) << column.value_or("(none)");
        EXPECT_EQ(engine().scalesPageToFit(), scales) << column.value_or("(none)");
        p.btnPressed();
        runUntilIdle();
    }
}

TEST_F(ArticlePageTest, SecondAppearanceResetsTheLoadingStateAndReloads) {
    auto& p = open();
    engine().finishLoad();
    engine().scrollTo({ 0, 300 }, { 375, 5000 });
    appearAgain();
    EXPECT_TRUE(p.webview()->isHidden());
    EXPECT_FALSE(shareShown());
    EXPECT_FALSE(p.tvLoading()->isHidden());
    EXPECT_TRUE(p.myImage()->isHidden()) << "the animation runs hidden after a finished load";
    EXPECT_EQ(p.scrollOffset(), 0.f);
    EXPECT_EQ(engine().loadedUrls(), (std::vector<std::string> { kLink, kLink }));
    EXPECT_EQ(p.view()->gestureRecognizers().size(), 1u) << "one pan for the page's life";
}

TEST_F(ArticlePageTest, ClassifierTable) {
    // A direction needs one axis to exceed its minimum, 65 across or 10 up or down, and to be more
    // than five times the other; equality is not enough for either. (66, 13.2) is exactly five
    // times and gives 0, while (66, -13.19) gives 3. (2.5, 12.5) gives 0, but (2.4, 12.5) gives 1.
    // Positive x is 3 and negative x 4; positive y is 1 and negative y 2.
    struct Case {
        ui::Point t;
        long direction;
    };
    const Case cases[] = {
        { { 65, 0 }, 0 },     { { 65.5, 0 }, 3 },     { { -65.5, 0 }, 4 },   { { 70, 20 }, 0 },
        { { 120, 20 }, 3 },   { { -70, 5 }, 4 },      { { 66, 13.2 }, 0 },   { { 66, -13.19 }, 3 },
        { { 65, 12 }, 0 },    { { 0, 11 }, 1 },       { { 0, -11 }, 2 },     { { 0, 10 }, 0 },
        { { 0, 10.5 }, 1 },   { { 0, -10.5 }, 2 },    { { 2, 10 }, 0 },      { { 2.5, 12.5 }, 0 },
        { { 2.4, 12.5 }, 1 }, { { -2.4, -12.5 }, 2 }, { { 0, 0 }, 0 },       { { 65, 400 }, 1 },
    };
    auto& p = open();
    for (const auto& c : cases)
        EXPECT_EQ(p.determineCameraDirectionIfNeeded(c.t), c.direction) << c.t.x << ", " << c.t.y;
}

// Drags go through the real dispatcher: the pan begins past 10 points with that much translation.
class ArticlePanTest : public ArticlePageTest {
protected:
    void SetUp() override {
        // The base SetUp must run first, since open() needs root and the engine in place. The load
        // is finished so that the share button starts visible and further pages add to a history.
        ArticlePageTest::SetUp();
        open();
        engine().finishLoad();
        driver.emplace(window());
    }

    testsupport::TouchDriver& touches() { return *driver; }

    void withHistory(int pages) {
        // withHistory(2) visits 2.html and then 3.html, leaving 3.html current with 2.html and
        // kLink behind it.
        for (int i = 0; i < pages; ++i) {
            engine().navigate("https://news.example.edu/a/" + std::to_string(i + 2) + ".html");
            engine().finishLoad();
        }
    }

    std::optional<testsupport::TouchDriver> driver;
    const ui::Point start { 150, 300 };
};

TEST_F(ArticlePanTest, RightwardDragRunsOneBackActionAndANewDragAnother) {
    withHistory(2);
    // The finger passes the 65-point threshold early and keeps moving to 250, yet only one step
    // back is taken. The first drag goes to 2.html, the second to kLink, and with no history left
    // the third closes the page.
    touches().drag(start, start + ui::Point { 250, 0 }, 25);
    EXPECT_EQ(engine().pendingUrl(), "https://news.example.edu/a/2.html");
    engine().finishLoad();
    EXPECT_EQ(page->currentDirection(), DetailViewController::kRight);

    touches().drag(start, start + ui::Point { 250, 0 }, 25);
    EXPECT_EQ(engine().pendingUrl(), kLink);
    engine().finishLoad();
    EXPECT_TRUE(isOpen());

    touches().drag(start, start + ui::Point { 250, 0 }, 25);
    EXPECT_FALSE(isOpen());
}

TEST_F(ArticlePanTest, LeftDecidedPanIgnoresItsLaterRightwardMoves) {
    auto id = touches().touchDown(start);
    touches().moveTo(id, start + ui::Point { -70, 5 }, 7);
    EXPECT_EQ(page->currentDirection(), DetailViewController::kLeft);
    // There is no history here, so a back action from this move would close the page; that it
    // stays open shows the first decision holds until the finger lifts.
    touches().moveTo(id, start + ui::Point { 200, 0 }, 20);
    touches().touchUp(id);
    EXPECT_TRUE(isOpen());
}

TEST_F(ArticlePanTest, VerticalDragsHideAndShowTheShareButton) {
    touches().drag(start, start + ui::Point { 0, 40 }, 4);
    EXPECT_FALSE(shareShown());
    touches().drag(start, start + ui::Point { 0, -40 }, 4);
    EXPECT_TRUE(shareShown());
    // A diagonal drag decides nothing until one axis dominates five times over.
    auto id = touches().touchDown(start);
    // 20 is only 2.5 times 8, so nothing is decided yet; 60 is 7.5 times 8 and gives down.
    touches().moveTo(id, start + ui::Point { 8, 20 }, 2);
    EXPECT_EQ(page->currentDirection(), DetailViewController::kUndecided);
    touches().moveTo(id, start + ui::Point { 8, 60 }, 2);
    EXPECT_EQ(page->currentDirection(), DetailViewController::kDown);
    touches().touchUp(id);
    EXPECT_FALSE(shareShown());
    EXPECT_TRUE(isOpen());
}

TEST_F(ArticlePageTest, WhileLoadingAnUpwardDragShowsShareAndARightwardDragCloses) {
    auto& p = open();
    testsupport::TouchDriver touches { window() };
    const ui::Point start { 150, 300 };
    // The load is never finished, so the share button starts hidden and the upward drag alone
    // reveals it. With no history to step through, the rightward drag then closes the page.
    touches.drag(start, start + ui::Point { 0, -40 }, 4);
    EXPECT_TRUE(shareShown());
    EXPECT_TRUE(p.webview()->isHidden());
    touches.drag(start, start + ui::Point { 200, 0 }, 20);
    EXPECT_FALSE(isOpen());
}

TEST_F(ArticlePageTest, ScrollRuleTable) {
    struct Case {
        std::vector<double> offsets;
        std::vector<bool> shown;  // after each offset
    };
    // Each offset is compared with the one before, starting from 0: a rise of more than 6 hides
    // the button and a fall of more than 6 shows it. From 5 to 12 is a rise of 7 and hides it;
    // steps of exactly 6 up to 24 do not add up; from 100, 94 leaves it hidden and 93 shows it. At
    // 0 it is shown even after a rise from -8.
    const Case cases[] = {
        { { 5, 12 }, { true, false } },
        { { 6, 12, 18, 24 }, { true, true, true, true } },
        { { 100, 94 }, { false, false } },
        { { 100, 93 }, { false, true } },
        { { -8, 0 }, { true, true } },
        { { 100, -8, 0 }, { false, true, true } },
        { { 20, 0 }, { false, true } },
        { { 100, 106.5 }, { false, false } },
    };
    for (const auto& c : cases) {
        auto& p = open();
        engine().finishLoad();
        for (std::size_t i = 0; i < c.offsets.size(); ++i) {
            engine().scrollTo({ 0, c.offsets[i] }, { 375, 5000 });
            EXPECT_EQ(shareShown(), c.shown[i]) << "case starting " << c.offsets[0] << ", step " << i;
            EXPECT_EQ(p.scrollOffset(), static_cast<float>(c.offsets[i]));
        }
        p.btnPressed();
        runUntilIdle();
    }
}

TEST_F(ArticlePageTest, ScrollOfAnotherScrollViewIsIgnored) {
    auto& p = open();
    engine().finishLoad();
    auto other = std::make_shared<ui::ScrollView>(ui::Rect { 0, 0, 100, 100 });
    other->setContentSize({ 100, 1000 });
    other->setContentOffset({ 0, 300 });
    // The report is sent by hand with an offset of 300, enough to hide the button had it come from
    // the page's own scroll view.
    p.scrollViewDidScroll(*other);
    EXPECT_TRUE(shareShown());
    EXPECT_EQ(p.scrollOffset(), 0.f);
}

TEST_F(ArticlePageTest, BackStepsThroughHistoryThenClosesWithAPushFromTheLeft) {
    auto& p = open();
    engine().finishLoad();
    engine().navigate("https://news.example.edu/a/2.html");
    engine().finishLoad();

    p.btnPressed();
    EXPECT_EQ(engine().pendingUrl(), kLink);
    engine().finishLoad();
    EXPECT_TRUE(isOpen());
    // A step back inside the web view adds no transition; closing the page does, on the window's
    // layer.
    EXPECT_FALSE(window().layer().animationForKey("transition"));

    p.btnPressed();
    EXPECT_FALSE(isOpen());
    auto transition = std::dynamic_pointer_cast<ui::Transition>(window().layer().animationForKey("transition"));
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->type(), ui::Transition::Type::Push);
    EXPECT_EQ(transition->subtype(), ui::Transition::Subtype::FromLeft);
    EXPECT_DOUBLE_EQ(transition->duration(), 0.3);
    EXPECT_EQ(transition->timingFunction(), ui::AnimationCurve::EaseInOut);
}

TEST_F(ArticlePageTest, ShareTextHoldsTheFourPiecesExactly) {
    // Writing the separators as UTF-8 bytes pins the exact characters, so an ASCII colon or a
    // single space would fail. An empty title leaves both spaces and the link label in place.
    EXPECT_EQ(DetailViewController::shareText(kTitle, kLink),
              "Marlune\xEF\xBC\x9A" "校园新闻" "\x20\x20\xE3\x80\x90\xE9\x93\xBE\xE6\x8E\xA5\xE3\x80\x91" + std::string(kLink));
    EXPECT_EQ(DetailViewController::shareText("", kLink), "Marlune：  【链接】" + std::string(kLink));
}

TEST_F(ArticlePageTest, ShareHandsTheArticleToTheSheet) {
    struct Case {
        std::optional<std::string> title;
        std::string installed;
        std::vector<svc::ShareTarget> sheetTargets;
        std::vector<svc::ShareTarget> hidden;
    };
    using svc::ShareTarget;
    // sina is offered whatever is installed, and a wx target only when its name is in the
    // installed list; otherwise that target is hidden. An installed qq is no longer hidden, but
    // does not join the sheet's targets either.
    const Case cases[] = {
        { kTitle, "", { ShareTarget::sina },
          { ShareTarget::qq, ShareTarget::qzone, ShareTarget::wxsession, ShareTarget::wxtimeline } },
        { "", "wxsession,wxtimeline", { ShareTarget::sina, ShareTarget::wxsession, ShareTarget::wxtimeline },
          { ShareTarget::qq, ShareTarget::qzone } },
        { std::nullopt, "qq,wxtimeline", { ShareTarget::sina, ShareTarget::wxtimeline },
          { ShareTarget::qzone, ShareTarget::wxsession } },
    };
    auto& client = svc::ShareClient::shared();
    for (const auto& c : cases) {
        // The installed list reaches the page through the settings, so they are replaced before
        // the page opens and shares.
        useSettings({ { "MARLUNE_SHARE_INSTALLED", c.installed } });
        auto& p = open(kLink, c.title);
        p.btnShared();
        auto sheet = client.openSheet();
        ASSERT_TRUE(sheet);
        const std::string title = c.title.value_or("");
        EXPECT_EQ(sheet->content().text, DetailViewController::shareText(title, kLink));
        EXPECT_EQ(sheet->content().appKey, kAppKey);
        ASSERT_TRUE(sheet->content().image);
        EXPECT_EQ(sheet->content().image->name(), "AppIcon.png");
        EXPECT_EQ(sheet->content().targets, c.sheetTargets) << "installed: " << c.installed;
        EXPECT_EQ(client.hiddenTargets(), c.hidden) << "installed: " << c.installed;
        const svc::ChatPayload payload { kLink, "Marlune：" + title };
        EXPECT_EQ(client.chatSessionData(), payload);
        EXPECT_EQ(client.chatTimelineData(), payload);

        // The sheet is an overlay: closing it shows the page again without a reload.
        sheet->cancel();
        advance(1);
        EXPECT_FALSE(client.openSheet());
        EXPECT_EQ(engine().loadedUrls().size(), 1u);
        p.btnPressed();
        runUntilIdle();
    }
}

}  // namespace
