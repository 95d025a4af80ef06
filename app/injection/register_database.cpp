#include "app/injection/registrations.h"
#include "app/injection/service_registry.h"

namespace brelo {

QCoro::Task<void> registerDatabaseServices([[maybe_unused]] RegistrationContext& context) {
    // The statement-logging interceptor, then the database itself, awaited with
    // registerSingletonAsync so that nothing is registered after it until it is open.
    co_return;
}

}  // namespace brelo
