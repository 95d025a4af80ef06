#pragma once

#include "app/database/executor.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_users.h"
#include "app/features/order_storage/domain/order_models.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::db {
class Database;
class WatchHandle;
}  // namespace brelo::db

namespace brelo::order_storage {
struct OrdersWatcherDto;
struct UnprintedWebDineInLine;
}  // namespace brelo::order_storage

namespace brelo::db::daos {

// The customer fields of an invoice, written together by `replaceInvoiceDetails`; an empty
// field clears its column.
struct InvoiceCustomer {
    std::optional<std::string> billingAddressId;
    std::optional<std::string> companyId;
    std::optional<std::string> email;
    std::optional<std::string> userId;
    std::optional<std::string> vatNumber;
};

// What a saved draft invoice writes into its order. Every field but `customer` is written as
// given (empty clears its column); without `customer` the five customer columns stay.
struct InvoiceDetails {
    std::optional<InvoiceCustomer> customer;
    std::optional<std::string> contactPersonId;
    std::int64_t posLocationId = 0;
    bool unitPriceIncludesVat = true;
    std::int64_t shippingTotal = 0;
    std::optional<std::int64_t> shippingVatId;
    std::optional<std::int64_t> shippingVatMinor;
    std::int64_t adjustment = 0;
    std::optional<std::int64_t> adjustmentVatId;
    std::optional<std::int64_t> adjustmentVatMinor;
    std::optional<std::string> notes;
    std::optional<std::int64_t> dueAt;  // µs since the epoch, UTC
};

// A patch of an order's invoice fields: an empty field leaves its column as stored, so the
// patch never clears one; except that a given `shippingTotal` (`adjustment`) writes its VAT
// id and VAT amount as given, empty ones included.
struct InvoiceFieldsPatch {
    std::optional<std::string> invoiceId;
    std::optional<std::string> companyId;
    std::optional<std::string> userId;
    std::optional<std::string> contactPersonId;
    std::optional<std::int64_t> posLocationId;
    std::optional<bool> unitPriceIncludesVat;
    std::optional<std::int64_t> shippingTotal;
    std::optional<std::int64_t> shippingVatId;
    std::optional<std::int64_t> shippingVatMinor;
    std::optional<std::int64_t> adjustment;
    std::optional<std::int64_t> adjustmentVatId;
    std::optional<std::int64_t> adjustmentVatMinor;
    std::optional<std::string> notes;
    std::optional<std::string> vatNumber;
    std::optional<std::string> email;
    std::optional<std::int64_t> dueAt;  // µs since the epoch, UTC
};

// An order of the recent-orders list, with its customer when the order names one that is
// stored.
struct RecentOrder {
    std::optional<User> customer;
    order_storage::OrderModel order;
    bool operator==(const RecentOrder&) const = default;
};

// One sitting at a table: opened when its order was created; a paid order also has its
// total and its close (the latest payment, else the order's last change, else its creation).
// Times are µs since the epoch, UTC.
struct TableService {
    std::optional<std::int64_t> closedAt;
    std::int64_t openedAt = 0;
    std::string tableId;
    std::optional<std::int64_t> total;
    bool operator==(const TableService&) const = default;
};

// What the order read model builds of an order and its lines; implemented where that read
// model lives. It runs in the job of the read that found the order, on its executor.
template <typename Details>
class OrderDetailsMapper {
public:
    virtual ~OrderDetailsMapper() = default;
    virtual Details mapToDetails(Executor& executor, bool withStock, std::int64_t locationId,
                                 const order_storage::OrderModel& order) = 0;
};

// Raised by `getByIdWithDetails` for an id without row: "Order Not Found!".
class OrderNotFoundError : public std::runtime_error {
public:
    OrderNotFoundError() : std::runtime_error("Order Not Found!") {}
};

// Orders are never deleted in bulk.
class UnsupportedOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The targeted writes of "orders" and the watched order. Synchronous functions run inside a
// job on the executor it was given; the GUI thread sends them with the database's one-line
// form (`co_await db.write(&OrdersDao::parkSale, std::cref(clock), id, note, userId, 3)`).
//
// Each update is one UPDATE of the row whose `id` is the given order id, with no transaction
// of its own; it also stamps `updated_at` with the clock's current time (UTC) unless said
// otherwise, and answers the number of rows changed: 1, or 0 for an unknown id. The outbox
// capture records each as an update of that row.
class OrdersDao {
public:
    OrdersDao() = delete;

