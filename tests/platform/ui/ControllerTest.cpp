/*
 * Checks when a ViewController loads its view, how it joins the responder chain, how presentations
 * stack and close, and how a view and its outlets come from an interface file. Recorder
 * controllers write their appearance calls into one shared log, so the order between two
 * controllers can be compared as a single list. Most presentation tests start from hostPage(),
 * which clears that log, then present or dismiss and let the main loop run, because completions
 * and the "did" calls arrive there. InterfaceFileTest writes its layouts into the app's data
 * folder and points the main bundle at it before a controller loads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestApp.h"

using namespace ui;

namespace {

using Log = std::vector<std::string>;

// Records its lifecycle calls into a shared log, prefixed with its name.
class Recorder : public ViewController {
public:
    // Keeps a reference to the log, not a copy, so the log must outlive the recorder.
    // ControllerTest declares its log before root and page for that reason: members are destroyed
    // in reverse order.
    Recorder(std::string name, Log& log) : _name(std::move(name)), _log(log) {}

    void viewWillAppear(bool) override { _log.push_back(_name + " willAppear"); }
    void viewDidAppear(bool) override { _log.push_back(_name + " didAppear"); }
    void viewWillDisappear(bool) override { _log.push_back(_name + " willDisappear"); }
    void viewDidDisappear(bool) override { _log.push_back(_name + " didDisappear"); }

    int loads { 0 };
    int didLoads { 0 };
    std::function<void()> onDidLoad;

protected:
    // Unlike the appearance overrides, this one has to call the base, which supplies the view;
    // without it there would be nothing to load.
    void loadView() override {
        ++loads;
        ViewController::loadView();
    }
    void viewDidLoad() override {
        // Counted before the callback runs, so a callback that led to a second load would show up
        // as a count of 2.
        ++didLoads;
        if (onDidLoad)
            onDidLoad();
    }

private:
    std::string _name;
    Log& _log;
};

class ControllerTest : public testsupport::AppTest {
protected:
    std::shared_ptr<Recorder> make(const std::string& name) { return std::make_shared<Recorder>(name, log); }

    // A root controller hosting a page by its view alone, two levels down, as a drawer does.
    void hostPage() {
        // The page is never made a child controller of the root. Only its view sits in the root's
        // tree, so what the tests find about its host must come through the views.
        root = make("root");
        page = make("page");
        app().setRoot(root);
        auto hostView = View::create(root->view()->bounds());
        root->view()->addSubview(hostView);
        hostView->addSubview(page->view());
        // Lets the root's own appearance calls finish before the log is cleared; otherwise they
        // could turn up among the entries a test compares.
        runUntilIdle();
        log.clear();
    }

    Log log;
    std::shared_ptr<Recorder> root, page;
};

TEST_F(ControllerTest, HostedViewFindsItsHostThroughTwoSuperviewsAndTheNextResponder) {
    hostPage();
    auto pageView = page->view();
    // The chain goes from a view to its controller if it has one, and otherwise to its superview.
    // The page's view therefore answers page, the host view between them answers the root's view,
    // and the root's view answers root.
    EXPECT_EQ(pageView->nextResponder(), page);
    EXPECT_EQ(pageView->superview()->superview()->nextResponder(), root);
    EXPECT_EQ(pageView->superview()->nextResponder(), root->view());

    // A view without a superview answers nothing.
    auto loose = make("loose");
    EXPECT_EQ(loose->view()->superview(), nullptr);
    auto child = View::create();
    EXPECT_EQ(child->nextResponder(), nullptr);
}

TEST_F(ControllerTest, ViewLoadsOnceOnFirstAccess) {
    auto c = make("c");
    EXPECT_FALSE(c->isViewLoaded());
    auto first = c->view();
    EXPECT_TRUE(c->isViewLoaded());
    // A second access returns the same view, and the counters below show that it did not load
    // again.
    EXPECT_EQ(c->view(), first);
    EXPECT_EQ(c->loads, 1);
    EXPECT_EQ(c->didLoads, 1);
    EXPECT_EQ(first->frame(), Screen::mainScreen().bounds());
    EXPECT_EQ(first->viewController(), c);
}

TEST_F(ControllerTest, LoadsNestInsideEachOther) {
    auto outer = make("outer");
    auto inner = make("inner");
    std::shared_ptr<View> outerSeenFromInner;
    // Loading outer runs its callback, which asks for outer's view again and then loads inner,
    // whose callback asks for outer's view a third time. Both inner requests must get the view
    // already made: if the view were stored only after viewDidLoad returned, they would start the
    // load over without end.
    inner->onDidLoad = [&] { outerSeenFromInner = outer->view(); };
    outer->onDidLoad = [&] { outer->view()->addSubview(inner->view()); };

    auto view = outer->view();
    EXPECT_EQ(outerSeenFromInner, view);
    EXPECT_EQ(inner->view()->superview(), view);
    EXPECT_EQ(outer->didLoads, 1);
    EXPECT_EQ(inner->didLoads, 1);
}

TEST_F(ControllerTest, ChildControllersRecordTheirParentOnly) {
    auto parent = make("parent");
    auto child = make("child");
    parent->addChildViewController(child);
    // Adding the same child twice must leave one entry.
    parent->addChildViewController(child);
    EXPECT_EQ(child->parentViewController(), parent);
    EXPECT_EQ(parent->childViewControllers().size(), 1u);
    // Becoming a child does not load the view; that still waits for the first access.
    EXPECT_FALSE(child->isViewLoaded());
    EXPECT_EQ(child->navigationController(), nullptr);
    EXPECT_FALSE(child->wantsFullScreenLayout());
    child->removeFromParentViewController();
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_TRUE(parent->childViewControllers().empty());
}

TEST_F(ControllerTest, TheCallerIsThePresenterEvenWhenOnlyItsViewIsHosted) {
    hostPage();
    auto article = make("article");
    page->presentViewController(article, false);

    EXPECT_EQ(article->presentingViewController(), page);
    EXPECT_EQ(page->presentedViewController(), article);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // Over the whole window, above the content.
    EXPECT_EQ(article->view()->window(), app().windowPtr());
    // Converting to nullptr gives window coordinates, so this compares the area covered on the
    // window whatever the view's parent is.
    EXPECT_EQ(article->view()->convertRectToView(article->view()->bounds(), nullptr), window().bounds());
    EXPECT_EQ(window().presentedViews(), std::vector { article->view() });
    EXPECT_TRUE(window().hitTest({ 100, 300 })->isDescendantOfView(article->view().get()));
}

TEST_F(ControllerTest, DismissOnTheRootThatPresentsNothingChangesNothing) {
    hostPage();
    auto article = make("article");
    page->presentViewController(article, false);
    runUntilIdle();
    log.clear();
    bool completed = false;

    // The root presents nothing itself; the presentation belongs to page, whose view it merely
    // hosts. The call must neither close the article nor run the completion.
    window().rootViewController()->dismissViewControllerAnimated(false, [&] { completed = true; });
    // Gives a late completion or appearance call time to arrive, so the checks below do not pass
    // just because they ran too early.
    advance(1);

    EXPECT_FALSE(completed);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(page->presentedViewController(), article);
    EXPECT_EQ(window().presentedViews(), std::vector { article->view() });
}

TEST_F(ControllerTest, PresentingTwiceFromOneControllerIsRefused) {
    hostPage();
    auto first = make("first");
    auto second = make("second");
    page->presentViewController(first, false);
    // Refused without side effects: the second controller gets no presenter and its view is not
    // even loaded.
    page->presentViewController(second, false);
    EXPECT_EQ(page->presentedViewController(), first);
    EXPECT_EQ(second->presentingViewController(), nullptr);
    EXPECT_FALSE(second->isViewLoaded());
    // Already presented elsewhere: refused too.
    root->presentViewController(first, false);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ControllerTest, NestedPresentationsCloseWithWhatStandsOnThem) {
    hostPage();
    auto search = make("search");
    auto article = make("article");
    page->presentViewController(search, false);
    search->presentViewController(article, false);
    // The list runs from the bottom up, the latest presentation last.
    EXPECT_EQ(window().presentedViews(), (std::vector { search->view(), article->view() }));

    // Sent to the presented page itself, which presents nothing: closes its own presentation.
    article->dismissViewControllerAnimated(false);
    EXPECT_EQ(search->presentedViewController(), nullptr);
    EXPECT_EQ(window().presentedViews(), std::vector { search->view() });

    // Sent to the first presenter: everything standing on it goes.
    search->presentViewController(article, false);
    page->dismissViewControllerAnimated(false);
    EXPECT_TRUE(window().presentedViews().empty());
    EXPECT_EQ(search->presentingViewController(), nullptr);
    EXPECT_EQ(article->presentingViewController(), nullptr);
    // With both closed the window holds the root's view alone, so no covering view was left
    // behind.
    EXPECT_EQ(window().subviews(), std::vector { root->view() });
}

TEST_F(ControllerTest, AppearanceCallbacksOnPresentationAndDismissal) {
    hostPage();
    auto article = make("article");
    bool completed = false;
    page->presentViewController(article, false, [&] { completed = true; });
    EXPECT_FALSE(completed) << "the completion runs on the main loop, never inside the call";
    // Both "will" calls happen inside presentViewController; the "did" calls and the completion
    // wait for the main loop.
    EXPECT_EQ(log, (Log { "page willDisappear", "article willAppear" }));
    runUntilIdle();
    EXPECT_TRUE(completed);
    EXPECT_EQ(log, (Log { "page willDisappear", "article willAppear", "article didAppear", "page didDisappear" }));

    log.clear();
    completed = false;
    article->dismissViewControllerAnimated(false, [&] { completed = true; });
    EXPECT_TRUE(window().presentedViews().empty()) << "an unanimated dismissal uncovers at once";
    runUntilIdle();
    EXPECT_TRUE(completed);
    // The roles swap on the way back: the article disappears and the page appears, again with both
    // "will" calls before both "did" calls.
    EXPECT_EQ(log, (Log { "article willDisappear", "page willAppear", "article didDisappear", "page didAppear" }));
}

TEST_F(ControllerTest, AnimatedPresentationSlidesForItsDurationAndBlocksInputBeneath) {
    hostPage();
    auto feedback = make("feedback");
    bool shown = false;
    page->presentViewController(feedback, true, [&] { shown = true; });
    // Asked before any time has passed: the slide has only begun, yet a touch at the top of the
    // window no longer reaches the content below.
    EXPECT_EQ(window().hitTest({ 10, 10 })->isDescendantOfView(root->view().get()), false);
    EXPECT_EQ(feedback->view()->frame(), window().bounds()) << "the model is in place at once";
    // frame() is the final place, while presentationFrame() is where the slide has got to. It
    // starts a full window height down and is at half that height after half the duration.
    EXPECT_EQ(feedback->view()->presentationFrame().y(), window().bounds().height());
    advance(ViewController::kPresentationDuration / 2);
    EXPECT_NEAR(feedback->view()->presentationFrame().y(), window().bounds().height() / 2, 1);
    // Brings the total to 0.01 s short of the duration, so the completion must still be waiting;
    // the next 0.02 s goes 0.01 s past the end.
    advance(ViewController::kPresentationDuration / 2 - 0.01);
    EXPECT_FALSE(shown);
    advance(0.02);
    EXPECT_TRUE(shown);
    EXPECT_EQ(feedback->view()->frame(), window().bounds());

    bool closed = false;
    feedback->dismissViewControllerAnimated(true, [&] { closed = true; });
    EXPECT_EQ(window().presentedViews().size(), 1u) << "stays while it slides away";
    advance(ViewController::kPresentationDuration + 0.01);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(window().presentedViews().empty());
    EXPECT_TRUE(window().hitTest({ 10, 10 })->isDescendantOfView(root->view().get()));
}

TEST_F(ControllerTest, PresenterAppearsAgainAfterANestedDismissal) {
    hostPage();
    auto article = make("article");
    auto share = make("share");
    page->presentViewController(article, false);
    article->presentViewController(share, false);
    runUntilIdle();
    log.clear();
    // Only the article was covered by share, so it alone appears again. The page is still under
    // the article and must log nothing.
    share->dismissViewControllerAnimated(false);
    runUntilIdle();
    EXPECT_EQ(log, (Log { "share willDisappear", "article willAppear", "share didDisappear", "article didAppear" }));
}

// Owner of an interface file with one outlet of its own.
class TitledPage : public ViewController {
public:
    using ViewController::ViewController;
    // Takes the one outlet it knows and leaves other names to the base class. An object that is
    // not a Label makes the cast give null, and the outlet is then reported as not set.
    bool setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) override {
        if (name != "tvTitle")
            return ViewController::setOutlet(name, object);
        tvTitle = std::dynamic_pointer_cast<Label>(object);
        return tvTitle != nullptr;
    }
    std::shared_ptr<Label> tvTitle;
};

class InterfaceFileTest : public testsupport::AppTest {
protected:
    // The base runs first because app() and its data folder are needed here. The bundle path and
    // the layout cache are shared by the whole process, so both are set for each test and put back
    // in TearDown before the app goes away.
    void SetUp() override {
        AppTest::SetUp();
        std::filesystem::create_directories(app().dataFolder() / "layouts");
        fnd::Bundle::setMainPath(app().dataFolder());
        // Without this, a layout read earlier under the same name could be used in place of the
        // file a test writes.
        Nib::clearCache();
    }
    void TearDown() override {
        fnd::Bundle::setMainPath(std::nullopt);
        Nib::clearCache();
        AppTest::TearDown();
    }
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a controller reads it. The folder must exist already; SetUp creates it.
    void writeLayout(const std::string& name, const std::string& json) {
        std::ofstream(app().dataFolder() / "layouts" / (name + ".json")) << json;
    }
};

TEST_F(InterfaceFileTest, ViewAndOutletsComeFromTheNamedFile) {
    // The outlets refer to objects by id: "view" takes the object "root" and "tvTitle" takes
    // "title", which passes through TitledPage::setOutlet.
    writeLayout("Page", R"({
      "objects": [ { "class": "UIView", "id": "root", "frame": [0, 0, 320, 400],
                     "subviews": [ { "class": "UILabel", "id": "title", "frame": [10, 10, 100, 20] } ] } ],
      "outlets": { "view": "root", "tvTitle": "title" } })");
    auto page = std::make_shared<TitledPage>("Page");
    auto view = page->view();
    EXPECT_EQ(view->frame(), Rect(0, 0, 320, 400));
    ASSERT_NE(page->tvTitle, nullptr);
    EXPECT_EQ(page->tvTitle->superview(), view);
    EXPECT_EQ(view->nextResponder(), page);
}

TEST_F(InterfaceFileTest, MissingOrBrokenFileGivesAPlainView) {
    writeLayout("Broken", R"({ "objects": [ { "class": "UIView", "id": "root" } ],
                               "outlets": { "view": "root", "noSuchOutlet": "root" } })");
    writeLayout("NoView", R"({ "objects": [ { "class": "UIView" } ] })");
    // Three ways to fail: no file at all, an outlet name that neither TitledPage nor its base
    // takes, and a file that names no view. Each must still give the controller a view of the
    // screen's size, linked back to it.
    for (const char* name : { "Absent", "Broken", "NoView" }) {
        auto page = std::make_shared<TitledPage>(name);
        ASSERT_NE(page->view(), nullptr) << name;
        EXPECT_EQ(page->view()->frame(), Screen::mainScreen().bounds()) << name;
        EXPECT_EQ(page->view()->viewController(), page) << name;
    }
}

}  // namespace
