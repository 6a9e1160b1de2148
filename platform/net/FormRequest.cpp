/*
 * Sends a GET or a form POST through libcurl and blocks the calling thread until it ends.
 * startSynchronous encodes the fields, and perform sets the options and runs the transfer, whose
 * callbacks gather the body and watch its size and progress. Failures come back as text and end in
 * fail, so a caller checks the outcome first and then reads the body or its decoded text. The
 * transfer state lives on the stack of the run, so separate requests share just curl's global
 * set-up.
 */
#include "platform/net/FormRequest.h"

#include "platform/net/Charset.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace net {
namespace {

constexpr const char* formContentType = "Content-Type: application/x-www-form-urlencoded; charset=utf-8";
constexpr const char* allowedProtocols = "http,https";

using Clock = std::chrono::steady_clock;

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiCleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlFree {
    void operator()(char* text) const { curl_free(text); }
};

// Several workers may start their first request at the same moment; call_once makes the others
// wait until the global set-up is done.
void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string escaped(CURL* easy, const std::string& text)
{
    std::unique_ptr<char, CurlFree> result(curl_easy_escape(easy, text.data(), static_cast<int>(text.size())));
    return result ? std::string(result.get()) : std::string();
}

// Trims the six decimals of to_string: 2.500000 becomes 2.5, and 30.000000 becomes 30. The search
// stops at the point, so the zero of 30 itself survives.
std::string secondsText(double seconds)
{
    std::string text = std::to_string(seconds);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// The user's proxy settings apply, but a loopback address is never sent through a proxy: the
// proxy cannot reach this machine's loopback.
std::string noProxyHosts()
{
    const char* fromEnvironment = std::getenv("no_proxy");
    if (!fromEnvironment)
        fromEnvironment = std::getenv("NO_PROXY");
    std::string hosts = fromEnvironment ? fromEnvironment : "";
    if (hosts == "*")
        return hosts; // curl only knows the wildcard on its own
    return hosts.empty() ? "localhost,127.0.0.1,::1" : hosts + ",localhost,127.0.0.1,::1";
}

// What the curl callbacks see while one transfer runs.
struct Transfer {
    std::string body;
    bool overCap { false };
    bool stalled { false };
    Clock::duration timeOut {};
    curl_off_t headerBytes { 0 };
    // Starts at a value no real count has, so the first progress call counts as movement and
    // starts the clock.
    curl_off_t lastProgress { -1 };
    Clock::time_point lastProgressTime { Clock::now() };

    static size_t onBody(char* data, size_t size, size_t count, void* user)
    {
        auto* transfer = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        // The body never exceeds the cap, so this subtraction cannot wrap, whereas adding the
        // sizes first might overflow. The bytes arrive already unpacked, so a gzip reply is
        // measured by its full size.
        if (bytes > FormRequest::maxBodyBytes - transfer->body.size()) {
            transfer->overCap = true;
            return 0; // anything but `bytes` makes curl stop with a write error
        }
        transfer->body.append(data, bytes);
        return bytes;
    }

    // Headers are counted here because curl's progress figures cover the bodies alone; without
    // this, a reply still sending headers would look stalled. Returning less than the given size
    // would end the transfer.
    static size_t onHeader(char*, size_t size, size_t count, void* user)
    {
        static_cast<Transfer*>(user)->headerBytes += static_cast<curl_off_t>(size * count);
        return size * count;
    }

    // The time-out counts time in which no byte moves either way, so a slow but steady reply
    // is never cut off.
    static int onProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
    {
        auto* transfer = static_cast<Transfer*>(user);
        curl_off_t progress = downloaded + uploaded + transfer->headerBytes;
        Clock::time_point now = Clock::now();
        if (progress != transfer->lastProgress) {
            transfer->lastProgress = progress;
            transfer->lastProgressTime = now;
            return 0;
        }
        if (now - transfer->lastProgressTime < transfer->timeOut)
            return 0;
        // The non-zero return makes curl abort, and the flag lets perform name the cause. With a
        // time-out of 2 s and the last movement at 10 s, a check at 11.9 s lets it go on and one
        // at 12 s ends it.
        transfer->stalled = true;
        return 1;
    }
};

// How often an idle transfer wakes to check its time-out: curl_easy_perform would only look
// once a second, which makes a short time-out late by up to a second.
constexpr int idleCheckMilliseconds = 50;

// Runs one easy handle inside a multi handle of its own until no transfer is left. The progress
// callback gets its turn on each pass, even when the network is silent.
CURLcode performWatched(CURL* easy)
{
    std::unique_ptr<CURLM, MultiCleanup> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            break;
        if (running && curl_multi_poll(multi.get(), nullptr, 0, idleCheckMilliseconds, nullptr) != CURLM_OK)
            break;
    }
    // Stands as the result when the loop broke off before curl reported the transfer as done.
    CURLcode result = CURLE_RECV_ERROR;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            result = message->data.result;
    }
    // The easy handle belongs to the caller and is used again after this, so it is detached before
    // the multi handle is destroyed.
    curl_multi_remove_handle(multi.get(), easy);
    return result;
}

// What one run of a request sends.
struct Exchange {
    std::string url;
    std::string encoded;
    bool get;
    double timeOutSeconds;
};

