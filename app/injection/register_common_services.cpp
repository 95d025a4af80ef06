#include "app/analytics/till_analytics.h"
#include "app/components/keyboard/popup_keyboard.h"
#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/catalogue/data/catalogue_cache_providers.h"
#include "app/features/device_storage/data/device_topologies_dao.h"
#include "app/features/ordering/data/bxgy/bxgy_offer_links_cleanup_job.h"
#include "app/features/ordering/data/order_discounts/order_discount_upkeep.h"
#include "app/injection/device_identity.h"
#include "app/injection/registrations.h"
#include "app/injection/service_registry.h"
#include "app/network/api_client.h"
#include "app/network/network_status.h"
#include "app/platform/connectivity.h"
#include "app/services/clock_drift.h"
#include "app/services/error_reporting/sentry_helper.h"
#include "app/services/logging/logger_log_sink.h"
#include "app/services/periodic_job_scheduler.h"
#include "app/services/time_service.h"
#include "app/storage/rail_split_ratio_store.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/log_sink.h"
#include "app/utils/spawn.h"

#include <algorithm>

namespace brelo {

namespace {

// The clock check's health metrics, recorded by the error-reporting service (nothing is
// sent while it does not run).
class SentryClockHealthRecorder final : public ClockHealthRecorder {
public:
    void recordClockDrift(std::int64_t driftMs) override { SentryHelper::recordClockDrift(driftMs); }
    void recordNtpHealth(std::int64_t offsetMs, bool synced, std::optional<std::int64_t> ntpDriftMs) override {
        SentryHelper::recordNtpHealth(offsetMs, synced, ntpDriftMs);
    }
};

// Stands in for the master's server and the satellite's sync client, which are not part of
// this build: starting the topology does nothing beyond recording the role.
class TopologyServicesNotBuilt final : public TopologyServices {
public:
    void startMasterServer() override {}
    QCoro::Task<void> resetLocalTables() override { co_return; }
    void connectToMaster(const std::string&) override {}
};

// Stands in for the over-the-air patch updater, which is not part of this build: no patch
// is ever installed.
QCoro::Task<std::optional<int>> patchUpdaterNotBuilt() { co_return std::nullopt; }

// Stands in for the staff e-mail lookup of the staff subsystem, which is not part of this
// build.
QCoro::Task<std::optional<std::string>> staffEmailNotBuilt(std::string) { co_return std::nullopt; }

// The configuration JSON of the location's active topology row as the till last
// synchronised it; nullopt without a row.
QCoro::Task<std::optional<std::string>> activeTopologyConfiguration(ServiceRegistry& registry, std::int64_t locationId) {
    auto database = registry.get<AppDatabase>();
    const auto row = co_await database->read(&db::daos::DeviceTopologiesDao::activeByLocation, locationId);
    if (!row) co_return std::nullopt;
    co_return row->configuration;
}

// Announces the till to product analytics with its tenant, device id and role.
void announceTillReady(ServiceRegistry& registry, const DeviceRoleState& state) {
    TillFacts facts;
    if (registry.isReady<ApiClient>()) {
        if (const auto url = registry.get<ApiClient>()->tenantBaseUrl()) facts.tenantBaseUrl = url->toString().toStdString();
    }
    facts.deviceId = state.posDeviceId();
    facts.role = deviceRoleName(state.role().role);
    auto analytics = std::make_shared<TillAnalytics>([facts] { return tillPropertiesFrom(facts); }, staffEmailNotBuilt);
    spawn([analytics]() { return analytics->tillReady(); }, "till analytics");
}

}  // namespace

std::shared_ptr<ApiClient> AppModule::apiClient(ServiceRegistry& registry) const {
    return std::make_shared<ApiClient>(*registry.get<ApiClientSettings>(), registry.get<LogSink>(),
                                       registry.get<ErrorReportSink>());
}

void registerCommonServices(RegistrationContext& context) {
    auto& r = context.registry;

    r.lazy<ProcessSuspensionMonitor, Clock>();
    r.lazy<RailSplitRatioStore, Preferences>();
    r.lazy<PopupKeyboard>();
    r.lazy<PeriodicJobScheduler, LogSink, Clock>();
    r.factory<LogInterceptor, LogSink>();
    r.registerLazySingleton<NetworkStatus>([&r] {
        return std::make_shared<ConnectivityNetworkStatus>(std::make_shared<InterfaceConnectivity>(*r.get<Clock>()));
    });
    r.lazy<TimeService, AppResumeSource, LogSink, KeyValueStore, Clock, TimeServiceSettings>();
    r.registerFactory<CheckClockDriftUseCase>([&r] {
        return std::make_shared<CheckClockDriftUseCase>(std::make_shared<ApiServerTimeSource>(r.get<ApiClient>()),
                                                        r.get<TimeService>(),
                                                        std::make_shared<SentryClockHealthRecorder>(),
                                                        r.get<LogSink>(), *r.get<Clock>());
    });
    r.lazy<ClockDriftBloc, CheckClockDriftUseCase>();
    r.registerFactory<GetDeviceRoleUseCase>([&r] {
        DeviceRoleInputs inputs;
        inputs.isCurrentDevice = [](std::string address) -> QCoro::Task<bool> {
            const auto addresses = machineIPv4Addresses();
            co_return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
        };
        inputs.activeTopologyConfiguration = [&r](std::int64_t locationId) {
            return activeTopologyConfiguration(r, locationId);
        };
        return std::make_shared<GetDeviceRoleUseCase>(std::move(inputs), r.get<LogSink>());
    });
    r.registerLazySingleton<DeviceRoleState>([&r] {
        DeviceRoleState::Hooks hooks;
        hooks.currentPatch = patchUpdaterNotBuilt;
        hooks.configureErrorScope = applyDeviceReportScope;
        hooks.tillReady = [&r](const DeviceRoleState& state) { announceTillReady(r, state); };
        return std::make_shared<DeviceRoleState>(r.get<GetDeviceRoleUseCase>(), std::move(hooks));
    });
    r.registerFactory<InitTopologyUseCase>([&r] {
        return std::make_shared<InitTopologyUseCase>(r.get<DeviceRoleState>(), std::make_shared<TopologyServicesNotBuilt>(),
                                                     r.get<LogSink>());
    });
    // The VAT and measurement-unit caches, over the catalogue tables; filled by their start-up
    // tasks and then kept in step with the tables.
    r.registerLazySingleton<VatDataProvider>(
        [&r] { return std::make_shared<DatabaseVatDataProvider>(r.get<AppDatabase>()); });
    r.registerLazySingleton<VatCacheState>([&r] {
        return std::make_shared<VatCacheState>(r.get<VatDataProvider>(),
                                               std::make_shared<LoggerLogSink>(r.get<AppLogger>()));
    });
    r.registerLazySingleton<MeasurementUnitCacheState>([&r] {
        return std::make_shared<MeasurementUnitCacheState>(
            std::make_shared<DatabaseMeasurementUnitDataProvider>(r.get<AppDatabase>()));
    });
    r.registerLazySingleton<AppSchedule>([&r] {
        auto schedule = std::make_shared<AppSchedule>();
        schedule->setJob(std::make_shared<NtpClockSyncJob>(r.get<TimeService>()));
        if (r.isRegistered<ordering::BxgyOfferLinksCleanupJob>())
            schedule->setJob(r.get<ordering::BxgyOfferLinksCleanupJob>());
        if (r.isRegistered<ordering::OrderDiscountRemovalsCleanupJob>())
            schedule->setJob(r.get<ordering::OrderDiscountRemovalsCleanupJob>());
        return schedule;
    });
}

}  // namespace brelo
