#pragma once

// The product-analytics adapter: every call goes through a serial call queue so that no
// call can block or break the till.

#include "brelo_analytics/analytics.h"
#include "brelo_analytics/analytics_call_queue.h"
#include "brelo_analytics/posthog_client.h"

#include <memory>
#include <string>

namespace brelo {

struct AnalyticsSetup {
    static bool isOn(const std::string& projectKey) { return !projectKey.empty(); }
};

class PostHogAnalytics final : public Analytics {
public:
    static constexpr std::chrono::milliseconds kSetupTimeout{30000};

    struct Dependencies {
        std::string host;  // the ingestion address (a build setting)
        async::Sleeper sleep;
        AnalyticsCallQueue::DeveloperLog log;
        PostHogClient::NowMicros now;
    };

    // A NoopAnalytics when `on` is false; otherwise an adapter whose queue already holds
    // the "setup" call (30-second timeout).
    static std::shared_ptr<Analytics> start(bool on, bool shareUsage, const std::string& projectKey,
                                            Dependencies dependencies);
    static PostHogConfig configFor(const std::string& projectKey, bool shareUsage, const std::string& host);

    QCoro::Task<void> identify(std::string distinctId, AnalyticsProperties personProperties) override;
    QCoro::Task<void> screen(std::string screenName) override;
    QCoro::Task<void> track(AnalyticsEvent event) override;
    QCoro::Task<void> setSuperProperties(AnalyticsProperties properties) override;
    QCoro::Task<void> reset() override;
    QCoro::Task<void> close() override;
    QCoro::Task<void> setEnabled(bool enabled) override;

    PostHogClient& client() { return *_client; }

private:
    explicit PostHogAnalytics(Dependencies dependencies);
    QCoro::Task<void> queued(std::string label, AnalyticsCallQueue::Call call,
                             std::chrono::milliseconds timeout = AnalyticsCallQueue::kDefaultTimeout);

    std::unique_ptr<PostHogClient> _client;
    AnalyticsCallQueue _queue;
};

}  // namespace brelo
