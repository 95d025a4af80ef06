#include "app/injection/modules.h"

namespace brelo::ordering {

// The ordering entries. The read models of orders and lines are plain values and the tree
// builder has no state; the builders that read storage register here when they come.
void registerServices(RegistrationContext& /*context*/) {}

}  // namespace brelo::ordering
