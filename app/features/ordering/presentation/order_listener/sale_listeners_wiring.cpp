#include "app/features/ordering/presentation/order_listener/sale_listeners_wiring.h"

#include "app/data/app_caches.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/domain/collaborators/sale_lifecycle.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/totals/order_money_views.h"
#include "app/features/ordering/domain/totals/order_totals.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/presentation/order/order_bloc.h"
#include "app/features/ordering/presentation/ordering_content/ordering_content_bloc.h"
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/injection/service_registry.h"
#include "app/utils/log_sink.h"

namespace brelo::ordering {

namespace {

std::shared_ptr<unified_config::UnifiedConfigurationState> configurationOf(ServiceRegistry& registry) {
    return unified_config::UnifiedConfigurationState::getInstance(registry);
}

std::shared_ptr<DeviceRoleState> readyDevice(ServiceRegistry& registry) {
    if (!registry.isRegistered<DeviceRoleState>()) return nullptr;
    auto device = registry.get<DeviceRoleState>();
    return device && device->isReady() ? device : nullptr;
}

}  // namespace

std::optional<std::int64_t> RegistrySalePorts::deviceId() const {
    const auto device = readyDevice(_registry);
    if (!device) return std::nullopt;
    return device->posDeviceId();
}

std::optional<std::int64_t> RegistrySalePorts::locationId() const {
    const auto device = readyDevice(_registry);
    if (!device) return std::nullopt;
    try {
        return device->locationId();
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::optional<bool> RegistrySalePorts::hasLoyalty() const {
    const auto configuration = configurationOf(_registry);
    if (!configuration || !configuration->config()) return std::nullopt;
    return configuration->hasLoyalty();
}

bool RegistrySalePorts::isFiscalReceiptEnabled() const {
    const auto configuration = configurationOf(_registry);
    return configuration && configuration->isFiscalReceiptEnabled();
}

LogoutModeConfig RegistrySalePorts::logoutMode() const {
    const auto configuration = configurationOf(_registry);
    return configuration ? configuration->logoutMode() : LogoutModeConfig::manual;
}

QCoro::Task<std::optional<OrderWithDetails>> RegistrySalePorts::reloadOrder(std::string orderId) {
    auto orders = _registry.get<OrderRepository>();
    auto convert = _registry.get<ConvertToOrderWithDetailsUseCase>();
    auto reading = orders->getOrderById(std::move(orderId));
    auto row = co_await std::move(reading);
    if (!row) co_return std::nullopt;
    auto converting = convert->call(std::move(*row));
    co_return co_await std::move(converting);
}

OrderAmountsReader orderAmountsFromRegistry(ServiceRegistry& registry) {
    auto calculator = registry.get<OrderTotalsCalculator>();
    auto vats = registry.get<VatCacheState>();
    return [calculator, vats](const OrderWithDetails& order) {
        const OrderTotalsDto totals = OrderMoneyViews(order, *calculator, *vats).totals();
        return OrderAmounts{totalCurrency(totals).amount, paidAmountCurrency(totals).amount};
    };
}

SaleContext saleContextFor(ServiceRegistry& registry, const std::shared_ptr<OrderBloc>& bloc,
                           std::shared_ptr<SalePorts> ports, std::shared_ptr<SalePresenter> presenter,
                           std::shared_ptr<OrderingContentBloc> orderingContent) {
    SaleContext sale;
    sale.ports = ports ? std::move(ports) : std::make_shared<RegistrySalePorts>(registry);
    sale.presenter = presenter ? std::move(presenter) : std::make_shared<SalePresenter>();
    sale.orderingContent = std::move(orderingContent);
    sale.saleLifecycle = registry.get<SaleLifecycle>();
    sale.log = registry.get<LogSink>();
    const OrderBlocAccess access = accessOf(bloc, sale.log);
    sale.createEmptyOrder = [add = access.add](const CreateEmptyOrder& event) { add(event); };
    return sale;
}

std::unique_ptr<OrderListenerHandle> attachSaleListeners(ServiceRegistry& registry, const std::shared_ptr<OrderBloc>& bloc,
                                                         std::shared_ptr<SalePorts> ports,
                                                         std::shared_ptr<SalePresenter> presenter,
                                                         std::shared_ptr<OrderingContentBloc> orderingContent) {
    SaleContext sale = saleContextFor(registry, bloc, std::move(ports), std::move(presenter), std::move(orderingContent));
    return listenToOrderBloc(bloc, std::move(sale), orderAmountsFromRegistry(registry));
}

}  // namespace brelo::ordering
