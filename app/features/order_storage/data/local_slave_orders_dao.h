#pragma once

// The satellite till's copy of the master's orders ("local_slave_orders"): the operations of
// OrdersDao over the replica table, rows mapped field by field. It differs from OrdersDao in
// that `upsert` writes the model's sales channel as it is, rows may be written in bulk
// (`upsertMultiple`) and hard-deleted (`deleteByIds`, `deleteAll`), and its table joins go to
// the replica tables and table groups. The replica is not synchronised with the back office:
// no write of it is captured into the outbox.
//
// Each update is one UPDATE of the row whose `id` is given, stamping `updated_at` with the
// clock's now unless it says otherwise, and answers the number of rows changed.

#include "app/database/executor.h"
#include "app/database/generated/enums.h"
#include "app/database/generated/tables_replica.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/order_storage/domain/order_models.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::db {
class Database;
class WatchHandle;
}  // namespace brelo::db

namespace brelo::db::daos {

class LocalSlaveOrdersDao {
public:
    LocalSlaveOrdersDao() = delete;

    // The insert values of the order: every field of the model, nulls included (the sub-total
    // and total 0 when null, `updated_at` now when null). Throws std::invalid_argument "Order
    // ID must not be null" (then the order type, the sales channel and the currency).
    static LocalSlaveOrdersCompanion toCompanion(const Clock& clock, const order_storage::OrderModel& order);
    // Insert-or-replace of the row; answers its row id.
    static std::int64_t upsert(Executor& executor, const Clock& clock, const order_storage::OrderModel& order);
    // Converts every model first, then writes them in one transaction: all or none.
    static void upsertMultiple(Executor& executor, const Clock& clock,
                               const std::vector<order_storage::OrderModel>& orders);
    // Hard deletes; an empty list runs nothing.
    static std::int64_t deleteByIds(Executor& executor, const std::vector<std::string>& orderIds);
    static std::int64_t deleteAll(Executor& executor);

    static std::optional<LocalSlaveOrder> getById(Executor& executor, const std::string& orderId);
    template <typename Details>
    static Details getByIdWithDetails(Executor& executor, OrderDetailsMapper<Details>& mapper,
                                      const std::string& orderId, bool withStock, std::int64_t locationId) {
        const auto row = getById(executor, orderId);
        if (!row) throw OrderNotFoundError();
        return mapper.mapToDetails(executor, withStock, locationId, order_storage::OrderModel::fromLocalSlave(*row));
    }
    // As OrdersDao::watchById over the replica table.
    static std::unique_ptr<WatchHandle> watchById(Database& database, const std::string& orderId,
                                                  std::function<void(const std::optional<LocalSlaveOrder>&)> onResult,
                                                  std::function<void(std::exception_ptr)> onError = {});

    static std::vector<LocalSlaveOrder> getParkedSales(Executor& executor, std::int64_t locationId);
    static std::vector<LocalSlaveOrder> getOrdersByTableId(Executor& executor, const std::string& tableId);
    // Over "local_slave_tables" and "local_slave_table_groups".
    static std::vector<LocalSlaveOrder> getAllTableOrdersByLocation(Executor& executor, std::int64_t locationId,
                                                                    bool withTrashed = false);
    static std::vector<TableService> getTableServices(Executor& executor, std::int64_t start, std::int64_t locationId,
                                                      std::int64_t end);

    static std::int64_t remove(Executor& executor, const Clock& clock, const std::string& orderId,
                               const std::optional<std::string>& parentOrderId = std::nullopt);
    static std::int64_t parkSale(Executor& executor, const Clock& clock, const std::string& orderId,
                                 const std::optional<std::string>& note,
                                 const std::optional<std::string>& parkedByUserId, std::int64_t posLocationId);
    static std::int64_t unParkSale(Executor& executor, const Clock& clock, const std::string& orderId);
    static std::int64_t updateOrderTotal(Executor& executor, const Clock& clock, const std::string& orderId,
                                         std::int64_t subTotal, std::int64_t totalAmount, std::int64_t loyaltyAmount,
                                         std::optional<std::int64_t> vatTotal = std::nullopt);
    // `status` and `updated_at` = the given moment (µs, UTC).
    static std::int64_t updateOrderStatus(Executor& executor, const std::string& orderId, OrderStatusEnum status,
                                          std::int64_t updatedAt);
    static std::int64_t updateOrderFulfilmentStatus(Executor& executor, const std::string& orderId,
                                                    FulfilmentStatusEnum status, std::int64_t updatedAt);
    static std::int64_t updateOrderPaymentStatus(Executor& executor, const Clock& clock, const std::string& orderId,
                                                 std::int64_t paidAmount, PaymentStatusEnum paymentStatus,
                                                 std::optional<PaymentMethodEnum> paymentType,
                                                 std::optional<OrderStatusEnum> status);
    // `pre_bill_printed_at` = the given moment (µs, UTC).
    static std::int64_t updatePreBillPrintedAt(Executor& executor, const Clock& clock, const std::string& orderId,
                                               std::int64_t printedAt);
    static std::int64_t updateOrderNote(Executor& executor, const Clock& clock, const std::string& orderId,
                                        const std::optional<std::string>& note);
    static std::int64_t updateOrderVat(Executor& executor, const Clock& clock, const std::string& orderId,
                                       const std::optional<std::string>& vatNumber);
    static std::int64_t updateOrderTableId(Executor& executor, const Clock& clock, const std::string& orderId,
                                           const std::optional<std::string>& tableId);
    static std::int64_t updateOrderCovers(Executor& executor, const Clock& clock, const std::string& orderId,
                                          std::optional<std::int64_t> covers);
    static std::int64_t updateOrderDeliveryTypeId(Executor& executor, const Clock& clock, const std::string& orderId,
                                                  std::optional<std::int64_t> deliveryTypeId);
    static std::int64_t updateOrderPickupAt(Executor& executor, const Clock& clock, const std::string& orderId,
                                            std::optional<std::int64_t> pickupAt);
    static std::int64_t updateCustomer(Executor& executor, const Clock& clock, const std::string& orderId,
                                       const std::optional<std::string>& userId);
    static std::int64_t updateDigiReceiptIds(Executor& executor, const Clock& clock, const std::string& orderId,
                                             const std::vector<std::string>& receiptIds);
    static std::int64_t updateOrderFields(Executor& executor, const Clock& clock, const std::string& orderId,
                                          const std::optional<std::string>& notes,
                                          const std::optional<std::string>& customerId,
                                          const std::optional<std::string>& vatNumber);
};

}  // namespace brelo::db::daos
