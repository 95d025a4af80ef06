#include "app/network/api_client.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QHttpMultiPart>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <qcoro/qcorosignal.h>

#include <fmt/format.h>

#include <algorithm>

namespace brelo {

struct ApiClient::Exchange {
    QByteArray method;
    QUrl url;
    HttpHeaderList headers;
    nlohmann::ordered_json body;  // null: no body
    std::optional<ApiFormData> form;
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds sendTimeout{0};
    std::chrono::milliseconds receiveTimeout{0};
    bool sensitiveResponse = false;
    mutable std::optional<CancelToken> cancel;
    UploadProgress progress;
    bool shared = true;    // the shared client: request interceptor and error reports
    bool rawBytes = false;  // the response is taken as bytes
};

namespace {

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool hasHeader(const HttpHeaderList& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return iequals(h.first, name); });
}

// Sets `name` to `value`, replacing an entry of that name in any letter case.
void overlayHeader(HttpHeaderList& headers, const std::string& name, const std::string& value) {
    for (auto& header : headers) {
        if (iequals(header.first, name)) {
            header.second = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

HttpHeaders toHttpHeaders(const HttpHeaderList& list) {
    HttpHeaders headers;
    for (const auto& [name, value] : list) headers.emplace_back(name, std::vector<std::string>{value});
    return headers;
}

HttpHeaders responseHeaders(const QNetworkReply& reply) {
    HttpHeaders headers;
    for (const auto& [name, value] : reply.rawHeaderPairs()) {
        headers.emplace_back(name.toStdString(), std::vector<std::string>{value.toStdString()});
    }
    return headers;
}

std::string headerValue(const HttpHeaders& headers, std::string_view name) {
    for (const auto& [key, values] : headers) {
        if (iequals(key, name) && !values.empty()) return values.front();
    }
    return {};
}

bool isJsonContentType(const std::string& contentType) {
    std::string lower(contentType);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("json") != std::string::npos;
}

// The form as the log shows it: its fields and, per file, its name, type and length.
HttpFormData formForLog(const ApiFormData& form) {
    HttpFormData logged;
    logged.fields = form.fields;
    for (const auto& file : form.files) {
        const std::int64_t length = file.filePath.isEmpty() ? file.bytes.size() : QFile(file.filePath).size();
        logged.files.push_back(HttpFormFile{file.field, file.fileName, file.contentType, length});
    }
    return logged;
}

struct Outcome {
    std::optional<HttpFailure> failure;
    HttpResponseInfo response;
    QByteArray bytes;
    std::int64_t elapsedMs = 0;
};

enum class Phase { connecting, sending, receiving };

// Aborts the reply (without telling the coroutine, whose frame may be gone) and frees it later.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        reply->disconnect();
        if (!reply->isFinished()) reply->abort();
        reply->deleteLater();
    }
};

HttpFailureKind kindOfNetworkError(QNetworkReply::NetworkError error, bool certificateRefused) {
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return certificateRefused ? HttpFailureKind::badCertificate : HttpFailureKind::connectionError;
    case QNetworkReply::OperationCanceledError: return HttpFailureKind::cancel;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProtocolFailure: return HttpFailureKind::connectionError;
    default: return HttpFailureKind::unknown;
    }
}

std::string timeoutMessage(HttpFailureKind kind, std::chrono::milliseconds limit) {
    switch (kind) {
    case HttpFailureKind::connectionTimeout:
        return fmt::format("The connection took longer than {} ms to be established", limit.count());
    case HttpFailureKind::sendTimeout: return fmt::format("The request took longer than {} ms to be sent", limit.count());
    case HttpFailureKind::receiveTimeout:
        return fmt::format("The response took longer than {} ms to be received", limit.count());
    default: return "The request was cancelled";
    }
}

