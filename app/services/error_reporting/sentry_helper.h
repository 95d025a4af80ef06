#pragma once

// The one set of operations through which the till attaches its identity to what it reports
// and records its business and health metrics ("pos." names).

#include "app/services/error_reporting/sentry_client.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace brelo {

// What the device identity knows once it is ready.
struct SentryDeviceFacts {
    std::string role;  // "master", "slave" or "standalone"
    std::optional<std::string> deviceId;
    std::optional<std::string> deviceName;
    std::optional<std::string> storeName;
    std::optional<std::string> locationName;
    std::int64_t posDeviceId = 0;
    std::optional<std::int64_t> locationId;
    std::optional<std::int64_t> patchNumber;
};

struct SentryScopeObject {
    std::string role = "unknown";
    std::string deviceId = "unknown";
    std::string deviceName = "unknown";
    std::string storeName = "unknown";
    std::string locationName = "unknown";
    std::optional<std::int64_t> posDeviceId;
    std::optional<std::int64_t> locationId;
    std::string release;
    std::optional<std::int64_t> patchNumber;
};

class SentryHelper {
public:
    static constexpr const char* kRelease = "brelo_pos@5.40.0";
    static constexpr const char* kPatchNumberAttribute = "brelo_patch_number";

    // The device identity when it is registered and ready, else absent.
    using IdentitySource = std::function<std::optional<SentryDeviceFacts>()>;

    // Start-up installs the client and the identity source; without a client every
    // operation does nothing.
    static void install(SentryClient* client, IdentitySource identity, Clock* clock = nullptr);
    static void uninstall();
    static SentryClient* client();

    static SentryScopeObject getScope();
    static Attributes getLogAttributes();

    static QCoro::Task<void> captureMessage(std::string message,
                                            nlohmann::ordered_json extras = nlohmann::ordered_json::object(),
                                            SentryLevel level = SentryLevel::info);
    static void addUserActionBreadcrumb(const std::string& message, const std::string& category,
                                        std::optional<nlohmann::ordered_json> data = std::nullopt);
    static void setDeviceUser(std::optional<std::string> staffName = std::nullopt,
                              std::optional<std::string> staffUserId = std::nullopt);

    static void recordAppStartup(std::chrono::microseconds duration);
    static void recordAuthLoginSuccess();
    static void recordAuthLoginFailure(const std::string& reason);
    static void recordOrderCancelled(const std::optional<std::string>& orderType);
    static void recordOrderSubmitted(const std::string& action, const std::optional<std::string>& orderType);
    static void recordCompletedTransaction(std::int64_t amountMinor, const std::string& currency, bool isSplit,
                                           const std::string& orderType, const std::string& paymentMethod);
    static void recordFailedTransaction(const std::string& paymentMethod);
    static void recordLoyaltyRedeemed(std::int64_t amountMinor);
    static void recordCashMachineDispense(std::int64_t amountMinor, std::chrono::microseconds duration);
    static void recordPrintJobCompleted(std::chrono::microseconds duration, const std::string& jobType,
                                        const std::optional<std::string>& printerType);
    static void recordPrintJobFailed(std::int64_t attempts, const std::string& jobType,
                                     const std::optional<std::string>& printerType, const std::string& reason);
    static void recordSyncPushCompleted(std::int64_t mutationCount);
    static void recordSyncPushFailed(std::int64_t mutationCount, const std::string& reason);
    static void recordSyncPushResolution(const std::optional<std::string>& reason, const std::string& resolution,
                                         const std::string& table);
    static void recordSyncOutboxSize(std::int64_t pendingRows);
    static void recordSyncDeltaApply(std::chrono::microseconds duration, std::int64_t entryCount,
                                     const std::string& mode);
    static void recordClockDrift(std::int64_t driftMs);
    static void recordNtpHealth(std::int64_t offsetMs, bool synced,
                                std::optional<std::int64_t> ntpVsServerDriftMs = std::nullopt);

    // "^[a-z][a-z0-9_]{0,63}$"
    static bool _syncReasonKey(const std::string& reason);
};

}  // namespace brelo
