#include "brelo_analytics/posthog_client.h"

#include "brelo_core/async_support.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QTimeZone>
#include <QtCore/QUuid>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace brelo {

using json = nlohmann::ordered_json;

PostHogClient::PostHogClient(NowMicros now, QObject* parent)
    : QObject(parent), _now(std::move(now)), _network(new QNetworkAccessManager(this)) {
    if (!_now) _now = [] { return QDateTime::currentMSecsSinceEpoch() * 1000; };
    _anonymousId = newAnonymousId();
    _distinctId = _anonymousId;
}

PostHogClient::~PostHogClient() {
    if (_inFlight) {
        _inFlight->disconnect(this);
        _inFlight->abort();
    }
}

std::string PostHogClient::newAnonymousId() const {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

void PostHogClient::setup(PostHogConfig config) {
    _config = std::move(config);
    _setUp = true;
}

void PostHogClient::enqueue(const std::string& event, json properties) {
    if (!_setUp || _closed || _config.optOut) return;
    json merged = _superProperties;
    for (auto it = properties.begin(); it != properties.end(); ++it) merged[it.key()] = it.value();
    merged["$lib"] = "brelo-pos";
    if (!_identified && _config.personProfiles == "identified_only") merged["$process_person_profile"] = false;
    const QString timestamp =
        QDateTime::fromMSecsSinceEpoch(_now() / 1000, Qt::UTC).toString(Qt::ISODateWithMs);
    _queue.push_back({{"event", event},
                      {"distinct_id", _distinctId},
                      {"properties", merged},
                      {"timestamp", timestamp.toStdString()},
                      {"uuid", newAnonymousId()}});
    while (_queue.size() > _config.maxQueueSize) {
        _queue.pop_front();
        if (_inFlight && _inFlightCount > 0) --_inFlightCount;  // that one was in the batch
    }
    pump();
}

void PostHogClient::identify(const std::string& distinctId) {
    if (distinctId.empty()) return;
    const std::string previous = _distinctId;
    _distinctId = distinctId;
    _identified = true;
    enqueue("$identify", {{"$anon_distinct_id", previous}});
}

void PostHogClient::setPersonProperties(const json& properties) { enqueue("$set", {{"$set", properties}}); }
void PostHogClient::screen(const std::string& name) { enqueue("$screen", {{"$screen_name", name}}); }
void PostHogClient::capture(const std::string& event, const json& properties) {
    enqueue(event, properties.is_object() ? properties : json::object());
}
void PostHogClient::registerProperty(const std::string& key, const json& value) { _superProperties[key] = value; }

void PostHogClient::reset() {
    _superProperties = json::object();
    _identified = false;
    _anonymousId = newAnonymousId();
    _distinctId = _anonymousId;
}

void PostHogClient::optIn() { _config.optOut = false; }
void PostHogClient::optOut() { _config.optOut = true; }

void PostHogClient::pump() {
    if (_inFlight || _queue.empty() || _config.host.empty()) {
        if (!_inFlight && (_queue.empty() || _config.host.empty())) {
            for (auto waiter : std::exchange(_drainWaiters, {})) async::detail::resumeSoon(waiter);
        }
        return;
    }
    json batch = json::array();
    _inFlightCount = std::min(_queue.size(), _config.maxBatchSize);
    for (std::size_t i = 0; i < _inFlightCount; ++i) batch.push_back(_queue[i]);
    const json body = {{"api_key", _config.apiKey}, {"batch", batch}};
    QUrl url(QString::fromStdString(_config.host));
    url.setPath(url.path().endsWith('/') ? url.path() + "batch/" : url.path() + "/batch/");
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    request.setTransferTimeout(_config.requestTimeoutMs);
    _inFlight = _network->post(request, QByteArray::fromStdString(body.dump(-1, ' ', false, json::error_handler_t::replace)));
    connect(_inFlight, &QNetworkReply::finished, this, [this] {
        QNetworkReply* reply = std::exchange(_inFlight, nullptr);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        const bool sent = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        // A refused batch (4xx other than rate limiting) would be refused again: drop it.
        const bool refused = status >= 400 && status < 500 && status != 429;
        if (sent || refused) {
            for (std::size_t i = 0; i < _inFlightCount && !_queue.empty(); ++i) _queue.pop_front();
            pump();
        } else {
            qDebug().noquote() << "PostHog :: batch not sent; kept for the next attempt:" << reply->errorString();
            for (auto waiter : std::exchange(_drainWaiters, {})) async::detail::resumeSoon(waiter);
        }
    });
}

QCoro::Task<void> PostHogClient::close() {
    pump();
    Drained drained{this};
    co_await drained;
    _closed = true;
}

}  // namespace brelo
