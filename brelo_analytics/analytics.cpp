#include "brelo_analytics/analytics.h"

namespace brelo {

std::string AnalyticsEvent::toString() const {
    if (properties.empty()) return name;
    return name + " " + properties.dump();
}

namespace {
std::shared_ptr<Analytics>& registered() {
    static std::shared_ptr<Analytics> instance;
    return instance;
}
}  // namespace

std::shared_ptr<Analytics> appAnalytics() {
    if (auto instance = registered()) return instance;
    return std::make_shared<NoopAnalytics>();
}

void setAppAnalytics(std::shared_ptr<Analytics> analytics) { registered() = std::move(analytics); }

}  // namespace brelo
