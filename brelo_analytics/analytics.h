#pragma once

// The shared analytics interface: every operation is asynchronous and completes without
// error, whatever happens to the service behind it.

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <memory>
#include <string>

namespace brelo {

using AnalyticsProperties = nlohmann::ordered_json;  // an object

struct AnalyticsEvent {
    std::string name;
    AnalyticsProperties properties = AnalyticsProperties::object();

    // The name alone without properties, else the name, a space and the properties.
    std::string toString() const;
    bool operator==(const AnalyticsEvent&) const = default;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual QCoro::Task<void> identify(std::string distinctId, AnalyticsProperties personProperties) = 0;
    virtual QCoro::Task<void> screen(std::string screenName) = 0;
    virtual QCoro::Task<void> track(AnalyticsEvent event) = 0;
    virtual QCoro::Task<void> setSuperProperties(AnalyticsProperties properties) = 0;
    virtual QCoro::Task<void> reset() = 0;
    virtual QCoro::Task<void> close() = 0;
    virtual QCoro::Task<void> setEnabled(bool enabled) = 0;
};

class NoopAnalytics final : public Analytics {
public:
    QCoro::Task<void> identify(std::string, AnalyticsProperties) override { co_return; }
    QCoro::Task<void> screen(std::string) override { co_return; }
    QCoro::Task<void> track(AnalyticsEvent) override { co_return; }
    QCoro::Task<void> setSuperProperties(AnalyticsProperties) override { co_return; }
    QCoro::Task<void> reset() override { co_return; }
    QCoro::Task<void> close() override { co_return; }
    QCoro::Task<void> setEnabled(bool) override { co_return; }
};

// The registered analytics instance, or a NoopAnalytics when none is registered yet.
std::shared_ptr<Analytics> appAnalytics();
void setAppAnalytics(std::shared_ptr<Analytics> analytics);

}  // namespace brelo
