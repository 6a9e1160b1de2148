#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Object.h"
#include "platform/ui/Color.h"
#include "platform/ui/NibOwner.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableView.h"
#include "pullrefresh/LoadMoreTableFooterDelegate.h"
#include "pullrefresh/PullTableViewDelegate.h"
#include "pullrefresh/ZELRefreshTableHeaderDelegate.h"

namespace ui {
class Image;
}

class LoadMoreTableFooterView;
class MessageInterceptor;
class ZELRefreshTableHeaderView;

// The app's list: a table with a pull-down refresh header above its content and a pull-up
// load-more footer below it.
//
// The owner's delegate sits behind a MessageInterceptor in the table's delegate slot: the
// interceptor hands the three drag callbacks (did-scroll, will-begin-dragging, did-end-dragging)
// to the list, which passes them to the header, the footer and then the owner; every other
// delegate call goes straight to the owner with its answer unchanged. The data source is the
// table's own and is not intercepted.
//
// A refresh or load-more lasts until the owner sets the matching busy flag back to false.
class PullTableView : public ui::TableView,
                      public ui::ScrollViewDelegate,
                      public ZELRefreshTableHeaderDelegate,
                      public LoadMoreTableFooterDelegate,
                      public ui::NibOwner {
    struct Private {
        explicit Private() = default;
    };

public:
    // The table, then config. Every list is made here or by an interface file (awakeFromNib),
    // so config runs exactly once for each.
    static std::shared_ptr<PullTableView> create(ui::Rect frame = {},
                                                 ui::TableViewStyle style = ui::TableViewStyle::Plain);
    PullTableView(ui::Rect frame, ui::TableViewStyle style, Private);
    ~PullTableView() override;

    std::string className() const override { return "PullTableView"; }

    // For a list loaded from an interface file: the table's hook, then config.
    void awakeFromNib() override;
    // Builds the interceptor, the header and the footer; does nothing the second time.
    void config();

    // The table's layout, then the footer under the content or under the visible area.
    void layoutSubviews() override;
    // Routes the owner's delegate through the interceptor. The list itself (or its
    // interceptor) is refused: it would hand its own callbacks back to itself.
    void setDelegate(const std::shared_ptr<ui::TableViewDelegate>& delegate) override;
    using ui::TableView::setDelegate;
    // The table's reload, then the footer's did-scroll, which fits a running load-more's
    // bottom inset to the new content.
    void reloadData() override;

    // --- Busy flags: a change starts or ends the header's / footer's loading; the same value does nothing ---
    bool pullTableIsRefreshing() const { return _pullTableIsRefreshing; }
    void setPullTableIsRefreshing(bool isRefreshing);
    bool pullTableIsLoadingMore() const { return _pullTableIsLoadingMore; }
    void setPullTableIsLoadingMore(bool isLoadingMore);

    // --- Display values for header and footer; nothing means their defaults ---
    void configDisplayProperties();
    const std::shared_ptr<ui::Image>& pullArrowImage() const { return _pullArrowImage; }
    void setPullArrowImage(const std::shared_ptr<ui::Image>& image);
    std::optional<ui::Color> pullBackgroundColor() const { return _pullBackgroundColor; }
    void setPullBackgroundColor(std::optional<ui::Color> color);
    std::optional<ui::Color> pullTextColor() const { return _pullTextColor; }
    void setPullTextColor(std::optional<ui::Color> color);

    // The date behind the header's "... ago" text; a different date shows at once.
    std::optional<fnd::Date> pullLastRefreshDate() const { return _pullLastRefreshDate; }
    void setPullLastRefreshDate(std::optional<fnd::Date> date);

    // --- Pull delegate (held weakly) ---
    std::shared_ptr<PullTableViewDelegate> pullDelegate() const { return _pullDelegate.lock(); }
    void setPullDelegate(const std::shared_ptr<PullTableViewDelegate>& delegate) { _pullDelegate = delegate; }
    template <class T>
        requires std::derived_from<T, PullTableViewDelegate> && requires(T& t) { t.weak_from_this(); }
    void setPullDelegate(T& delegate) {
        setPullDelegate(fnd::sharedInterface<PullTableViewDelegate>(delegate));
    }

    // --- Parts ---
    const std::shared_ptr<ZELRefreshTableHeaderView>& refreshView() const { return _refreshView; }
    const std::shared_ptr<LoadMoreTableFooterView>& loadMoreView() const { return _loadMoreView; }
    const std::shared_ptr<MessageInterceptor>& delegateInterceptor() const { return _delegateInterceptor; }

    // --- Reached through the interceptor: header, footer, then the owner's delegate ---
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    // --- From the header and the footer ---
    void zelRefreshTableHeaderDidTriggerRefresh(ZELRefreshTableHeaderView& view) override;
    std::optional<fnd::Date> zelRefreshTableHeaderDataSourceLastUpdated(ZELRefreshTableHeaderView& view) override;
    void loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView& view) override;

    // Lets interface files hold a "PullTableView"; idempotent. Its outlets "delegate" and
    // "dataSource" connect objects of the file, as the table's own would.
    static void registerClass();
    bool setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) override;

private:
    std::shared_ptr<PullTableView> sharedList();
    std::shared_ptr<ui::TableViewDelegate> receiver() const;

    std::shared_ptr<ZELRefreshTableHeaderView> _refreshView;
    std::shared_ptr<LoadMoreTableFooterView> _loadMoreView;
    std::shared_ptr<MessageInterceptor> _delegateInterceptor;
    std::shared_ptr<ui::Image> _pullArrowImage;
    std::optional<ui::Color> _pullBackgroundColor;
    std::optional<ui::Color> _pullTextColor;
    std::optional<fnd::Date> _pullLastRefreshDate;
    bool _pullTableIsRefreshing { false };
    bool _pullTableIsLoadingMore { false };
    std::weak_ptr<PullTableViewDelegate> _pullDelegate;

    bool _configured { false };
    // While the pull delegate hears of a trigger the header or footer has not started loading
    // yet; a flag it clears then is honoured right after the start.
    bool _triggeringRefresh { false };
    bool _triggeringLoadMore { false };
    bool _finishRefreshAfterStart { false };
    bool _finishLoadMoreAfterStart { false };
};
