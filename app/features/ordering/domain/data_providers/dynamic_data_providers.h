#pragma once

// The choosers of the order and order-line stores by the till's role: a satellite ("slave")
// reads and writes its replica tables through the "Local" providers, a master or standalone
// till its own tables through the "Primary" ones. Each asks DeviceRoleState for the role at
// every call of getProvider(), on the GUI thread: a transaction body is handed the provider
// chosen before it was sent, never a chooser. Before the role is known getProvider() throws
// DeviceRoleNotReadyError and nothing is read or written.

#include "app/features/ordering/domain/data_providers/order_data_provider.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"

#include <memory>

namespace brelo {
class DeviceRoleState;
}

namespace brelo::ordering {

class DynamicOrderDataProvider {
public:
    DynamicOrderDataProvider(std::shared_ptr<const DeviceRoleState> roleState,
                             std::shared_ptr<OrderDataProvider> local, std::shared_ptr<OrderDataProvider> primary);

    // "Local" for a satellite, "Primary" for every other role.
    std::shared_ptr<OrderDataProvider> getProvider() const;
    // The same (the registry's role-chosen entries ask for `current()`).
    std::shared_ptr<OrderDataProvider> current() const { return getProvider(); }

private:
    std::shared_ptr<const DeviceRoleState> _roleState;
    std::shared_ptr<OrderDataProvider> _local;
    std::shared_ptr<OrderDataProvider> _primary;
};

class DynamicOrderableDataProvider {
public:
    DynamicOrderableDataProvider(std::shared_ptr<const DeviceRoleState> roleState,
                                 std::shared_ptr<OrderableDataProvider> local,
                                 std::shared_ptr<OrderableDataProvider> primary);

    std::shared_ptr<OrderableDataProvider> getProvider() const;
    std::shared_ptr<OrderableDataProvider> current() const { return getProvider(); }

private:
    std::shared_ptr<const DeviceRoleState> _roleState;
    std::shared_ptr<OrderableDataProvider> _local;
    std::shared_ptr<OrderableDataProvider> _primary;
};

}  // namespace brelo::ordering
