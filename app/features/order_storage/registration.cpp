#include "app/data/database_module.h"
#include "app/features/order_storage/data/local_bxgy_offer_sources_dao.h"
#include "app/features/order_storage/data/local_order_discount_removals_dao.h"
#include "app/features/order_storage/data/local_split_cart_items_dao.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/utils/clock.h"

#include <memory>

namespace brelo::order_storage {

// The order storage's entries: the access objects of the three working tables of open orders,
// each a new one over the one database at each lookup. The contracts of orders and order lines
// (`OrdersDaoContract`, `OrderablesDaoContract`) come with their model-based writes and reads.
void registerServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerFactory<LocalOrderDiscountRemovalsDaoContract>(
        [&r] { return std::make_shared<DatabaseLocalOrderDiscountRemovalsDao>(r.get<AppDatabase>(), *r.get<Clock>()); });
    r.registerFactory<LocalBxgyOfferSourcesDaoContract>(
        [&r] { return std::make_shared<DatabaseLocalBxgyOfferSourcesDao>(r.get<AppDatabase>()); });
    r.registerFactory<LocalSplitCartItemsDaoContract>(
        [&r] { return std::make_shared<DatabaseLocalSplitCartItemsDao>(r.get<AppDatabase>(), *r.get<Clock>()); });
}

}  // namespace brelo::order_storage
