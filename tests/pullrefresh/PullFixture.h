#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollPhysics.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/Transform3D.h"
#include "pullrefresh/LoadMoreTableFooterView.h"
#include "pullrefresh/PullTableView.h"
#include "pullrefresh/ZELRefreshTableHeaderView.h"
#include "tests/support/TestApp.h"
#include "tests/support/TouchDriver.h"

namespace pulltest {

constexpr double kListWidth = 320;
constexpr double kListHeight = 500;
// A height at which the rubber band can stand exactly 65 points past the top: at 500 no float
// travel lands on it.
constexpr double kExactListHeight = 512;
constexpr double kRowHeight = 50;
constexpr const char* kLoadingText = "加载中...";

// The arrow's turn about z in radians; -1 for a transform that is no plain rotation.
inline double turnOf(const ui::Transform3D& transform) {
    auto rotation = transform.rotationComponent();
    return rotation ? rotation->angle * rotation->z : -1;
}

inline std::string textOf(const ui::Label& label) { return label.text().value_or("<none>"); }

// Rows of one height, so a test chooses the content height.
class Rows : public ui::TableViewDataSource {
public:
    long count { 0 };
    long numberOfRowsInSection(ui::TableView&, long) override { return count; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return ui::View::create<ui::TableViewCell>();
    }
};

// An owner as the news page is: table delegate and pull delegate at once. It notes every call
// with what it could see of the list at that moment.
class Owner : public ui::TableViewDelegate, public PullTableViewDelegate, public std::enable_shared_from_this<Owner> {
public:
    std::vector<std::string> calls;
    std::function<void(PullTableView&)> onRefresh;
    std::function<void(PullTableView&)> onLoadMore;
    std::function<void(const std::string&)> onCall;
    std::optional<double> rowHeight;

    void scrollViewDidScroll(ui::ScrollView&) override { note("scroll"); }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { note("beginDrag"); }
    void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
        note(decelerate ? "endDrag(decelerate)" : "endDrag");
    }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { note("endDecel"); }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return rowHeight; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override {
        note("select " + std::to_string(indexPath.row));
    }

    void pullTableViewDidTriggerRefresh(PullTableView& list) override {
        note(std::string("refresh ") + (list.pullTableIsRefreshing() ? "busy" : "idle"));
        if (onRefresh)
            onRefresh(list);
    }
    void pullTableViewDidTriggerLoadMore(PullTableView& list) override {
        note(std::string("loadMore ") + (list.pullTableIsLoadingMore() ? "busy" : "idle"));
        if (onLoadMore)
            onLoadMore(list);
    }

    long count(const std::string& name) const { return std::count(calls.begin(), calls.end(), name); }

private:
    void note(const std::string& name) {
        calls.push_back(name);
        if (onCall)
            onCall(name);
    }
};

// A 320 x 500 list in the window of a headless app on the virtual clock, with a wall clock the
// test moves, and a touch driver for real drags.
class PullTest : public testsupport::AppTest {
protected:
    explicit PullTest(double height = kListHeight) : listHeight(height) {}

    void SetUp() override {
        AppTest::SetUp();
        fnd::Date::setWallClock([this] { return wallClock; });
        driver.emplace(window());
        list = PullTableView::create(ui::Rect(0, 0, kListWidth, listHeight));
        window().addSubview(list);
        list->setDataSource(rows);
        list->setDelegate(owner);
        list->setPullDelegate(owner);
        setContentHeight(1000);
    }
    void TearDown() override {
        list->removeFromSuperview();
        list.reset();
        driver.reset();
        fnd::Date::setWallClock({});
        AppTest::TearDown();
    }

    void setContentHeight(double height) {
        contentHeight = height;
        rows->count = static_cast<long>(height / kRowHeight);
        list->setRowHeight(kRowHeight);
        list->reloadData();
    }

    ZELRefreshTableHeaderView& header() { return *list->refreshView(); }
    LoadMoreTableFooterView& footer() { return *list->loadMoreView(); }
    double offsetY() const { return list->contentOffset().y; }
    ui::EdgeInsets inset() const { return list->contentInset(); }

