#include "app/features/ordering/data/lifecycle/lifecycle_use_cases.h"

#include "app/features/ordering/data/order/mappers/order_read_sources.h"
#include "app/features/ordering/domain/data_providers/main_table_data_providers.h"
#include "app/features/ordering/domain/data_providers/order_data_provider.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/data/customer_pricing/customer_pricing_use_cases.h"
#include "app/features/ordering/data/order_discounts/order_discount_upkeep.h"
#include "app/features/ordering/domain/lifecycle/lifecycle_hooks.h"
#include "app/features/ordering/domain/repositories/held_permissions_state.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/kernel/domain_exceptions.h"
#include "app/utils/log_sink.h"

#include <stdexcept>
#include <utility>

namespace brelo::ordering {

namespace {

bool isPresentText(const std::optional<std::string>& value) { return value && !value->empty(); }

// Log lines written inside a database job, handed back to be logged on the event loop.
struct LifecycleLogLines {
    std::vector<std::pair<LogLevel, std::string>> lines;
    void add(LogLevel level, std::string message) { lines.emplace_back(level, std::move(message)); }
    void writeTo(LogSink& log) const {
        for (const auto& [level, message] : lines) log.log(level, message);
    }
};

}  // namespace

// ---- order references

ResolveOrderRefUseCase::ResolveOrderRefUseCase(std::shared_ptr<OrderRepository> orders,
                                               std::shared_ptr<HeldPermissionsState> permissions)
    : _orders(std::move(orders)), _permissions(std::move(permissions)) {}

bool ResolveOrderRefUseCase::isHeld(const OrderWithDetails* currentOrder) {
    return currentOrder && isHeldOrder(currentOrder->order);
}

QCoro::Task<OrderRefResolution> ResolveOrderRefUseCase::call(std::shared_ptr<const OrderWithDetails> currentOrder,
                                                             std::int64_t locationId, std::string orderId) {
    const std::optional<OrderModel> found = co_await _orders->getOrderById(orderId);
    if (!found || found->posLocationId != locationId) co_return OrderRefResolution::notFound();
    const OrderModel& order = *found;
    if (order.deletedAt) co_return OrderRefResolution::deleted(order.orderNo);
    if (order.paymentStatus == db::PaymentStatusEnum::paid) co_return OrderRefResolution::paid(order.orderNo);
    if (order.fulfilmentStatus == db::FulfilmentStatusEnum::fulfilled &&
        order.status == db::OrderStatusEnum::completed) {
        co_return OrderRefResolution::closed(order.orderNo);
    }
    if (order.status == db::OrderStatusEnum::cancelled || order.status == db::OrderStatusEnum::refunded) {
        co_return OrderRefResolution::closed(order.orderNo);
    }
    if (order.status == db::OrderStatusEnum::parked && !_permissions->has(kParkedSaleRetrievePermission)) {
        co_return OrderRefResolution::parkedSaleNotPermitted();
    }
    if (currentOrder && currentOrder->order.id == orderId) co_return OrderRefResolution::alreadyOpen();
    if (currentOrder && !currentOrder->orderItems.empty()) {
        co_return OrderRefResolution::cartHasLines(orderId, isHeld(currentOrder.get()), order.orderNo, order.tableId);
    }
    co_return OrderRefResolution::open(orderId);
}

// ---- parking and discarding

DiscardOrderUseCase::DiscardOrderUseCase(std::shared_ptr<OrderRepository> orders,
                                         std::shared_ptr<ReconcileTableStatusUseCase> tables,
                                         std::shared_ptr<LogSink> log)
    : _orders(std::move(orders)), _tables(std::move(tables)), _log(std::move(log)) {}

QCoro::Task<void> DiscardOrderUseCase::call(std::string orderId) {
    struct Outcome {
        std::optional<std::string> tableId;
        LifecycleLogLines log;
    };
    std::shared_ptr<OrderDataProvider> store = _orders->orderDataSource();
    std::shared_ptr<ReconcileTableStatusUseCase> tables = _tables;
    auto work = [](db::Executor& tx, const std::shared_ptr<OrderDataProvider>& store,
                   const std::shared_ptr<ReconcileTableStatusUseCase>& tables, const std::string& orderId) {
        Outcome out;
        out.log.add(LogLevel::verbose, "DiscardOrderUseCase: Starting transaction for order " + orderId);
        const std::optional<OrderModel> order = store->getOrderByOrderIdStrict(tx, orderId);
        if (!order) {
            out.log.add(LogLevel::warning, "DiscardOrderUseCase: Order " + orderId + " not found. Nothing to discard.");
        } else {
            out.tableId = order->tableId;
            store->deleteOrder(tx, orderId, std::nullopt);
            out.log.add(LogLevel::verbose, "DiscardOrderUseCase: Order " + orderId + " discarded in transaction");
        }
        if (out.tableId) {
            tables->runIn(tx, *out.tableId, orderId);
            out.log.add(LogLevel::verbose, "DiscardOrderUseCase: Table " + *out.tableId + " reconciled in transaction");
        }
        out.log.add(LogLevel::verbose, "DiscardOrderUseCase: Transaction completed. Order: " + orderId +
                                           ", Table: " + out.tableId.value_or("null"));
        return out;
    };
    auto transaction = _orders->runInTransaction(work, store, tables, orderId);
    const Outcome out = co_await std::move(transaction);
    out.log.writeTo(*_log);
    _log->info("DiscardOrderUseCase: Successfully discarded order " + orderId + " " +
               (out.tableId ? "and cleared table " + *out.tableId : std::string("(no table)")));
}

ParkSaleUseCase::ParkSaleUseCase(std::shared_ptr<OrderRepository> orders,
                                 std::shared_ptr<ReconcileTableStatusUseCase> tables)
    : _orders(std::move(orders)), _tables(std::move(tables)) {}

QCoro::Task<void> ParkSaleUseCase::call(std::int64_t locationId, std::string note, std::string orderId,
                                        std::string userId) {
    if (orderId.empty()) throw std::invalid_argument("orderId cannot be empty");
    if (userId.empty()) throw std::invalid_argument("userId cannot be empty");
    const std::optional<OrderModel> order = co_await _orders->getOrderById(orderId);
    if (!order) co_return;
    const std::optional<std::string> tableId = order->tableId;
    co_await _orders->parkSale(orderId, note, userId, locationId);
    if (tableId) co_await _tables->call(*tableId, std::nullopt);
}

UnParkOrderUseCase::UnParkOrderUseCase(std::shared_ptr<OrderRepository> orders,
                                       std::shared_ptr<OccupyTableUseCase> occupyTable,
                                       std::shared_ptr<EnsureOrderSyncedUseCase> ensureSynced,
                                       std::shared_ptr<HeldPermissionsState> permissions)
    : _orders(std::move(orders)), _occupyTable(std::move(occupyTable)), _ensureSynced(std::move(ensureSynced)),
      _permissions(std::move(permissions)) {}

QCoro::Task<void> UnParkOrderUseCase::call(std::string orderId) {
    const std::optional<OrderModel> order = co_await _orders->getOrderById(orderId);
    if (!order) co_return;
    if (order->status == db::OrderStatusEnum::parked) {
        if (!_permissions->has(kParkedSaleRetrievePermission)) throw ParkedSaleDeniedException::retrieve();
        co_await _orders->unParkOrder(orderId);
    }
    if (order->tableId && order->fulfilmentStatus != db::FulfilmentStatusEnum::fulfilled) {
        co_await _ensureSynced->call(orderId);
        co_await _occupyTable->call(orderId, *order->tableId);
    }
}

RetrieveSaleUseCase::RetrieveSaleUseCase(std::shared_ptr<OrderRepository> orders,
                                         std::shared_ptr<ConvertToOrderWithDetailsUseCase> convert)
    : _orders(std::move(orders)), _convert(std::move(convert)) {}

QCoro::Task<std::vector<OrderWithDetails>> RetrieveSaleUseCase::call(std::int64_t locationId, std::string userId) {
    if (userId.empty()) throw std::invalid_argument("userId cannot be empty");
    const std::vector<OrderModel> parked = co_await _orders->getParkedSales(locationId);
    std::vector<OrderWithDetails> sales;
    sales.reserve(parked.size());
    for (const OrderModel& order : parked) sales.push_back(co_await _convert->call(order));
    co_return sales;
}

RemoveParkedSaleUseCase::RemoveParkedSaleUseCase(std::shared_ptr<OrderRepository> orders,
                                                 std::shared_ptr<HeldPermissionsState> permissions)
    : _orders(std::move(orders)), _permissions(std::move(permissions)) {}

QCoro::Task<void> RemoveParkedSaleUseCase::call(std::string orderId) {
    if (orderId.empty()) throw std::invalid_argument("orderId cannot be empty");
    if (!_permissions->has(kParkedSaleDeletePermission)) throw ParkedSaleDeniedException::remove();
    co_await _orders->removeParkedSale(orderId);
}

// ---- the order's customer

std::string toString(CustomerWriteOutcome outcome) {
    switch (outcome) {
    case CustomerWriteOutcome::written: return "CustomerWriteOutcome.written";
    case CustomerWriteOutcome::unchanged: return "CustomerWriteOutcome.unchanged";
    case CustomerWriteOutcome::refused: return "CustomerWriteOutcome.refused";
    case CustomerWriteOutcome::onInvoice: return "CustomerWriteOutcome.onInvoice";
    }
    return "CustomerWriteOutcome.unchanged";
}

AddCustomerUseCase::AddCustomerUseCase(std::shared_ptr<OrderRepository> orders,
                                       std::shared_ptr<UpsertOrderUseCase> upsertOrder,
                                       std::shared_ptr<IsCustomerChangeAllowedUseCase> isChangeAllowed)
    : _orders(std::move(orders)), _upsertOrder(std::move(upsertOrder)), _isChangeAllowed(std::move(isChangeAllowed)) {}

bool AddCustomerUseCase::sameCustomer(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (isPresentText(a)) return b && *a == *b;
    return !isPresentText(b);
}

QCoro::Task<CustomerWriteResult> AddCustomerUseCase::call(std::optional<std::string> customerId, std::string orderId,
                                                          OrderWithDetails sale) {
    if (orderId.empty()) throw std::invalid_argument("orderId cannot be empty");
    std::optional<OrderModel> row = co_await _orders->getOrderById(orderId);
    if (!row) {
        if (!customerId) co_return CustomerWriteResult{CustomerWriteOutcome::unchanged, std::nullopt};
        UpsertOrderParams params;
        params.orderWithDetails = std::move(sale);
        params.customerId = customerId;
        const std::optional<OrderModel> stored = co_await _upsertOrder->call(orderId, std::move(params));
        if (stored && !sameCustomer(stored->userId, customerId)) row = stored;
    }
    if (row) {
        const std::optional<std::string>& current = row->userId;
        if (sameCustomer(current, customerId)) co_return CustomerWriteResult{CustomerWriteOutcome::unchanged, current};
        if (isPresentText(row->invoiceId)) {
            OrderWithDetails alone;
            alone.order = *row;
            co_return CustomerWriteResult{CustomerWriteOutcome::onInvoice, alone.assignedCustomerId()};
        }
        if (!co_await _isChangeAllowed->call(customerId, orderId)) {
            co_return CustomerWriteResult{CustomerWriteOutcome::refused, current};
        }
    }
    co_await _orders->updateCustomer(orderId, customerId);
    co_return CustomerWriteResult{CustomerWriteOutcome::written, customerId};
}

GetOrderCustomerIdUseCase::GetOrderCustomerIdUseCase(std::shared_ptr<OrderRepository> orders)
    : _orders(std::move(orders)) {}

QCoro::Task<std::optional<std::string>> GetOrderCustomerIdUseCase::call(std::string orderId) {
    const std::optional<OrderModel> row = co_await _orders->getOrderById(orderId);
    if (!row || !isPresentText(row->userId)) co_return std::nullopt;
    co_return row->userId;
}

// ---- header writes

UpdateOrderCoversUseCase::UpdateOrderCoversUseCase(std::shared_ptr<OrderRepository> orders,
                                                   std::shared_ptr<UpsertOrderUseCase> upsertOrder,
                                                   std::shared_ptr<LogSink> log)
    : _orders(std::move(orders)), _upsertOrder(std::move(upsertOrder)), _log(std::move(log)) {}

QCoro::Task<void> UpdateOrderCoversUseCase::call(std::optional<std::int64_t> covers, std::string orderId,
                                                 OrderWithDetails sale) {
    std::exception_ptr failure;
    try {
        const std::optional<OrderModel> row = co_await _orders->getOrderById(orderId);
        if (!row) {
            UpsertOrderParams params;
            params.orderWithDetails = std::move(sale);
            co_await _upsertOrder->call(orderId, std::move(params));
        }
        co_await _orders->updateOrderCovers(orderId, covers);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) _log->log(LogLevel::warning, "Failed to update covers of order " + orderId, failure);
}

UpdateOrderDeliveryTypeIdUseCase::UpdateOrderDeliveryTypeIdUseCase(std::shared_ptr<OrderRepository> orders)
    : _orders(std::move(orders)) {}

QCoro::Task<void> UpdateOrderDeliveryTypeIdUseCase::call(std::optional<std::int64_t> deliveryTypeId,
                                                         std::string orderId) {
    co_await _orders->updateDeliveryTypeId(std::move(orderId), deliveryTypeId);
}

IsPosTakeawayOrderUseCase::IsPosTakeawayOrderUseCase(std::shared_ptr<GetDeliveryTypeUseCase> deliveryTypes)
    : _deliveryTypes(std::move(deliveryTypes)) {}

QCoro::Task<std::optional<std::int64_t>> IsPosTakeawayOrderUseCase::takeawayTypeId() {
    if (_takeawayTypeId) co_return _takeawayTypeId;
    const std::optional<db::DeliveryType> type = co_await _deliveryTypes->call();
    if (type) _takeawayTypeId = type->id;
    co_return _takeawayTypeId;
}

bool IsPosTakeawayOrderUseCase::isPosTakeaway(const OrderModel& order, const std::optional<std::int64_t>& takeawayTypeId) {
    return takeawayTypeId && order.salesChannel == db::SalesChannelEnum::pos && order.deliveryTypeId &&
           *order.deliveryTypeId == *takeawayTypeId;
}

QCoro::Task<bool> IsPosTakeawayOrderUseCase::call(OrderModel order) {
    const std::optional<std::int64_t> takeaway = co_await takeawayTypeId();
    co_return isPosTakeaway(order, takeaway);
}

// ---- settling a paid order

CheckIfOrderIsCompletedUseCase::CheckIfOrderIsCompletedUseCase(Dependencies dependencies)
    : _d(std::move(dependencies)) {}

QCoro::Task<CheckIfOrderIsCompletedResult> CheckIfOrderIsCompletedUseCase::call(std::string orderId) {
    struct Settled {
        CheckIfOrderIsCompletedResult result;
        std::optional<std::string> tableId;
    };
    // What the settlement needs besides the rows it reads: the takeaway type and the switch.
    const std::optional<std::int64_t> takeawayTypeId = co_await _d.isPosTakeaway->takeawayTypeId();
    const bool takeawaySwitch = _d.takeawayAutoComplete && _d.takeawayAutoComplete();

    std::shared_ptr<OrderDataProvider> store = _d.orders->orderDataSource();
    std::shared_ptr<OrderableDataProvider> lines = _d.orderables;
    std::shared_ptr<InvoiceRepository> invoices = _d.invoices;
    auto work = [](db::Executor& tx, const std::shared_ptr<OrderDataProvider>& store,
                   const std::shared_ptr<OrderableDataProvider>& lines,
                   const std::shared_ptr<InvoiceRepository>& invoices, const std::string& orderId,
                   std::optional<std::int64_t> takeawayTypeId, bool takeawaySwitch) {
        const std::optional<OrderModel> order = store->getOrderByOrderIdStrict(tx, orderId);
        if (!order) throw OrderNotFoundException(orderId);
        const std::int64_t total = order->totalAmount.value_or(0);
        const std::vector<TransactionsDto> payments = OrderPaymentReads::transactionsByOrder(tx, orderId);
        if (payments.empty()) throw OrderTransactionsNotFoundException(orderId);
        std::int64_t paid = 0;
        for (const TransactionsDto& payment : payments) paid += payment.signedAmount();
        std::int64_t deductible = 0;
        for (const TransactionModel& t : OrderPaymentReads::deductibleTransactions(tx, orderId)) {
            deductible += t.amount.value_or(0);
        }
        db::PaymentMethodEnum method = db::PaymentMethodEnum::cash;
        if (payments.back().transaction && payments.back().transaction->paymentMethod) {
            method = *payments.back().transaction->paymentMethod;
        }

        bool autoComplete = true;
        if (order->deliveryTypeId) {
            if (!IsPosTakeawayOrderUseCase::isPosTakeaway(*order, takeawayTypeId)) {
                autoComplete = false;
            } else if (!takeawaySwitch) {
                bool hasMenuItems = false;
                for (const OrderableModel& line : lines->getOrderablesByOrderId(tx, orderId)) {
                    if (line.orderableType == db::OrderableTypeEnum::menuItem) hasMenuItems = true;
                }
                autoComplete = !hasMenuItems;
            }
        }

        db::OrderStatusEnum status = order->status.value_or(db::OrderStatusEnum::pending);
        db::PaymentStatusEnum paymentStatus;
        const std::int64_t net = paid - deductible;
        const bool shortOfPayment = total >= 0 ? net < total : net > total;
        if (shortOfPayment) {
            paymentStatus = paid != 0 ? db::PaymentStatusEnum::partiallyPaid : db::PaymentStatusEnum::notPaid;
            if (autoComplete) status = db::OrderStatusEnum::pending;
        } else {
            if (autoComplete) status = db::OrderStatusEnum::completed;
            const std::int64_t loyalty = order->loyaltyAmount.value_or(0);
            if (loyalty > 0 && paid < loyalty) {
                paymentStatus = db::PaymentStatusEnum::partiallyPaid;
                if (autoComplete) status = db::OrderStatusEnum::pending;
            } else {
                paymentStatus = db::PaymentStatusEnum::paid;
            }
        }

        if (paymentStatus == db::PaymentStatusEnum::paid && autoComplete &&
            order->salesChannel == db::SalesChannelEnum::pos) {
            store->updateOrderFulfilmentStatus(tx, orderId, db::FulfilmentStatusEnum::fulfilled);
        }
        store->updateOrderPaymentStatus(tx, orderId, paid, paymentStatus, status, method);
        if (paymentStatus == db::PaymentStatusEnum::paid && isPresentText(order->invoiceId)) {
            invoices->markInvoiceAsPaid(tx, *order->invoiceId);
        }
        return Settled{{paymentStatus, status}, order->tableId};
    };
    auto transaction =
        _d.orders->runInTransaction(work, store, lines, invoices, orderId, takeawayTypeId, takeawaySwitch);
    const Settled settled = co_await std::move(transaction);

    if (settled.result.paymentStatus == db::PaymentStatusEnum::paid && settled.tableId) {
        co_await _d.tables->call(*settled.tableId, orderId);
    }
    if (settled.result.orderStatus == db::OrderStatusEnum::completed) co_await _d.audit->call(orderId);
    co_return settled.result;
}

SetOrderAsFulfilled::SetOrderAsFulfilled(std::shared_ptr<OrderRepository> orders, std::shared_ptr<LogSink> log)
    : _orders(std::move(orders)), _log(std::move(log)) {}

QCoro::Task<void> SetOrderAsFulfilled::call(std::string orderId) {
    std::exception_ptr failure;
    try {
        co_await _orders->updateOrderFulfilmentStatus(orderId, db::FulfilmentStatusEnum::fulfilled);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) _log->log(LogLevel::warning, "Failed to set order " + orderId + " as fulfilled", failure);
}

SetOrderAsCompleted::SetOrderAsCompleted(std::shared_ptr<OrderRepository> orders,
                                         std::shared_ptr<AuditOrderDiscountAllocationsUseCase> audit,
                                         std::shared_ptr<LogSink> log)
    : _orders(std::move(orders)), _audit(std::move(audit)), _log(std::move(log)) {}

QCoro::Task<void> SetOrderAsCompleted::call(std::string orderId) {
    std::exception_ptr failure;
    try {
        co_await _orders->updateOrderStatus(orderId, db::OrderStatusEnum::completed);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        _log->log(LogLevel::warning, "Failed to set order " + orderId + " as completed", failure);
        co_return;
    }
    co_await _audit->call(orderId);
}

CloseOrder::CloseOrder(std::shared_ptr<SetOrderAsFulfilled> fulfilled, std::shared_ptr<SetOrderAsCompleted> completed,
                       std::shared_ptr<LogSink> log)
    : _fulfilled(std::move(fulfilled)), _completed(std::move(completed)), _log(std::move(log)) {}

QCoro::Task<void> CloseOrder::call(std::string orderId) {
    std::exception_ptr failure;
    try {
        co_await _fulfilled->call(orderId);
        co_await _completed->call(orderId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) _log->log(LogLevel::warning, "Failed to close order " + orderId, failure);
}

}  // namespace brelo::ordering
