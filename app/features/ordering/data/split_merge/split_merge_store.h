#pragma once

// What one split or merge transaction works with, taken on the GUI thread before the job is
// sent (the stores of the till's role, the clock, the totals rules and the till's location),
// and the synchronous steps both share: storing an order's totals, occupying a table, letting
// a table go to its next open order and moving an order's payments.

#include "app/features/ordering/domain/models/order_with_details.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace brelo {
class Clock;
class DeviceRoleState;
class VatCacheState;
}  // namespace brelo

namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

class DynamicOrderDataProvider;
class DynamicOrderableDataProvider;
class OrderDataProvider;
class OrderTotalsCalculator;
class OrderableDataProvider;

struct SplitMergeStores {
    std::shared_ptr<const OrderDataProvider> orders;
    std::shared_ptr<const OrderableDataProvider> lines;
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<const OrderTotalsCalculator> calculator;
    std::shared_ptr<const VatCacheState> vats;
    // None when the device record has no location.
    std::optional<std::int64_t> locationId;

    // The till's location, or the device's state error when it has none.
    std::int64_t requireLocationId() const;
};

// Takes the stores of the till's role on the GUI thread.
class SplitMergeStoresSource {
public:
    SplitMergeStoresSource(std::shared_ptr<const DynamicOrderDataProvider> orders,
                           std::shared_ptr<const DynamicOrderableDataProvider> lines,
                           std::shared_ptr<const Clock> clock, std::shared_ptr<const OrderTotalsCalculator> calculator,
                           std::shared_ptr<const VatCacheState> vats, std::shared_ptr<const DeviceRoleState> device);
    SplitMergeStores take() const;

private:
    std::shared_ptr<const DynamicOrderDataProvider> _orders;
    std::shared_ptr<const DynamicOrderableDataProvider> _lines;
    std::shared_ptr<const Clock> _clock;
    std::shared_ptr<const OrderTotalsCalculator> _calculator;
    std::shared_ptr<const VatCacheState> _vats;
    std::shared_ptr<const DeviceRoleState> _device;
};

// Recomputes and stores the order's totals inside the caller's transaction, refusing a total
// below what was already paid (PaidAmountViolationException), and answers the order as stored.
// "Order not found: <id>" without a row. Orders of the sales platforms keep their totals.
OrderWithDetails storeOrderTotalsIn(db::Executor& executor, const SplitMergeStores& stores, const std::string& orderId);

// Marks the table occupied by the order; an unknown table is left alone.
void occupyTableIn(db::Executor& executor, const SplitMergeStores& stores, const std::string& tableId,
                   const std::string& orderId);

// Gives the table to its first other open order (none: `excludeOrderId` is skipped), or frees it
// when it has none; an unknown table is left alone.
void reconcileTableIn(db::Executor& executor, const SplitMergeStores& stores, const std::string& tableId,
                      const std::optional<std::string>& excludeOrderId);

// Moves the order's payments (transaction type "order") to another order, stamping their
// update time; answers how many moved.
std::int64_t moveOrderTransactionsIn(db::Executor& executor, const SplitMergeStores& stores,
                                     const std::string& fromOrderId, const std::string& toOrderId);

}  // namespace brelo::ordering
