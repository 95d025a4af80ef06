#pragma once

// What the registry builds the sale state machine from: the holder's own collaborators and its
// handler classes, each looked up in the registry. A test that needs one part of its own builds
// the holder from these with that part replaced.

#include "app/features/ordering/presentation/order/order_bloc.h"

namespace brelo {
class ServiceRegistry;
}

namespace brelo::ordering {

OrderBloc::Collaborators orderBlocCollaborators(ServiceRegistry& r);
OrderBloc::Handlers orderBlocHandlers(ServiceRegistry& r);

}  // namespace brelo::ordering
