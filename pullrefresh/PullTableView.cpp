/*
 * Ties the table, its refresh header and its load-more footer together and keeps the busy flags in
 * step with them. Scroll events arrive through the interceptor and go to the header, the footer
 * and then the owner's delegate. A trigger travels back from header or footer to the pull delegate
 * before loading has started, so ending it inside that call is recorded and carried out after the
 * start. Everything depends on config having run; until then the parts are null and the methods
 * fall back to plain table behaviour.
 */
#include "pullrefresh/PullTableView.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"
#include "pullrefresh/LoadMoreTableFooterView.h"
#include "pullrefresh/MessageInterceptor.h"
#include "pullrefresh/ZELRefreshTableHeaderView.h"

// config needs shared ownership of the list, which does not exist yet inside the constructor, so
// it runs as a second step.
std::shared_ptr<PullTableView> PullTableView::create(ui::Rect frame, ui::TableViewStyle style) {
    auto list = std::make_shared<PullTableView>(frame, style, Private {});
    list->config();
    return list;
}

PullTableView::PullTableView(ui::Rect frame, ui::TableViewStyle style, Private) : ui::TableView(frame, style) {}

PullTableView::~PullTableView() = default;

// The factory hands out an unconfigured list; awakeFromNib completes it. The static local makes
// repeated calls register just once.
void PullTableView::registerClass() {
    static const bool registered = fnd::registerClassFactory("PullTableView", [] {
        return std::static_pointer_cast<fnd::Object>(
            std::make_shared<PullTableView>(ui::Rect {}, ui::TableViewStyle::Plain, Private {}));
    });
    (void)registered;
}

// A null object or one of the wrong type returns false and leaves the current connection alone.
bool PullTableView::setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) {
    if (name == "delegate") {
        auto delegate = std::dynamic_pointer_cast<ui::TableViewDelegate>(object);
        if (delegate)
            setDelegate(delegate);
        return delegate != nullptr;
    }
    if (name == "dataSource") {
        auto dataSource = std::dynamic_pointer_cast<ui::TableViewDataSource>(object);
        if (dataSource)
            setDataSource(dataSource);
        return dataSource != nullptr;
    }
    return false;
}

void PullTableView::awakeFromNib() {
    ui::TableView::awakeFromNib();
    config();
}

void PullTableView::config() {
    if (std::exchange(_configured, true))
        return;
    auto self = sharedList();
    const double w = bounds().width(), h = bounds().height();

    _delegateInterceptor = std::make_shared<MessageInterceptor>();
    // This pointer shares ownership with the list but points at its ScrollViewDelegate base. The
    // interceptor keeps it weakly, so the list and its interceptor do not keep each other alive.
    _delegateInterceptor->setMiddleMan(std::shared_ptr<ui::ScrollViewDelegate>(self, this));
    // A delegate connected before config is read here, before the interceptor takes its slot; read
    // afterwards, the interceptor would become its own receiver.
    _delegateInterceptor->setReceiver(tableDelegate());
    // The base call is needed because this class's setDelegate refuses the interceptor.
    ui::TableView::setDelegate(_delegateInterceptor);

    _pullTableIsRefreshing = false;
    _pullTableIsLoadingMore = false;

    // A 320 by 480 list puts the header at y = -480, so its bottom edge meets the top of the
    // content.
    _refreshView = ZELRefreshTableHeaderView::create(ui::Rect(0, -h, w, h));
    _refreshView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
    _refreshView->setDelegate(std::shared_ptr<ZELRefreshTableHeaderDelegate>(self, this));
    addSubview(_refreshView);

    _loadMoreView = LoadMoreTableFooterView::create(ui::Rect(0, h, w, h));
    _loadMoreView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    _loadMoreView->setDelegate(std::shared_ptr<LoadMoreTableFooterDelegate>(self, this));
    addSubview(_loadMoreView);
}

