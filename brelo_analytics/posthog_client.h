#pragma once

// A small client of the product-analytics service's public capture API: events are held in
// a bounded queue and sent in batches ("POST /batch/") one request at a time. Events that
// could not be sent stay queued (up to the bound) and go with the next batch.

#include <QtCore/QObject>
#include <QtCore/QUrl>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace brelo {

struct PostHogConfig {
    std::string apiKey;
    std::string host;  // the ingestion address
    bool optOut = false;
    std::string personProfiles = "identified_only";
    std::size_t maxQueueSize = 10000;
    bool captureApplicationLifecycleEvents = true;
    bool preloadFeatureFlags = false;
    bool sendFeatureFlagEvents = false;
    bool surveys = false;
    bool sessionReplay = false;
    bool rageClicks = false;
    std::size_t maxBatchSize = 50;
    int requestTimeoutMs = 10000;
};

class PostHogClient : public QObject {
public:
    using NowMicros = std::function<std::int64_t()>;

    explicit PostHogClient(NowMicros now = {}, QObject* parent = nullptr);
    ~PostHogClient() override;

    void setup(PostHogConfig config);
    bool isSetUp() const { return _setUp; }

    void identify(const std::string& distinctId);
    void setPersonProperties(const nlohmann::ordered_json& properties);
    void screen(const std::string& name);
    void capture(const std::string& event, const nlohmann::ordered_json& properties);
    void registerProperty(const std::string& key, const nlohmann::ordered_json& value);
    void reset();
    void optIn();
    void optOut();
    // Sends what is queued and completes when the queue is empty or a send failed.
    QCoro::Task<void> close();

    const std::string& distinctId() const { return _distinctId; }
    std::size_t queued() const { return _queue.size(); }
    bool isSending() const { return _inFlight != nullptr; }
    bool isOptedOut() const { return _config.optOut; }

private:
    void enqueue(const std::string& event, nlohmann::ordered_json properties);
    void pump();
    std::string newAnonymousId() const;

    struct Drained {
        PostHogClient* client;
        bool await_ready() const noexcept { return client->_queue.empty() && !client->_inFlight; }
        void await_suspend(std::coroutine_handle<> handle) { client->_drainWaiters.push_back(handle); }
        void await_resume() const noexcept {}
    };

    NowMicros _now;
    PostHogConfig _config;
    bool _setUp = false;
    bool _closed = false;
    bool _identified = false;
    std::string _distinctId;
    std::string _anonymousId;
    nlohmann::ordered_json _superProperties = nlohmann::ordered_json::object();
    std::deque<nlohmann::ordered_json> _queue;
    QNetworkAccessManager* _network;
    QNetworkReply* _inFlight = nullptr;
    std::size_t _inFlightCount = 0;
    std::vector<std::coroutine_handle<>> _drainWaiters;
};

}  // namespace brelo
