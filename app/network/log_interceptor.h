#pragma once

// Writes each HTTP exchange to the in-app log: the request (method, address, body), the
// response (status, elapsed time, status message, body) and the failure (status, elapsed
// time, message, body, headers). Bodies go through key redaction, headers through header
// redaction and addresses through query sanitising first; an entry whose body cannot be
// rendered is written without it.

#include "app/utils/http_redaction.h"
#include "app/utils/log_sink.h"
#include "brelo_core/http_failure.h"

#include <QtCore/QUrl>

#include <cstdint>
#include <memory>
#include <string>

namespace brelo {

class LogInterceptor {
public:
    struct Options {
        bool responseBody = true;  // write the response body
        bool elapsed = true;       // write the elapsed time
    };

    explicit LogInterceptor(std::shared_ptr<LogSink> log);
    LogInterceptor(std::shared_ptr<LogSink> log, Options options);

    void onRequest(const std::string& method, const QUrl& url, const HttpPayload& body);
    void onResponse(const std::string& method, const QUrl& url, const HttpResponseInfo& response, std::int64_t elapsedMs);
    void onFailure(const std::string& method, const QUrl& url, const HttpFailure& failure, std::int64_t elapsedMs);

    // The body for the log: key-redacted, JSON indented by two spaces, a string as it is.
    static std::string renderBody(const nlohmann::ordered_json& body);

private:
    std::shared_ptr<LogSink> _log;
    Options _options;
};

}  // namespace brelo
