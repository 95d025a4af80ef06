#pragma once

#include <qcoro/qcorotask.h>

namespace brelo {

class ServiceRegistry;

// Fills the process-wide service registry (serviceRegistry()); the start-up sequence calls
// it once and waits for it before anything looks a service up. Fails with the error of an
// entry that could not be created at registration.
QCoro::Task<void> configureDependencies();

// The same for a given registry.
QCoro::Task<void> configureDependencies(ServiceRegistry& registry);

}  // namespace brelo
