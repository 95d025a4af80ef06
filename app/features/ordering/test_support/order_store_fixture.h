#pragma once

// The ordering entries as the service registry hands them out over a real database file with
// the outbox capture on, for a till of a chosen role (or of none yet); analytics events are
// recorded.

#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/database/daos/dao_support.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/features/ordering/test_support/order_line_fixtures.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/utils/error_report_sink.h"
#include "app/injection/subsystem_registrations.h"
#include "brelo_analytics/analytics.h"
#include "testing/await_task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering::testing {

inline constexpr const char* kMasterAddress = "10.0.0.1";

// A till whose role is `role` once initialised (`initialise` false leaves it unknown).
inline std::shared_ptr<DeviceRoleState> tillOfRole(DeviceRole role, std::int64_t deviceId = 7,
                                                   bool initialise = true) {
    DeviceRoleInputs inputs;
    inputs.isCurrentDevice = [role](std::string address) -> QCoro::Task<bool> {
        co_return role == DeviceRole::master && address == kMasterAddress;
    };
    auto state = std::make_shared<DeviceRoleState>(std::make_shared<GetDeviceRoleUseCase>(inputs, nullptr));
    if (!initialise) return state;
    nlohmann::ordered_json record = {{"id", deviceId}, {"store", {{"name", "S"}}}, {"location", {{"id", 3}}}};
    if (role != DeviceRole::standalone) {
        record["device_topology"] = {{"master_selection_strategy", "ip_address"}, {"master_identifier", kMasterAddress}};
    }
    brelo::testing::awaitTask(state->init(DeviceRecord::fromJson(record)));
    return state;
}

class RecordingAnalytics final : public Analytics {
public:
    QCoro::Task<void> identify(std::string, AnalyticsProperties) override { co_return; }
    QCoro::Task<void> screen(std::string) override { co_return; }
    QCoro::Task<void> track(AnalyticsEvent event) override {
        events.push_back(std::move(event));
        co_return;
    }
    QCoro::Task<void> setSuperProperties(AnalyticsProperties) override { co_return; }
    QCoro::Task<void> reset() override { co_return; }
    QCoro::Task<void> close() override { co_return; }
    QCoro::Task<void> setEnabled(bool) override { co_return; }
    std::vector<AnalyticsEvent> events;
};

class OrderStoreRegistryTest : public db::daos::testing::DaoTest {
protected:
    void TearDown() override { setAppAnalytics(nullptr); }

    // Fills the registry for a till of `role`; `initialise` false leaves its role unknown.
    void registerTill(DeviceRole role, std::int64_t deviceId = 7, bool initialise = true) {
        setAppAnalytics(analytics);
        roleState = tillOfRole(role, deviceId, initialise);
        registry.registerInstance<AppDatabase>(testDatabase.shared());
        registry.registerInstance<Clock>(std::shared_ptr<Clock>(std::shared_ptr<Clock>{}, &clock));
        registry.registerInstance<DeviceRoleState>(roleState);
        registry.registerInstance<ErrorReportSink>(std::make_shared<NullErrorReportSink>());
        registry.registerInstance<MeasurementUnitCacheState>(unitCache({{"kg", "kg", 1000.0}}));
        registerServices(context);
    }

    // The number of rows of `table` (a constant name of the test).
    std::int64_t rowCount(const std::string& table) {
        return run([table](db::Executor& ex) {
            return db::readInteger(ex.runSelect("SELECT COUNT(*) FROM " + table, {}).values.at(0).at(0));
        });
    }
    std::int64_t outboxCount(const std::string& table) {
        return static_cast<std::int64_t>(outbox(table).size());
    }

    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<DeviceRoleState> roleState;
    ServiceRegistry registry;
    RegistrationContext context{registry};
};

}  // namespace brelo::ordering::testing
