#pragma once

// The order listener and the seams of the sale as the till's registry builds them: what the
// registry already knows (the till's identity, its device configuration, the stored order,
// the totals, the sale's lifecycle signals) answers through it; the state holders of later
// subsystems answer through the ports given.

#include "app/features/ordering/presentation/order_listener/order_listener.h"

#include <memory>

namespace brelo {
class ServiceRegistry;
}

namespace brelo::ordering {

// The ports of the registry: the till's device and location ids, its loyalty and fiscal
// receipt switches and logout mode from the device configuration, and the stored order read
// again for receipts. Everything else keeps the defaults of `SalePorts`.
class RegistrySalePorts : public SalePorts {
public:
    explicit RegistrySalePorts(ServiceRegistry& registry) : _registry(registry) {}

    std::optional<std::int64_t> deviceId() const override;
    std::optional<std::int64_t> locationId() const override;
    std::optional<bool> hasLoyalty() const override;
    bool isFiscalReceiptEnabled() const override;
    LogoutModeConfig logoutMode() const override;
    QCoro::Task<std::optional<OrderWithDetails>> reloadOrder(std::string orderId) override;

private:
    ServiceRegistry& _registry;
};

// The totals of held orders, as the registry's totals calculator computes them.
OrderAmountsReader orderAmountsFromRegistry(ServiceRegistry& registry);

// The sale context over `bloc`: new empty orders go to it, the lifecycle signals and the log
// are the registry's, and the ordering controls are `orderingContent`.
SaleContext saleContextFor(ServiceRegistry& registry, const std::shared_ptr<OrderBloc>& bloc,
                           std::shared_ptr<SalePorts> ports, std::shared_ptr<SalePresenter> presenter,
                           std::shared_ptr<OrderingContentBloc> orderingContent);

// Places the order listener (with the closed-invoice listener inside it) around the register's
// state machine, as the signed-in shell does.
std::unique_ptr<OrderListenerHandle> attachSaleListeners(ServiceRegistry& registry, const std::shared_ptr<OrderBloc>& bloc,
                                                         std::shared_ptr<SalePorts> ports,
                                                         std::shared_ptr<SalePresenter> presenter,
                                                         std::shared_ptr<OrderingContentBloc> orderingContent);

}  // namespace brelo::ordering
