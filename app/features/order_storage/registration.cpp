#include "app/data/database_module.h"
#include "app/features/order_storage/data/local_bxgy_offer_sources_dao.h"
#include "app/features/order_storage/data/local_order_discount_removals_dao.h"
#include "app/features/order_storage/data/local_split_cart_items_dao.h"
#include "app/features/order_storage/data/orderables_dao_contract.h"
#include "app/features/order_storage/data/orders_dao_contract.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/utils/clock.h"

#include <memory>

namespace brelo {

std::shared_ptr<order_storage::OrdersDaoContract> OrdersDaoModule::provideOrdersDao(ServiceRegistry& registry) const {
    return std::make_shared<order_storage::DatabaseOrdersDao>(registry.get<AppDatabase>(), registry.get<Clock>());
}

}  // namespace brelo

namespace brelo::order_storage {

// The order storage's entries: the order access object made once by its provider module; a new
// line access object, and a new access object of each of the three working tables of open
// orders, over the one database at each lookup.
void registerServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerLazySingleton<OrdersDaoContract>(
        [&context] { return context.ordersDaoModule.provideOrdersDao(context.registry); });
    r.registerFactory<OrderablesDaoContract<db::Orderable>>(
        [&r] { return std::make_shared<DatabaseOrderablesDao>(r.get<AppDatabase>(), r.get<Clock>()); });
    r.registerFactory<LocalOrderDiscountRemovalsDaoContract>(
        [&r] { return std::make_shared<DatabaseLocalOrderDiscountRemovalsDao>(r.get<AppDatabase>(), *r.get<Clock>()); });
    r.registerFactory<LocalBxgyOfferSourcesDaoContract>(
        [&r] { return std::make_shared<DatabaseLocalBxgyOfferSourcesDao>(r.get<AppDatabase>()); });
    r.registerFactory<LocalSplitCartItemsDaoContract>(
        [&r] { return std::make_shared<DatabaseLocalSplitCartItemsDao>(r.get<AppDatabase>(), *r.get<Clock>()); });
}

}  // namespace brelo::order_storage