    // One column each; an empty value writes NULL.
    static std::int64_t updateOrderNote(Executor& executor, const Clock& clock, const std::string& orderId,
                                        const std::optional<std::string>& note);
    static std::int64_t updateOrderVat(Executor& executor, const Clock& clock, const std::string& orderId,
                                       const std::optional<std::string>& vatNumber);
    static std::int64_t updateOrderTableId(Executor& executor, const Clock& clock, const std::string& orderId,
                                           const std::optional<std::string>& tableId);
    // `people_served`.
    static std::int64_t updateOrderCovers(Executor& executor, const Clock& clock, const std::string& orderId,
                                          std::optional<std::int64_t> covers);
    static std::int64_t updateOrderDeliveryTypeId(Executor& executor, const Clock& clock,
                                                  const std::string& orderId,
                                                  std::optional<std::int64_t> deliveryTypeId);
    // `due_at` (µs since the epoch, UTC).
    static std::int64_t updateOrderPickupAt(Executor& executor, const Clock& clock, const std::string& orderId,
                                            std::optional<std::int64_t> pickupAt);
    // `user_id`; an empty id takes the customer off the order.
    static std::int64_t updateCustomer(Executor& executor, const Clock& clock, const std::string& orderId,
                                       const std::optional<std::string>& userId);

    // `pre_bill_printed_at` from an ISO-8601 text. Throws FormatError, before writing, for a
    // text that is not one.
    static std::int64_t updatePreBillPrintedAt(Executor& executor, const Clock& clock, const std::string& orderId,
                                               const std::string& printedAt);
    // `digi_receipt_id` ← the first id, `digi_receipt_ids` ← the list; both NULL for an empty
    // list.
    static std::int64_t updateDigiReceiptIds(Executor& executor, const Clock& clock, const std::string& orderId,
                                             const std::vector<std::string>& receiptIds);
    // `paid_amount`, `payment_status`, `payment_type` and `status`, empty ones as NULL.
    static std::int64_t updateOrderPaymentStatus(Executor& executor, const Clock& clock,
                                                 const std::string& orderId, std::int64_t paidAmount,
                                                 PaymentStatusEnum paymentStatus,
                                                 std::optional<PaymentMethodEnum> paymentType,
                                                 std::optional<OrderStatusEnum> status);
    // `sub_total`, `total_amount`, `loyalty_amount`, and `vat_total` only when one is given.
    static std::int64_t updateOrderTotal(Executor& executor, const Clock& clock, const std::string& orderId,
                                         std::int64_t subTotal, std::int64_t totalAmount, std::int64_t loyaltyAmount,
                                         std::optional<std::int64_t> vatTotal = std::nullopt);
    // The merge of orders into this one: `notes`, `user_id` (from `customerId`) and
    // `vat_number`, each only when given; an empty one never clears its column.
    static std::int64_t updateOrderFields(Executor& executor, const Clock& clock, const std::string& orderId,
                                          const std::optional<std::string>& notes,
                                          const std::optional<std::string>& customerId,
                                          const std::optional<std::string>& vatNumber);
    // Status "PARKED", the note (none clears an earlier one), the parking user, the location
    // (replacing the order's) and `parked_at` now.
    static std::int64_t parkSale(Executor& executor, const Clock& clock, const std::string& orderId,
                                 const std::optional<std::string>& note,
                                 const std::optional<std::string>& parkedByUserId, std::int64_t posLocationId);
    // Status "PENDING" and `parked_at` NULL; the parking user and the note stay.
    static std::int64_t unParkSale(Executor& executor, const Clock& clock, const std::string& orderId);

