#include "platform/net/FormRequest.h"

#include "platform/net/Charset.h"

#include <chrono>
#include <cmath>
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
struct ListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlFree {
    void operator()(char* text) const { curl_free(text); }
};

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

std::string secondsText(double seconds)
{
    std::string text = std::to_string(seconds);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

// What the curl callbacks see while one transfer runs.
struct FormRequest::Transfer {
    std::string body;
    bool overCap { false };
    bool stalled { false };
    Clock::duration timeOut {};
    curl_off_t headerBytes { 0 };
    curl_off_t lastProgress { -1 };
    Clock::time_point lastProgressTime { Clock::now() };

    static size_t onBody(char* data, size_t size, size_t count, void* user)
    {
        auto* transfer = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        if (bytes > maxBodyBytes - transfer->body.size()) {
            transfer->overCap = true;
            return 0; // anything but `bytes` makes curl stop with a write error
        }
        transfer->body.append(data, bytes);
        return bytes;
    }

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
        transfer->stalled = true;
        return 1;
    }
};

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

void FormRequest::startSynchronous()
{
    initialiseCurlOnce();
    _failed = false;
    _status = 0;
    _body.clear();
    _contentType.clear();
    _failureReason.clear();

    std::unique_ptr<CURL, EasyCleanup> easy(curl_easy_init());
    if (!easy) {
        fail("could not create a transfer");
        return;
    }
    CURL* handle = easy.get();
    std::string encoded = encodeFields(_fields);
    std::string url = _url;
    std::unique_ptr<curl_slist, ListCleanup> headers(curl_slist_append(nullptr, "Expect:"));
    if (_get) {
        if (!encoded.empty())
            url += (url.find('?') == std::string::npos ? '?' : '&') + encoded;
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    } else {
        headers.reset(curl_slist_append(headers.release(), formContentType));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, encoded.c_str());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(encoded.size()));
    }

    Transfer transfer;
    transfer.timeOut = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(_timeOutSeconds));
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, allowedProtocols);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, allowedProtocols);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Marlune");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(_timeOutSeconds * 1000)));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);

    CURLcode result = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &_status);
    char* contentType = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        _contentType = contentType;

    if (transfer.overCap)
        return fail("reply larger than " + std::to_string(maxBodyBytes) + " bytes");
    if (transfer.stalled)
        return fail("no progress for " + secondsText(_timeOutSeconds) + " s");
    if (result != CURLE_OK)
        return fail(errorText[0] ? errorText : curl_easy_strerror(result));
    if (_status == 401 || _status == 407)
        return fail("the server asks for credentials (" + std::to_string(_status) + ")");
    _body = std::move(transfer.body);
}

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
