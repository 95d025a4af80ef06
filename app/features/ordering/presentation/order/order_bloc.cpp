// The frame of the sale state machine: registration, the edit guard, the discount-edit count,
// the customer-pricing chain, publishing to the other tills, watching the order row and the
// refusals and reads its handler classes share.
#include "app/features/ordering/presentation/order/order_bloc.h"

#include "app/features/ordering/data/sale_sync/sync_order_payload_reader.h"

#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/ordering/data/invoices/invoices_dao.h"
#include "app/features/ordering/domain/collaborators/customer_display_cart.h"
#include "app/features/ordering/domain/collaborators/get_trash_table_id_use_case.h"
#include "app/features/ordering/domain/collaborators/sale_pricing_customer.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/totals/malta_vat.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/presentation/order/customer_handlers.h"
#include "app/features/ordering/presentation/order/line_addition_handlers.h"
#include "app/features/ordering/presentation/order/line_edit_handlers.h"
#include "app/features/ordering/presentation/order/open_order_handlers.h"
#include "app/features/ordering/presentation/order/order_discount_handlers.h"
#include "app/features/ordering/presentation/order/order_end_handlers.h"
#include "app/features/ordering/presentation/order/order_header_handlers.h"
#include "app/features/ordering/presentation/order/production_handlers.h"
#include "app/features/ordering/presentation/order/refund_handlers.h"
#include "app/features/ordering/presentation/order/required_collaborator.h"
#include "app/features/ordering/presentation/order/split_merge_handlers.h"
#include "app/features/pricing_storage/data/discount_limit_approvals_dao.h"
#include "app/kernel/domain_exceptions.h"
#include "app/utils/log_sink.h"

#include <QtCore/QTimer>

#include <typeinfo>

