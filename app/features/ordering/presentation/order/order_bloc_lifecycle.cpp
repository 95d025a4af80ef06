// Which order the till works on and how an order ends: replacing the current order, order
// references (prepare, open, switch), a table's order, the header fields, settling a paid
// order and discarding a sale.
#include "app/features/ordering/presentation/order/order_bloc.h"

#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/ordering/data/lifecycle/lifecycle_use_cases.h"
#include "app/features/ordering/domain/data_providers/main_table_data_providers.h"
#include "app/features/ordering/data/refunds/release_digi_receipt_use_case.h"
#include "app/features/ordering/domain/lifecycle/lifecycle_hooks.h"
#include "app/features/ordering/domain/lifecycle/order_lifecycle.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/presentation/order/order_use_cases.h"
#include "app/kernel/marked_time.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"

#include <stdexcept>

namespace brelo::ordering {

namespace {

constexpr const char* kAddItemBeforeOrderRef = "Add an item before printing the order ref.";
constexpr const char* kNoTakeawayType = "Takeaway is not set up for this location.";
constexpr const char* kOrderRefNotSaved = "Could not save the order. Try again.";
constexpr const char* kOrderRefNotOnTill = "This order is not on this till yet. Check the connection and scan again.";
constexpr const char* kParkBeforeSwitchFailed = "Could not park the current sale, so the scanned order did not open.";
constexpr const char* kDiscardInvoiced =
    "This order has an invoice. Discard not allowed from POS — void or delete the invoice instead.";
constexpr const char* kDiscardGiftReceiptReturn =
    "This exchange has a returned gift-receipt item and can't be discarded — complete the payment instead.";

std::optional<std::string> currentOrderIdOf(const OrderBlocModel& model) {
    if (!model.order) return std::nullopt;
    return model.order->order.id;
}

// "Order 17" or "This order".
std::string orderRefName(const std::optional<std::string>& orderNo) {
    return orderNo ? "Order " + *orderNo : std::string("This order");
}

OrderState orderRefRejected(OrderBlocModel model, std::string message) {
    return {OrderStateKind::orderRefRejected, std::move(model), OrderStateText{std::move(message)}};
}

OrderState prepareOrderRefFailed(OrderBlocModel model, std::string orderId, std::string message) {
    return {OrderStateKind::prepareOrderRefFailed, std::move(model),
            OrderStateRefFailed{std::move(orderId), std::move(message)}};
}

// The model whose order is a copy of the held one with `change` applied to its row.
template <typename F>
OrderBlocModel patchedOrder(OrderBlocModel model, F change) {
    OrderWithDetails copy = *model.order;
    change(copy.order);
    model.order = shareOrderWithDetails(std::move(copy));
    return model;
}

}  // namespace

void OrderBloc::registerLifecycleHandlers() {
    const OrderUseCases& uc = *_c.useCases;
    const ParkOrderUseCases& park = *_c.parkUseCases;
    if (!_c.orders) return;
    plug<OrderReplace>([this](const OrderReplace& e, Emitter& emit) { return onOrderReplace(e, emit); });
    plug<ReplaceOrderForPayment>(
        [this](const ReplaceOrderForPayment& e, Emitter& emit) { return onReplaceOrderForPayment(e, emit); });
    plug<RetrieveOrderByTableId>(
        [this](const RetrieveOrderByTableId& e, Emitter& emit) { return onRetrieveOrderByTableId(e, emit); });
    if (uc.getDeliveryType && uc.updateOrderDeliveryTypeId) {
        plug<PrepareOrderRef>([this](const PrepareOrderRef& e, Emitter& emit) { return onPrepareOrderRef(e, emit); });
    }
    if (uc.resolveOrderRef) {
        plug<OpenOrderByRef>([this](const OpenOrderByRef& e, Emitter& emit) { return onOpenOrderByRef(e, emit); });
    }
    if (park.parkSale) {
        plug<SwitchToOrderByRef>(
            [this](const SwitchToOrderByRef& e, Emitter& emit) { return onSwitchToOrderByRef(e, emit); });
    }
    if (uc.upsertOrder) {
        plug<UpdateNote>([this](const UpdateNote& e, Emitter& emit) { return onUpdateNote(e, emit); });
    }
    if (uc.updateOrderCovers) {
        plug<UpdateCovers>([this](const UpdateCovers& e, Emitter& emit) { return onUpdateCovers(e, emit); });
    }
    plug<UpdatePickupTime>([this](const UpdatePickupTime& e, Emitter& emit) { return onUpdatePickupTime(e, emit); });
    if (uc.updateOrderDeliveryTypeId) {
        plug<UpdateDeliveryTypeId>(
            [this](const UpdateDeliveryTypeId& e, Emitter& emit) { return onUpdateDeliveryTypeId(e, emit); });
    }
    plug<UpdateVatNumber>([this](const UpdateVatNumber& e, Emitter& emit) { return onUpdateVatNumber(e, emit); });
    plug<UpdateOrderStatus>([this](const UpdateOrderStatus& e, Emitter& emit) { return onUpdateOrderStatus(e, emit); });
    plug<UpdateOrderFulfilmentStatus>([this](const UpdateOrderFulfilmentStatus& e, Emitter& emit) {
        return onUpdateOrderFulfilmentStatus(e, emit);
    });
    if (uc.clock) {
        plug<PreBillPrinted>([this](const PreBillPrinted& e, Emitter& emit) { return onPreBillPrinted(e, emit); });
    }
    if (uc.checkIfOrderIsCompleted && uc.persistOrderTotals) {
        plug<OrderPaymentCompleted>(
            [this](const OrderPaymentCompleted& e, Emitter& emit) { return onOrderPaymentCompleted(e, emit); });
    }
    if (uc.discardOrder) {
        plug<OnOrderDiscard>([this](const OnOrderDiscard& e, Emitter& emit) { return onOrderDiscard(e, emit); });
    }
}

QCoro::Task<std::shared_ptr<const OrderWithDetails>> OrderBloc::reloadOrder(std::string orderId) {
    const bool withStock = _c.includeInventoryItems && _c.includeInventoryItems->value();
    std::optional<OrderWithDetails> read;
    try {
        read = co_await _c.orders->getOrderByIdWithDetails(orderId, locationId(), withStock);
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

// ---- which order is current

QCoro::Task<void> OrderBloc::onOrderReplace(const OrderReplace& event, Emitter& emit) {
    const std::string orderId = event.orderId;
    const bool same = currentOrderIdOf(state().model) == orderId;
    if (same && !event.reload) co_return;
    emit(OrderState::of(OrderStateKind::orderReplacing, state().model));
    if (!same && _c.parkUseCases->unParkOrder) {
        std::optional<std::string> denied;
        try {
            co_await _c.parkUseCases->unParkOrder->call(orderId);
        } catch (const ParkedSaleDeniedException& e) {
            denied = e.message();
        }
        if (denied) {
            emit(OrderState::permissionDenied(state().model, *denied));
            co_return;
        }
    }
    std::shared_ptr<const OrderWithDetails> order = co_await reloadOrder(orderId);
    emit(OrderState::of(OrderStateKind::orderReplaced, modelWith(std::move(order))));
    _c.log->info("Order replace " + orderId);
    if (!isClosed()) add(OrderWatch{orderId});
}

QCoro::Task<void> OrderBloc::onReplaceOrderForPayment(const ReplaceOrderForPayment& event, Emitter& emit) {
    const std::string orderId = event.orderId;
    emit(OrderState::of(OrderStateKind::replacingOrderForPayment, state().model));
    const std::optional<OrderModel> stored = co_await _c.orders->getOrderById(orderId);
    if (!stored) throw std::runtime_error("Order is not available to take payment");
    std::shared_ptr<const OrderWithDetails> order = co_await reloadOrder(orderId);
    emit(OrderState::of(OrderStateKind::replacedOrderForPayment, modelWith(std::move(order))));
    if (!isClosed()) add(OrderWatch{orderId});
}

QCoro::Task<void> OrderBloc::onRetrieveOrderByTableId(const RetrieveOrderByTableId& event, Emitter& emit) {
    const std::optional<std::string> previousTable =
        state().model.order ? state().model.order->order.tableId : std::nullopt;
    std::shared_ptr<const OrderWithDetails> loaded;
    if (event.orderId) loaded = co_await reloadOrder(*event.orderId);
    emit(OrderState::of(OrderStateKind::retrievedOrder, state().model));
    if (loaded) {
        const std::string id = loaded->order.id.value_or("");
        _c.log->info("Order by table id " + id);
        if (!isClosed()) add(OrderWatch{id});
        const std::optional<std::string> table = loaded->order.tableId;
        emit(OrderState::of(OrderStateKind::orderReplaced, OrderBlocModel{loaded, std::nullopt}));
        if (table && table != previousTable) emit(OrderState::of(OrderStateKind::updatedTableId, state().model));
        co_return;
    }
    const std::shared_ptr<const OrderWithDetails> current = state().model.order;
    if (!current || !current->order.placedById || !current->order.posDeviceId || !current->order.posLocationId) {
        throw std::runtime_error("Missing required information, please discard this order");
    }
    if (!isClosed()) {
        add(CreateEmptyOrder{*current->order.placedById, *current->order.posDeviceId, *current->order.posLocationId,
                             event.targetTableId});
    }
}

// ---- order references

QCoro::Task<void> OrderBloc::onPrepareOrderRef(const PrepareOrderRef& event, Emitter& emit) {
    const std::string orderId = event.orderId;
    const std::optional<std::string> note = event.note;
    emit(OrderState::of(OrderStateKind::preparingOrderRef, state().model));
    std::exception_ptr failure;
    try {
        const std::optional<OrderModel> stored = co_await _c.orders->getOrderById(orderId);
        if (!stored || !stored->orderNo) {
            emit(prepareOrderRefFailed(state().model, orderId, kAddItemBeforeOrderRef));
            co_return;
        }
        if (stored->notes != note) co_await _c.orders->updateOrderNote(orderId, note);
        if (!isHeldOrder(*stored)) {
            const std::optional<db::DeliveryType> takeaway = co_await _c.useCases->getDeliveryType->call();
            if (!takeaway) {
                emit(prepareOrderRefFailed(state().model, orderId, kNoTakeawayType));
                co_return;
            }
            co_await _c.useCases->updateOrderDeliveryTypeId->call(takeaway->id, orderId);
        }
        co_await sendToMaster(orderId);
        std::shared_ptr<const OrderWithDetails> reloaded = co_await reloadOrder(orderId);
        OrderBlocModel model = currentOrderIdOf(state().model) == orderId ? modelWith(reloaded) : state().model;
        emit(OrderState{OrderStateKind::preparedOrderRef, std::move(model), OrderStatePreparedRef{reloaded}});
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    _c.log->error("Failed to prepare order ref " + orderId, failure);
    emit(prepareOrderRefFailed(state().model, orderId, kOrderRefNotSaved));
}

QCoro::Task<void> OrderBloc::onOpenOrderByRef(const OpenOrderByRef& event, Emitter& emit) {
    const std::string orderId = event.orderId;
    emit(OrderState::of(OrderStateKind::openingOrderByRef, state().model));
    const OrderRefResolution resolution =
        co_await _c.useCases->resolveOrderRef->call(state().model.order, locationId(), orderId);
    const OrderBlocModel model = state().model;
    if (resolution.is<order_ref::Open>()) {
        emit(OrderState::of(OrderStateKind::openedOrderByRef, model));
        if (!isClosed()) add(OrderReplace{orderId, false});
    } else if (const auto* choice = resolution.as<order_ref::CartHasLines>()) {
        emit(OrderState{OrderStateKind::orderRefChoiceNeeded, model,
                        OrderStateRefChoice{choice->orderId, choice->orderNo.value_or(""), choice->currentIsHeld,
                                            choice->tableId}});
    } else if (resolution.is<order_ref::AlreadyOpen>()) {
        emit(OrderState::of(OrderStateKind::openedOrderByRef, model));
    } else if (const auto* paid = resolution.as<order_ref::Paid>()) {
        emit(orderRefRejected(model, orderRefName(paid->orderNo) + " is already paid."));
    } else if (const auto* closed = resolution.as<order_ref::Closed>()) {
        emit(orderRefRejected(model, orderRefName(closed->orderNo) + " is closed."));
    } else if (const auto* deleted = resolution.as<order_ref::Deleted>()) {
        emit(orderRefRejected(model, orderRefName(deleted->orderNo) + " was deleted."));
    } else if (resolution.is<order_ref::NotFound>()) {
        emit(orderRefRejected(model, kOrderRefNotOnTill));
    } else {
        emit(orderRefRejected(model, ParkedSaleDeniedException::retrieve().message()));
    }
}

QCoro::Task<void> OrderBloc::onSwitchToOrderByRef(const SwitchToOrderByRef& event, Emitter& emit) {
    const std::string orderId = event.orderId;
    const std::string currentOrderId = event.currentOrderId;
    const std::string userId = event.userId;
    emit(OrderState::of(OrderStateKind::switchingToOrderByRef, state().model));
    std::exception_ptr failure;
    try {
        const std::optional<OrderModel> current = co_await _c.orders->getOrderById(currentOrderId);
        if (current && !isHeldOrder(*current)) {
            co_await _c.parkUseCases->parkSale->call(locationId(), current->notes.value_or(""), currentOrderId, userId);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        _c.log->error("Failed to park " + currentOrderId + " before opening order ref", failure);
        emit(orderRefRejected(state().model, kParkBeforeSwitchFailed));
        co_return;
    }
    emit(OrderState::of(OrderStateKind::switchedToOrderByRef, state().model));
    if (!isClosed()) add(OrderReplace{orderId, false});
}

// ---- the header

QCoro::Task<void> OrderBloc::onUpdateNote(const UpdateNote& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> held = state().model.order;
    if (!held || !held->order.id) co_return;
    const std::string orderId = *held->order.id;
    const std::string note = event.note;
    emit(OrderState::of(OrderStateKind::updatingOrderNote, state().model));
    const std::optional<OrderModel> row = co_await _c.orders->getOrderById(orderId);
    if (!row) {
        UpsertOrderParams params;
        params.orderWithDetails = *held;
        params.notes = note;
        const std::optional<OrderModel> stored = co_await _c.useCases->upsertOrder->call(orderId, std::move(params));
        if (!stored || stored->notes != note) co_await _c.orders->updateOrderNote(orderId, note);
    } else {
        co_await _c.orders->updateOrderNote(orderId, note);
    }
    if (state().model.order && currentOrderIdOf(state().model) == orderId) {
        emit(OrderState::of(OrderStateKind::updatedOrderNote,
                            patchedOrder(state().model, [&](OrderModel& o) { o.notes = note; })));
    } else if (state().model.order) {
        emit(OrderState::of(OrderStateKind::updatedOrderNote, state().model));
    }
    if (row && !isClosed()) add(SyncOrder{orderId});
}

QCoro::Task<void> OrderBloc::onUpdateCovers(const UpdateCovers& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> held = state().model.order;
    if (!held || !held->order.id || !held->order.tableId) co_return;
    const std::string orderId = *held->order.id;
    const std::optional<std::int64_t> covers = event.covers;
    emit(OrderState::of(OrderStateKind::updatingCover, state().model));
    co_await _c.useCases->updateOrderCovers->call(covers, orderId, *held);
    if (!state().model.order) co_return;
    if (currentOrderIdOf(state().model) == orderId) {
        emit(OrderState::of(OrderStateKind::updatedCover,
                            patchedOrder(state().model, [&](OrderModel& o) { o.peopleServed = covers; })));
    } else {
        emit(OrderState::of(OrderStateKind::updatedCover, state().model));
    }
    co_await sendToMaster(orderId);
}

QCoro::Task<void> OrderBloc::onUpdatePickupTime(const UpdatePickupTime& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> held = state().model.order;
    if (!held || !held->order.id) co_return;
    const std::string orderId = *held->order.id;
    const std::optional<std::int64_t> pickupTime = event.pickupTime;
    emit(OrderState::of(OrderStateKind::updatingPickupTime, state().model));
    co_await _c.orders->updateOrderPickupAt(orderId, pickupTime);
    if (!state().model.order) co_return;
    if (currentOrderIdOf(state().model) == orderId) {
        emit(OrderState::of(OrderStateKind::updatedPickupTime,
                            patchedOrder(state().model, [&](OrderModel& o) {
                                if (pickupTime) {
                                    o.dueAt = MarkedTime::utcAt(*pickupTime);
                                } else {
                                    o.dueAt.reset();
                                }
                            })));
    } else {
        emit(OrderState::of(OrderStateKind::updatedPickupTime, state().model));
    }
}

QCoro::Task<void> OrderBloc::onUpdateDeliveryTypeId(const UpdateDeliveryTypeId& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> held = state().model.order;
    if (!held || !held->order.id) co_return;
    const std::string orderId = *held->order.id;
    const std::optional<std::int64_t> deliveryTypeId = event.deliveryTypeId;
    emit(OrderState::of(OrderStateKind::updatingDeliveryType, state().model));
    co_await _c.useCases->updateOrderDeliveryTypeId->call(deliveryTypeId, orderId);
    if (!state().model.order) co_return;
    if (currentOrderIdOf(state().model) == orderId) {
        emit(OrderState::of(OrderStateKind::updatedDeliveryType,
                            patchedOrder(state().model, [&](OrderModel& o) { o.deliveryTypeId = deliveryTypeId; })));
    } else {
        emit(OrderState::of(OrderStateKind::updatedDeliveryType, state().model));
    }
    if (!isClosed()) add(SyncOrder{orderId});
}

QCoro::Task<void> OrderBloc::onUpdateVatNumber(const UpdateVatNumber& event, Emitter& emit) {
    if (!state().model.order) co_return;
    const std::optional<std::string> vatNumber = event.vatNumber;
    emit(OrderState::of(OrderStateKind::updatedVatNumber,
                        patchedOrder(state().model, [&](OrderModel& o) { o.vatNumber = vatNumber; })));
}

QCoro::Task<void> OrderBloc::onUpdateOrderStatus(const UpdateOrderStatus& event, Emitter& emit) {
    if (!state().model.order) co_return;
    const std::string orderId = event.orderId;
    const db::OrderStatusEnum status = event.status;
    emit(OrderState::of(OrderStateKind::updatingOrderStatus, state().model));
    co_await _c.orders->updateOrderStatus(orderId, status);
    if (currentOrderIdOf(state().model) != orderId) {
        emit(OrderState::of(OrderStateKind::updatedOrderStatus, state().model));
    } else if (state().model.order) {
        emit(OrderState::of(OrderStateKind::updatedOrderStatus,
                            patchedOrder(state().model, [&](OrderModel& o) { o.status = status; })));
    }
}

QCoro::Task<void> OrderBloc::onUpdateOrderFulfilmentStatus(const UpdateOrderFulfilmentStatus& event, Emitter& emit) {
    if (!state().model.order) co_return;
    const std::string orderId = event.orderId;
    const db::FulfilmentStatusEnum fulfilment = event.fulfilmentStatus;
    emit(OrderState::of(OrderStateKind::updatingOrderFulfilmentStatus, state().model));
    co_await _c.orders->updateOrderFulfilmentStatus(orderId, fulfilment);
    if (currentOrderIdOf(state().model) != orderId) {
        emit(OrderState::of(OrderStateKind::updatedOrderFulfilmentStatus, state().model));
    } else if (state().model.order) {
        emit(OrderState::of(OrderStateKind::updatedOrderFulfilmentStatus,
                            patchedOrder(state().model, [&](OrderModel& o) { o.fulfilmentStatus = fulfilment; })));
    }
    if (!isClosed()) add(SyncOrder{orderId});
}

QCoro::Task<void> OrderBloc::onPreBillPrinted(const PreBillPrinted& event, Emitter&) {
    const std::string orderId = event.orderId;
    co_await _c.orders->updatePreBillPrintedAt(orderId, _c.useCases->clock->nowMicros());
    co_await sendToMaster(orderId);
}

// ---- how an order ends

QCoro::Task<void> OrderBloc::onOrderPaymentCompleted(const OrderPaymentCompleted& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> held = state().model.order;
    if (!held || !held->order.id || event.transactions.empty()) co_return;
    emit(OrderState::of(OrderStateKind::orderPaymentUpdating, state().model));
    const std::string orderId = *held->order.id;
    const bool alreadyClosed = held->order.paymentStatus == db::PaymentStatusEnum::paid &&
                               held->order.status == db::OrderStatusEnum::completed;
    const CheckIfOrderIsCompletedResult result = co_await _c.useCases->checkIfOrderIsCompleted->call(orderId);
    if (state().model.order && currentOrderIdOf(state().model) == orderId) {
        emit(OrderState::of(OrderStateKind::orderPaymentUpdated, patchedOrder(state().model, [&](OrderModel& o) {
                                 o.paymentStatus = result.paymentStatus;
                                 o.status = result.orderStatus;
                             })));
    }
    if (result.paymentStatus == db::PaymentStatusEnum::paid && result.orderStatus == db::OrderStatusEnum::completed) {
        co_await sendToMaster(orderId);
        if (isClosed()) co_return;
        if (!alreadyClosed) {
            add(OrderPaid{orderId});
        } else {
            add(SyncOrder{orderId});
        }
        co_return;
    }
    co_await _c.useCases->persistOrderTotals->callByOrderId(orderId);
    if (!isClosed()) add(SyncOrder{orderId});
}

QCoro::Task<void> OrderBloc::onOrderDiscard(const OnOrderDiscard& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> held = state().model.order;
    if (held && held->order.invoiceId) {
        emit(OrderState::permissionDenied(state().model, kDiscardInvoiced));
        co_return;
    }
    if (held && !held->lockedGiftReceiptReturnOrderableIds().empty()) {
        emit(OrderState::permissionDenied(state().model, kDiscardGiftReceiptReturn));
        co_return;
    }
    emit(OrderState::of(OrderStateKind::orderDiscarding, state().model));
    const std::optional<std::string> orderId = event.orderId ? event.orderId : currentOrderIdOf(state().model);
    if (!orderId) co_return;
    if (held && _c.useCases->releaseDigiReceipt) {
        for (const std::string& receiptId : held->digiReceiptIds()) {
            co_await _c.useCases->releaseDigiReceipt->call(receiptId);
        }
    }
    co_await _c.useCases->discardOrder->call(*orderId);
    co_await sendToMaster(*orderId);
    emit(OrderState::of(OrderStateKind::orderDiscarded, state().model));
    if (!isClosed()) add(SyncOrder{*orderId});
}

}  // namespace brelo::ordering