QCoro::Task<Outcome> perform(QNetworkAccessManager& network, const ApiClient::Exchange& exchange,
                             HttpRequestInfo requestInfo) {
    Outcome outcome;
    QElapsedTimer elapsed;
    elapsed.start();

    QNetworkRequest request(exchange.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(0);
    for (const auto& [name, value] : exchange.headers) {
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }

    std::unique_ptr<QNetworkReply, ReplyDeleter> reply;
    if (exchange.form) {
        auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto& [name, value] : exchange.form->fields) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"%1\"").arg(QString::fromStdString(name)));
            part.setBody(QByteArray::fromStdString(value));
            multipart->append(part);
        }
        for (const auto& file : exchange.form->files) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                               .arg(QString::fromStdString(file.field), QString::fromStdString(file.fileName)));
            part.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromStdString(file.contentType));
            if (!file.filePath.isEmpty()) {
                auto* device = new QFile(file.filePath, multipart);
                if (!device->open(QIODevice::ReadOnly)) {
                    delete multipart;
                    HttpFailure failure;
                    failure.kind = HttpFailureKind::unknown;
                    failure.cause = HttpFailureCause::other;
                    failure.request = std::move(requestInfo);
                    failure.message = "Cannot read the file " + file.filePath.toStdString();
                    failure.causeText = device->errorString().toStdString();
                    outcome.failure = std::move(failure);
                    co_return outcome;
                }
                part.setBodyDevice(device);
            } else {
                part.setBody(file.bytes);
            }
            multipart->append(part);
        }
        reply.reset(network.post(request, multipart));
        multipart->setParent(reply.get());
    } else if (exchange.body.is_null()) {
        reply.reset(network.sendCustomRequest(request, exchange.method));
    } else {
        const QByteArray data = QByteArray::fromStdString(
            exchange.body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
        reply.reset(network.sendCustomRequest(request, exchange.method, data));
    }

    // Qt has one inactivity time-out; the three phases get their own timer here.
    Phase phase = Phase::connecting;
    std::optional<HttpFailureKind> abortedAs;
    std::chrono::milliseconds abortedLimit{0};
    bool certificateRefused = false;
    QTimer timer;
    timer.setSingleShot(true);
    const auto arm = [&](std::chrono::milliseconds limit) {
        if (limit.count() > 0) {
            timer.start(limit);
        } else {
            timer.stop();
        }
    };
    const auto limitOf = [&](Phase p) {
        return p == Phase::connecting ? exchange.connectTimeout
             : p == Phase::sending    ? exchange.sendTimeout
                                      : exchange.receiveTimeout;
    };
    QNetworkReply* raw = reply.get();
    QObject::connect(&timer, &QTimer::timeout, raw, [&] {
        if (abortedAs) return;
        abortedAs = phase == Phase::connecting ? HttpFailureKind::connectionTimeout
                  : phase == Phase::sending    ? HttpFailureKind::sendTimeout
                                               : HttpFailureKind::receiveTimeout;
        abortedLimit = limitOf(phase);
        raw->abort();
    });
    // Qt signals requestSent once the request head is written (the connection is up); the
    // body is sent when the upload progress reaches its total.
    const bool hasBody = exchange.form.has_value() || !exchange.body.is_null();
    QObject::connect(raw, &QNetworkReply::requestSent, raw, [&] {
        if (phase != Phase::connecting) return;
        phase = hasBody ? Phase::sending : Phase::receiving;
        arm(limitOf(phase));
    });
    QObject::connect(raw, &QNetworkReply::uploadProgress, raw, [&](qint64 sent, qint64 total) {
        if (sent > 0 && phase == Phase::connecting) {
            phase = Phase::sending;
            arm(exchange.sendTimeout);
        }
        if (phase == Phase::sending && total > 0 && sent >= total) {
            phase = Phase::receiving;
            arm(exchange.receiveTimeout);
        }
        if (exchange.progress && total > 0) {
            try {
                exchange.progress(sent, total);
            } catch (...) {
            }
        }
    });
    const auto received = [&] {
        phase = Phase::receiving;
        arm(exchange.receiveTimeout);  // restarted by every piece of the response
    };
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, received);
    QObject::connect(raw, &QNetworkReply::readyRead, raw, received);
    QObject::connect(raw, &QNetworkReply::sslErrors, raw, [&](const QList<QSslError>&) { certificateRefused = true; });

    CancelToken::Registration cancelRegistration;
    if (exchange.cancel) {
        if (exchange.cancel->isCancelled()) {
            abortedAs = HttpFailureKind::cancel;
            raw->abort();
        } else {
            cancelRegistration = exchange.cancel->onCancel([&] {
                if (abortedAs) return;
                abortedAs = HttpFailureKind::cancel;
                raw->abort();
            });
        }
    }
    arm(exchange.connectTimeout);
    if (!raw->isFinished()) co_await qCoro(raw, &QNetworkReply::finished);
    timer.stop();
    cancelRegistration.reset();
    outcome.elapsedMs = elapsed.elapsed();

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        outcome.response.statusCode = status.toInt();
        outcome.response.statusMessage = raw->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
        outcome.response.headers = responseHeaders(*raw);
    }
    const auto fail = [&](HttpFailureKind kind, std::string message, bool withResponse) {
        HttpFailure failure;
        failure.kind = kind;
        failure.request = requestInfo;
        if (withResponse && status.isValid()) failure.response = outcome.response;
        failure.message = std::move(message);
        outcome.failure = std::move(failure);
    };

    if (abortedAs) {
        fail(*abortedAs, timeoutMessage(*abortedAs, abortedLimit), false);
        co_return outcome;
    }
    outcome.bytes = raw->readAll();
    const bool statusOk = status.isValid() && *outcome.response.statusCode >= 200 && *outcome.response.statusCode <= 299;
    if (!status.isValid()) {
        const HttpFailureKind kind = kindOfNetworkError(raw->error(), certificateRefused);
        fail(kind, raw->errorString().toStdString(), false);
        if (kind == HttpFailureKind::unknown) {
            outcome.failure->cause = HttpFailureCause::socket;
            outcome.failure->causeText = raw->errorString().toStdString();
        }
        co_return outcome;
    }

    // Decode the body: JSON by content type, otherwise text.
    if (exchange.rawBytes) {
        outcome.response.body = nullptr;
    } else if (!outcome.bytes.isEmpty()) {
        const std::string contentType = headerValue(outcome.response.headers, "Content-Type");
        if (isJsonContentType(contentType)) {
            try {
                outcome.response.body = nlohmann::ordered_json::parse(outcome.bytes.toStdString());
            } catch (const nlohmann::json::exception& e) {
                if (statusOk) {
                    fail(HttpFailureKind::unknown, std::string("FormatException: ") + e.what(), true);
                    outcome.failure->response->body = outcome.bytes.toStdString();
                    outcome.failure->cause = HttpFailureCause::format;
                    outcome.failure->causeText = e.what();
                    co_return outcome;
                }
                outcome.response.body = outcome.bytes.toStdString();
            }
        } else {
            outcome.response.body = outcome.bytes.toStdString();
        }
    }
    if (!statusOk) {
        fail(HttpFailureKind::badResponse,
             fmt::format("The request failed with status code {}", *outcome.response.statusCode), true);
    }
    co_return outcome;
}

}  // namespace

