#pragma once

// The analytics identity of the till (super properties) and of the signed-in staff member
// (the identified person), and the screen views reported from the router.

#include "app/analytics/pos_events.h"
#include "app/environment/environment.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brelo {

class TillAnalytics {
public:
    // "business" (tenant host), "device" and "device_role", each only when known.
    using TillPropertiesReader = std::function<AnalyticsProperties()>;
    using StaffEmailReader = std::function<QCoro::Task<std::optional<std::string>>(std::string staffId)>;
    using AnalyticsSource = std::function<std::shared_ptr<Analytics>()>;

    TillAnalytics(TillPropertiesReader readTillProperties, StaffEmailReader readStaffEmail,
                  AnalyticsSource analytics = appAnalytics);

    QCoro::Task<void> staffSignedIn(std::optional<std::string> staffId, StaffSignInMethod method, std::string fullName);
    QCoro::Task<void> staffSignedOut(StaffSignOutReason reason);
    QCoro::Task<void> tillReady();

    int generation() const { return *_generation; }

private:
    AnalyticsProperties readTill() const;
    QCoro::Task<void> _registerTill();

    TillPropertiesReader _readTillProperties;
    StaffEmailReader _readStaffEmail;
    AnalyticsSource _analytics;
    std::shared_ptr<int> _generation = std::make_shared<int>(0);
};

// The till properties from what is known; absent parts are left out. `tenantBaseUrl` gives
// "business" (its host); `device` gives "device" and "device_role".
struct TillFacts {
    std::optional<std::string> tenantBaseUrl;
    std::optional<std::int64_t> deviceId;
    std::optional<std::string> role;
};
AnalyticsProperties tillPropertiesFrom(const TillFacts& facts);

// The screen name of a route path, or none.
std::optional<std::string> posScreenNameOf(const std::string& path, const std::string& logViewerPath = "/logs");

class PosScreenTracker {
public:
    // The current full route path; throws when the router is not ready.
    using CurrentPath = std::function<std::string()>;
    using ScreenCallback = std::function<void(const std::string& screenName)>;

    PosScreenTracker(CurrentPath currentPath, ScreenCallback onScreen, std::string logViewerPath = "/logs");

    // Called on every change notification of the router.
    void _onRouteChanged();

private:
    CurrentPath _currentPath;
    ScreenCallback _onScreen;
    std::string _logViewerPath;
    std::optional<std::string> _lastPath;
};

// Whether analytics is on in a build flavour: it is when the flavour's project key is set.
struct PosAnalyticsConfig {
    static std::string projectKeyFor(std::optional<Flavor> flavor);
    static bool isOnFor(std::optional<Flavor> flavor);
};

}  // namespace brelo
