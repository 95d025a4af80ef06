#include "app/services/error_reporting/sentry_helper.h"

#include <regex>

namespace brelo {

using json = nlohmann::ordered_json;

namespace {

struct Installed {
    SentryClient* client = nullptr;
    SentryHelper::IdentitySource identity;
    Clock* clock = nullptr;
};

Installed& installed() {
    static Installed value;
    return value;
}

std::int64_t durationMillis(std::chrono::microseconds duration) { return duration.count() / 1000; }
double majorUnits(std::int64_t minor) { return static_cast<double>(minor) / 100.0; }

void record(SentryMetricKind kind, const std::string& name, double value, const std::optional<std::string>& unit,
            const Attributes& attributes) {
    if (auto* client = installed().client) client->metric(kind, name, value, unit, attributes);
}

const std::optional<std::string> kMillisecond = std::string("millisecond");
const std::optional<std::string> kNoUnit = std::nullopt;
const std::optional<std::string> kEur = std::string("EUR");

}  // namespace

void SentryHelper::install(SentryClient* client, IdentitySource identity, Clock* clock) {
    installed() = Installed{client, std::move(identity), clock};
}

void SentryHelper::uninstall() { installed() = Installed{}; }
SentryClient* SentryHelper::client() { return installed().client; }

SentryScopeObject SentryHelper::getScope() {
    SentryScopeObject scope;
    scope.release = kRelease;
    std::optional<SentryDeviceFacts> facts;
    if (installed().identity) {
        try {
            facts = installed().identity();
        } catch (...) {
            facts.reset();  // a missing identity is never an error here
        }
    }
    if (facts) {
        scope.role = facts->role.empty() ? "unknown" : facts->role;
        scope.deviceId = facts->deviceId.value_or("unknown");
        scope.deviceName = facts->deviceName.value_or("unknown");
        scope.storeName = facts->storeName.value_or("unknown");
        scope.locationName = facts->locationName.value_or("unknown");
        scope.posDeviceId = facts->posDeviceId;
        scope.locationId = facts->locationId;
        scope.patchNumber = facts->patchNumber;
    }
    return scope;
}

Attributes SentryHelper::getLogAttributes() {
    const SentryScopeObject scope = getScope();
    Attributes attributes;
    attributes.set("brelo_release", TypedAttribute::string(scope.release));
    attributes.set("brelo_role_name", TypedAttribute::string(scope.role));
    attributes.set("brelo_device", TypedAttribute::string(scope.deviceId));
    attributes.set("brelo_device_friendly_name", TypedAttribute::string(scope.deviceName));
    attributes.set("brelo_store_name", TypedAttribute::string(scope.storeName));
    attributes.set("brelo_location_name", TypedAttribute::string(scope.locationName));
    if (scope.posDeviceId) attributes.set("brelo_device_id", TypedAttribute::integer(*scope.posDeviceId));
    if (scope.locationId) attributes.set("brelo_location_id", TypedAttribute::integer(*scope.locationId));
    if (scope.patchNumber) attributes.set(kPatchNumberAttribute, TypedAttribute::integer(*scope.patchNumber));
    return attributes;
}

QCoro::Task<void> SentryHelper::captureMessage(std::string message, json extras, SentryLevel level) {
    const SentryScopeObject scope = getScope();
    if (auto* client = installed().client) {
        json contexts = {{"Device Context",
                          {{"role", scope.role},
                           {"device_id", scope.deviceId},
                           {"device_name", scope.deviceName},
                           {"store", scope.storeName},
                           {"location", scope.locationName}}}};
        client->captureMessage(message, level, extras, contexts);
    }
    co_return;
}

void SentryHelper::addUserActionBreadcrumb(const std::string& message, const std::string& category,
                                           std::optional<json> data) {
    auto* client = installed().client;
    if (!client) return;
    Clock& clock = installed().clock ? *installed().clock : systemClock();
    client->addBreadcrumb({message, category, SentryLevel::info, clock.nowMicros(), std::move(data)});
}

void SentryHelper::setDeviceUser(std::optional<std::string> staffName, std::optional<std::string> staffUserId) {
    const SentryScopeObject scope = getScope();
    auto* client = installed().client;
    if (!client || !scope.posDeviceId) return;
    SentryUser user;
    user.id = "device:" + std::to_string(*scope.posDeviceId);
    user.username = scope.deviceName;
    user.data = {{"pos_device_id", *scope.posDeviceId},
                 {"device_friendly_name", scope.deviceName},
                 {"store_name", scope.storeName},
                 {"role", scope.role}};
    if (staffUserId) user.data["staff_user_id"] = *staffUserId;
    if (staffName) user.data["staff_name"] = *staffName;
    client->setUser(std::move(user));
    if (staffUserId) client->setTag("staff_user_id", *staffUserId);
    else client->removeTag("staff_user_id");
}

bool SentryHelper::_syncReasonKey(const std::string& reason) {
    static const std::regex pattern("^[a-z][a-z0-9_]{0,63}$");
    return std::regex_match(reason, pattern);
}

void SentryHelper::recordAppStartup(std::chrono::microseconds duration) {
    record(SentryMetricKind::distribution, "pos.app.startup.duration_ms", static_cast<double>(durationMillis(duration)),
           kMillisecond, getLogAttributes());
}

void SentryHelper::recordAuthLoginSuccess() {
    record(SentryMetricKind::count, "pos.auth.login.success", 1, kNoUnit, getLogAttributes());
}

void SentryHelper::recordAuthLoginFailure(const std::string& reason) {
    auto attributes = getLogAttributes();
    attributes.set("reason", TypedAttribute::string(reason));
    record(SentryMetricKind::count, "pos.auth.login.failure", 1, kNoUnit, attributes);
}

void SentryHelper::recordOrderCancelled(const std::optional<std::string>& orderType) {
    auto attributes = getLogAttributes();
    if (orderType) attributes.set("order_type", TypedAttribute::string(*orderType));
    record(SentryMetricKind::count, "pos.order.cancelled", 1, kNoUnit, attributes);
}

void SentryHelper::recordOrderSubmitted(const std::string& action, const std::optional<std::string>& orderType) {
    auto attributes = getLogAttributes();
    if (orderType) attributes.set("order_type", TypedAttribute::string(*orderType));
    attributes.set("action", TypedAttribute::string(action));
    record(SentryMetricKind::count, "pos.order.submitted", 1, kNoUnit, attributes);
}

void SentryHelper::recordCompletedTransaction(std::int64_t amountMinor, const std::string& currency, bool isSplit,
                                              const std::string& orderType, const std::string& paymentMethod) {
    auto attributes = getLogAttributes();
    attributes.set("payment_method", TypedAttribute::string(paymentMethod));
    attributes.set("order_type", TypedAttribute::string(orderType));
    attributes.set("currency", TypedAttribute::string(currency));
    attributes.set("is_split_payment", TypedAttribute::boolean(isSplit));
    record(SentryMetricKind::count, "pos.transaction.completed", 1, kNoUnit, attributes);
    record(SentryMetricKind::distribution, "pos.transaction.amount", majorUnits(amountMinor), currency, attributes);
}

void SentryHelper::recordFailedTransaction(const std::string& paymentMethod) {
    auto attributes = getLogAttributes();
    attributes.set("payment_method", TypedAttribute::string(paymentMethod));
    record(SentryMetricKind::count, "pos.transaction.failed", 1, kNoUnit, attributes);
}

void SentryHelper::recordLoyaltyRedeemed(std::int64_t amountMinor) {
    auto attributes = getLogAttributes();
    attributes.set("currency", TypedAttribute::string("EUR"));
    record(SentryMetricKind::count, "pos.loyalty.redeemed", 1, kNoUnit, attributes);
    record(SentryMetricKind::distribution, "pos.loyalty.redeemed_amount", majorUnits(amountMinor), kEur, attributes);
}

void SentryHelper::recordCashMachineDispense(std::int64_t amountMinor, std::chrono::microseconds duration) {
    auto attributes = getLogAttributes();
    attributes.set("currency", TypedAttribute::string("EUR"));
    record(SentryMetricKind::distribution, "pos.cash_machine.dispense.duration_ms",
           static_cast<double>(durationMillis(duration)), kMillisecond, attributes);
    record(SentryMetricKind::distribution, "pos.cash_machine.dispense.amount", majorUnits(amountMinor), kEur,
           attributes);
}

void SentryHelper::recordPrintJobCompleted(std::chrono::microseconds duration, const std::string& jobType,
                                           const std::optional<std::string>& printerType) {
    auto attributes = getLogAttributes();
    attributes.set("job_type", TypedAttribute::string(jobType));
    if (printerType) attributes.set("printer_type", TypedAttribute::string(*printerType));
    record(SentryMetricKind::count, "pos.print.job.completed", 1, kNoUnit, attributes);
    record(SentryMetricKind::distribution, "pos.print.job.duration_ms", static_cast<double>(durationMillis(duration)),
           kMillisecond, attributes);
}

void SentryHelper::recordPrintJobFailed(std::int64_t attempts, const std::string& jobType,
                                        const std::optional<std::string>& printerType, const std::string& reason) {
    auto attributes = getLogAttributes();
    attributes.set("job_type", TypedAttribute::string(jobType));
    attributes.set("attempts", TypedAttribute::integer(attempts));
    if (printerType) attributes.set("printer_type", TypedAttribute::string(*printerType));
    attributes.set("reason", TypedAttribute::string(reason));
    record(SentryMetricKind::count, "pos.print.job.failed", 1, kNoUnit, attributes);
}

void SentryHelper::recordSyncPushCompleted(std::int64_t mutationCount) {
    auto attributes = getLogAttributes();
    attributes.set("mutation_count", TypedAttribute::integer(mutationCount));
    record(SentryMetricKind::count, "pos.sync.push.completed", 1, kNoUnit, attributes);
}

void SentryHelper::recordSyncPushFailed(std::int64_t mutationCount, const std::string& reason) {
    auto attributes = getLogAttributes();
    attributes.set("mutation_count", TypedAttribute::integer(mutationCount));
    attributes.set("reason", TypedAttribute::string(reason));
    record(SentryMetricKind::count, "pos.sync.push.failed", 1, kNoUnit, attributes);
}

void SentryHelper::recordSyncPushResolution(const std::optional<std::string>& reason, const std::string& resolution,
                                            const std::string& table) {
    auto attributes = getLogAttributes();
    attributes.set("resolution", TypedAttribute::string(resolution));
    attributes.set("table", TypedAttribute::string(table));
    // Free text from the back office never becomes an attribute value.
    if (reason) attributes.set("reason", TypedAttribute::string(_syncReasonKey(*reason) ? *reason : "other"));
    record(SentryMetricKind::count, "pos.sync.push.resolution", 1, kNoUnit, attributes);
}

void SentryHelper::recordSyncOutboxSize(std::int64_t pendingRows) {
    record(SentryMetricKind::gauge, "pos.sync.outbox.size", static_cast<double>(pendingRows), kNoUnit,
           getLogAttributes());
}

void SentryHelper::recordSyncDeltaApply(std::chrono::microseconds duration, std::int64_t entryCount,
                                        const std::string& mode) {
    auto attributes = getLogAttributes();
    attributes.set("entry_count", TypedAttribute::integer(entryCount));
    attributes.set("mode", TypedAttribute::string(mode));
    record(SentryMetricKind::distribution, "pos.sync.delta.apply.duration_ms",
           static_cast<double>(durationMillis(duration)), kMillisecond, attributes);
}

void SentryHelper::recordClockDrift(std::int64_t driftMs) {
    record(SentryMetricKind::gauge, "pos.clock.drift_ms", static_cast<double>(driftMs), kMillisecond,
           getLogAttributes());
}

void SentryHelper::recordNtpHealth(std::int64_t offsetMs, bool synced, std::optional<std::int64_t> ntpVsServerDriftMs) {
    auto attributes = getLogAttributes();
    attributes.set("ntp_synced", TypedAttribute::boolean(synced));
    record(SentryMetricKind::gauge, "pos.clock.ntp_offset_ms", static_cast<double>(offsetMs), kMillisecond, attributes);
    if (ntpVsServerDriftMs) {
        record(SentryMetricKind::gauge, "pos.clock.ntp_server_drift_ms", static_cast<double>(*ntpVsServerDriftMs),
               kMillisecond, attributes);
    }
    json data = {{"ntp_synced", synced}, {"ntp_offset_ms", offsetMs}};
    if (ntpVsServerDriftMs) data["ntp_server_drift_ms"] = *ntpVsServerDriftMs;
    addUserActionBreadcrumb("NTP clock health", "clock", data);
}

}  // namespace brelo
