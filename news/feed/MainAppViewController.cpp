#include "news/feed/MainAppViewController.h"

#include "news/feed/NewsReplyParser.h"
#include "news/feed/ReplyCache.h"
#include "platform/foundation/Settings.h"
#include "platform/net/FormRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewCell.h"
#include "pullrefresh/PullTableView.h"

bool MainAppViewController::doUpdateNews(std::int32_t n, std::int32_t m) {
    const std::string reply = doFetchNews(std::to_string(n), std::to_string(m));
    if (reply == kFailureText) {
        _isConnected = false;
        showFailureAlert();
        return false;
    }
    _isConnected = true;
    parseIntoStore(reply, n);
    handOverList();
    return true;
}

std::string MainAppViewController::doFetchNews(const std::string& c, const std::string& k) {
    ReplyCache cache;
    // A mark without a stored text loads from the server.
    if (auto cached = cache.loadedText(c))
        return *cached;

    net::FormRequest request(fnd::Settings::current().serverBase() + kNewsPath);
    request.addPostValue("type", c);
    request.addPostValue("num", k);
    request.setTimeOutSeconds(_requestTimeOutSeconds);
    request.startSynchronous();
    if (request.failed())
        return kFailureText;

    // Only a 2xx reply with text is the category's reply: an error page or an empty body must
    // not replace the offline copy.
    const auto text = request.responseText();
    if (!request.succeeded() || !text)
        return kFailureText;
    // The server's "error" is a failure and is not cached, so the next load asks again.
    if (*text == kFailureText)
        return kFailureText;
    cache.store(c, *text);
    return *text;
}

void MainAppViewController::parseIntoStore(const std::string& reply, std::int32_t n) {
    auto lists = parseNewsReply(reply, true);
    if (!lists)
        return;
    flag = lists->headlineMark;
    store.replace(n, std::move(*lists));
}

void MainAppViewController::showFailureAlert() {
    ui::AlertView::create(kFailureTitle, kFailureMessage, {}, kFailureButton)->show();
}

void MainAppViewController::handOverList() {
    if (!_refreshTableView)
        return;
    _refreshTableView->setDelegate(*this);
    _refreshTableView->setDataSource(*this);
    _refreshTableView->setPullDelegate(*this);
    _refreshTableView->reloadData();
}

void MainAppViewController::pullTableViewDidTriggerRefresh(PullTableView&) {}

void MainAppViewController::pullTableViewDidTriggerLoadMore(PullTableView&) {}
