#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace net {

// One HTTP request, run synchronously on the calling thread. By default it POSTs its fields as
// application/x-www-form-urlencoded UTF-8; setGet() makes it a GET (fields then go in the query).
//
// The rules every request follows: gzip is asked for and inflated; the time-out counts time
// without progress (while connecting or while no bytes move), not the whole transfer; up to 5
// redirects are followed; a demand for credentials (401/407), more than 5 redirects, a body
// past maxBodyBytes (after inflating), a corrupt or cut-short body and any transport error are
// failures. Other statuses are not failures: they are reported by status().
class FormRequest {
public:
    static constexpr double defaultTimeOutSeconds = 10.0;
    static constexpr long maxRedirects = 5;
    static constexpr std::size_t maxBodyBytes = 32u * 1024 * 1024;

    explicit FormRequest(std::string url);

    void addPostValue(std::string name, std::string value);
    void setTimeOutSeconds(double seconds);
    void setGet();

    void startSynchronous();

    bool failed() const { return _failed; }
    // The last status the server sent, 0 when none arrived.
    long status() const { return _status; }
    // A reply arrived with a 2xx status.
    bool succeeded() const { return !_failed && _status >= 200 && _status < 300; }
    // The body decoded with the reply's charset; nothing when the request failed, the body is
    // empty, or the bytes do not decode.
    std::optional<std::string> responseText() const;
    // The body as received (after inflating); empty when the request failed.
    const std::string& responseData() const { return _body; }
    const std::string& contentType() const { return _contentType; }
    // Why the request failed, for logs; empty when it did not.
    const std::string& failureReason() const { return _failureReason; }

    // The form encoding of the fields: name=value&..., every byte outside A-Z a-z 0-9 - . _ ~
    // percent-escaped (a blank is %20).
    static std::string encodeFields(const std::vector<std::pair<std::string, std::string>>& fields);

private:
    void fail(std::string reason);

    std::string _url;
    std::vector<std::pair<std::string, std::string>> _fields;
    double _timeOutSeconds { defaultTimeOutSeconds };
    bool _get { false };

    bool _failed { false };
    long _status { 0 };
    std::string _body;
    std::string _contentType;
    std::string _failureReason;
};

} // namespace net
