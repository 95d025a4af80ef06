#include "app/injection/modules.h"

namespace brelo::order_storage {

// The order storage's entries. The access objects of orders and order lines are groups of
// static functions sent as database jobs; the contracts under which the registry hands them
// out (`OrdersDaoContract`, `OrderablesDaoContract`) come with their model-based writes and
// reads, so there is nothing to register yet.
void registerServices(RegistrationContext& /*context*/) {}

}  // namespace brelo::order_storage