    // `status`, and `updated_at` from `updatedAt`: an ISO-8601 text, UTC when it ends in "Z"
    // or an offset, a local time of the clock's zone otherwise. Throws FormatError, before
    // writing, for a text that is not one.
    static std::int64_t updateOrderStatus(Executor& executor, const Clock& clock, const std::string& orderId,
                                          OrderStatusEnum status, const std::string& updatedAt);
    // `fulfilment_status` and `updated_at`, the time as `updateOrderStatus` reads it.
    static std::int64_t updateOrderFulfilmentStatus(Executor& executor, const Clock& clock,
                                                    const std::string& orderId, FulfilmentStatusEnum status,
                                                    const std::string& updatedAt);
    // The invoice fields of a saved draft invoice (see InvoiceDetails).
    static std::int64_t replaceInvoiceDetails(Executor& executor, const Clock& clock, const std::string& orderId,
                                              const InvoiceDetails& details);
    // `billing_address_id` when given, and the given fields of the patch (see
    // InvoiceFieldsPatch); `updated_at` always.
    static std::int64_t updateInvoiceFields(Executor& executor, const Clock& clock,
                                            const std::optional<std::string>& billingAddressId,
                                            const std::string& orderId, const InvoiceFieldsPatch& patch);

    // Soft delete: `deleted_at` and `updated_at` now, `parent_order_id` ← the given parent
    // (NULL when none: an order merged into another names the surviving one). The row stays.
    static std::int64_t remove(Executor& executor, const Clock& clock, const std::string& orderId,
                               const std::optional<std::string>& parentOrderId = std::nullopt);
    // Always throws UnsupportedOperationError "deleteByIds is not permitted on this table".
    [[noreturn]] static std::int64_t deleteByIds(Executor& executor, const std::vector<std::string>& orderIds);

    // The row of the order, deleted or not, or none: now and again after every committed
    // change of "orders" that changes it (an unchanged row is not sent again).
    static std::unique_ptr<WatchHandle> watchById(Database& database, const std::string& orderId,
                                                  std::function<void(const std::optional<Order>&)> onResult,
                                                  std::function<void(std::exception_ptr)> onError = {});

    // ---- whole-order writes and the reads of orders -------------------------------------

    // The insert values of the order: every field of the model present, nulls included, but
    // `sub_total` and `total_amount` 0 when null, `unit_price_includes_vat` absent when null,
    // `updated_at` the clock's now when null; `discount_total` and `receipt_printed_at` stay
    // absent. Throws std::invalid_argument "Order ID must not be null" (then the order type,
    // the sales channel and the currency, in that order) for a required field that is null.
    static OrdersCompanion toCompanion(const Clock& clock, const order_storage::OrderModel& order);
    // Writes the order as the row of its id, inserting it or writing every column the model
    // carries over the stored row (an absent `unit_price_includes_vat` as 1); the stored
    // `discount_total` and `receipt_printed_at` stay. A model whose channel is `unknown`
    // keeps a stored channel: the write and the repair run in one transaction. Answers the
    // row's SQLite row id.
    static std::int64_t upsert(Executor& executor, const Clock& clock, const order_storage::OrderModel& order);

