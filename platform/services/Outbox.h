#pragma once

#include "platform/foundation/Date.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace svc {

// Where a service client hands what the user sent: one JSON line appended to
// <data folder>/outbox/<file> (mode 0600), then, when an endpoint is set, the same members
// POSTed as form fields from a background thread. Appending never rewrites what is there, so a
// failure loses nothing already written; failures are only logged.
class Outbox {
public:
    using Entry = nlohmann::ordered_json;

    explicit Outbox(std::string fileName);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // True when the line reached the file; the post, if any, runs later either way.
    bool deliver(const Entry& entry, const std::optional<std::string>& endpoint);

    // <data folder>/outbox/<file>, from the current settings.
    std::filesystem::path path() const;
    // Blocks until every post handed so far has been answered or has failed.
    void waitForPosts();

    // "2016-03-01T08:00:00Z": UTC, whole seconds.
    static std::string timestamp(fnd::Date date);
    // One line of UTF-8 JSON; bytes that are not UTF-8 become U+FFFD rather than failing.
    static std::string lineOf(const Entry& entry);

private:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    struct Post {
        std::string url;
        Fields fields;
    };

    bool appendLine(const std::string& line) const;
    void enqueue(Post post);
    void run(std::stop_token stop);
    static void send(const Post& post);
    static Fields fieldsOf(const Entry& entry);

    std::string _fileName;
    std::mutex _mutex;
    std::condition_variable_any _changed;
    std::deque<Post> _posts;
    bool _sending { false };
    // Last, so the worker stops before the queue it reads goes away.
    std::jthread _worker;
};

}  // namespace svc
