#include "app/data/app_caches.h"
#include "app/features/ordering/data/order/mappers/order_details_mapper.h"
#include "app/features/ordering/data/order/mappers/order_read_sources.h"
#include "app/features/ordering/data/order/mappers/orderable_details_mapper.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"

#include <memory>

namespace brelo::ordering {

// The ordering entries. The read models of orders and lines are plain values and the tree
// builder has no state; the two builders of read models are made new at each lookup over the
// till's own tables (the sources are interfaces: the till's role chooses them later).
void registerServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerFactory<OrderableDetailsMapper>([] {
        return std::make_shared<OrderableDetailsMapper>(std::make_shared<StoredPriceListSwitchesSource>(),
                                                        std::make_shared<NoScaleLabels>());
    });
    r.registerFactory<OrderDetailsMapper>([&r] {
        std::shared_ptr<const OrderableQuantityScale> scale;
        if (r.isRegistered<OrderableQuantityScale>()) {
            scale = r.get<OrderableQuantityScale>();
        } else {
            std::shared_ptr<const MeasurementUnitCacheState> units;
            if (r.isRegistered<MeasurementUnitCacheState>()) units = r.get<MeasurementUnitCacheState>();
            scale = std::make_shared<const OrderableQuantityScale>(std::move(units));
        }
        return std::make_shared<OrderDetailsMapper>(OrderDetailsMapper::Sources{
            .lines = std::make_shared<StoredOrderLineSource>(r.get<OrderableDetailsMapper>()),
            .customers = std::make_shared<StoredCustomerSource>(),
            .tables = std::make_shared<StoredTableSource>(),
            .payments = std::make_shared<StoredDeductiblePaymentsSource>(),
            .discounts = std::make_shared<StoredOrderDiscountSource>(),
            .rules = std::make_shared<StoredDiscountRuleSource>(),
            .scale = std::move(scale),
            .packLines = std::make_shared<NoFixedQuantityPackLines>(),
            .switches = std::make_shared<StoredPriceListSwitchesSource>()});
    });
}

}  // namespace brelo::ordering
