#pragma once

// Builds the read model of one order from its row: nine reads (lines, customer, parked-by
// person, table, deductible payments, loyalty discount data, buy-X-get-Y total, discount
// applications, price-list switches), then two (removed automatic discounts, automatic
// membership discounts), then the buy-X-get-Y context and the per-line discount breakdown,
// and last the fixed-quantity pack lines. It runs inside the job of the read that found the
// order, so a whole build is one database job whatever the number of lines. Any failed read
// fails the build; nothing partial is returned.

#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/ordering/domain/models/order_with_details.h"

#include <cstdint>
#include <memory>

namespace brelo::ordering {

class CustomerSource;
class DeductiblePaymentsSource;
class DiscountRuleSource;
class FixedQuantityPackLinesFinder;
class OrderDiscountSource;
class OrderLineSource;
class OrderableQuantityScale;
class PriceListSwitchesSource;
class TableSource;

class OrderDetailsMapper final : public db::daos::OrderDetailsMapper<OrderWithDetails> {
public:
    struct Sources {
        std::shared_ptr<OrderLineSource> lines;
        std::shared_ptr<CustomerSource> customers;
        std::shared_ptr<TableSource> tables;
        std::shared_ptr<DeductiblePaymentsSource> payments;
        std::shared_ptr<OrderDiscountSource> discounts;
        std::shared_ptr<DiscountRuleSource> rules;
        std::shared_ptr<const OrderableQuantityScale> scale;
        std::shared_ptr<FixedQuantityPackLinesFinder> packLines;
        std::shared_ptr<PriceListSwitchesSource> switches;
    };
    explicit OrderDetailsMapper(Sources sources);

    // Throws std::invalid_argument "Order ID cannot be null!" for a row without id, before any
    // read; ReadWaveError naming every read that failed.
    OrderWithDetails mapToDetails(db::Executor& executor, bool withStock, std::int64_t locationId,
                                  const order_storage::OrderModel& order) override;

private:
    // Everything but the pack lines, which are found last from the rest.
    OrderWithDetails read(db::Executor& executor, bool withStock, std::int64_t locationId,
                          const order_storage::OrderModel& order);
    OrderWithDetails withPackLines(OrderWithDetails details) const;

    Sources _sources;
};

}  // namespace brelo::ordering
