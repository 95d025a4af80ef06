#pragma once

// The provider modules: stateless groups of provider methods for the services that a plain
// constructor call cannot build (objects of the platform, configuration derived from other
// services, bundles of use cases, choices made at run time). The registration function
// creates one of each, in the order below, before its first registration, and keeps them in
// the RegistrationContext for the life of the registry. A subsystem adds its provider
// methods to its module as it lands; no provider keeps state in its module.

// The log module is the in-app log's own (LogModule::provideLogger).
#include "app/services/logging/logger.h"

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>
#include <string_view>

namespace brelo {

class ServiceRegistry;
class ApiClient;
class AppRouter;
class AppDatabase;
class KeyCustomGenerator;
class SecureStorageRepository;
namespace order_storage {
class OrdersDaoContract;
}  // namespace order_storage
namespace ordering {
class OrderDataProvider;
class OrderableDataProvider;
}  // namespace ordering
namespace unified_config {
struct UnifiedConfigUseCases;
class UnifiedConfigurationState;
}  // namespace unified_config

struct AppModule {
    // The one back-office client.
    std::shared_ptr<ApiClient> apiClient(ServiceRegistry& registry) const;
    // The router with its gates.
    std::shared_ptr<AppRouter> appRouter(ServiceRegistry& registry) const;
    // The repository over the platform's secure store (kept in the application-support
    // folder).
    std::shared_ptr<SecureStorageRepository> secureStorage(ServiceRegistry& registry) const;
    // The device key holder with no keys yet.
    std::shared_ptr<KeyCustomGenerator> keyGenerator() const;
};
struct UsbPrinterBridgeModule {};
struct OrderDataProviderModule {
    // The order store that a new DynamicOrderDataProvider chooses now (by the till's role).
    std::shared_ptr<ordering::OrderDataProvider> provideOrderDataProvider(ServiceRegistry& registry) const;
};
struct OrderableDataProviderModule {
    // The line store that a new DynamicOrderableDataProvider chooses now.
    std::shared_ptr<ordering::OrderableDataProvider> provideOrderableDataProvider(ServiceRegistry& registry) const;
};
struct TablesDataProviderModule {};
struct OrdersDaoModule {
    // A new order access object over the one database.
    std::shared_ptr<order_storage::OrdersDaoContract> provideOrdersDao(ServiceRegistry& registry) const;
};
struct GlobalPaymentsNetworkModule {};
struct SumupModule {};
struct DatabaseModule {
    // The one local database, opened (created at version 48 or upgraded) before it is handed
    // out.
    QCoro::Task<std::shared_ptr<AppDatabase>> provideLocalDb(ServiceRegistry& registry) const;
};
struct UseCaseModule {
    // A new bundle of the configuration use cases, each taken from the registry.
    std::shared_ptr<unified_config::UnifiedConfigUseCases> unifiedConfigUseCases(ServiceRegistry& registry) const;
};
struct UnifiedConfigurationModule {
    // The configuration state holder once its first load from the store has finished.
    QCoro::Task<std::shared_ptr<unified_config::UnifiedConfigurationState>> provideUnifiedConfiguration(
        ServiceRegistry& registry) const;
};
struct CashmaticNetworkModule {};
struct RevolutNetworkModule {};
struct TrustPaymentsNetworkModule {};
struct InlaneNetworkModule {};
struct BovWalletNetworkModule {};
struct VivaWalletNetworkModule {};
struct ManualLineDiscountSplitterModule {};

// What every creator of the registration function shares: the registry and the module
// objects. It lives as long as the registry, so creators capture it by reference.
struct RegistrationContext {
    explicit RegistrationContext(ServiceRegistry& r) : registry(r) {}
    RegistrationContext(const RegistrationContext&) = delete;
    RegistrationContext& operator=(const RegistrationContext&) = delete;

    ServiceRegistry& registry;
    // Members are built in declaration order: keep it the order of kModuleOrder.
    LogModule logModule;
    AppModule appModule;
    UsbPrinterBridgeModule usbPrinterBridgeModule;
    OrderDataProviderModule orderDataProviderModule;
    OrderableDataProviderModule orderableDataProviderModule;
    TablesDataProviderModule tablesDataProviderModule;
    OrdersDaoModule ordersDaoModule;
    GlobalPaymentsNetworkModule globalPaymentsNetworkModule;
    SumupModule sumupModule;
    DatabaseModule databaseModule;
    UseCaseModule useCaseModule;
    UnifiedConfigurationModule unifiedConfigurationModule;
    CashmaticNetworkModule cashmaticNetworkModule;
    RevolutNetworkModule revolutNetworkModule;
    TrustPaymentsNetworkModule trustPaymentsNetworkModule;
    InlaneNetworkModule inlaneNetworkModule;
    BovWalletNetworkModule bovWalletNetworkModule;
    VivaWalletNetworkModule vivaWalletNetworkModule;
    ManualLineDiscountSplitterModule manualLineDiscountSplitterModule;
};

inline constexpr std::array<std::string_view, 19> kModuleOrder = {
    "LogModule",
    "AppModule",
    "UsbPrinterBridgeModule",
    "OrderDataProviderModule",
    "OrderableDataProviderModule",
    "TablesDataProviderModule",
    "OrdersDaoModule",
    "GlobalPaymentsNetworkModule",
    "SumupModule",
    "DatabaseModule",
    "UseCaseModule",
    "UnifiedConfigurationModule",
    "CashmaticNetworkModule",
    "RevolutNetworkModule",
    "TrustPaymentsNetworkModule",
    "InlaneNetworkModule",
    "BovWalletNetworkModule",
    "VivaWalletNetworkModule",
    "ManualLineDiscountSplitterModule",
};

}  // namespace brelo