    // The row of the order, deleted or not, or none.
    static std::optional<Order> getById(Executor& executor, const std::string& orderId);
    // The order read model of the order through `mapper`; throws OrderNotFoundError for an id
    // without row. The mapper's own failures pass through.
    template <typename Details>
    static Details getByIdWithDetails(Executor& executor, OrderDetailsMapper<Details>& mapper,
                                      const std::string& orderId, bool withStock, std::int64_t locationId) {
        const auto row = getById(executor, orderId);
        if (!row) throw OrderNotFoundError();
        return mapper.mapToDetails(executor, withStock, locationId, order_storage::OrderModel::fromOrder(*row));
    }
    // The newest `limit` live, unparked orders (of the location when given), newest
    // `created_at` first, each with its customer.
    static std::vector<RecentOrder> getRecentOrders(Executor& executor, std::int64_t limit,
                                                    std::optional<std::int64_t> locationId = std::nullopt);
    // The live top-level variant and menu-item lines of the listed orders, oldest first; an
    // empty list reads nothing.
    static std::vector<order_storage::OrderableModel> getRecentOrderLines(Executor& executor,
                                                                          const std::vector<std::string>& orderIds);
    // The location's live orders of status "PARKED", the latest parked first.
    static std::vector<Order> getParkedSales(Executor& executor, std::int64_t locationId);
    // The table's live unparked orders that are neither paid nor fulfilled, newest first; a
    // NULL payment or fulfilment status matches neither test, so such an order is left out.
    static std::vector<Order> getOrdersByTableId(Executor& executor, const std::string& tableId);
    // The orders at a table of a group of the location that are neither paid nor fulfilled
    // (NULL states left out as above), parked ones included, deleted ones only `withTrashed`;
    // in no set order.
    static std::vector<Order> getAllTableOrdersByLocation(Executor& executor, std::int64_t locationId,
                                                          bool withTrashed = false);
    // The sittings of the location's live unparked table orders created from `start` to
    // `end` (µs since the epoch, UTC, both included), in no set order.
    static std::vector<TableService> getTableServices(Executor& executor, std::int64_t start,
                                                      std::int64_t locationId, std::int64_t end);
    // ---- Order boards (order_board_watches.cpp). Each watch runs its read now and again
    // after every committed change of a table the read names.

    // Every live, unparked order of the location, the most recently updated first (no update
    // time last), with its customer, table and delivery type, the summed quantity of its live
    // top-level lines, whether any of its lines (deleted, child and refund lines included)
    // waits for the kitchen, the time of its newest fiscal receipt as `receiptPrintedAt`, and
    // the sum of its live purchases, top-ups and untyped payments. One query.
    static std::vector<order_storage::OrdersWatcherDto> deliveryOrders(Executor& executor, std::int64_t locationId);
    // Reads "orders", "users", "tables", "delivery_types", "orderables", "transactions",
    // "transaction_fiscal_receipt" and "fiscal_receipts".
    static std::unique_ptr<WatchHandle> watchDeliveryOrders(
        Database& database, std::int64_t locationId,
        std::function<void(const std::vector<order_storage::OrdersWatcherDto>&)> onResult,
        std::function<void(std::exception_ptr)> onError = {});

    // Per table id, in order of first occurrence, the number of live top-level web dine-in
    // lines (channel ZELVIK, not refunds) on the table's open orders: not deleted, parked,
    // paid, fulfilled, cancelled or completed, an empty status of either kind leaving the
    // order out. Lines are counted, not quantities; tables without lines are absent.
    using WebDineInItemCounts = std::vector<std::pair<std::string, std::int64_t>>;
    static WebDineInItemCounts webDineInItemCountsByTable(Executor& executor);
    // Reads "orderables" and "orders".
    static std::unique_ptr<WatchHandle> watchWebDineInItemCountsByTable(
        Database& database, std::function<void(const WebDineInItemCounts&)> onResult,
        std::function<void(std::exception_ptr)> onError = {});

    // The live web dine-in lines (child lines too, not refunds) not yet sent to the kitchen, of
    // table orders that are not deleted, parked, cancelled or completed (an empty status
    // leaves the order out), with the table's id and name when its row exists.
    static std::vector<order_storage::UnprintedWebDineInLine> unprintedWebDineInLines(Executor& executor);
    // Reads "orderables", "orders" and "tables".
    static std::unique_ptr<WatchHandle> watchUnprintedWebDineInLines(
        Database& database, std::function<void(const std::vector<order_storage::UnprintedWebDineInLine>&)> onResult,
        std::function<void(std::exception_ptr)> onError = {});
};

}  // namespace brelo::db::daos