void PullTableView::layoutSubviews() {
    ui::TableView::layoutSubviews();
    if (!_loadMoreView)
        return;
    const double c = contentSize().height, b = bounds().height();
    ui::Rect frame = _loadMoreView->frame();
    // Equals the larger of the two heights: with bounds 480, content 1000 gives 1000 and content
    // 100 gives 100 + 380 = 480.
    frame.origin.y = c + (b - std::min(b, c));
    _loadMoreView->setFrame(frame);
}

void PullTableView::setDelegate(const std::shared_ptr<ui::TableViewDelegate>& delegate) {
    if (!_delegateInterceptor) {
        ui::TableView::setDelegate(delegate);
        return;
    }
    // Casting to void pointers gives the address of the whole object. The list has several base
    // classes, whose pointers may differ though they belong to the same object. A null delegate
    // passes and clears the receiver.
    auto* object = dynamic_cast<const void*>(delegate.get());
    if (object && (object == dynamic_cast<const void*>(this) || object == _delegateInterceptor.get())) {
        fnd::log("PullTableView: refused itself as its own delegate");
        return;
    }
    // Emptying the slot first makes the table go through a delegate change, although the same
    // interceptor is put back.
    ui::TableView::setDelegate(std::shared_ptr<ui::TableViewDelegate>());
    _delegateInterceptor->setReceiver(delegate);
    ui::TableView::setDelegate(_delegateInterceptor);
}

void PullTableView::reloadData() {
    ui::TableView::reloadData();
    if (_loadMoreView)
        _loadMoreView->zelRefreshScrollViewDidScroll(*this);
}

// --- Busy flags ---

void PullTableView::setPullTableIsRefreshing(bool isRefreshing) {
    if (isRefreshing == _pullTableIsRefreshing)
        return;
    // Inside the trigger callback the header has not started yet: its own start follows.
    if (_refreshView && !_triggeringRefresh) {
        if (isRefreshing)
            _refreshView->startAnimatingWithScrollView(*this);
        else
            _refreshView->zelRefreshScrollViewDataSourceDidFinishedLoading(*this);
    }
    // Written even during a trigger, when the header is left alone; the trigger handler reads it
    // to learn whether the owner has already finished.
    _pullTableIsRefreshing = isRefreshing;
}

// Works as the refresh flag does. Starting this way does not call the pull delegate, since the
// footer reports only from the end of a drag.
void PullTableView::setPullTableIsLoadingMore(bool isLoadingMore) {
    if (isLoadingMore == _pullTableIsLoadingMore)
        return;
    if (_loadMoreView && !_triggeringLoadMore) {
        if (isLoadingMore)
            _loadMoreView->startAnimatingWithScrollView(*this);
        else
            _loadMoreView->zelRefreshScrollViewDataSourceDidFinishedLoading(*this);
    }
    _pullTableIsLoadingMore = isLoadingMore;
}

// --- Display values ---

void PullTableView::configDisplayProperties() {
    // Both parts get all three values each time, so changing one keeps the other two.
    if (_refreshView)
        _refreshView->setBackgroundColor(_pullBackgroundColor, _pullTextColor, _pullArrowImage);
    if (_loadMoreView)
        _loadMoreView->setBackgroundColor(_pullBackgroundColor, _pullTextColor, _pullArrowImage);
}

void PullTableView::setPullArrowImage(const std::shared_ptr<ui::Image>& image) {
    if (image == _pullArrowImage)
        return;
    _pullArrowImage = image;
    configDisplayProperties();
}

void PullTableView::setPullBackgroundColor(std::optional<ui::Color> color) {
    if (color == _pullBackgroundColor)
        return;
    _pullBackgroundColor = color;
    configDisplayProperties();
}

void PullTableView::setPullTextColor(std::optional<ui::Color> color) {
    if (color == _pullTextColor)
        return;
    _pullTextColor = color;
    configDisplayProperties();
}

