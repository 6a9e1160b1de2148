/*
 * Checks the list as a whole: how a pull, the busy flags, the owner and the two pull views, header
 * and footer, work together. A pull sets the flag, tells the owner and only then starts the view's
 * loading; setting the flag from code starts or ends the loading without telling the owner. The
 * content is 1000 high and its end lies at offset 500, so the footer's positions mirror the
 * header's from there. Further tests follow one display value into both views, and lists that are
 * made from an interface file or used before their set-up has run.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/ClassRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Nib.h"
#include "pullrefresh/MessageInterceptor.h"
#include "tests/pullrefresh/PullFixture.h"

using namespace pulltest;

// --- Triggers and busy flags ---

TEST_F(PullTest, PullDelegateHearsOnceWithTheFlagSetBeforeTheHeaderStartsLoading) {
    // Both start as true, so the checks below also fail if the owner is never called.
    bool headerWasLoading = true, spinnerWasOn = true;
    owner->onRefresh = [&](PullTableView& list) {
        // Looks at the header from inside the owner's call, when the loading has been decided on
        // but not yet begun.
        headerWasLoading = list.refreshView()->state() == PullViewStateLoading || list.refreshView()->loading();
        spinnerWasOn = list.refreshView()->activityView()->isAnimating();
    };
    pullDownAndRelease(90);
    advance(2);
    EXPECT_EQ(owner->count("refresh busy"), 1);
    EXPECT_FALSE(headerWasLoading);
    EXPECT_FALSE(spinnerWasOn);
    EXPECT_EQ(header().state(), PullViewStateLoading);
    // The owner's own end-of-drag comes after the trigger.
    auto trigger = std::find(owner->calls.begin(), owner->calls.end(), "refresh busy");
    auto endDrag = std::find(owner->calls.begin(), owner->calls.end(), "endDrag(decelerate)");
    EXPECT_LT(trigger, endDrag);

    scrollToEnd();
    // The variable is already false from the refresh, so it is the count below that shows this
    // handler ran.
    owner->onLoadMore = [&](PullTableView& list) { spinnerWasOn = list.loadMoreView()->activityView()->isAnimating(); };
    pullUpAndRelease(90);
    EXPECT_EQ(owner->count("loadMore busy"), 1);
    EXPECT_FALSE(spinnerWasOn);
    EXPECT_EQ(footer().state(), PullViewStateLoading);
}

TEST_F(PullTest, BusySettersActOnlyOnAChange) {
    // Off while off: the edges the owner set stay.
    list->setContentInset({ 20, 0, 30, 0 });
    list->setPullTableIsRefreshing(false);
    list->setPullTableIsLoadingMore(false);
    // Closing a header sets its inset to 0, so a setter that acted without a change would wipe out
    // the 20 and the 30.
    EXPECT_EQ(inset(), (ui::EdgeInsets { 20, 0, 30, 0 }));
    list->setContentInset({});

    // On twice: the second does not start the header again (which would scroll from rest at 0).
    list->setPullTableIsRefreshing(true);
    advance(1);
    // Puts the list back where a start from code would scroll it to -65. Staying at 0 shows that
    // the second call did nothing.
    list->setContentOffset({ 0, 0 });
    list->setPullTableIsRefreshing(true);
    advance(1);
    EXPECT_EQ(offsetY(), 0);

    scrollToEnd();
    list->setPullTableIsLoadingMore(true);
    advance(1);
    // The mirror of the header's -65: the end of the content at 500, plus 65.
    EXPECT_EQ(offsetY(), 565);
    scrollToEnd();
    list->setPullTableIsLoadingMore(true);
    advance(1);
    // A second start would have scrolled to 565 again.
    EXPECT_EQ(offsetY(), 500);
}

TEST_F(PullTest, OwnerEndingTheWorkInsideItsTriggerCallLeavesNoSpinnerRunning) {
    // The flag is cleared while the trigger call is still running, before the header begins to
    // load. The list must notice this on return: a spinner started then could not be stopped by
    // clearing the flag, which is already off.
    owner->onRefresh = [](PullTableView& list) { list.setPullTableIsRefreshing(false); };
    owner->onLoadMore = [](PullTableView& list) { list.setPullTableIsLoadingMore(false); };
    pullDownAndRelease(80);
    advance(2);
    EXPECT_EQ(owner->count("refresh busy"), 1);
    EXPECT_FALSE(list->pullTableIsRefreshing());
    EXPECT_EQ(header().state(), PullViewStateNormal);
    EXPECT_FALSE(header().activityView()->isAnimating());
    EXPECT_EQ(inset().top, 0);
    EXPECT_EQ(offsetY(), 0);

    scrollToEnd();
    pullUpAndRelease(80);
    advance(2);
    EXPECT_EQ(owner->count("loadMore busy"), 1);
    EXPECT_FALSE(list->pullTableIsLoadingMore());
    EXPECT_FALSE(footer().activityView()->isAnimating());
    EXPECT_EQ(inset().bottom, 0);
    // With no bottom inset left, the list settles back at the end of its content.
    EXPECT_EQ(offsetY(), 500);

    // The next pull triggers again.
    owner->onRefresh = nullptr;
    list->setContentOffset({ 0, 0 });
    pullDownAndRelease(80);
    // The log still holds the first refresh, so two means exactly one new trigger.
    EXPECT_EQ(owner->count("refresh busy"), 2);
    EXPECT_TRUE(header().activityView()->isAnimating());
}

TEST_F(PullTest, RefreshAndLoadMoreAtOnceEachKeepTheirOwnInset) {
    scrollToEnd();
    pullUpAndRelease(80);
    advance(2);
    list->setPullTableIsRefreshing(true);
    // Order is top, left, bottom, right. The header owns the top value and the footer the bottom
    // one.
    EXPECT_EQ(inset(), (ui::EdgeInsets { 60, 0, 60, 0 }));
    EXPECT_TRUE(header().activityView()->isAnimating());
    EXPECT_TRUE(footer().activityView()->isAnimating());
    list->setPullTableIsRefreshing(false);
    // Ending the refresh must clear only the top; resetting all the edges would close the footer
    // while it is still loading.
    EXPECT_EQ(inset(), (ui::EdgeInsets { 0, 0, 60, 0 }));
    EXPECT_TRUE(list->pullTableIsLoadingMore());
    EXPECT_TRUE(footer().activityView()->isAnimating());
    list->setPullTableIsLoadingMore(false);
    EXPECT_EQ(inset(), ui::EdgeInsets {});
}

// --- Display values ---

TEST_F(PullTest, DisplayValuesStartAtTheDefaultsAndOneSetterUpdatesHeaderAndFooter) {
    const auto grey = ui::Color::rgb(226, 231, 237), text = ui::Color::rgb(87, 108, 137);
    const auto arrow = ui::Image::imageNamed("blueArrow.png");
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->size(), (ui::Size { 30, 55 }));
    // The three labels that share the text colour: status and last update in the header, status in
    // the footer.
    auto labelsOf = [&] {
        return std::vector<ui::Label*> { header().statusLabel().get(), header().lastUpdatedLabel().get(),
                                         footer().statusLabel().get() };
    };
    auto expectColours = [&](const ui::Color& background, const ui::Color& textColor) {
        EXPECT_EQ(header().backgroundColor(), background);
        EXPECT_EQ(footer().backgroundColor(), background);
        for (auto* label : labelsOf()) {
            EXPECT_EQ(label->textColor(), textColor);
            // The shadow is the text colour at a tenth of its opacity, so a new text colour has to
            // change the shadow as well.
            EXPECT_EQ(label->shadowColor(), textColor.withAlphaComponent(0.1));
            EXPECT_EQ(label->shadowOffset(), (ui::Size { 0, 1 }));
        }
    };
    expectColours(grey, text);
    EXPECT_EQ(header().arrowImage()->contents(), arrow);
    EXPECT_EQ(footer().arrowImage()->contents(), arrow);
    // The arrow ends 10 above the header's lower edge (65 - 55) and begins 10 below the footer's
    // upper edge, so it is equally far from the content at both ends.
    EXPECT_EQ(header().arrowImage()->frame(), ui::Rect(25, kListHeight - 65, 30, 55));
    EXPECT_EQ(footer().arrowImage()->frame(), ui::Rect(25, 10, 30, 55));
    EXPECT_EQ(header().arrowImage()->contentsGravity(), ui::ContentsGravity::ResizeAspect);
    EXPECT_EQ(header().arrowImage()->contentsScale(), 2);
    EXPECT_EQ(header().statusLabel()->font(), ui::Font::boldSystemFontOfSize(13));
    EXPECT_EQ(header().lastUpdatedLabel()->font(), ui::Font::systemFontOfSize(12));
    EXPECT_EQ(footer().statusLabel()->font(), ui::Font::boldSystemFontOfSize(13));
    EXPECT_EQ(header().autoresizingMask(), 34u);
    EXPECT_EQ(footer().autoresizingMask(), 10u);

    const auto red = ui::Color::rgb(200, 0, 0), white = ui::Color::whiteColor();
    list->setPullTextColor(red);
    expectColours(grey, red);
    list->setPullBackgroundColor(white);
    expectColours(white, red);
    auto picture = ui::Image::fromPixels(1, 1, { 0xff0000ffu });
    list->setPullArrowImage(picture);
    EXPECT_EQ(header().arrowImage()->contents(), picture);
    EXPECT_EQ(footer().arrowImage()->contents(), picture);

    // The value already held does nothing: a label changed behind the list's back stays.
    header().statusLabel()->setTextColor(white);
    list->setPullTextColor(red);
    list->setPullBackgroundColor(white);
    list->setPullArrowImage(picture);
    // Had the text colour been applied again, this label would be red.
    EXPECT_EQ(header().statusLabel()->textColor(), white);

    // Back to nothing: the defaults again.
    list->setPullTextColor(std::nullopt);
    list->setPullBackgroundColor(std::nullopt);
    list->setPullArrowImage(nullptr);
    // An empty value means the default, not the absence of a colour or picture, so everything
    // looks as it did at the start.
    expectColours(grey, text);
    EXPECT_EQ(footer().arrowImage()->contents(), arrow);
}

// --- Set-up ---

namespace {

// Stands for the delegate an interface file connects (a top-level object of the file).
class FileDelegate : public fnd::Object, public ui::TableViewDelegate {
public:
    // A height of 70 differs from the table's own 50, so an answer of 70 can only come from this
    // delegate.
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 70; }
};

}  // namespace

TEST_F(PullTest, SetUpRunsOnceHoweverTheListIsMade) {
    // Compares each subview with the list's current header and footer; every match adds one, so 2
    // is expected.
    auto countParts = [](const PullTableView& list) {
        long parts = 0;
        for (auto& view : list.subviews())
            parts += view == list.refreshView() || view == list.loadMoreView();
        return parts;
    };
    EXPECT_EQ(countParts(*list), 2);
    // The fixture's list is already set up; calling both set-up methods again must not add the
    // parts a second time.
    list->awakeFromNib();
    list->config();
    EXPECT_EQ(countParts(*list), 2);
    EXPECT_EQ(list->delegate(), std::static_pointer_cast<ui::ScrollViewDelegate>(list->delegateInterceptor()));

    // The interface file names its classes as text, so both must be registered before it is
    // loaded.
    PullTableView::registerClass();
    fnd::registerClass<FileDelegate>("FileDelegate");
    std::string error;
    auto objects = ui::Nib::loadFromString(R"({ "objects": [
        { "class": "FileDelegate", "id": "source" },
        { "class": "PullTableView", "frame": [0, 0, 300, 400], "outlets": { "delegate": "source" } } ] })",
                                           nullptr, &error);
    // The objects come back in the order of the file: the delegate first, then the list. The
    // indexes below rely on both being there.
    ASSERT_EQ(objects.size(), 2u) << error;
    auto loaded = std::dynamic_pointer_cast<PullTableView>(objects[1]);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(countParts(*loaded), 2);
    EXPECT_EQ(loaded->refreshView()->frame(), ui::Rect(0, -400, 300, 400));
    // There are no rows, so the footer lies at the list's lower edge, 400, and not at the end of
    // the empty content, which would put it in view.
    EXPECT_EQ(loaded->loadMoreView()->frame(), ui::Rect(0, 400, 300, 400));
    // The file's delegate became the receiver behind the interceptor.
    EXPECT_EQ(loaded->delegateInterceptor()->receiver().get(), dynamic_cast<ui::TableViewDelegate*>(objects[0].get()));
    // Asked through the list's own delegate, the interceptor, so the 70 has passed through it from
    // the file's object.
    EXPECT_EQ(loaded->tableDelegate()->heightForRowAtIndexPath(*loaded, ui::IndexPath::forRow(0, 0)), 70);
}

TEST_F(PullTest, ListNotSetUpYetTakesLayoutReloadsAndSettersWithoutParts) {
    PullTableView::registerClass();
    // Creating the object by class name does not run the set-up, which leaves it with neither
    // header nor footer.
    auto bare = std::dynamic_pointer_cast<PullTableView>(fnd::classFromString("PullTableView"));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->refreshView());
    bare->setFrame(ui::Rect(0, 0, 320, 300));
    bare->setDataSource(rows);
    bare->setDelegate(owner);
    bare->reloadData();
    bare->layoutIfNeeded();
    // With no header or footer to start, the setters may only store their values. The same goes
    // for the colour and the date, and the new offset causes a scroll that no header can handle
    // yet.
    bare->setPullTableIsRefreshing(true);
    bare->setPullTableIsLoadingMore(true);
    bare->setPullTextColor(ui::Color::whiteColor());
    bare->setPullLastRefreshDate(fnd::Date::now());
    bare->setContentOffset({ 0, 40 });

    bare->awakeFromNib();
    ASSERT_TRUE(bare->refreshView());
    // The owner was set before the set-up ran and must still be the receiver after it.
    EXPECT_EQ(bare->delegateInterceptor()->receiver(), std::static_pointer_cast<ui::TableViewDelegate>(owner));
    // The header takes the size the list has when it is set up, 320 by 300, and not the size it
    // was created with.
    EXPECT_EQ(bare->refreshView()->frame(), ui::Rect(0, -300, 320, 300));
    // Set-up starts both flags off, whatever was set before it.
    EXPECT_FALSE(bare->pullTableIsRefreshing());
    // The setters act only on a change, so a flag left on with no view loading would make the next
    // call with true do nothing.
    EXPECT_FALSE(bare->pullTableIsLoadingMore());
}
