#pragma once

// The sale state machine as the registry builds it, with parts of a test's own: the holder's
// collaborators and its handler classes are the registry's until a test replaces one, and
// `make()` builds a holder from what they are then.

#include "app/features/ordering/presentation/order/order_bloc.h"
#include "app/features/ordering/registration_bloc.h"
#include "app/injection/service_registry.h"

#include <memory>

namespace brelo::ordering::testing {

struct OrderBlocParts {
    explicit OrderBlocParts(ServiceRegistry& registry)
        : collaborators(orderBlocCollaborators(registry)), handlers(orderBlocHandlers(registry)) {}

    std::shared_ptr<OrderBloc> make() const { return std::make_shared<OrderBloc>(collaborators, handlers); }

    OrderBloc::Collaborators collaborators;
    OrderBloc::Handlers handlers;
};

}  // namespace brelo::ordering::testing
