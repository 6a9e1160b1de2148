/*
 * Runs an httplib server on a background thread and answers requests from a table of handlers
 * keyed by path. Each incoming request is copied into a plain Request, then logged and matched
 * under one mutex; the handler runs with that mutex released, and its Reply becomes the status,
 * headers and body. The same mutex guards the stop flag, and reply delays wait on a condition
 * variable tied to it, so destruction cuts them short instead of sitting them out.
 */
#include "tests/support/LoopbackServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <zlib.h>

namespace testsupport {
namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Malformed escapes are copied as they stand: "a%20b+c" gives "a b c", while "%zz" and a trailing
// "%4" stay unchanged.
std::string formDecoded(std::string_view text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            result += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            result += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

// Splits on '&' and the first '=' before decoding, so an escaped %26 or %3D stays inside its
// value. "a=1&b&c=x=y" gives (a, 1), (b, empty) and (c, x=y); duplicates are kept.
Fields formFields(std::string_view body)
{
    Fields fields;
    while (!body.empty()) {
        size_t end = body.find('&');
        std::string_view pair = body.substr(0, end);
        size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            fields.emplace_back(formDecoded(pair), "");
        else
            fields.emplace_back(formDecoded(pair.substr(0, equals)), formDecoded(pair.substr(equals + 1)));
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    }
    return fields;
}

bool isFormBody(const httplib::Request& in)
{
    // Compares only the start, so a parameter such as "; charset=utf-8" after the type still
    // counts as a form.
    return in.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
}

Request recorded(const httplib::Request& in)
{
    Request request;
    request.method = in.method;
    request.path = in.path;
    // The query is cut from the raw target and stays percent-encoded, unlike the form fields.
    size_t question = in.target.find('?');
    if (question != std::string::npos)
        request.query = in.target.substr(question + 1);
    for (const auto& [name, value] : in.headers)
        request.headers.emplace_back(name, value);
    request.body = in.body;
    if (isFormBody(in))
        request.form = formFields(in.body);
    return request;
}

std::optional<std::string> lookup(const Fields& fields, const std::string& name, bool ignoreCase)
{
    // With repeated names the first one sent wins.
    auto found = std::find_if(fields.begin(), fields.end(), [&](const auto& pair) {
        return ignoreCase ? strcasecmp(pair.first.c_str(), name.c_str()) == 0 : pair.first == name;
    });
    if (found == fields.end())
        return std::nullopt;
    return found->second;
}

} // namespace

Reply Reply::json(std::string body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = "application/json; charset=utf-8";
    return reply;
}

Reply Reply::redirectTo(std::string location, int status)
{
    Reply reply;
    reply.status = status;
    // Reply defaults to text/plain; clearing it makes send() leave the header out for this
    // bodiless answer.
    reply.contentType.clear();
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

Reply Reply::authDemand(int status)
{
    Reply reply;
    reply.status = status;
    reply.body = "credentials needed";
    reply.headers.emplace_back(status == 407 ? "Proxy-Authenticate" : "WWW-Authenticate", "Basic realm=\"test\"");
    return reply;
}

std::optional<std::string> Request::header(const std::string& name) const
{
    return lookup(headers, name, true);
}

std::optional<std::string> Request::field(const std::string& name) const
{
    return lookup(form, name, false);
}

LoopbackServer::LoopbackServer()
    : _server(std::make_unique<httplib::Server>())
{
    auto answer = [this](const httplib::Request& in, httplib::Response& out) { this->answer(in, out); };
    _server->Get(".*", answer);
    _server->Post(".*", answer);
    _server->Put(".*", answer);
    _server->Delete(".*", answer);
    _server->set_keep_alive_timeout(1);
    // Binding before the thread starts means the port is known when the constructor returns.
    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port < 0) {
        std::fprintf(stderr, "LoopbackServer: cannot bind a port on 127.0.0.1\n");
        std::abort();
    }
    _thread = std::thread([this] {
        _server->listen_after_bind();
        // Lets the constructor's wait end even if listening fails at once and is_running() never
        // turns true.
        _listenEnded = true;
    });
    // stop() only ends a loop that is already running.
    while (!_server->is_running() && !_listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer()
{
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex so that a pause() between its check and its sleep can't miss the
        // wake-up.
        _stopped = true;
    }
    // Must come before the join: the listening thread finishes only after its workers do, and a
    // worker may be asleep in pause().
    _stopping.notify_all();
    _server->stop();
    if (_thread.joinable())
        _thread.join();
}

void LoopbackServer::on(const std::string& path, Reply reply)
{
    on(path, [reply = std::move(reply)](const Request&) { return reply; });
}

void LoopbackServer::on(const std::string& path, Handler handler)
{
    std::lock_guard lock(_mutex);
    _handlers[path] = std::move(handler);
}

// With hops = 3: path → path/hop1 → path/hop2 → target. Zero hops registers nothing.
void LoopbackServer::redirectChain(const std::string& path, int hops, const std::string& target)
{
    for (int hop = 0; hop < hops; ++hop) {
        std::string from = hop == 0 ? path : path + "/hop" + std::to_string(hop);
        std::string to = hop + 1 == hops ? target : path + "/hop" + std::to_string(hop + 1);
        on(from, Reply::redirectTo(to));
    }
}

std::string LoopbackServer::base() const
{
    return "http://127.0.0.1:" + std::to_string(_port);
}

std::string LoopbackServer::url(const std::string& path) const
{
    return base() + path;
}

std::vector<Request> LoopbackServer::requests() const
{
    std::lock_guard lock(_mutex);
    return _requests;
}

std::vector<Request> LoopbackServer::requestsTo(const std::string& path) const
{
    std::vector<Request> matching;
    // requests() returns a copy, so moving entries out of it leaves the log intact.
    for (Request& request : requests()) {
        if (request.path == path)
            matching.push_back(std::move(request));
    }
    return matching;
}

void LoopbackServer::clearRequests()
{
    std::lock_guard lock(_mutex);
    _requests.clear();
}

void LoopbackServer::answer(const httplib::Request& in, httplib::Response& out)
{
    Request request = recorded(in);
    Handler handler;
    {
        std::lock_guard lock(_mutex);
        // Logged before the handler and any delay, so a test can see a request whose reply is
        // still held back.
        _requests.push_back(request);
        auto found = _handlers.find(request.path);
        if (found != _handlers.end())
            handler = found->second;
    }
    if (!handler) {
        out.status = 404;
        return;
    }
    Reply reply = handler(request);
    if (!pause(reply.delaySeconds))
        return;
    send(reply, out);
}

void LoopbackServer::send(const Reply& reply, httplib::Response& out)
{
    out.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        out.set_header(name, value);
    std::string body = reply.gzip ? gzipped(reply.body) : reply.body;
    if (reply.gzip)
        out.set_header("Content-Encoding", "gzip");
    if (body.empty()) {
        if (!reply.contentType.empty())
            out.set_header("Content-Type", reply.contentType);
        return;
    }
    // A content provider with a known length keeps the server from compressing on its own
    // and lets the body be dripped or cut short.
    size_t declared = body.size();
    // A 10-byte body with closeAfterBytes 4 declares 10 and sends 4; a limit above the size sends
    // the whole body.
    size_t sendable = std::min(declared, reply.closeAfterBytes.value_or(declared));
    double drip = reply.dripSeconds;
    // Called repeatedly with the offset reached so far. The lambda owns the body, since it runs
    // after send() has returned.
    auto provider = [this, body = std::move(body), sendable, drip](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset >= sendable)
            return false; // closes the connection short of the declared length
        // Dripping sends one byte per call, so 100 bytes at 0.01 s take about a second.
        size_t chunk = drip > 0 ? 1 : sendable - offset;
        if (!pause(drip))
            return false;
        return sink.write(body.data() + offset, chunk);
    };
    out.set_content_provider(declared, reply.contentType, std::move(provider));
    // Has to follow set_content_provider(), which sets the header itself even from an empty type.
    if (reply.contentType.empty())
        out.headers.erase("Content-Type");
}

// The wait releases the mutex, so other requests proceed meanwhile. Zero or negative seconds
// return at once but still report stopping.
bool LoopbackServer::pause(double seconds)
{
    std::unique_lock lock(_mutex);
    if (seconds > 0)
        _stopping.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return _stopped; });
    return !_stopped;
}

std::string gzipped(const std::string& bytes)
{
    z_stream stream {};
    // 15 is zlib's largest window; adding 16 selects the gzip wrapper instead of the zlib one.
    constexpr int gzipWindowBits = 15 + 16;
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, gzipWindowBits, 8, Z_DEFAULT_STRATEGY);
    // A single Z_FINISH call completes only if everything fits, so the worst case is reserved here
    // and trimmed to total_out afterwards.
    std::string output(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    deflate(&stream, Z_FINISH);
    output.resize(stream.total_out);
    deflateEnd(&stream);
    return output;
}

} // namespace testsupport
