#include "app/services/error_reporting/sentry_client.h"

#include <QtCore/QDateTime>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimeZone>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <QtCore/QDebug>

namespace brelo {

using json = nlohmann::ordered_json;

std::optional<SentryDsn> SentryDsn::parse(const std::string& text) {
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid() || url.userName().isEmpty() || url.host().isEmpty() ||
        (url.scheme() != "https" && url.scheme() != "http")) {
        return std::nullopt;
    }
    QString path = url.path();
    const auto slash = path.lastIndexOf('/');
    const QString projectId = path.mid(slash + 1);
    if (projectId.isEmpty()) return std::nullopt;
    QUrl envelope;
    envelope.setScheme(url.scheme());
    envelope.setHost(url.host());
    envelope.setPort(url.port());
    envelope.setPath(path.left(slash) + "/api/" + projectId + "/envelope/");
    return SentryDsn{text, url.userName().toStdString(), projectId.toStdString(), envelope};
}

std::string toString(SentryLevel level) {
    switch (level) {
    case SentryLevel::debug: return "debug";
    case SentryLevel::info: return "info";
    case SentryLevel::warning: return "warning";
    case SentryLevel::error: return "error";
    case SentryLevel::fatal: return "fatal";
    }
    return "info";
}

std::string toString(SentryLogLevel level) {
    switch (level) {
    case SentryLogLevel::trace: return "trace";
    case SentryLogLevel::debug: return "debug";
    case SentryLogLevel::info: return "info";
    case SentryLogLevel::warn: return "warn";
    case SentryLogLevel::error: return "error";
    case SentryLogLevel::fatal: return "fatal";
    }
    return "info";
}

void Attributes::set(const std::string& key, TypedAttribute value) {
    for (auto& [existing, current] : _entries) {
        if (existing == key) {
            current = std::move(value);
            return;
        }
    }
    _entries.emplace_back(key, std::move(value));
}

const TypedAttribute* Attributes::find(const std::string& key) const {
    for (const auto& [existing, value] : _entries) {
        if (existing == key) return &value;
    }
    return nullptr;
}

std::vector<std::string> Attributes::keys() const {
    std::vector<std::string> keys;
    for (const auto& entry : _entries) keys.push_back(entry.first);
    return keys;
}

json Attributes::toJson() const {
    json out = json::object();
    for (const auto& [key, attribute] : _entries) out[key] = {{"value", attribute.value}, {"type", attribute.type}};
    return out;
}

namespace {

double seconds(std::int64_t micros) { return static_cast<double>(micros) / 1e6; }

std::string isoTime(std::int64_t micros) {
    return QDateTime::fromMSecsSinceEpoch(micros / 1000, Qt::UTC)
        .toString(Qt::ISODateWithMs)
        .toStdString();
}

std::string hex32() {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; ++i) out.push_back(digits[QRandomGenerator::system()->bounded(16)]);
    return out;
}

