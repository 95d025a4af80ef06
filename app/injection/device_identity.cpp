#include "app/injection/device_identity.h"

#include "app/data/device_role_state.h"
#include "app/injection/service_registry.h"

namespace brelo {

SentryHelper::IdentitySource deviceRoleIdentity(ServiceRegistry& registry) {
    return [&registry]() -> std::optional<SentryDeviceFacts> {
        if (!registry.isRegistered<DeviceRoleState>() || !registry.isReady<DeviceRoleState>()) return std::nullopt;
        const auto state = registry.get<DeviceRoleState>();
        if (!state->isReady()) return std::nullopt;
        const DeviceRecord& record = state->deviceStatus();
        SentryDeviceFacts facts;
        facts.role = deviceRoleName(state->role().role);
        facts.deviceId = record.deviceId;
        facts.deviceName = record.deviceFriendlyName;
        facts.storeName = record.store.name;
        if (record.location) {
            facts.locationName = record.location->name;
            facts.locationId = record.location->id;
        }
        facts.posDeviceId = record.id;
        if (const auto patch = state->patchNumber()) facts.patchNumber = *patch;
        return facts;
    };
}

void applyDeviceReportScope(const DeviceReportScope& scope) {
    SentryClient* client = SentryHelper::client();
    if (!client) return;
    client->setUser(SentryUser{scope.userId, scope.userName, scope.userData});
    for (const auto& [key, value] : scope.tags) client->setTag(key, value);
}

}  // namespace brelo
