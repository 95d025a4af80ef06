#pragma once

// The use cases of an order's lifecycle: resolving a scanned order reference, parking,
// retrieving, removing and discarding sales, the order's customer, the header writes (covers,
// delivery type) with the recognition of the location's takeaway type, and settling an order
// once paid together with the pickup commands. Multi-row changes run in one transaction;
// refusals are plain errors (empty ids) or user-visible exceptions.

#include "app/features/ordering/domain/lifecycle/order_lifecycle.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_ref/order_ref_resolution.h"

#include "app/database/generated/enums.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class LogSink;
}

namespace brelo::ordering {

class AuditOrderDiscountAllocationsUseCase;
class ConvertToOrderWithDetailsUseCase;
class EnsureOrderSyncedUseCase;
class GetDeliveryTypeUseCase;
class HeldPermissionsState;
class InvoiceRepository;
class IsCustomerChangeAllowedUseCase;
class OccupyTableUseCase;
class OrderableDataProvider;
class OrderRepository;
class ReconcileTableStatusUseCase;
class UpsertOrderUseCase;

// ---- order references

class ResolveOrderRefUseCase {
public:
    ResolveOrderRefUseCase(std::shared_ptr<OrderRepository> orders, std::shared_ptr<HeldPermissionsState> permissions);
    // What the scanned `orderId` is to this till at `locationId`, given the sale on screen.
    QCoro::Task<OrderRefResolution> call(std::shared_ptr<const OrderWithDetails> currentOrder, std::int64_t locationId,
                                         std::string orderId);
    static bool isHeld(const OrderWithDetails* currentOrder);

private:
    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<HeldPermissionsState> _permissions;
};

// ---- parking and discarding

class DiscardOrderUseCase {
public:
    DiscardOrderUseCase(std::shared_ptr<OrderRepository> orders, std::shared_ptr<ReconcileTableStatusUseCase> tables,
                        std::shared_ptr<LogSink> log);
    // In one transaction: soft-deletes the stored order (clearing its parent) and frees its
    // table unless another open order sits there. An order that is not stored is logged and
    // left; the lines stay as they are.
    QCoro::Task<void> call(std::string orderId);

private:
    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<ReconcileTableStatusUseCase> _tables;
    std::shared_ptr<LogSink> _log;
};

class ParkSaleUseCase {
public:
    ParkSaleUseCase(std::shared_ptr<OrderRepository> orders, std::shared_ptr<ReconcileTableStatusUseCase> tables);
    // Parks the stored order under the note; nothing for an order that is not stored. Refuses
    // an empty order id ("orderId cannot be empty"), then an empty user ("userId cannot be
    // empty").
    QCoro::Task<void> call(std::int64_t locationId, std::string note, std::string orderId, std::string userId);

private:
    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<ReconcileTableStatusUseCase> _tables;
};

class UnParkOrderUseCase {
public:
    UnParkOrderUseCase(std::shared_ptr<OrderRepository> orders, std::shared_ptr<OccupyTableUseCase> occupyTable,
                       std::shared_ptr<EnsureOrderSyncedUseCase> ensureSynced,
                       std::shared_ptr<HeldPermissionsState> permissions);
    // Takes a parked order back (ParkedSaleDeniedException without the permission, before any
    // write) and occupies the table of an unfulfilled order again, parked or not.
    QCoro::Task<void> call(std::string orderId);

private:
    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<OccupyTableUseCase> _occupyTable;
    std::shared_ptr<EnsureOrderSyncedUseCase> _ensureSynced;
    std::shared_ptr<HeldPermissionsState> _permissions;
};

class RetrieveSaleUseCase {
public:
    RetrieveSaleUseCase(std::shared_ptr<OrderRepository> orders, std::shared_ptr<ConvertToOrderWithDetailsUseCase> convert);
    // Every parked sale of the location, latest parked first, whoever parked it; refuses an
    // empty user ("userId cannot be empty").
    QCoro::Task<std::vector<OrderWithDetails>> call(std::int64_t locationId, std::string userId);

private:
    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<ConvertToOrderWithDetailsUseCase> _convert;
};

class RemoveParkedSaleUseCase {
public:
    RemoveParkedSaleUseCase(std::shared_ptr<OrderRepository> orders, std::shared_ptr<HeldPermissionsState> permissions);
    // Marks the parked sale deleted; refuses an empty id and a user without
    // "pos.parked_sale.delete".
    QCoro::Task<void> call(std::string orderId);

private:
    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<HeldPermissionsState> _permissions;
};

// ---- the order's customer

enum class CustomerWriteOutcome { written, unchanged, refused, onInvoice };

// "CustomerWriteOutcome.written" ...
std::string toString(CustomerWriteOutcome outcome);

struct CustomerWriteResult {
    CustomerWriteOutcome outcome = CustomerWriteOutcome::unchanged;
    std::optional<std::string> storedCustomerId;
    bool operator==(const CustomerWriteResult&) const = default;
};

class AddCustomerUseCase {
public:
    AddCustomerUseCase(std::shared_ptr<OrderRepository> orders, std::shared_ptr<UpsertOrderUseCase> upsertOrder,
                       std::shared_ptr<IsCustomerChangeAllowedUseCase> isChangeAllowed);
    QCoro::Task<CustomerWriteResult> call(std::optional<std::string> customerId, std::string orderId,
                                          OrderWithDetails sale);
    // Absent and empty ids are the same (no) customer.
    static bool sameCustomer(const std::optional<std::string>& a, const std::optional<std::string>& b);

private:
    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<UpsertOrderUseCase> _upsertOrder;
    std::shared_ptr<IsCustomerChangeAllowedUseCase> _isChangeAllowed;
};

class GetOrderCustomerIdUseCase {
public:
    explicit GetOrderCustomerIdUseCase(std::shared_ptr<OrderRepository> orders);
    // The stored order's customer; none without a row or with an empty id.
    QCoro::Task<std::optional<std::string>> call(std::string orderId);

private:
    std::shared_ptr<OrderRepository> _orders;
};

// ---- header writes

class UpdateOrderCoversUseCase {
public:
    UpdateOrderCoversUseCase(std::shared_ptr<OrderRepository> orders, std::shared_ptr<UpsertOrderUseCase> upsertOrder,
                             std::shared_ptr<LogSink> log);
    // Stores the sale first when it is not stored yet, then its covers. Never fails: a failure
    // is logged as a warning.
    QCoro::Task<void> call(std::optional<std::int64_t> covers, std::string orderId, OrderWithDetails sale);

private:
    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<UpsertOrderUseCase> _upsertOrder;
    std::shared_ptr<LogSink> _log;
};

class UpdateOrderDeliveryTypeIdUseCase {
public:
    explicit UpdateOrderDeliveryTypeIdUseCase(std::shared_ptr<OrderRepository> orders);
    // None clears the delivery type.
    QCoro::Task<void> call(std::optional<std::int64_t> deliveryTypeId, std::string orderId);

private:
    std::shared_ptr<OrderRepository> _orders;
};

class IsPosTakeawayOrderUseCase {
public:
    explicit IsPosTakeawayOrderUseCase(std::shared_ptr<GetDeliveryTypeUseCase> deliveryTypes);
    // A till order (no channel does not count) whose delivery type is the location's takeaway
    // type; false for every order while the location has none.
    QCoro::Task<bool> call(OrderModel order);
    // The takeaway type's id, remembered once found; looked up again while there is none.
    QCoro::Task<std::optional<std::int64_t>> takeawayTypeId();
    static bool isPosTakeaway(const OrderModel& order, const std::optional<std::int64_t>& takeawayTypeId);

private:
    std::shared_ptr<GetDeliveryTypeUseCase> _deliveryTypes;
    std::optional<std::int64_t> _takeawayTypeId;
};

// ---- settling a paid order

struct CheckIfOrderIsCompletedResult {
    db::PaymentStatusEnum paymentStatus = db::PaymentStatusEnum::notPaid;
    db::OrderStatusEnum orderStatus = db::OrderStatusEnum::pending;
    bool operator==(const CheckIfOrderIsCompletedResult&) const = default;
};

class CheckIfOrderIsCompletedUseCase {
public:
    struct Dependencies {
        std::shared_ptr<OrderRepository> orders;
        std::shared_ptr<OrderableDataProvider> orderables;
        std::shared_ptr<ReconcileTableStatusUseCase> tables;
        std::shared_ptr<InvoiceRepository> invoices;
        std::shared_ptr<IsPosTakeawayOrderUseCase> isPosTakeaway;
        std::shared_ptr<AuditOrderDiscountAllocationsUseCase> audit;
        // The takeaway auto-complete switch of the device configuration (off when unset).
        std::function<bool()> takeawayAutoComplete;
    };
    explicit CheckIfOrderIsCompletedUseCase(Dependencies dependencies);
    // Weighs the order's payments against its total and stores payment status, payment type,
    // status and paid amount (and fulfilment, and the invoice paid) in one transaction; then
    // frees the table of a paid order and audits a completed one.
    QCoro::Task<CheckIfOrderIsCompletedResult> call(std::string orderId);

private:
    Dependencies _d;
};

class SetOrderAsFulfilled {
public:
    SetOrderAsFulfilled(std::shared_ptr<OrderRepository> orders, std::shared_ptr<LogSink> log);
    // Never fails: a failure is logged as a warning.
    QCoro::Task<void> call(std::string orderId);

private:
    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<LogSink> _log;
};

class SetOrderAsCompleted {
public:
    SetOrderAsCompleted(std::shared_ptr<OrderRepository> orders, std::shared_ptr<AuditOrderDiscountAllocationsUseCase> audit,
                        std::shared_ptr<LogSink> log);
    // Never fails: a failed write is logged as a warning and nothing more runs.
    QCoro::Task<void> call(std::string orderId);

private:
    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<AuditOrderDiscountAllocationsUseCase> _audit;
    std::shared_ptr<LogSink> _log;
};

// Closes a takeaway order picked up at the counter: fulfilled, then completed.
class CloseOrder {
public:
    CloseOrder(std::shared_ptr<SetOrderAsFulfilled> fulfilled, std::shared_ptr<SetOrderAsCompleted> completed,
               std::shared_ptr<LogSink> log);
    QCoro::Task<void> call(std::string orderId);

private:
    std::shared_ptr<SetOrderAsFulfilled> _fulfilled;
    std::shared_ptr<SetOrderAsCompleted> _completed;
    std::shared_ptr<LogSink> _log;
};

}  // namespace brelo::ordering
