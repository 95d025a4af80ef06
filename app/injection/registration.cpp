#include "app/injection/registrations.h"
#include "app/injection/service_registry.h"

#include <memory>

namespace brelo {

// Each subsystem's registration function, declared from the list.
#define BRELO_SUBSYSTEM(ns) \
    namespace ns {          \
    void registerServices(RegistrationContext& context); \
    }
#include "app/injection/subsystems.def"
#undef BRELO_SUBSYSTEM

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
