#include "app/routing/root_navigator.h"

#include "app/injection/service_registry.h"
#include "app/routing/app_router.h"
#include "app/utils/clock.h"

namespace brelo {

QObject* appRouterContext() {
    return appRouterContext(serviceRegistry());
}

QObject* appRouterContext(ServiceRegistry& registry) {
    if (!registry.isReady<AppRouter>()) return nullptr;
    return registry.get<AppRouter>()->rootNavigator();
}

QCoro::Task<QObject*> waitForRootNavigatorContext() {
    ServiceRegistry& registry = serviceRegistry();
    Clock& clock = registry.isReady<Clock>() ? *registry.get<Clock>() : systemClock();
    auto wait = waitForRootNavigatorContext(registry, clock);
    QObject* navigator = co_await std::move(wait);
    co_return navigator;
}

QCoro::Task<QObject*> waitForRootNavigatorContext(ServiceRegistry& registry, Clock& clock) {
    for (int attempt = 0; attempt < kRootNavigatorTries; ++attempt) {
        if (QObject* navigator = appRouterContext(registry)) co_return navigator;
        co_await clock.sleep(kRootNavigatorRetryDelay);
    }
    co_return nullptr;
}

}  // namespace brelo
