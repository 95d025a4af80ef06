#include "app/features/ordering/data/split_merge/split_merge_store.h"

#include "app/data/app_caches.h"
#include "app/data/device_role_state.h"
#include "app/database/executor.h"
#include "app/features/order_storage/data/tables_dao.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/order_data_provider.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/utils/clock.h"

#include <stdexcept>

namespace brelo::ordering {

namespace {

bool splitMergeOrderIsOpen(const OrderModel& order) {
    if (order.deletedAt) return false;
    if (order.paymentStatus == db::PaymentStatusEnum::paid) return false;
    return order.status != db::OrderStatusEnum::completed && order.status != db::OrderStatusEnum::cancelled;
}

}  // namespace

std::int64_t SplitMergeStores::requireLocationId() const {
    if (!locationId) throw std::logic_error(DeviceRoleState::kLocationMissing);
    return *locationId;
}

SplitMergeStoresSource::SplitMergeStoresSource(std::shared_ptr<const DynamicOrderDataProvider> orders,
                                               std::shared_ptr<const DynamicOrderableDataProvider> lines,
                                               std::shared_ptr<const Clock> clock,
                                               std::shared_ptr<const OrderTotalsCalculator> calculator,
                                               std::shared_ptr<const VatCacheState> vats,
                                               std::shared_ptr<const DeviceRoleState> device)
    : _orders(std::move(orders)),
      _lines(std::move(lines)),
      _clock(std::move(clock)),
      _calculator(std::move(calculator)),
      _vats(std::move(vats)),
      _device(std::move(device)) {}

SplitMergeStores SplitMergeStoresSource::take() const {
    // The VAT rates as they stand: the jobs read them on the database thread.
    SplitMergeStores stores{_orders->getProvider(), _lines->getProvider(), _clock, _calculator, _vats->snapshot(),
                            std::nullopt};
    try {
        stores.locationId = _device->locationId();
    } catch (const std::logic_error&) {
        // Refused by the first step that needs it.
    }
    return stores;
}

OrderWithDetails storeOrderTotalsIn(db::Executor& executor, const SplitMergeStores& stores, const std::string& orderId) {
    if (orderId.empty()) throw std::invalid_argument("orderId cannot be empty");
    const std::optional<OrderModel> row = stores.orders->getOrderByOrderIdStrict(executor, orderId);
    if (!row) throw std::runtime_error("Order not found: " + orderId);
    OrderWithDetails order =
        stores.orders->getOrderByIdWithDetails(executor, orderId, false, stores.locationId.value_or(0));
    return PersistOrderTotalsUseCase::storeIn(executor, *stores.orders, *stores.calculator, *stores.vats, std::move(order));
}

void occupyTableIn(db::Executor& executor, const SplitMergeStores& stores, const std::string& tableId,
                   const std::string& orderId) {
    try {
        db::daos::TablesDao::updateTableStatus(executor, *stores.clock, tableId, orderId,
                                               db::TableStatusEnum::occupied);
    } catch (const db::daos::TableNotFoundException&) {
        // An unknown table is not occupied; the order stands on its own.
    }
}

void reconcileTableIn(db::Executor& executor, const SplitMergeStores& stores, const std::string& tableId,
                      const std::optional<std::string>& excludeOrderId) {
    std::optional<std::string> next;
    for (const auto& order : stores.orders->getOrdersByTableId(executor, tableId)) {
        if (!order.id || order.id == excludeOrderId || !splitMergeOrderIsOpen(order)) continue;
        next = order.id;
        break;
    }
    try {
        db::daos::TablesDao::updateTableStatus(executor, *stores.clock, tableId, next,
                                               next ? db::TableStatusEnum::occupied : db::TableStatusEnum::unoccupied);
    } catch (const db::daos::TableNotFoundException&) {
        // Nothing to reconcile.
    }
}

std::int64_t moveOrderTransactionsIn(db::Executor& executor, const SplitMergeStores& stores,
                                     const std::string& fromOrderId, const std::string& toOrderId) {
    return executor.runUpdate(
        "UPDATE transactions SET transaction_id = ?1, updated_at = ?2 WHERE transaction_type = ?3 AND "
        "transaction_id = ?4",
        {toOrderId, stores.clock->nowMicros(), std::string("order"), fromOrderId});
}

}  // namespace brelo::ordering
