#include "app/data/device_role_state.h"
#include "app/injection/common_service_seams.h"
#include "app/injection/registrations.h"
#include "app/injection/service_registry.h"
#include "app/network/api_client.h"
#include "app/network/network_status.h"
#include "app/platform/connectivity.h"
#include "app/services/clock_drift.h"
#include "app/services/periodic_job_scheduler.h"
#include "app/services/time_service.h"

#include <algorithm>

namespace brelo {

std::shared_ptr<ApiClient> AppModule::apiClient(ServiceRegistry&) const {
    const CommonServiceSeams& seams = commonServiceSeams();
    return std::make_shared<ApiClient>(seams.backOffice, seams.log, seams.errorReports);
}

void registerCommonServices(RegistrationContext& context) {
    auto& r = context.registry;

    r.registerLazySingleton<ProcessSuspensionMonitor>([&r] { return std::make_shared<ProcessSuspensionMonitor>(*r.get<Clock>()); });
    r.registerLazySingleton<PeriodicJobScheduler>(
        [&r] { return std::make_shared<PeriodicJobScheduler>(commonServiceSeams().log, *r.get<Clock>()); });
    r.registerFactory<LogInterceptor>([] { return std::make_shared<LogInterceptor>(commonServiceSeams().log); });
    r.registerLazySingleton<NetworkStatus>([&r] {
        return std::make_shared<ConnectivityNetworkStatus>(std::make_shared<InterfaceConnectivity>(*r.get<Clock>()));
    });
    r.registerLazySingleton<TimeService>([&r] {
        const CommonServiceSeams& seams = commonServiceSeams();
        return std::make_shared<TimeService>(seams.lifecycle, seams.log, seams.preferences, *r.get<Clock>(), seams.timeServer);
    });
    r.registerFactory<CheckClockDriftUseCase>([&r] {
        return std::make_shared<CheckClockDriftUseCase>(std::make_shared<ApiServerTimeSource>(r.get<ApiClient>()),
                                                        r.get<TimeService>(), nullptr, commonServiceSeams().log,
                                                        *r.get<Clock>());
    });
    r.registerLazySingleton<ClockDriftBloc>([&r] { return std::make_shared<ClockDriftBloc>(r.get<CheckClockDriftUseCase>()); });
    r.registerFactory<GetDeviceRoleUseCase>([] {
        DeviceRoleInputs inputs;
        inputs.isCurrentDevice = [](std::string address) -> QCoro::Task<bool> {
            const auto addresses = machineIPv4Addresses();
            co_return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
        };
        return std::make_shared<GetDeviceRoleUseCase>(std::move(inputs), commonServiceSeams().log);
    });
    r.registerLazySingleton<DeviceRoleState>([&r] { return std::make_shared<DeviceRoleState>(r.get<GetDeviceRoleUseCase>()); });
    r.registerFactory<InitTopologyUseCase>([&r] {
        return std::make_shared<InitTopologyUseCase>(r.get<DeviceRoleState>(), nullptr, commonServiceSeams().log);
    });
    r.registerLazySingleton<AppSchedule>([&r] {
        auto schedule = std::make_shared<AppSchedule>();
        schedule->setJob(std::make_shared<NtpClockSyncJob>(r.get<TimeService>()));
        return schedule;
    });
}

}  // namespace brelo
