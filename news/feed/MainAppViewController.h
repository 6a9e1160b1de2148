#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "news/feed/NewsListStore.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "pullrefresh/PullTableViewDelegate.h"

class PullTableView;

namespace fnd {
class Timer;
}

namespace ui {
class Button;
class ScrollView;
class View;
}

// The news page: seven category lists under a tab strip. This half loads the lists: each
// category comes from the reply cache or from the news server, is read into the store with one
// headline row at most, and its list is then connected to the page.
//
// The page is its lists' delegate (the table delegate carries the scroll-view calls), data
// source and pull delegate.
class MainAppViewController : public ui::ViewController,
                              public ui::TableViewDelegate,
                              public ui::TableViewDataSource,
                              public PullTableViewDelegate {
public:
    static constexpr const char* kNewsPath = "/brasknews/get_news.php";
    static constexpr double kRequestTimeOutSeconds = 15;
    static constexpr const char* kFailureText = "error";
    static constexpr const char* kFailureTitle = "发生错误";
    static constexpr const char* kFailureMessage = "您的网络有问题，请检查状态后再重新启动应用，谢谢！";
    static constexpr const char* kFailureButton = "好的";

    std::string className() const override { return "MainAppViewController"; }

    // One load of category n wanting m items. True when a reply was received, from the server
    // or the cache: the store, the connection flag and the list hand-over follow it. False when
    // the request failed: the failure alert shows and everything else stays as it was.
    bool doUpdateNews(std::int32_t n, std::int32_t m);
    // The reply text of category c (decimal text) wanting k items, from the cache while it
    // holds the category, else from the server; "error" when the request failed.
    std::string doFetchNews(const std::string& c, const std::string& k);

    // --- State the rows and the screen read ---
    const NewsListStore& newsListStore() const { return store; }
    bool isConnected() const { return _isConnected; }
    std::int32_t headlineMark() const { return flag; }
    const std::shared_ptr<PullTableView>& refreshTableView() const { return _refreshTableView; }
    void setRefreshTableView(std::shared_ptr<PullTableView> list) { _refreshTableView = std::move(list); }
    // Tests shorten the wait for a silent server.
    void setRequestTimeOutSeconds(double seconds) { _requestTimeOutSeconds = seconds; }

    // --- Table data source and delegate (the rows, in news/rows) ---
    long numberOfSectionsInTableView(ui::TableView& tableView) override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void willDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // The screen width in pixels; the view's loading sets it once.
    float screenPixelWidth() const { return realsize; }
    void setScreenPixelWidth(float pixels) { realsize = pixels; }
    const std::string& passLink() const { return pass_link; }
    const std::string& passTitle() const { return pass_title; }
    const std::string& passCol() const { return pass_col; }
    // Tests fill a category and the flag without a server.
    void replaceNewsLists(std::int32_t category, NewsLists lists) { store.replace(category, std::move(lists)); }
    void setConnected(bool connected) { _isConnected = connected; }

    // --- Pull delegate (refresh and load-more are built with the screen) ---
    void pullTableViewDidTriggerRefresh(PullTableView& pullTableView) override;
    void pullTableViewDidTriggerLoadMore(PullTableView& pullTableView) override;

private:
    void parseIntoStore(const std::string& reply, std::int32_t n);
    void showFailureAlert();
    // Connects _refreshTableView to the page and reloads it.
    void handOverList();

    std::shared_ptr<PullTableView> _refreshTableView;
    std::int32_t cur_page { 0 };
    std::int32_t flag { 0 };
    // dic_article, dic_in_time, dic_type, dic_img, dic_imgbig, dic_column, dic_title, dic_link
    NewsListStore store;
    std::shared_ptr<fnd::Timer> timer;
    std::shared_ptr<ui::Button> llabel;
    std::vector<std::string> num_news = std::vector<std::string>(9, "25");
    std::int32_t cur_btntag { 0 };
    std::shared_ptr<ui::View> _navView;
    std::shared_ptr<ui::View> _topNaviV;
    std::shared_ptr<ui::ScrollView> _scrollV;
    std::shared_ptr<ui::ScrollView> _navScrollV;
    std::shared_ptr<ui::View> _navBgV;
    bool _isConnected { true };
    float realsize { 0 };
    float _startPointX { 0 };
    float _startPointY { 0 };
    std::shared_ptr<ui::View> _selectTabV;

    double _requestTimeOutSeconds { kRequestTimeOutSeconds };

    // The values of the last row tap that passed the connection check.
    std::string pass_link;
    std::string pass_title;
    std::string pass_col;
};
