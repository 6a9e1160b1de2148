#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace testsupport {

using Fields = std::vector<std::pair<std::string, std::string>>;

// What the server answers on one path.
struct Reply {
    int status { 200 };
    std::string body;
    // Sent as the Content-Type header; empty sends none.
    std::string contentType { "text/plain" };
    Fields headers;
    // The body goes out gzip-compressed, with Content-Encoding: gzip.
    bool gzip { false };
    // Silence before the status line.
    double delaySeconds { 0 };
    // Pause before each byte of the body.
    double dripSeconds { 0 };
    // Sends only this many bytes of the (declared) body, then closes the connection.
    std::optional<std::size_t> closeAfterBytes;

    static Reply json(std::string body, int status = 200); // application/json; charset=utf-8
    static Reply redirectTo(std::string location, int status = 302);
    static Reply authDemand(int status = 401);
};

// One request as the server received it.
struct Request {
    std::string method;
    std::string path;
    std::string query;
    Fields headers;
    std::string body;
    // The form fields of an application/x-www-form-urlencoded body, in the order sent.
    Fields form;

    std::optional<std::string> header(const std::string& name) const; // case-insensitive
    std::optional<std::string> field(const std::string& name) const;
};

// A real HTTP server on 127.0.0.1 on a free port, answering in background threads as scripted
// per path. Paths with no script get 404.
class LoopbackServer {
public:
    using Handler = std::function<Reply(const Request&)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void on(const std::string& path, Reply reply);
    void on(const std::string& path, Handler handler);
    // path → path/hop1 → ... → target, `hops` redirects in all.
    void redirectChain(const std::string& path, int hops, const std::string& target);

    int port() const { return _port; }
    std::string base() const; // http://127.0.0.1:PORT
    std::string url(const std::string& path) const;

    std::vector<Request> requests() const;
    std::vector<Request> requestsTo(const std::string& path) const;
    void clearRequests();

private:
    void answer(const httplib::Request& in, httplib::Response& out);
    void send(const Reply& reply, httplib::Response& out);
    bool pause(double seconds); // false once the server is stopping

    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    std::atomic<bool> _listenEnded { false };
    int _port { 0 };

    mutable std::mutex _mutex;
    std::condition_variable _stopping;
    bool _stopped { false };
    std::map<std::string, Handler> _handlers;
    std::vector<Request> _requests;
};

// gzip framing of bytes (zlib), for replies and for tests that corrupt it.
std::string gzipped(const std::string& bytes);

} // namespace testsupport
