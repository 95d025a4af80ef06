#include "app/injection/modules.h"

namespace brelo::pricing_storage {

void registerDiscountServices(RegistrationContext& context);

void registerServices(RegistrationContext& context) { registerDiscountServices(context); }

}  // namespace brelo::pricing_storage
