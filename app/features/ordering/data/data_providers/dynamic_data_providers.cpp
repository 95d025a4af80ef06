#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"

#include "app/data/device_role_state.h"

#include <utility>

namespace brelo::ordering {

namespace {

// Whether this till is a satellite; DeviceRoleNotReadyError before the role is known.
bool tillIsSatellite(const DeviceRoleState& state) { return state.role().role == DeviceRole::slave; }

}  // namespace

DynamicOrderDataProvider::DynamicOrderDataProvider(std::shared_ptr<const DeviceRoleState> roleState,
                                                   std::shared_ptr<OrderDataProvider> local,
                                                   std::shared_ptr<OrderDataProvider> primary)
    : _roleState(std::move(roleState)), _local(std::move(local)), _primary(std::move(primary)) {}

std::shared_ptr<OrderDataProvider> DynamicOrderDataProvider::getProvider() const {
    return tillIsSatellite(*_roleState) ? _local : _primary;
}

DynamicOrderableDataProvider::DynamicOrderableDataProvider(std::shared_ptr<const DeviceRoleState> roleState,
                                                           std::shared_ptr<OrderableDataProvider> local,
                                                           std::shared_ptr<OrderableDataProvider> primary)
    : _roleState(std::move(roleState)), _local(std::move(local)), _primary(std::move(primary)) {}

std::shared_ptr<OrderableDataProvider> DynamicOrderableDataProvider::getProvider() const {
    return tillIsSatellite(*_roleState) ? _local : _primary;
}

}  // namespace brelo::ordering
