#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "news/feed/MainAppViewController.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestApp.h"

class PullTableView;

namespace feedtest {

using Titles = std::vector<std::string>;

// A get_news reply of items titled as given, kinds "0" then "1".
std::string newsReply(const Titles& titles);
testsupport::Reply newsJson(const Titles& titles);

// A page talking to a loopback news server, with a fresh data folder, and a fresh list as the
// one being loaded.
class FeedTest : public testsupport::AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Points the settings' server base elsewhere (a port nobody listens on).
    void useServerBase(const std::string& base);
    // A new list becomes the one being loaded.
    std::shared_ptr<PullTableView> freshList();
    bool wasHandedOver(const PullTableView& list) const;
    std::size_t alertCount() const;
    Titles titles(int category) const;

    testsupport::LoopbackServer server;
    std::shared_ptr<MainAppViewController> page;
    std::shared_ptr<PullTableView> list;
};

}  // namespace feedtest
