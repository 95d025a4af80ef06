#pragma once

// A small client of the error-reporting service: the report scope (user, tags, breadcrumbs),
// message and exception events, structured log records and metrics, sent as envelopes over
// HTTP to the project's address. Sending never blocks the till: everything is queued and
// sent one request at a time; when the service is unreachable, the oldest envelopes beyond
// the queue's bound are dropped.
//
// Error reports carry no screenshots and no screen recordings: they would show customer and
// staff data to a third party.

#include "app/utils/clock.h"

#include <QtCore/QObject>
#include <QtCore/QUrl>

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace brelo {

// "{scheme}://{public key}@{host}[:port][/path]/{project id}"
struct SentryDsn {
    std::string text;
    std::string publicKey;
    std::string projectId;
    QUrl envelopeUrl;

    static std::optional<SentryDsn> parse(const std::string& dsn);
};

enum class SentryLevel { debug, info, warning, error, fatal };
enum class SentryLogLevel { trace, debug, info, warn, error, fatal };
enum class SentryMetricKind { count, distribution, gauge };

std::string toString(SentryLevel level);
std::string toString(SentryLogLevel level);

// A value with its type tag: "string", "integer", "boolean" (and "double" for reals).
struct TypedAttribute {
    nlohmann::ordered_json value;
    std::string type;

    static TypedAttribute string(std::string value) { return {std::move(value), "string"}; }
    static TypedAttribute integer(std::int64_t value) { return {value, "integer"}; }
    static TypedAttribute boolean(bool value) { return {value, "boolean"}; }
    bool operator==(const TypedAttribute&) const = default;
};

// Attributes in the order they were added; setting a key again replaces its value in place.
class Attributes {
public:
    void set(const std::string& key, TypedAttribute value);
    const TypedAttribute* find(const std::string& key) const;
    const std::vector<std::pair<std::string, TypedAttribute>>& entries() const { return _entries; }
    std::vector<std::string> keys() const;
    nlohmann::ordered_json toJson() const;
    bool operator==(const Attributes&) const = default;

private:
    std::vector<std::pair<std::string, TypedAttribute>> _entries;
};

struct SentryBreadcrumb {
    std::string message;
    std::string category;
    SentryLevel level = SentryLevel::info;
    std::int64_t timestampMicros = 0;
    std::optional<nlohmann::ordered_json> data;  // an object
    std::string type = "default";
};

struct SentryUser {
    std::string id;
    std::string username;
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
};

class SentryClient : public QObject {
public:
    struct Options {
        std::string dsn;  // empty: nothing is sent
        std::string release;
        std::string environment;
        // Sees every breadcrumb before it is kept; absent drops it. Set by start-up to the
        // sanitising of HTTP breadcrumbs.
        std::function<std::optional<SentryBreadcrumb>(SentryBreadcrumb)> beforeBreadcrumb;
        // Sees every event before it is queued; set by start-up to the request sanitising.
        std::function<nlohmann::ordered_json(nlohmann::ordered_json)> beforeSend;
        std::size_t maxBreadcrumbs = 100;
        std::size_t maxQueuedEnvelopes = 200;
        std::size_t maxBufferedItems = 100;  // logs or metrics per envelope
        std::chrono::milliseconds flushInterval{5000};
        std::chrono::milliseconds requestTimeout{15000};
    };

    SentryClient(Options options, Clock& clock = systemClock(), QObject* parent = nullptr);
    ~SentryClient() override;

    bool isEnabled() const { return _dsn.has_value(); }

    // Scope.
    void setUser(std::optional<SentryUser> user);
    const std::optional<SentryUser>& user() const { return _user; }
    void setTag(const std::string& key, const std::string& value);
    void removeTag(const std::string& key);
    const nlohmann::ordered_json& tags() const { return _tags; }
    void addBreadcrumb(SentryBreadcrumb breadcrumb);
    const std::deque<SentryBreadcrumb>& breadcrumbs() const { return _breadcrumbs; }

    // Queues a message event; returns its id. `contexts` and `extras` are objects added to
    // this event only.
    std::string captureMessage(const std::string& message, SentryLevel level,
                               const nlohmann::ordered_json& extras = nlohmann::ordered_json::object(),
                               const nlohmann::ordered_json& contexts = nlohmann::ordered_json::object());
    // Queues an exception event; returns its id.
    std::string captureException(const std::string& type, const std::string& value,
                                 SentryLevel level = SentryLevel::error);
    // Buffers one structured log record.
    void log(SentryLogLevel level, const std::string& body, const Attributes& attributes);
    // Buffers one metric sample.
    void metric(SentryMetricKind kind, const std::string& name, double value, const std::optional<std::string>& unit,
                const Attributes& attributes);

    // Packs buffered logs and metrics into envelopes and starts sending.
    void flush();
    std::size_t pendingEnvelopes() const { return _queue.size() + (_inFlight ? 1 : 0); }

private:
    std::string newId() const;
    nlohmann::ordered_json baseEvent(const std::string& id, SentryLevel level) const;
    void queueEvent(nlohmann::ordered_json event);
    void enqueue(QByteArray envelope);
    QByteArray envelopeHeader(const std::string& eventId) const;
    void scheduleFlush();
    void sendNext();

    Options _options;
    std::optional<SentryDsn> _dsn;
    Clock& _clock;
    QNetworkAccessManager* _network;
    std::string _traceId;
    std::optional<SentryUser> _user;
    nlohmann::ordered_json _tags = nlohmann::ordered_json::object();
    std::deque<SentryBreadcrumb> _breadcrumbs;
    nlohmann::ordered_json _logs = nlohmann::ordered_json::array();
    nlohmann::ordered_json _metrics = nlohmann::ordered_json::array();
    std::unique_ptr<TimerHandle> _flushTimer;
    std::deque<QByteArray> _queue;
    QNetworkReply* _inFlight = nullptr;
};

}  // namespace brelo
