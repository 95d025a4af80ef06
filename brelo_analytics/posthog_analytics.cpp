#include "brelo_analytics/posthog_analytics.h"

#include "brelo_core/async_support.h"

namespace brelo {

namespace {
std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}
}  // namespace

PostHogConfig PostHogAnalytics::configFor(const std::string& projectKey, bool shareUsage, const std::string& host) {
    PostHogConfig config;
    config.apiKey = trimmed(projectKey);
    config.host = host;
    config.optOut = !shareUsage;
    config.personProfiles = "identified_only";
    config.maxQueueSize = 10000;
    config.captureApplicationLifecycleEvents = true;
    config.preloadFeatureFlags = false;
    config.sendFeatureFlagEvents = false;
    config.surveys = false;
    config.sessionReplay = false;
    config.rageClicks = false;
    return config;
}

PostHogAnalytics::PostHogAnalytics(Dependencies dependencies)
    : _client(std::make_unique<PostHogClient>(dependencies.now)),
      _queue("PostHog", dependencies.sleep, dependencies.log) {}

std::shared_ptr<Analytics> PostHogAnalytics::start(bool on, bool shareUsage, const std::string& projectKey,
                                                   Dependencies dependencies) {
    if (!on) return std::make_shared<NoopAnalytics>();
    const PostHogConfig config = configFor(projectKey, shareUsage, dependencies.host);
    std::shared_ptr<PostHogAnalytics> adapter(new PostHogAnalytics(std::move(dependencies)));
    PostHogClient* client = adapter->_client.get();
    [](std::shared_ptr<PostHogAnalytics> self, PostHogConfig setup, PostHogClient* target) -> async::detail::Fire {
        AnalyticsCallQueue::Call call = [target, setup]() -> QCoro::Task<void> {
            target->setup(setup);
            co_return;
        };
        std::string label = "setup";
        co_await self->queued(std::move(label), std::move(call), kSetupTimeout);
    }(adapter, config, client);
    return adapter;
}

QCoro::Task<void> PostHogAnalytics::queued(std::string label, AnalyticsCallQueue::Call call,
                                           std::chrono::milliseconds timeout) {
    co_await _queue.run(std::move(label), std::move(call), timeout);
}

QCoro::Task<void> PostHogAnalytics::identify(std::string distinctId, AnalyticsProperties personProperties) {
    PostHogClient* client = _client.get();
    // Named locals: no temporaries live across the co_await (g++ 12 mishandles them).
    std::string label = "identify";
    AnalyticsCallQueue::Call call = [client, distinctId, personProperties]() -> QCoro::Task<void> {
        client->identify(distinctId);
        if (personProperties.is_object() && !personProperties.empty()) client->setPersonProperties(personProperties);
        co_return;
    };
    co_await queued(std::move(label), std::move(call));
}

QCoro::Task<void> PostHogAnalytics::screen(std::string screenName) {
    PostHogClient* client = _client.get();
    // Named locals: no temporaries live across the co_await (g++ 12 mishandles them).
    std::string label = "screen " + screenName;
    AnalyticsCallQueue::Call call = [client, screenName]() -> QCoro::Task<void> {
        client->screen(screenName);
        co_return;
    };
    co_await queued(std::move(label), std::move(call));
}

QCoro::Task<void> PostHogAnalytics::track(AnalyticsEvent event) {
    PostHogClient* client = _client.get();
    // Named locals: no temporaries live across the co_await (g++ 12 mishandles them).
    std::string label = "track " + event.name;
    AnalyticsCallQueue::Call call = [client, event]() -> QCoro::Task<void> {
        client->capture(event.name, event.properties.empty() ? AnalyticsProperties::object() : event.properties);
        co_return;
    };
    co_await queued(std::move(label), std::move(call));
}

QCoro::Task<void> PostHogAnalytics::setSuperProperties(AnalyticsProperties properties) {
    PostHogClient* client = _client.get();
    // Named locals: no temporaries live across the co_await (g++ 12 mishandles them).
    std::string label = "register";
    AnalyticsCallQueue::Call call = [client, properties]() -> QCoro::Task<void> {
        for (auto it = properties.begin(); it != properties.end(); ++it) client->registerProperty(it.key(), it.value());
        co_return;
    };
    co_await queued(std::move(label), std::move(call));
}

QCoro::Task<void> PostHogAnalytics::reset() {
    PostHogClient* client = _client.get();
    // Named locals: no temporaries live across the co_await (g++ 12 mishandles them).
    std::string label = "reset";
    AnalyticsCallQueue::Call call = [client]() -> QCoro::Task<void> {
        client->reset();
        co_return;
    };
    co_await queued(std::move(label), std::move(call));
}

QCoro::Task<void> PostHogAnalytics::close() {
    PostHogClient* client = _client.get();
    std::string label = "close";
    AnalyticsCallQueue::Call call = [client]() -> QCoro::Task<void> { co_await client->close(); };
    co_await queued(std::move(label), std::move(call));
}

QCoro::Task<void> PostHogAnalytics::setEnabled(bool enabled) {
    PostHogClient* client = _client.get();
    std::string label = enabled ? "optIn" : "optOut";
    AnalyticsCallQueue::Call call = [client, enabled]() -> QCoro::Task<void> {
        if (enabled) client->optIn();
        else client->optOut();
        co_return;
    };
    co_await queued(std::move(label), std::move(call));
}

}  // namespace brelo
