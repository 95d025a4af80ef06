#include "app/data/database_module.h"
#include "app/features/pricing_storage/data/bxgy_rules_dao.h"
#include "app/features/pricing_storage/data/discount_requisites_dao.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/utils/clock.h"

#include <memory>

namespace brelo::pricing_storage {

// The discount storage's entries: the buy-X-get-Y rules and the discount requisites access
// objects, a new one over the one database at each lookup.
void registerDiscountServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerFactory<BxgyRulesDaoContract>(
        [&r] { return std::make_shared<DatabaseBxgyRulesDao>(r.get<AppDatabase>(), *r.get<Clock>()); });
    r.registerFactory<DiscountRequisitesDaoContract>(
        [&r] { return std::make_shared<DatabaseDiscountRequisitesDao>(r.get<AppDatabase>()); });
}

}  // namespace brelo::pricing_storage