void setOptions(CURL* easy, const Exchange& exchange, curl_slist* headers, Transfer& transfer)
{
    // Not static: a worker may still be transferring while statics are destroyed at exit; curl copies it.
    const std::string noProxy = noProxyHosts();
    if (exchange.get) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        // curl keeps this pointer without copying the text, so the exchange must outlive the
        // transfer. Setting it also selects POST, even with no fields.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, exchange.encoded.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.encoded.size()));
    }
    curl_easy_setopt(easy, CURLOPT_URL, exchange.url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, allowedProtocols);
    // Redirects are held to the same schemes, so a reply cannot send the request on to a file or
    // another protocol.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, allowedProtocols);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, FormRequest::maxRedirects);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Marlune");
    // Transfers run on worker threads, where curl's signal-based time-outs must not be used.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
    // Rounded up because curl reads zero as its own default: 0.0004 s becomes 1 ms.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(exchange.timeOutSeconds * 1000)));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
}

// Runs the transfer; the reason it failed, or nothing.
std::optional<std::string> perform(CURL* easy, const Exchange& exchange, Transfer& transfer)
{
    // A header name with nothing after the colon removes curl's own Expect header, so a larger
    // POST does not pause for a 100 Continue reply.
    std::unique_ptr<curl_slist, ListCleanup> headers(curl_slist_append(nullptr, "Expect:"));
    if (!exchange.get)
        headers.reset(curl_slist_append(headers.release(), formContentType));
    char errorText[CURL_ERROR_SIZE] = {};
    setOptions(easy, exchange, headers.get(), transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    CURLcode result = performWatched(easy);
    // The buffer is local while the easy handle lives on in the caller, so curl must let go of it
    // before this returns.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    // Our own two causes come before curl's result, which would report them just as a write error
    // or an aborted callback.
    if (transfer.overCap)
        return "reply larger than " + std::to_string(FormRequest::maxBodyBytes) + " bytes";
    if (transfer.stalled)
        return "no progress for " + secondsText(exchange.timeOutSeconds) + " s";
    if (result != CURLE_OK)
        return std::string(errorText[0] ? errorText : curl_easy_strerror(result));
    return std::nullopt;
}

} // namespace

FormRequest::FormRequest(std::string url)
    : _url(std::move(url))
{
}

void FormRequest::addPostValue(std::string name, std::string value)
{
    _fields.emplace_back(std::move(name), std::move(value));
}

void FormRequest::setTimeOutSeconds(double seconds)
{
    // Zero, negative, infinite and NaN values all fall back to the default, so the conversions to
    // milliseconds and clock ticks never see them.
    _timeOutSeconds = std::isfinite(seconds) && seconds > 0 ? seconds : defaultTimeOutSeconds;
}

void FormRequest::setGet()
{
    _get = true;
}

std::string FormRequest::encodeFields(const std::vector<std::pair<std::string, std::string>>& fields)
{
    initialiseCurlOnce();
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty())
            body += '&';
        body += escaped(nullptr, name) + '=' + escaped(nullptr, value);
    }
    return body;
}

// Clears the last run's outcome but keeps the address, fields and mode, so the same request can be
// run again.
void FormRequest::startSynchronous()
{
    initialiseCurlOnce();
    _failed = false;
    _status = 0;
    _body.clear();
    _contentType.clear();
    _failureReason.clear();

    std::unique_ptr<CURL, EasyCleanup> easy(curl_easy_init());
    if (!easy)
        return fail("could not create a transfer");
    Exchange exchange { _url, encodeFields(_fields), _get, _timeOutSeconds };
    // For GET the fields join the query: /a with y=2 becomes /a?y=2, and /a?x=1 becomes
    // /a?x=1&y=2.
    if (_get && !exchange.encoded.empty())
        exchange.url += (exchange.url.find('?') == std::string::npos ? '?' : '&') + exchange.encoded;
    Transfer transfer;
    transfer.timeOut = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(_timeOutSeconds));
    std::optional<std::string> failure = perform(easy.get(), exchange, transfer);

    // Read even after a failure, so the status and content type stay available when the body does
    // not. The content type points into the easy handle, hence the copy before the handle is
    // freed.
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &_status);
    char* contentType = nullptr;
    if (curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        _contentType = contentType;
    // Of the HTTP statuses, these two alone count as failures; a 404 or 500 that transfers whole
    // keeps its body, and the caller must look at the status.
    if (!failure && (_status == 401 || _status == 407))
        failure = "the server asks for credentials (" + std::to_string(_status) + ")";
    if (failure)
        return fail(*failure);
    _body = std::move(transfer.body);
}

// Nothing for a failed request or an empty body. A named charset that is unknown or does not fit
// the bytes also gives nothing, with no fallback to guessing.
std::optional<std::string> FormRequest::responseText() const
{
    if (_failed || _body.empty())
        return std::nullopt;
    std::optional<std::string> charset = Charset::fromContentType(_contentType);
    if (charset)
        return Charset::decode(_body, *charset);
    return Charset::decodeUnnamed(_body);
}

void FormRequest::fail(std::string reason)
{
    _failed = true;
    _failureReason = std::move(reason);
    _body.clear();
}

} // namespace net