void PullTableView::setPullLastRefreshDate(std::optional<fnd::Date> date) {
    if (date == _pullLastRefreshDate)
        return;
    // Stored before the header is told, because the header gets the date back through
    // zelRefreshTableHeaderDataSourceLastUpdated.
    _pullLastRefreshDate = date;
    if (_refreshView)
        _refreshView->refreshLastUpdatedDate();
}

// --- Drag callbacks, through the interceptor ---

void PullTableView::scrollViewDidScroll(ui::ScrollView&) {
    // A callback may drop the last outside reference to the list; this one keeps it alive until
    // the method returns.
    auto keepAlive = sharedList();
    if (_refreshView)
        _refreshView->zelRefreshScrollViewDidScroll(*this);
    if (_loadMoreView)
        _loadMoreView->zelRefreshScrollViewDidScroll(*this);
    if (auto owner = receiver())
        owner->scrollViewDidScroll(*this);
}

void PullTableView::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
    auto keepAlive = sharedList();
    // Cleared first so that a finish left from an earlier trigger cannot end a load started by
    // this drag.
    _finishRefreshAfterStart = _finishLoadMoreAfterStart = false;
    if (_refreshView) {
        _refreshView->zelRefreshScrollViewDidEndDragging(*this);
        // The owner ended the refresh inside its trigger call: end it now it has started, so no
        // spinner runs with the flag off.
        if (std::exchange(_finishRefreshAfterStart, false))
            _refreshView->zelRefreshScrollViewDataSourceDidFinishedLoading(*this);
    }
    if (_loadMoreView) {
        _loadMoreView->zelRefreshScrollViewDidEndDragging(*this);
        // Checked only after the footer's call has returned, when its loading state and inset are
        // in place to be undone.
        if (std::exchange(_finishLoadMoreAfterStart, false))
            _loadMoreView->zelRefreshScrollViewDataSourceDidFinishedLoading(*this);
    }
    // The owner comes last and sees the flags and insets as header and footer left them.
    if (auto owner = receiver())
        owner->scrollViewDidEndDragging(*this, willDecelerate);
}

void PullTableView::scrollViewWillBeginDragging(ui::ScrollView&) {
    auto keepAlive = sharedList();
    if (_refreshView)
        _refreshView->zelRefreshScrollViewWillBeginDragging(*this);
    if (auto owner = receiver())
        owner->scrollViewWillBeginDragging(*this);
}

// --- From the header and the footer ---

void PullTableView::zelRefreshTableHeaderDidTriggerRefresh(ZELRefreshTableHeaderView&) {
    // Set before the delegate is called, so that clearing the flag there counts as a change. If
    // the owner does so, the setter skips the header, the flag is false on return, and
    // scrollViewDidEndDragging finishes the refresh once it has started.
    _pullTableIsRefreshing = true;
    _triggeringRefresh = true;
    if (auto delegate = pullDelegate())
        delegate->pullTableViewDidTriggerRefresh(*this);
    _triggeringRefresh = false;
    _finishRefreshAfterStart = !_pullTableIsRefreshing;
}

std::optional<fnd::Date> PullTableView::zelRefreshTableHeaderDataSourceLastUpdated(ZELRefreshTableHeaderView&) {
    return _pullLastRefreshDate;
}

void PullTableView::loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView&) {
    _pullTableIsLoadingMore = true;
    _triggeringLoadMore = true;
    // With no pull delegate the flag stays true, and loading goes on until something sets it to
    // false.
    if (auto delegate = pullDelegate())
        delegate->pullTableViewDidTriggerLoadMore(*this);
    _triggeringLoadMore = false;
    _finishLoadMoreAfterStart = !_pullTableIsLoadingMore;
}

// --- Helpers ---

std::shared_ptr<PullTableView> PullTableView::sharedList() { return std::static_pointer_cast<PullTableView>(sharedView()); }

// Null before config as well as when the owner has no delegate or it is gone.
std::shared_ptr<ui::TableViewDelegate> PullTableView::receiver() const {
    return _delegateInterceptor ? _delegateInterceptor->receiver() : nullptr;
}
