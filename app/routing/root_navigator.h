#pragma once

// The root navigator for code that runs outside any screen (a scheduled reminder's dialog,
// the configuration failure sheet): the item that shows the routed screens, as the router
// registered in the service registry holds it.

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace brelo {

class Clock;
class ServiceRegistry;

// The root navigator of the registered AppRouter, or none when no router is registered or
// no root screen is shown.
QObject* appRouterContext();
QObject* appRouterContext(ServiceRegistry& registry);

// Asks appRouterContext() up to kRootNavigatorTries times, waiting kRootNavigatorRetryDelay
// after each try that finds none (the tenth included: about 5 seconds in all); none after
// that.
inline constexpr int kRootNavigatorTries = 10;
inline constexpr std::chrono::milliseconds kRootNavigatorRetryDelay{500};
QCoro::Task<QObject*> waitForRootNavigatorContext();
QCoro::Task<QObject*> waitForRootNavigatorContext(ServiceRegistry& registry, Clock& clock);

}  // namespace brelo