namespace brelo::ordering {

namespace {

constexpr const char* kOrderAlreadyPaid = "Order is already paid.";
constexpr const char* kInvoiceIssued =
    "This order has an issued invoice. Take payment instead — editing is not allowed once the invoice is issued.";

struct GuardRefusal {
    bool nonMaltaVat = false;
    std::string message;
};

// The refusal a guarded handler's failure stands for: the listed refusals by their exact
// class, a past-order refusal with its subclasses; none for anything else.
std::optional<GuardRefusal> guardRefusalOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const PastOrderRefundException& e) {
        return GuardRefusal{false, e.message()};
    } catch (const UserVisibleException& e) {
        const std::type_info& type = typeid(e);
        if (type == typeid(NonMaltaVatException)) return GuardRefusal{true, e.message()};
        if (type == typeid(TillSessionRequiredException) || type == typeid(RefundExceedsProcessedQuantityException) ||
            type == typeid(RefundDeniedException) || type == typeid(OrderLineQuantityCapExceededException) ||
            type == typeid(ExpiredGiftReceiptOverrideDeniedException) ||
            type == typeid(PaidAmountViolationException)) {
            return GuardRefusal{false, e.message()};
        }
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace

void OrderBlocGate::open() {
    if (_open) return;
    _open = true;
    std::vector<std::coroutine_handle<>> waiters;
    waiters.swap(_waiters);
    for (auto waiter : waiters) QTimer::singleShot(0, [waiter] { waiter.resume(); });
}

OrderBloc::OrderBloc(Collaborators collaborators, Handlers handlers)
    : Bloc(OrderState{}), _c(std::move(collaborators)), _handlers(std::move(handlers)) {
    constexpr const char* kOwner = "OrderBloc";
    requiredCollaborator(_c.orders, kOwner, "orders");
    requiredCollaborator(_c.includeInventoryItems, kOwner, "includeInventoryItems");
    requiredCollaborator(_c.device, kOwner, "device");
    requiredCollaborator(_c.invoices, kOwner, "invoices");
    requiredCollaborator(_c.trashTable, kOwner, "trashTable");
    requiredCollaborator(_c.discountGate, kOwner, "discountGate");
    requiredCollaborator(_c.payloads, kOwner, "payloads");
    requiredCollaborator(_c.reconciliation, kOwner, "reconciliation");
    requiredCollaborator(_c.salePricingCustomer, kOwner, "salePricingCustomer");
    requiredCollaborator(_c.customerDisplayCart, kOwner, "customerDisplayCart");
    requiredCollaborator(_c.toasts, kOwner, "toasts");
    requiredCollaborator(_c.log, kOwner, "log");
    requiredCollaborator(_handlers.lineAdditions, kOwner, "lineAdditions");
    requiredCollaborator(_handlers.lineEdits, kOwner, "lineEdits");
    requiredCollaborator(_handlers.production, kOwner, "production");
    requiredCollaborator(_handlers.orderDiscounts, kOwner, "orderDiscounts");
    requiredCollaborator(_handlers.openOrder, kOwner, "openOrder");
    requiredCollaborator(_handlers.header, kOwner, "header");
    requiredCollaborator(_handlers.orderEnd, kOwner, "orderEnd");
    requiredCollaborator(_handlers.refunds, kOwner, "refunds");
    requiredCollaborator(_handlers.splitMerge, kOwner, "splitMerge");
    requiredCollaborator(_handlers.customer, kOwner, "customer");
    _selfSubscription = listen([this](const OrderState& next) { onStateChange(next); });
    registerHandlers();
}

OrderBloc::~OrderBloc() = default;

void OrderBloc::registerHandlers() {
    plug<OrderBlocUpdated>([this](const OrderBlocUpdated& e, Emitter& emit) { return onOrderUpdated(e, emit); });
    plug<SyncOrder>([this](const SyncOrder& e, Emitter& emit) { return onSyncOrder(e, emit); });
    plug<OrderWatch>([this](const OrderWatch& e, Emitter& emit) { return onOrderWatch(e, emit); });
    plug<OrderStreamUpdated>(
        [this](const OrderStreamUpdated& e, Emitter& emit) { return onOrderStreamUpdated(e, emit); });
    plug<OrderDeclineDiscountApproval>(
        [this](const OrderDeclineDiscountApproval& e, Emitter& emit) { return onDeclineDiscountApproval(e, emit); });
    plug<OrderFinishDiscountEntry>(
        [this](const OrderFinishDiscountEntry& e, Emitter& emit) { return onFinishDiscountEntry(e, emit); });
    _handlers.lineAdditions->plugInto(*this);
    _handlers.lineEdits->plugInto(*this);
    _handlers.production->plugInto(*this);
    _handlers.orderDiscounts->plugInto(*this);
    _handlers.openOrder->plugInto(*this);
    _handlers.header->plugInto(*this);
    _handlers.orderEnd->plugInto(*this);
    _handlers.refunds->plugInto(*this);
    _handlers.splitMerge->plugInto(*this);
    _handlers.customer->plugInto(*this);
}

void OrderBloc::add(OrderEvent event) {
    const bool counted = std::holds_alternative<OrderChangedOrderableDiscount>(event);
    if (counted) ++_pendingDiscountEdits;
    try {
        Bloc::add(std::move(event));
    } catch (...) {
        if (counted) settleOne();
        throw;
    }
}

void OrderBloc::close() {
    if (isClosed()) return;
    closeOrderStreamListener();
    _heldApprovals.clear();
    Bloc::close();
    // Closing drops the queued edits, whose ends would otherwise release a finish that waits
    // for them: release it now so that its handler (and this holder) can end.
    _pendingDiscountEdits = 0;
    if (_settleSignal) {
        std::shared_ptr<OrderBlocGate> signal = std::move(_settleSignal);
        _settleSignal.reset();
        signal->open();
    }
}

std::int64_t OrderBloc::locationId() const { return _c.device->locationId(); }

void OrderBloc::onStateChange(const OrderState& next) {
    _c.salePricingCustomer->update(next.pricingCustomer());
    _c.customerDisplayCart->update(next.model.order);
}

// ---- wrappers

QCoro::Task<void> OrderBloc::runBody(Body body) { co_await body(); }

QCoro::Task<void> OrderBloc::notLeftBusy(Body body, Emitter& emit) {
    const OrderState before = state();
    std::exception_ptr failure;
    try {
        co_await body();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    if (!isClosed() && isBusyKind(state().kind)) {
        OrderState restored = isBusyKind(before.kind) ? OrderState::of(OrderStateKind::orderFetchCompleted, {}) : before;
        restored.model = state().model;
        emit(std::move(restored));
    }
    std::rethrow_exception(failure);
}

QCoro::Task<void> OrderBloc::guarded(Body body, Emitter& emit) {
    if (state().isPaid()) {
        emit(OrderState::permissionDenied(state().model, kOrderAlreadyPaid));
        co_return;
    }
    const std::shared_ptr<const OrderWithDetails> order = state().model.order;
    if (order && order->order.invoiceId) {
        const std::optional<db::Invoice> invoice = co_await _c.invoices->getById(*order->order.invoiceId);
        if (invoice && invoice->status != "DRAFT") {
            emit(OrderState::permissionDenied(state().model, kInvoiceIssued));
            co_return;
        }
    }
    std::exception_ptr failure;
    try {
        co_await body();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    const std::optional<GuardRefusal> refusal = guardRefusalOf(failure);
    if (!refusal) std::rethrow_exception(failure);
    emit(refusal->nonMaltaVat ? OrderState::nonMaltaVatRefused(state().model, refusal->message)
                              : OrderState::permissionDenied(state().model, refusal->message));
}

QCoro::Task<void> OrderBloc::settled(Body body) {
    std::exception_ptr failure;
    try {
        co_await body();
    } catch (...) {
        failure = std::current_exception();
    }
    settleOne();
    if (failure) std::rethrow_exception(failure);
}

void OrderBloc::settleOne() {
    if (_pendingDiscountEdits > 0) --_pendingDiscountEdits;
    if (_pendingDiscountEdits == 0 && _settleSignal) {
        std::shared_ptr<OrderBlocGate> signal = std::move(_settleSignal);
        _settleSignal.reset();
        signal->open();
    }
}

QCoro::Task<void> OrderBloc::inPricingChain(Body body) {
    std::shared_ptr<OrderBlocGate> previous = _pricingChainTail;
    auto mine = std::make_shared<OrderBlocGate>();
    _pricingChainTail = mine;
    if (previous && !previous->isOpen()) co_await previous->wait();
    std::exception_ptr failure;
    try {
        co_await body();
    } catch (...) {
        failure = std::current_exception();
    }
    mine->open();
    if (failure) std::rethrow_exception(failure);
}

// ---- publishing

QCoro::Task<void> OrderBloc::sendToMaster(std::string orderId) {
    auto reading = _c.payloads->read(std::move(orderId));
    std::optional<SyncOrderJobPayload> payload = co_await std::move(reading);
    if (!payload || isClosed()) co_return;
    add(OrderBlocUpdated{std::move(*payload)});
}

QCoro::Task<void> OrderBloc::onOrderUpdated(const OrderBlocUpdated&, Emitter&) { co_return; }

QCoro::Task<void> OrderBloc::onSyncOrder(const SyncOrder& event, Emitter&) {
    std::optional<std::string> orderId = event.orderId;
    if (!orderId && state().model.order) orderId = state().model.order->order.id;
    if (!orderId) co_return;
    co_await sendToMaster(*orderId);
}

// ---- watching the order row

QCoro::Task<void> OrderBloc::onOrderWatch(const OrderWatch& event, Emitter&) {
    try {
        if (_watchedOrderId == event.orderId) co_return;
        closeOrderStreamListener();
        openOrderStreamListener(event.orderId);
    } catch (...) {
        _c.log->error("Error", std::current_exception());
    }
}

void OrderBloc::openOrderStreamListener(const std::string& orderId) {
    _c.log->log(LogLevel::verbose, "Listening to order " + orderId);
    _watchedOrderId = orderId;
    _lastWatchedRow.reset();
    std::weak_ptr<Bloc> weak = weak_from_this();
    _orderStreamSubscription = _c.orders->watchOrderById(
        orderId,
        [this, weak, orderId](const std::optional<OrderModel>& row) {
            const auto self = weak.lock();
            if (!self || isClosed() || !row) return;
            if (_lastWatchedRow && *_lastWatchedRow == *row) return;
            _lastWatchedRow = *row;
            add(OrderStreamUpdated{orderId, *row});
        },
        [this, weak](std::exception_ptr error) {
            if (weak.lock()) _c.log->log(LogLevel::warning, "Error in order watcher", error);
        });
}

void OrderBloc::closeOrderStreamListener() {
    _c.log->info("Stopping the order listener");
    _orderStreamSubscription.reset();
    _watchedOrderId.reset();
    _lastWatchedRow.reset();
}

QCoro::Task<void> OrderBloc::onOrderStreamUpdated(const OrderStreamUpdated& event, Emitter& emit) {
    if (event.orderId != _watchedOrderId) co_return;
    emit(OrderState::of(OrderStateKind::orderFetchInProgress, state().model));
    OrderWithDetails read = co_await readOrder(event.data.id.value_or(""));
    if (emit.isDone()) co_return;
    const std::shared_ptr<const OrderWithDetails>& held = state().model.order;
    if (held && held->order.id != read.order.id) co_return;
    OrderBlocModel model = state().model;
    model.order = shareOrderWithDetails(std::move(read));
    model.selectedCourse = model.selectedCourse.value_or(1);
    emit(OrderState::of(OrderStateKind::orderFetchCompleted, std::move(model)));
}

// ---- what the handler classes share

void OrderBloc::stopWatchingOrder() { closeOrderStreamListener(); }

QCoro::Task<bool> OrderBloc::isTrashTable() {
    const std::shared_ptr<const OrderWithDetails> order = state().model.order;
    if (!order || !order->order.tableId) co_return false;
    const std::string tableId = *order->order.tableId;
    const std::optional<std::string> trash = co_await _c.trashTable->call();
    co_return trash && *trash == tableId;
}

void OrderBloc::refuseOnTrashTable(Emitter& emit, const std::string& message) {
    emit(OrderState::permissionDenied(state().model, message));
}

bool OrderBloc::isLockedReturnLine(const std::string& orderableId) const {
    const auto& order = state().model.order;
    if (!order) return false;
    for (const auto& id : order->lockedGiftReceiptReturnOrderableIds()) {
        if (id == orderableId) return true;
    }
    return false;
}

bool OrderBloc::denyIfLockedReturnLine(Emitter& emit, const std::string& orderableId) {
    if (!isLockedReturnLine(orderableId)) return false;
    emit(OrderState::permissionDenied(state().model, "A returned gift-receipt item can't be removed or changed."));
    return true;
}

QCoro::Task<OrderWithDetails> OrderBloc::readOrder(std::string orderId) {
    const bool withStock = _c.includeInventoryItems->value();
    auto reading = _c.orders->getOrderByIdWithDetails(orderId, locationId(), withStock);
    co_return co_await std::move(reading);
}

QCoro::Task<std::shared_ptr<const OrderWithDetails>> OrderBloc::reloadOrder(std::string orderId) {
    std::optional<OrderWithDetails> read;
    try {
        read = co_await readOrder(orderId);
    } catch (const db::daos::OrderNotFoundError&) {
        read.reset();
    }
    if (!read) co_return std::shared_ptr<const OrderWithDetails>();
    co_return shareOrderWithDetails(std::move(*read));
}

OrderBlocModel OrderBloc::modelWith(std::shared_ptr<const OrderWithDetails> order) const {
    OrderBlocModel model = state().model;
    model.order = std::move(order);
    return model;
}

QCoro::Task<std::shared_ptr<const OrderWithDetails>> OrderBloc::savedOrderOr(std::string orderId) {
    std::exception_ptr failure;
    try {
        OrderWithDetails read = co_await readOrder(orderId);
        co_return shareOrderWithDetails(std::move(read));
    } catch (...) {
        failure = std::current_exception();
    }
    _c.log->error("Failed to read order " + orderId + " again", failure);
    co_return state().model.order;
}

}  // namespace brelo::ordering
