#include "app/injection/registrations.h"
#include "app/injection/service_registry.h"
#include "app/network/api_client.h"
#include "app/utils/clock.h"

namespace brelo {

void registerStartupServices(RegistrationContext& context) {
    auto& registry = context.registry;
    // The process-wide clock every timer and timestamp goes through; tests register a fake.
    registry.registerInstance<Clock>(std::shared_ptr<Clock>(&systemClock(), [](Clock*) {}));
    registry.registerSingleton<ApiClient>([&context] { return context.appModule.apiClient(context.registry); });
}

}  // namespace brelo
