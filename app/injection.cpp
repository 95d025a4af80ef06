#include "app/injection.h"

#include "app/injection/registrations.h"
#include "app/injection/service_registry.h"

#include <QtCore/QDebug>

namespace brelo {

QCoro::Task<void> configureDependencies() {
    co_await configureDependencies(serviceRegistry());
}

QCoro::Task<void> configureDependencies(ServiceRegistry& registry) {
    qInfo().noquote() << "Initialising the service registry";
    co_await registerServices(registry);
}

}  // namespace brelo
