#include "app/injection.h"

#include "app/injection/registrations.h"
#include "app/injection/service_registry.h"
#include "app/storage/rail_split_ratio_store.h"

#include <QtCore/QDebug>

namespace brelo {

QCoro::Task<void> configureDependencies() {
    co_await configureDependencies(serviceRegistry());
}

QCoro::Task<void> configureDependencies(ServiceRegistry& registry) {
    qInfo().noquote() << "Initialising the service registry";
    co_await registerServices(registry);
    // The registration function enters the split store itself; this keeps it available
    // should that entry ever go missing.
    if (!registry.isRegistered<RailSplitRatioStore>()) registry.lazy<RailSplitRatioStore, Preferences>();
}

}  // namespace brelo
