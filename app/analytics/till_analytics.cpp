#include "app/analytics/till_analytics.h"

#include "app/environment/build_settings.h"
#include "app/utils/spawn.h"
#include "brelo_analytics/posthog_analytics.h"

#include <QtCore/QUrl>

namespace brelo {

namespace {
std::string trim(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}
}  // namespace

TillAnalytics::TillAnalytics(TillPropertiesReader readTillProperties, StaffEmailReader readStaffEmail,
                             AnalyticsSource analytics)
    : _readTillProperties(std::move(readTillProperties)),
      _readStaffEmail(std::move(readStaffEmail)),
      _analytics(std::move(analytics)) {}

AnalyticsProperties TillAnalytics::readTill() const {
    try {
        if (_readTillProperties) {
            auto properties = _readTillProperties();
            if (properties.is_object()) return properties;
        }
    } catch (...) {
    }
    return AnalyticsProperties::object();
}

QCoro::Task<void> TillAnalytics::_registerTill() {
    AnalyticsProperties properties = readTill();
    if (!properties.empty()) {
        auto analytics = _analytics();
        co_await analytics->setSuperProperties(std::move(properties));
    }
}

QCoro::Task<void> TillAnalytics::staffSignedIn(std::optional<std::string> staffId, StaffSignInMethod method,
                                               std::string fullName) {
    const int generation = ++*_generation;
    co_await _registerTill();
    const AnalyticsProperties till = readTill();
    auto analytics = _analytics();
    if (staffId && till.contains("business") && till["business"].is_string()) {
        const std::string business = till["business"].get<std::string>();
        const std::string distinctId = business + ":staff:" + *staffId;
        AnalyticsProperties person = AnalyticsProperties::object();
        const std::string name = trim(fullName);
        if (!name.empty()) person["name"] = name;
        person["business"] = business;
        co_await analytics->identify(distinctId, std::move(person));
        // The e-mail follows without holding up the sign-in; a later sign-in or sign-out
        // stops it from being attached to the wrong person.
        auto counter = _generation;
        auto reader = _readStaffEmail;
        auto source = _analytics;
        spawn(
            [counter, reader, source, distinctId, id = *staffId, generation]() -> QCoro::Task<void> {
                try {
                    if (!reader) co_return;
                    std::optional<std::string> email = co_await reader(id);
                    if (!email) co_return;
                    const std::string trimmed = trim(*email);
                    if (trimmed.empty() || *counter != generation) co_return;
                    AnalyticsProperties properties = {{"email", trimmed}};
                    auto target = source();
                    co_await target->identify(distinctId, std::move(properties));
                } catch (...) {
                }
            },
            "analytics e-mail");
    }
    AnalyticsEvent event = pos_events::staffSignedIn(method);
    co_await analytics->track(std::move(event));
}

QCoro::Task<void> TillAnalytics::staffSignedOut(StaffSignOutReason reason) {
    ++*_generation;
    auto analytics = _analytics();
    AnalyticsEvent event = pos_events::staffSignedOut(reason);
    co_await analytics->track(std::move(event));
    co_await analytics->reset();
    if (reason != StaffSignOutReason::storageCleared) co_await _registerTill();
}

QCoro::Task<void> TillAnalytics::tillReady() { co_await _registerTill(); }

AnalyticsProperties tillPropertiesFrom(const TillFacts& facts) {
    AnalyticsProperties properties = AnalyticsProperties::object();
    if (facts.tenantBaseUrl) {
        const QUrl url(QString::fromStdString(*facts.tenantBaseUrl));
        if (url.isValid() && !url.host().isEmpty()) properties["business"] = url.host().toStdString();
    }
    if (facts.deviceId && facts.role) {
        properties["device"] = *facts.deviceId;
        properties["device_role"] = *facts.role;
    }
    return properties;
}

std::optional<std::string> posScreenNameOf(const std::string& path, const std::string& logViewerPath) {
    static const std::pair<const char*, const char*> names[] = {
        {"/", "initial_sync"},
        {"/offline-blocked", "offline_blocked"},
        {"/init-app", "app_init"},
        {"/pos/login", "login"},
        {"/pos/register", "register"},
        {"/pos/service", "service"},
        {"/pos/pay", "pay"},
        {"/pos/invoice", "invoice"},
        {"/pos/invoices", "invoices"},
        {"/pos/reservations", "reservations"},
        {"/pos/deliveries", "deliveries"},
        {"/pos/timetracking", "time_tracking"},
        {"/pos/customers", "customers"},
        {"/pos/companies", "companies"},
        {"/pos/orders", "orders"},
        {"/pos/price-checker", "price_checker"},
        {"/pos/pickup-board", "pickup_board"},
        {"/kiosk/pickup-board", "pickup_board_kiosk"},
        {"/pos/analytics", "analytics"},
        {"/pos/till-session", "till_session"},
        {"/pos/settings", "settings"},
    };
    for (const auto& [route, name] : names) {
        if (path == route) return std::string(name);
    }
    if (path == logViewerPath) return std::string("logs");
    return std::nullopt;
}

PosScreenTracker::PosScreenTracker(CurrentPath currentPath, ScreenCallback onScreen, std::string logViewerPath)
    : _currentPath(std::move(currentPath)), _onScreen(std::move(onScreen)), _logViewerPath(std::move(logViewerPath)) {}

void PosScreenTracker::_onRouteChanged() {
    std::string path;
    try {
        path = _currentPath();
    } catch (...) {
        return;  // the router is not ready
    }
    if (_lastPath == path) return;
    _lastPath = path;
    if (const auto name = posScreenNameOf(path, _logViewerPath)) _onScreen(*name);
}

std::string PosAnalyticsConfig::projectKeyFor(std::optional<Flavor> flavor) {
    if (flavor == Flavor::staging) return BRELO_POSTHOG_KEY_STAGING;
    if (flavor == Flavor::production) return BRELO_POSTHOG_KEY_PRODUCTION;
    return "";
}

bool PosAnalyticsConfig::isOnFor(std::optional<Flavor> flavor) { return AnalyticsSetup::isOn(projectKeyFor(flavor)); }

}  // namespace brelo