    // Finger travel that moves the content exactly `overshoot` past an edge while dragging: the
    // platform's rubber band, inverted, then nudged to the float that lands on it.
    double travelFor(double overshoot) {
        double travel = ui::ScrollPhysics::inverseRubberBand(overshoot, listHeight);
        for (int i = 0; i < 64 && ui::ScrollPhysics::rubberBand(travel, listHeight) != overshoot; ++i)
            travel = std::nextafter(travel, ui::ScrollPhysics::rubberBand(travel, listHeight) < overshoot ? 1e9 : -1e9);
        return travel;
    }

    // Drags start at the list's top edge (down) or near its bottom edge (up).
    static constexpr double kFingerX = 160;
    static constexpr double kTopFinger = 0;
    double bottomFinger() const { return listHeight - 1; }

    // Where a finger starting at `fingerStart` must end for a drag from rest at `startY` to
    // stand exactly at `targetY`. The pan's conversions round, so the nearest floats are tried
    // on a plain scroll view of the list's geometry, with the same drags.
    double exactFingerY(double fingerStart, double startY, double targetY) {
        const double overshoot = targetY < 0 ? -targetY : targetY - std::max(0.0, contentHeight - listHeight);
        const double travel = travelFor(overshoot);
        const double estimate = targetY < 0 ? fingerStart + travel : fingerStart - travel;
        auto probe = ui::View::create<ui::ScrollView>(ui::Rect(0, 0, kListWidth, listHeight));
        probe->setAlwaysBounceVertical(true);
        probe->setContentSize({ kListWidth, contentHeight });
        window().addSubview(probe);
        double finger = estimate, below = estimate, above = estimate;
        for (int i = 0; i < 400; ++i) {
            finger = i % 2 ? (below = std::nextafter(below, -1e9)) : (above = std::nextafter(above, 1e9));
            probe->setContentOffset({ 0, startY });
            auto id = driver->touchDown({ kFingerX, fingerStart });
            driver->moveTo(id, { kFingerX, finger }, kDragSteps);
            const double reached = probe->contentOffset().y;
            driver->cancel(id);
            if (reached == targetY)
                break;
        }
        probe->removeFromSuperview();
        return finger;
    }

    // Holds the content pulled down `overshoot` past its top (exactly, when `exact`).
    testsupport::TouchDriver::TouchId holdPulledDown(double overshoot, bool exact = false) {
        const double finger = exact ? exactFingerY(kTopFinger, offsetY(), -overshoot) : kTopFinger + travelFor(overshoot);
        auto id = driver->touchDown({ kFingerX, kTopFinger });
        driver->moveTo(id, { kFingerX, finger }, kDragSteps);
        return id;
    }
    void pullDownAndRelease(double overshoot, bool exact = false) { driver->touchUp(holdPulledDown(overshoot, exact)); }
    // Holds the content pulled up `overshoot` past its end, from rest at the end (or the top of
    // a short content).
    testsupport::TouchDriver::TouchId holdPulledUp(double overshoot, bool exact = false) {
        const double end = std::max(0.0, contentHeight - listHeight);
        const double finger =
            exact ? exactFingerY(bottomFinger(), offsetY(), end + overshoot) : bottomFinger() - travelFor(overshoot);
        auto id = driver->touchDown({ kFingerX, bottomFinger() });
        driver->moveTo(id, { kFingerX, finger }, kDragSteps);
        return id;
    }
    void pullUpAndRelease(double overshoot, bool exact = false) { driver->touchUp(holdPulledUp(overshoot, exact)); }
    // Rest at the end of a long content.
    void scrollToEnd() { list->setContentOffset({ 0, std::max(0.0, contentHeight - listHeight) }); }

    static constexpr int kDragSteps = 10;
    const double listHeight;
    double contentHeight { 0 };
    double wallClock { 1'700'000'000 };
    std::optional<testsupport::TouchDriver> driver;
    std::shared_ptr<Rows> rows { std::make_shared<Rows>() };
    std::shared_ptr<Owner> owner { std::make_shared<Owner>() };
    std::shared_ptr<PullTableView> list;
};

class ExactPullTest : public PullTest {
protected:
    ExactPullTest() : PullTest(kExactListHeight) {}
};

}  // namespace pulltest
