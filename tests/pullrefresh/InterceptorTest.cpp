/*
 * Checks which object hears a table's delegate calls when an interceptor stands between them. The
 * interceptor passes scrolling and the start and end of a drag to a middle man, and the rest to a
 * receiver. The first test uses it alone, with two recorders writing to one log, so that the log
 * shows both who was called and in what order. The other tests go through a real list, which is
 * the middle man and passes the drag calls on to its owner after its header and footer have acted.
 * The last ones give the list an unsuitable delegate, none, or one that implements nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "pullrefresh/MessageInterceptor.h"
#include "tests/pullrefresh/PullFixture.h"

using namespace pulltest;

namespace {

using Calls = std::vector<std::string>;

// A delegate that answers everything, noting each call under its name.
class Recorder : public ui::TableViewDelegate {
public:
    // The log is held by reference, so that two recorders can share one and their calls stay in
    // order. It has to outlive them both.
    Recorder(std::string name, Calls& calls) : _name(std::move(name)), _calls(calls) {}

    // Each recorder has views of its own, so comparing pointers shows that an answer came from
    // this recorder and was not replaced on the way.
    std::shared_ptr<ui::View> footer = ui::View::create();
    std::shared_ptr<ui::View> zoom = ui::View::create();

    void scrollViewDidScroll(ui::ScrollView&) override { note("scroll"); }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { note("beginDrag"); }
    void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
        note(decelerate ? "endDrag(yes)" : "endDrag(no)");
    }
    void scrollViewWillBeginDecelerating(ui::ScrollView&) override { note("beginDecel"); }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { note("endDecel"); }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override { note("endAnimation"); }
    // The comma operator notes the call first and then returns the view; the methods below that
    // give an answer do the same.
    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override { return note("zoomView"), zoom; }
    void scrollViewDidZoom(ui::ScrollView&) override { note("zoom"); }
    // The answer depends on the row, so the result also proves that the path arrived intact: row 2
    // gives 12. In the same way, section 1 gives a footer height of 31.
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        return note("height"), 10.0 + path.row;
    }
    void willDisplayCell(ui::TableView&, ui::TableViewCell&, const ui::IndexPath&) override { note("willDisplay"); }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { note("select"); }
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, long) override { return note("footer"), footer; }
    std::optional<double> heightForFooterInSection(ui::TableView&, long section) override {
        return note("footerHeight"), 30.0 + section;
    }

private:
    void note(const std::string& call) { _calls.push_back(_name + " " + call); }
    std::string _name;
    Calls& _calls;
};

// Every delegate call once, in the order listed.
void callEverything(MessageInterceptor& interceptor, ui::TableView& table, Recorder* receiver) {
    auto cell = ui::View::create<ui::TableViewCell>();
    // Row 2 of section 0, which makes the expected height 10 + 2 = 12.
    const auto path = ui::IndexPath::forRow(2, 0);
    interceptor.scrollViewDidScroll(table);
    interceptor.scrollViewWillBeginDragging(table);
    interceptor.scrollViewDidEndDragging(table, true);
    interceptor.scrollViewWillBeginDecelerating(table);
    interceptor.scrollViewDidEndDecelerating(table);
    interceptor.scrollViewDidEndScrollingAnimation(table);
    interceptor.scrollViewDidZoom(table);
    interceptor.willDisplayCell(table, *cell, path);
    interceptor.didSelectRowAtIndexPath(table, path);
    // The answers come back unchanged, or as "not implemented" without a receiver.
    EXPECT_EQ(interceptor.heightForRowAtIndexPath(table, path), receiver ? std::optional(12.0) : std::nullopt);
    // The calls that return an answer come after the others, so they also end the expected log. An
    // empty optional or a null view stands for a method that is not implemented.
    EXPECT_EQ(interceptor.heightForFooterInSection(table, 1), receiver ? std::optional(31.0) : std::nullopt);
    EXPECT_EQ(interceptor.viewForFooterInSection(table, 0), receiver ? receiver->footer : nullptr);
    EXPECT_EQ(interceptor.viewForZoomingInScrollView(table), receiver ? receiver->zoom : nullptr);
}

}  // namespace

TEST(MessageInterceptorTest, DragCallbacksGoToTheMiddleManAndEverythingElseToTheReceiver) {
    Calls calls;
    auto table = ui::View::create<ui::TableView>();
    auto middle = std::make_shared<Recorder>("list", calls);
    auto receiver = std::make_shared<Recorder>("owner", calls);
    MessageInterceptor interceptor;
    interceptor.setMiddleMan(middle);
    interceptor.setReceiver(receiver);
    callEverything(interceptor, *table, receiver.get());
    EXPECT_EQ(calls, (Calls { "list scroll", "list beginDrag", "list endDrag(yes)", "owner beginDecel", "owner endDecel",
                              "owner endAnimation", "owner zoom", "owner willDisplay", "owner select", "owner height",
                              "owner footerHeight", "owner footer", "owner zoomView" }));

    // Without a middle man the receiver takes the drag callbacks too.
    calls.clear();
    interceptor.setMiddleMan(nullptr);
    // Sends false where the full run sent true, so both values of the argument are seen to get
    // through.
    interceptor.scrollViewDidEndDragging(*table, false);
    EXPECT_EQ(calls, (Calls { "owner endDrag(no)" }));

    // Without a receiver only the middle man answers; the rest is "not implemented".
    calls.clear();
    interceptor.setMiddleMan(middle);
    interceptor.setReceiver(nullptr);
    callEverything(interceptor, *table, nullptr);
    // Calls meant for the receiver are dropped when there is none; they do not fall back to the
    // middle man.
    EXPECT_EQ(calls, (Calls { "list scroll", "list beginDrag", "list endDrag(yes)" }));

    // Neither is kept alive by it.
    std::weak_ptr<Recorder> gone = middle;
    // The interceptor still has this object set as its middle man, so a strong reference inside it
    // would keep the object alive. A list that owned its interceptor and was its middle man could
    // then never be freed.
    middle.reset();
    EXPECT_TRUE(gone.expired());
}

// Through the list: header and footer have done their part when the owner hears of a callback.
TEST_F(PullTest, OwnerHearsEachDragCallbackAfterHeaderAndFooter) {
    std::vector<std::string> seen;
    // Runs at the moment the owner is called and writes down what header and footer look like just
    // then. If the owner were told first, the old state would be logged.
    owner->onCall = [&](const std::string& call) {
        if (call == "beginDrag")
            seen.push_back("beginDrag " + header().lastUpdatedLabel()->text().value_or(""));
        // Only positions past the trigger distance are logged, where the header must already be in
        // its pulling state.
        if (call == "scroll" && list->isDragging() && offsetY() < -65)
            seen.push_back(std::string("scroll header ") + (header().state() == PullViewStatePulling ? "pulling" : "not"));
        // The same test at the other end: the offset from the bottom is negative once the list is
        // pulled beyond its last row.
        if (call == "scroll" && list->isDragging() && footer().scrollViewOffsetFromBottom(*list) < -65)
            seen.push_back(std::string("scroll footer ") + (footer().state() == PullViewStatePulling ? "pulling" : "not"));
        if (call.starts_with("endDrag"))
            seen.push_back(std::string("endDrag header ") + (header().loading() ? "loading" : "idle") + ", footer " +
                           (footer().loading() ? "loading" : "idle"));
    };
    list->setPullLastRefreshDate(fnd::Date::now());
    // The label read 0 minutes when the date was set, and only a drag updates it. The 4 minutes
    // expected below (240 / 60) thus prove that the header acted before the owner heard of the
    // drag.
    wallClock += 240;
    pullDownAndRelease(80);
    advance(2);
    // The refresh has to end here, or the second release would be logged with the header still
    // loading.
    list->setPullTableIsRefreshing(false);
    advance(1);
    scrollToEnd();
    pullUpAndRelease(80);
    advance(2);

    // Two drags give two beginnings and two ends, plus at least one scroll past the distance at
    // either end of the list: six entries. Stopping here also keeps front() off an empty vector.
    ASSERT_GE(seen.size(), 6u);
    EXPECT_EQ(seen.front(), "beginDrag 4分钟前更新");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "scroll header not"), 0);
    // Needed beside the count of zero above, which would also hold if no scroll had been logged.
    EXPECT_GT(std::count(seen.begin(), seen.end(), "scroll header pulling"), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "endDrag header loading, footer idle"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "scroll footer not"), 0);
    EXPECT_GT(std::count(seen.begin(), seen.end(), "scroll footer pulling"), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "endDrag header idle, footer loading"), 1);
}

TEST_F(PullTest, OtherDelegateCallsReachTheOwnerWithTheirAnswers) {
    owner->rowHeight = 80;
    setContentHeight(1000);  // 20 rows, at the owner's height
    EXPECT_EQ(list->contentSize().height, 20 * 80);
    // The footer starts where the content ends, so it has to follow the owner's row height: 20 *
    // 80 = 1600.
    EXPECT_EQ(footer().frame().y(), 1600);

    // At 80 a row, y = 100 falls in row 1 (80 to 160). At the 50 a row that a content height of
    // 1000 stands for, it would be row 2.
    driver->tap({ 100, 100 });
    EXPECT_EQ(owner->count("select 1"), 1);
    driver->flick({ 160, 400 }, { 160, 300 });
    advance(5);
    EXPECT_EQ(owner->count("endDecel"), 1);

    // The same owner again keeps it all working.
    list->setDelegate(owner);
    list->reloadData();
    // The flick left the list scrolled; from the top the same tap hits row 1 again.
    list->setContentOffset({ 0, 0 });
    EXPECT_EQ(list->contentSize().height, 20 * 80);
    driver->tap({ 100, 100 });
    EXPECT_EQ(owner->count("select 1"), 2);
}

TEST_F(PullTest, ListRefusesItsOwnInterceptorAsDelegate) {
    list->setDelegate(std::shared_ptr<ui::TableViewDelegate>(list->delegateInterceptor()));
    // The call is ignored, and the earlier receiver stays. Accepting it would make the interceptor
    // its own receiver, passing each call to itself.
    EXPECT_EQ(list->delegateInterceptor()->receiver(), std::static_pointer_cast<ui::TableViewDelegate>(owner));
    pullDownAndRelease(70);  // would recurse without end
    EXPECT_EQ(owner->count("refresh busy"), 1);
}

TEST_F(PullTest, ListWithoutAReceiverOrWithOneThatImplementsNothingStillPulls) {
    auto bare = PullTableView::create(ui::Rect(0, 0, kListWidth, kListHeight));
    EXPECT_FALSE(bare->delegateInterceptor()->receiver());
    // The interceptor is the table's delegate even with nobody behind it, because header and
    // footer depend on the scroll calls it delivers.
    EXPECT_EQ(bare->delegate(), std::static_pointer_cast<ui::ScrollViewDelegate>(bare->delegateInterceptor()));

    struct Nothing : ui::TableViewDelegate {};
    auto nothing = std::make_shared<Nothing>();
    list->setDelegate(nothing);
    list->setPullDelegate(nullptr);
    // Taken after both delegates are replaced, so that calls made during the change are not held
    // against the first owner.
    const auto heard = owner->calls.size();
    list->reloadData();
    // With no height from the delegate the table uses its own, 20 rows of 50.
    EXPECT_EQ(list->contentSize().height, 1000);
    pullDownAndRelease(70);
    advance(2);
    EXPECT_TRUE(list->pullTableIsRefreshing());
    list->setPullTableIsRefreshing(false);
    driver->tap({ 100, 100 });
    scrollToEnd();
    pullUpAndRelease(70);
    advance(2);
    EXPECT_TRUE(list->pullTableIsLoadingMore());
    EXPECT_EQ(owner->calls.size(), heard);  // the first owner is out of the loop
}
