#pragma once

// The one client through which the till exchanges JSON with the back office.
//
// Requests go to the landlord address (SCHEME + "landlord." + DOMAIN) until the device
// identity holds a tenant, then to the tenant address (SCHEME + tenant + "." + DOMAIN).
// Every failure reaches the caller as an HttpFailureException: an ApiException (the user's
// message and the status) that also carries the HTTP failure itself (kind, request,
// response). Each failure is reported (time-outs as breadcrumbs, cancels not at all) and
// every exchange is written to the log with its secrets redacted.

#include "app/network/cancel_token.h"
#include "app/utils/error_report_sink.h"
#include "app/network/log_interceptor.h"
#include "app/utils/http_redaction.h"
#include "app/utils/log_sink.h"
#include "brelo_core/api_exception.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkProxy>

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QNetworkAccessManager;

namespace brelo {

// A failed HTTP exchange as the caller sees it: the user-facing ApiException built from the
// failure, with the failure kept for callers that must tell kinds apart (isOffline, 404).
class HttpFailureException : public ApiException {
public:
    explicit HttpFailureException(HttpFailure failure);
    const HttpFailure& failure() const { return _failure; }
    HttpFailureKind kind() const { return _failure.kind; }

private:
    HttpFailure _failure;
};

// The tenant the till belongs to, from the device identity; nullopt until it has one.
class TenantSource {
public:
    virtual ~TenantSource() = default;
    // The tenant's host name as the device identity stores it ("acme.brelo.example").
    virtual std::optional<std::string> tenantHost() const = 0;
};

// The staff member signed in on the till, from the sign-in state; nullopt when nobody is.
// Staff ids are text (UUIDs).
class ActingUserSource {
public:
    virtual ~ActingUserSource() = default;
    virtual std::optional<std::string> selectedUserId() const = 0;
};

struct ApiClientSettings {
    std::string scheme;  // with its separator: "https://"
    std::string domain;  // "brelo.example"
    std::chrono::milliseconds connectTimeout{30000};
    std::chrono::milliseconds sendTimeout{30000};
    std::chrono::milliseconds receiveTimeout{30000};
    // The snapshot upload's send and receive time-outs.
    std::chrono::milliseconds uploadTimeout{600000};
    // The proxy requests go through (none by default).
    QNetworkProxy proxy{QNetworkProxy::NoProxy};
};

using HttpHeaderList = std::vector<std::pair<std::string, std::string>>;
using QueryParameters = std::vector<std::pair<std::string, std::string>>;

// Per-request options. Headers overlay the defaults (the given value wins); unset time-outs
// fall back to the client's.
struct RequestOptions {
    HttpHeaderList headers;
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // Keeps the response out of the log (a body holding secrets).
    bool sensitiveResponse = false;
    std::optional<CancelToken> cancelToken;
};

// One file part of a multipart upload: the bytes in memory, or a file read as it is sent.
struct ApiFormFile {
    std::string field;
    std::string fileName;
    std::string contentType = "application/octet-stream";
    QByteArray bytes;
    QString filePath;  // when set, the part streams this file instead of `bytes`
};

struct ApiFormData {
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<ApiFormFile> files;
};

using UploadProgress = std::function<void(std::int64_t sent, std::int64_t total)>;

class ApiClient {
public:
    static constexpr const char* kApiPrefix = "/api/pos/v1";
    static constexpr const char* kSnapshotPath = "/api/pos/v1/sync/snapshot";

    ApiClient(ApiClientSettings settings, std::shared_ptr<LogSink> log,
              std::shared_ptr<ErrorReportSink> reports = std::make_shared<NullErrorReportSink>());
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    // Set once at start-up, when the device identity is restored and when sign-in exists.
    void setTenantSource(std::shared_ptr<TenantSource> source) { _tenant = std::move(source); }
    void setActingUserSource(std::shared_ptr<ActingUserSource> source) { _user = std::move(source); }

    std::optional<std::string> currentPosUserId() const;
    QUrl landlordBaseUrl() const { return _landlordUrl; }
    std::optional<QUrl> tenantBaseUrl() const;
    QUrl effectiveBaseUrl() const;

    // Each returns the decoded body: an object or list for JSON, a string for text, null for
    // no body. Each throws HttpFailureException.
    QCoro::Task<nlohmann::ordered_json> get(std::string path, QueryParameters query = {},
                                            std::optional<RequestOptions> options = std::nullopt);
    QCoro::Task<nlohmann::ordered_json> post(std::string path, nlohmann::ordered_json data = nullptr,
                                             std::optional<RequestOptions> options = std::nullopt);
    // With the default options as they are.
    QCoro::Task<nlohmann::ordered_json> put(std::string path, nlohmann::ordered_json data = nullptr);
    // With the base options only: no "Accept" header.
    QCoro::Task<nlohmann::ordered_json> del(std::string path, nlohmann::ordered_json data = nullptr);
    // The multipart snapshot upload, with its long time-outs; `progress` sees the bytes sent.
    QCoro::Task<nlohmann::ordered_json> postFormData(ApiFormData form, UploadProgress progress = {},
                                                     std::optional<CancelToken> cancelToken = std::nullopt);
    // The bytes at an absolute address, with the client's time-outs; failures are logged but
    // not reported. An empty body gives an empty array.
    QCoro::Task<QByteArray> fetchExternalBytes(QUrl url);

    // The default options overlaid by `options`.
    RequestOptions mergeWithDefaults(const std::optional<RequestOptions>& options) const;

    // The response body for the log: key-redacted, JSON indented by two spaces, a string as it is.
    static std::string redactedResponseData(const nlohmann::ordered_json& body);

    struct Exchange;

private:
    QCoro::Task<nlohmann::ordered_json> send(Exchange exchange);
    void captureHttpError(const HttpFailure& failure);
    QUrl resolve(const std::string& path) const;

    ApiClientSettings _settings;
    std::shared_ptr<LogSink> _log;
    std::shared_ptr<ErrorReportSink> _reports;
    std::shared_ptr<LogInterceptor> _logInterceptor;
    std::shared_ptr<TenantSource> _tenant;
    std::shared_ptr<ActingUserSource> _user;
    QUrl _landlordUrl;
    std::unique_ptr<QNetworkAccessManager> _network;
};

}  // namespace brelo
