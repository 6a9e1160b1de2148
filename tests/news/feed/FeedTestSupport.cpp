/*
 * Builds get_news replies and a page that loads them from a loopback server. SetUp installs the
 * settings before it creates the page, and freshList needs that page, so the steps keep this
 * order. The settings belong to the whole process and not to the fixture, which is why TearDown
 * reloads them.
 */
#include "tests/news/feed/FeedTestSupport.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/AlertView.h"
#include "pullrefresh/PullTableView.h"

namespace feedtest {

std::string newsReply(const Titles& titles) {
    // Starting from an array makes an empty title list give "data":[] and not "data":null.
    nlohmann::json data = nlohmann::json::array();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const std::string n = std::to_string(i);
        data.push_back({ { "title", titles[i] }, { "type", i == 0 ? "0" : "1" },
                         { "link", "http://127.0.0.1/brasknews/a.php?id=" + n }, { "article", "摘要" + n },
                         { "in_time", "2024-05-01 10:30:00" }, { "img", "http://127.0.0.1/img/" + n + ".jpg" },
                         { "img_big", "null" }, { "column_id", "4" } });
    }
    return nlohmann::json { { "data", data } }.dump();
}

testsupport::Reply newsJson(const Titles& titles) { return testsupport::Reply::json(newsReply(titles)); }

void FeedTest::SetUp() {
    AppTest::SetUp();
    useServerBase(server.base());
    page = std::make_shared<MainAppViewController>();
    freshList();
}

void FeedTest::TearDown() {
    page.reset();
    list.reset();
    fnd::Settings::reload();
    AppTest::TearDown();
}

void FeedTest::useServerBase(const std::string& base) {
    // MARLUNE_SERVER alone is overridden; other names still come from the process environment.
    fnd::Settings::setCurrent(fnd::Settings::load(fnd::Bundle::main().resourcePath(),
        [base](std::string_view name) -> std::optional<std::string> {
            if (name == "MARLUNE_SERVER")
                return base;
            return fnd::Settings::processEnvironment(name);
        }));
}

std::shared_ptr<PullTableView> FeedTest::freshList() {
    list = PullTableView::create(ui::Rect(0, 0, 375, 561));
    page->setRefreshTableView(list);
    return list;
}

bool FeedTest::wasHandedOver(const PullTableView& handed) const {
    // The casts give the page's address as each interface, to compare with what the list's getters
    // return.
    const auto* asDataSource = static_cast<ui::TableViewDataSource*>(page.get());
    const auto* asPullDelegate = static_cast<PullTableViewDelegate*>(page.get());
    return handed.dataSource().get() == asDataSource && handed.pullDelegate().get() == asPullDelegate;
}

std::size_t FeedTest::alertCount() const {
    // Adds the waiting alerts, so a second one behind the visible alert is not missed.
    return (ui::AlertView::visibleAlert() ? 1 : 0) + ui::AlertView::queued().size();
}

Titles FeedTest::titles(int category) const {
    const auto& dictionary = page->newsListStore().dic_title;
    const auto entry = dictionary.find(std::to_string(category));
    // A category that was not loaded looks the same here as one stored empty.
    return entry == dictionary.end() ? Titles {} : entry->second;
}

}  // namespace feedtest
