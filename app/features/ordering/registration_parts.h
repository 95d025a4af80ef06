#pragma once

// The ordering entries are registered by area, one source file each; `registerServices`
// (registration.cpp) calls every area's function in the order the registry needs them.

#include "app/injection/service_registry.h"

#include <memory>

namespace brelo {
struct RegistrationContext;
}

namespace brelo::ordering {

class OrderLineQuantityCap;

// registration.cpp
void registerTotalsServices(RegistrationContext& context);
void registerReadModelServices(RegistrationContext& context);
void registerOrderDataServices(RegistrationContext& context);
void registerOrderQueryServices(RegistrationContext& context);

// registration_discounts.cpp
void registerDiscountWriteServices(RegistrationContext& context);
void registerBxgyEvaluationServices(RegistrationContext& context);
void registerDiscountEngineServices(RegistrationContext& context);
void registerBxgyReconcileServices(RegistrationContext& context);

// registration_lines.cpp
void registerChildLineServices(RegistrationContext& context);
void registerLineEditServices(RegistrationContext& context);
void registerLineAdditionServices(RegistrationContext& context);

// registration_sale_listeners.cpp
void registerSaleListenerServices(RegistrationContext& context);

// registration_bloc.cpp
void registerOrderBlocServices(RegistrationContext& context);

// The configured most units one line may hold, read at each check (no cap while no
// configuration is loaded).
std::shared_ptr<OrderLineQuantityCap> configuredLineQuantityCap(ServiceRegistry& r);

// A use case of the registry, or none while no subsystem registers it yet.
template <typename T>
std::shared_ptr<T> registeredOrNone(ServiceRegistry& r) {
    return r.isRegistered<T>() ? r.get<T>() : nullptr;
}

}  // namespace brelo::ordering
