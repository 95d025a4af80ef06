#include "app/injection/registrations.h"
#include "app/injection/service_registry.h"
#include "app/injection/subsystem_registrations.h"

#include <memory>

namespace brelo {

QCoro::Task<void> registerServices(ServiceRegistry& registry) {
    auto context = std::make_shared<RegistrationContext>(registry);
    registry.keepAlive(context);
    registerStartupServices(*context);
    co_await registerDatabaseServices(*context);
    registerCommonServices(*context);
#define BRELO_SUBSYSTEM(ns) ns::registerServices(*context);
#include "app/injection/subsystems.def"
#undef BRELO_SUBSYSTEM
}

}  // namespace brelo