HttpFailureException::HttpFailureException(HttpFailure failure)
    : ApiException(ApiException::fromHttpFailure(failure).errorResult()), _failure(std::move(failure)) {}

ApiClient::ApiClient(ApiClientSettings settings, std::shared_ptr<LogSink> log, std::shared_ptr<ErrorReportSink> reports)
    : _settings(std::move(settings)),
      _log(log ? std::move(log) : std::make_shared<NullLogSink>()),
      _reports(reports ? std::move(reports) : std::make_shared<NullErrorReportSink>()),
      _logInterceptor(std::make_shared<LogInterceptor>(_log)),
      _landlordUrl(QString::fromStdString(_settings.scheme + "landlord." + _settings.domain)),
      _network(std::make_unique<QNetworkAccessManager>()) {
    _network->setProxy(_settings.proxy);
    _network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

ApiClient::~ApiClient() = default;

std::optional<std::string> ApiClient::currentPosUserId() const {
    return _user ? _user->selectedUserId() : std::nullopt;
}

std::optional<QUrl> ApiClient::tenantBaseUrl() const {
    if (!_tenant) return std::nullopt;
    const std::optional<std::string> host = _tenant->tenantHost();
    if (!host || host->empty()) return std::nullopt;
    const std::string tenant = host->substr(0, host->find('.'));
    if (tenant.empty()) return std::nullopt;
    return QUrl(QString::fromStdString(_settings.scheme + tenant + "." + _settings.domain));
}

QUrl ApiClient::effectiveBaseUrl() const {
    return tenantBaseUrl().value_or(_landlordUrl);
}

QUrl ApiClient::resolve(const std::string& path) const {
    const QString text = QString::fromStdString(path);
    if (text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"))) return QUrl(text);
    QString base = effectiveBaseUrl().toString();
    if (base.endsWith('/') && text.startsWith('/')) base.chop(1);
    return QUrl(base + text);
}

RequestOptions ApiClient::mergeWithDefaults(const std::optional<RequestOptions>& options) const {
    RequestOptions merged = options.value_or(RequestOptions{});
    HttpHeaderList headers{{"Accept", "application/json"}};
    for (const auto& [name, value] : merged.headers) overlayHeader(headers, name, value);
    merged.headers = std::move(headers);
    if (!merged.connectTimeout) merged.connectTimeout = _settings.connectTimeout;
    if (!merged.sendTimeout) merged.sendTimeout = _settings.sendTimeout;
    if (!merged.receiveTimeout) merged.receiveTimeout = _settings.receiveTimeout;
    return merged;
}

namespace {

ApiClient::Exchange exchangeFrom(QByteArray method, QUrl url, nlohmann::ordered_json body, const RequestOptions& options,
                                 const ApiClientSettings& settings) {
    ApiClient::Exchange exchange;
    exchange.method = std::move(method);
    exchange.url = std::move(url);
    exchange.headers = options.headers;
    exchange.body = std::move(body);
    exchange.connectTimeout = options.connectTimeout.value_or(settings.connectTimeout);
    exchange.sendTimeout = options.sendTimeout.value_or(settings.sendTimeout);
    exchange.receiveTimeout = options.receiveTimeout.value_or(settings.receiveTimeout);
    exchange.sensitiveResponse = options.sensitiveResponse;
    exchange.cancel = options.cancelToken;
    return exchange;
}

}  // namespace

QCoro::Task<nlohmann::ordered_json> ApiClient::get(std::string path, QueryParameters query,
                                                   std::optional<RequestOptions> options) {
    QUrl url = resolve(path);
    if (!query.empty()) {
        QUrlQuery q(url);
        for (const auto& [name, value] : query) q.addQueryItem(QString::fromStdString(name), QString::fromStdString(value));
        url.setQuery(q);
    }
    co_return co_await send(exchangeFrom("GET", url, nullptr, mergeWithDefaults(options), _settings));
}

QCoro::Task<nlohmann::ordered_json> ApiClient::post(std::string path, nlohmann::ordered_json data,
                                                    std::optional<RequestOptions> options) {
    co_return co_await send(exchangeFrom("POST", resolve(path), std::move(data), mergeWithDefaults(options), _settings));
}

QCoro::Task<nlohmann::ordered_json> ApiClient::put(std::string path, nlohmann::ordered_json data) {
    co_return co_await send(exchangeFrom("PUT", resolve(path), std::move(data), mergeWithDefaults(std::nullopt), _settings));
}

QCoro::Task<nlohmann::ordered_json> ApiClient::del(std::string path, nlohmann::ordered_json data) {
    co_return co_await send(exchangeFrom("DELETE", resolve(path), std::move(data), RequestOptions{}, _settings));
}

QCoro::Task<nlohmann::ordered_json> ApiClient::postFormData(ApiFormData form, UploadProgress progress,
                                                            std::optional<CancelToken> cancelToken) {
    RequestOptions options;
    options.sendTimeout = _settings.uploadTimeout;
    options.receiveTimeout = _settings.uploadTimeout;
    options.cancelToken = std::move(cancelToken);
    Exchange exchange = exchangeFrom("POST", resolve(kSnapshotPath), nullptr, options, _settings);
    exchange.form = std::move(form);
    exchange.progress = std::move(progress);
    co_return co_await send(std::move(exchange));
}

QCoro::Task<QByteArray> ApiClient::fetchExternalBytes(QUrl url) {
    Exchange exchange = exchangeFrom("GET", std::move(url), nullptr, RequestOptions{}, _settings);
    exchange.shared = false;
    exchange.rawBytes = true;
    // Its own log interceptor: status and status message only, and no error reports.
    LogInterceptor log(_log, LogInterceptor::Options{false, false});
    log.onRequest("GET", exchange.url, nlohmann::ordered_json(nullptr));
    QNetworkAccessManager network;
    network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    HttpRequestInfo info{"GET", exchange.url.toString().toStdString(), {}, nullptr};
    Outcome outcome = co_await perform(network, exchange, std::move(info));
    if (outcome.failure) {
        log.onFailure("GET", exchange.url, *outcome.failure, outcome.elapsedMs);
        throw HttpFailureException(*outcome.failure);
    }
    log.onResponse("GET", exchange.url, outcome.response, outcome.elapsedMs);
    co_return QByteArray(outcome.bytes);
}

std::string ApiClient::redactedResponseData(const nlohmann::ordered_json& body) {
    try {
        return LogInterceptor::renderBody(body);
    } catch (const std::exception&) {
        return body.is_string() ? body.get<std::string>() : std::string(body.type_name());
    }
}

QCoro::Task<nlohmann::ordered_json> ApiClient::send(Exchange exchange) {
    // Request interceptor: the acting staff member, unless the caller named one.
    if (exchange.shared) {
        if (const auto user = currentPosUserId(); user && !hasHeader(exchange.headers, "X-BRELO-USER")) {
            exchange.headers.emplace_back("X-BRELO-USER", *user);
        }
    }
    if (!exchange.body.is_null()) overlayHeader(exchange.headers, "Content-Type", "application/json");

    const std::string method = exchange.method.toStdString();
    if (exchange.form) {
        _logInterceptor->onRequest(method, exchange.url, formForLog(*exchange.form));
    } else {
        _logInterceptor->onRequest(method, exchange.url, exchange.body);
    }

    HttpRequestInfo info{method, exchange.url.toString().toStdString(), toHttpHeaders(exchange.headers), exchange.body};
    Outcome outcome = co_await perform(*_network, exchange, std::move(info));

    if (outcome.failure) {
        _logInterceptor->onFailure(method, exchange.url, *outcome.failure, outcome.elapsedMs);
        captureHttpError(*outcome.failure);
        throw HttpFailureException(*outcome.failure);
    }
    if (!exchange.sensitiveResponse) _logInterceptor->onResponse(method, exchange.url, outcome.response, outcome.elapsedMs);
    co_return nlohmann::ordered_json(outcome.response.body);
}

void ApiClient::captureHttpError(const HttpFailure& failure) {
    try {
        if (failure.kind == HttpFailureKind::cancel) return;
        const std::string url = sanitizeHttpUrl(failure.request.url);
        if (failure.kind == HttpFailureKind::connectionTimeout || failure.kind == HttpFailureKind::receiveTimeout) {
            ErrorBreadcrumb crumb;
            crumb.message = "HTTP timeout: " + url;
            crumb.category = "http";
            crumb.level = "warning";
            crumb.timestamp = QDateTime::currentDateTimeUtc();
            crumb.data = {{"method", failure.request.method},
                          {"url", url},
                          {"timeout_type", std::string(httpFailureKindName(failure.kind))}};
            _reports->addBreadcrumb(std::move(crumb));
            return;
        }
        ErrorReport report;
        report.exceptionType = "HttpFailure";
        report.message = failure.message;
        report.stackTrace = failure.stackTrace;
        report.tags = {{"http.method", failure.request.method}, {"http.url", url}};
        if (failure.response && failure.response->statusCode) {
            report.tags.emplace_back("http.status_code", std::to_string(*failure.response->statusCode));
        }
        nlohmann::ordered_json requestHeaders = nlohmann::ordered_json::object();
        for (const auto& [name, value] : redactHttpHeaders(failure.request.headers)) requestHeaders[name] = value;
        report.contexts["HTTP Request"] = {{"method", failure.request.method},
                                           {"url", url},
                                           {"headers", requestHeaders},
                                           {"body", serializeHttpPayload(redactHttpBody(failure.request.body))},
                                           {"error_type", std::string(httpFailureKindName(failure.kind))},
                                           {"error_message", failure.message}};
        if (failure.response) {
            nlohmann::ordered_json headers = nlohmann::ordered_json::object();
            for (const auto& [name, value] : redactHttpHeaders(failure.response->headers)) headers[name] = value;
            report.contexts["HTTP Response"] = {
                {"status_code", failure.response->statusCode ? nlohmann::ordered_json(*failure.response->statusCode)
                                                             : nlohmann::ordered_json(nullptr)},
                {"status_message", failure.response->statusMessage},
                {"headers", headers},
                {"body", serializeHttpPayload(redactHttpBody(failure.response->body))}};
        }
        _reports->captureException(std::move(report));
    } catch (...) {
        // Reporting never reaches the request.
    }
}

}  // namespace brelo
