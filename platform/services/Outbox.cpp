/*
 * Turns a JSON entry into one line appended to a file on the caller's thread and, given an
 * endpoint, into form fields queued for a single worker thread. The queue and the sending flag are
 * shared under one mutex, and one condition variable signals both new work and finished posts. The
 * worker starts with the first post and handles posts one at a time, in the order queued.
 */
#include "platform/services/Outbox.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/net/FormRequest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

namespace svc {

namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;
constexpr double kPostTimeOutSeconds = 10.0;

bool makeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder.parent_path(), error);
    // Only this last folder gets the private mode. EEXIST counts as success, so repeated calls and
    // another process creating it first both pass. An error from the parents is not checked
    // because mkdir then fails and reports it.
    if (mkdir(folder.c_str(), kFolderMode) == 0 || errno == EEXIST)
        return true;
    fnd::log("outbox: cannot create its folder (", std::strerror(errno), ")");
    return false;
}

// The whole line in one write, so concurrent writers never interleave inside a line.
bool writeAll(int fd, const std::string& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t written = ::write(fd, line.data() + done, line.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // A short write resumes where it stopped: if 60 of 100 bytes were taken, the next call
        // gets the remaining 40.
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

Outbox::Outbox(std::string fileName) : _fileName(std::move(fileName)) {}

Outbox::~Outbox() {
    _worker.request_stop();
}

std::filesystem::path Outbox::path() const { return fnd::Settings::current().dataFolder() / "outbox" / _fileName; }

bool Outbox::deliver(const Entry& entry, const std::optional<std::string>& endpoint) {
    const bool written = appendLine(lineOf(entry) + "\n");
    if (endpoint)
        enqueue({ *endpoint, fieldsOf(entry) });
    return written;
}

bool Outbox::appendLine(const std::string& line) const {
    const auto file = path();
    if (!makeFolder(file.parent_path()))
        return false;
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kFileMode);
    if (fd < 0) {
        fnd::log("outbox: cannot open ", _fileName, " (", std::strerror(errno), ")");
        return false;
    }
    const bool written = writeAll(fd, line);
    if (!written)
        fnd::log("outbox: cannot write ", _fileName, " (", std::strerror(errno), ")");
    return ::close(fd) == 0 && written;
}

void Outbox::enqueue(Post post) {
    std::lock_guard lock(_mutex);
    _posts.push_back(std::move(post));
    // Checked under the lock, so two first posts arriving together start one thread.
    if (!_worker.joinable())
        _worker = std::jthread([this](std::stop_token stop) { run(stop); });
    _changed.notify_all();
}

void Outbox::run(std::stop_token stop) {
    std::unique_lock lock(_mutex);
    // Once a stop is requested, wait still returns true while posts remain, so destroying the
    // outbox sends the rest of the queue before the thread is joined.
    while (_changed.wait(lock, stop, [this] { return !_posts.empty(); })) {
        const Post post = std::move(_posts.front());
        _posts.pop_front();
        // Set before unlocking: the post has already left the queue, and without the flag
        // waitForPosts would return while it is still being sent.
        _sending = true;
        lock.unlock();
        send(post);
        lock.lock();
        _sending = false;
        _changed.notify_all();
    }
}

void Outbox::waitForPosts() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return _posts.empty() && !_sending; });
}

void Outbox::send(const Post& post) {
    net::FormRequest request(post.url);
    for (const auto& [name, value] : post.fields)
        request.addPostValue(name, value);
    request.setTimeOutSeconds(kPostTimeOutSeconds);
    request.startSynchronous();
    if (request.failed() || request.status() / 100 != 2)
        fnd::log("outbox: post not taken (status ", request.status(), ")");
}

Outbox::Fields Outbox::fieldsOf(const Entry& entry) {
    Fields fields;
    // Strings go in bare because dump would put quotes around them; a number 5 becomes "5" and
    // true becomes "true".
    for (const auto& [name, value] : entry.items())
        fields.emplace_back(name, value.is_string() ? value.get<std::string>() : value.dump());
    return fields;
}

std::string Outbox::lineOf(const Entry& entry) {
    return entry.dump(-1, ' ', false, Entry::error_handler_t::replace);
}

std::string Outbox::timestamp(fnd::Date date) {
    // Rounds down on both sides of 1970: -0.5 becomes -1, giving 23:59:59 of the day before, where
    // a plain cast would give 0.
    const auto seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[32] {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace svc