QByteArray dumpLine(const json& value) {
    return QByteArray::fromStdString(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

}  // namespace

SentryClient::SentryClient(Options options, Clock& clock, QObject* parent)
    : QObject(parent),
      _options(std::move(options)),
      _dsn(SentryDsn::parse(_options.dsn)),
      _clock(clock),
      _network(new QNetworkAccessManager(this)),
      _traceId(hex32()) {
    if (!_options.dsn.empty() && !_dsn) qWarning().noquote() << "Sentry :: the project address is not valid; reporting is off";
}

SentryClient::~SentryClient() {
    if (_inFlight) {
        _inFlight->disconnect(this);
        _inFlight->abort();
    }
}

std::string SentryClient::newId() const { return hex32(); }

void SentryClient::setUser(std::optional<SentryUser> user) { _user = std::move(user); }
void SentryClient::setTag(const std::string& key, const std::string& value) { _tags[key] = value; }
void SentryClient::removeTag(const std::string& key) { _tags.erase(key); }

void SentryClient::addBreadcrumb(SentryBreadcrumb breadcrumb) {
    if (_options.beforeBreadcrumb) {
        auto kept = _options.beforeBreadcrumb(std::move(breadcrumb));
        if (!kept) return;
        breadcrumb = std::move(*kept);
    }
    _breadcrumbs.push_back(std::move(breadcrumb));
    while (_breadcrumbs.size() > _options.maxBreadcrumbs) _breadcrumbs.pop_front();
}

json SentryClient::baseEvent(const std::string& id, SentryLevel level) const {
    json event = json::object();
    event["event_id"] = id;
    event["timestamp"] = seconds(_clock.nowMicros());
    event["platform"] = "native";
    event["level"] = toString(level);
    if (!_options.release.empty()) event["release"] = _options.release;
    if (!_options.environment.empty()) event["environment"] = _options.environment;
    if (_user) {
        json user = {{"id", _user->id}, {"username", _user->username}};
        if (!_user->data.empty()) user["data"] = _user->data;
        event["user"] = user;
    }
    if (!_tags.empty()) event["tags"] = _tags;
    if (!_breadcrumbs.empty()) {
        json values = json::array();
        for (const auto& crumb : _breadcrumbs) {
            json item = {{"timestamp", seconds(crumb.timestampMicros)},
                         {"type", crumb.type},
                         {"category", crumb.category},
                         {"level", toString(crumb.level)},
                         {"message", crumb.message}};
            if (crumb.data) item["data"] = *crumb.data;
            values.push_back(item);
        }
        event["breadcrumbs"] = {{"values", values}};
    }
    return event;
}

std::string SentryClient::captureMessage(const std::string& message, SentryLevel level, const json& extras,
                                         const json& contexts) {
    const std::string id = newId();
    json event = baseEvent(id, level);
    event["message"] = {{"formatted", message}};
    if (contexts.is_object() && !contexts.empty()) event["contexts"] = contexts;
    if (extras.is_object() && !extras.empty()) event["extra"] = extras;
    queueEvent(std::move(event));
    return id;
}

std::string SentryClient::captureException(const std::string& type, const std::string& value, SentryLevel level) {
    const std::string id = newId();
    json event = baseEvent(id, level);
    event["exception"] = {{"values", json::array({{{"type", type}, {"value", value}}})}};
    queueEvent(std::move(event));
    return id;
}

void SentryClient::queueEvent(json event) {
    if (!_dsn) return;
    if (_options.beforeSend) event = _options.beforeSend(std::move(event));
    const std::string id = event.value("event_id", newId());
    const QByteArray payload = dumpLine(event);
    const json header = {{"type", "event"}, {"length", payload.size()}};
    enqueue(envelopeHeader(id) + '\n' + dumpLine(header) + '\n' + payload + '\n');
}

void SentryClient::log(SentryLogLevel level, const std::string& body, const Attributes& attributes) {
    if (!_dsn) return;
    _logs.push_back({{"timestamp", seconds(_clock.nowMicros())},
                     {"trace_id", _traceId},
                     {"level", toString(level)},
                     {"body", body},
                     {"attributes", attributes.toJson()}});
    if (_logs.size() >= _options.maxBufferedItems) flush();
    else scheduleFlush();
}

void SentryClient::metric(SentryMetricKind kind, const std::string& name, double value,
                          const std::optional<std::string>& unit, const Attributes& attributes) {
    if (!_dsn) return;
    static const char* kinds[] = {"counter", "distribution", "gauge"};
    json item = {{"timestamp", seconds(_clock.nowMicros())},
                 {"trace_id", _traceId},
                 {"name", name},
                 {"type", kinds[static_cast<int>(kind)]},
                 {"value", value}};
    if (unit) item["unit"] = *unit;
    item["attributes"] = attributes.toJson();
    _metrics.push_back(std::move(item));
    if (_metrics.size() >= _options.maxBufferedItems) flush();
    else scheduleFlush();
}

void SentryClient::scheduleFlush() {
    if (_flushTimer && _flushTimer->isActive()) return;
    _flushTimer = _clock.startSingleShot(_options.flushInterval, [this] { flush(); });
}

QByteArray SentryClient::envelopeHeader(const std::string& eventId) const {
    json header = json::object();
    if (!eventId.empty()) header["event_id"] = eventId;
    header["sent_at"] = isoTime(_clock.nowMicros());
    header["dsn"] = _dsn->text;
    return dumpLine(header);
}

void SentryClient::flush() {
    if (_flushTimer) _flushTimer->cancel();
    if (!_dsn) return;
    if (!_logs.empty()) {
        const QByteArray payload = dumpLine({{"items", _logs}});
        const json header = {{"type", "log"},
                             {"item_count", _logs.size()},
                             {"content_type", "application/vnd.sentry.items.log+json"},
                             {"length", payload.size()}};
        enqueue(envelopeHeader({}) + '\n' + dumpLine(header) + '\n' + payload + '\n');
        _logs = json::array();
    }
    if (!_metrics.empty()) {
        const QByteArray payload = dumpLine({{"items", _metrics}});
        const json header = {{"type", "trace_metric"},
                             {"item_count", _metrics.size()},
                             {"content_type", "application/vnd.sentry.items.trace-metric+json"},
                             {"length", payload.size()}};
        enqueue(envelopeHeader({}) + '\n' + dumpLine(header) + '\n' + payload + '\n');
        _metrics = json::array();
    }
}

void SentryClient::enqueue(QByteArray envelope) {
    _queue.push_back(std::move(envelope));
    while (_queue.size() > _options.maxQueuedEnvelopes) _queue.pop_front();
    sendNext();
}

void SentryClient::sendNext() {
    if (_inFlight || _queue.empty()) return;
    QNetworkRequest request(_dsn->envelopeUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-sentry-envelope"));
    request.setRawHeader("X-Sentry-Auth", QByteArray::fromStdString("Sentry sentry_version=7, sentry_client=brelo-pos/" +
                                                                    _options.release + ", sentry_key=" + _dsn->publicKey));
    request.setTransferTimeout(static_cast<int>(_options.requestTimeout.count()));
    _inFlight = _network->post(request, _queue.front());
    _queue.pop_front();
    connect(_inFlight, &QNetworkReply::finished, this, [this] {
        QNetworkReply* reply = std::exchange(_inFlight, nullptr);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status >= 400) {
            qDebug().noquote() << "Sentry :: an envelope was not taken:" << reply->errorString();
        }
        reply->deleteLater();
        sendNext();
    });
}

}  // namespace brelo
