// Which order the till works on: a new sale (held in memory until its first edit), replacing
// the current order (for payment too), a table's order and order references (prepare, open,
// switch to).
#include "app/features/ordering/presentation/order/open_order_handlers.h"

#include "app/features/ordering/data/lifecycle/lifecycle_use_cases.h"
#include "app/features/ordering/domain/collaborators/sale_lifecycle.h"
#include "app/features/ordering/domain/data_providers/main_table_data_providers.h"
#include "app/features/ordering/domain/lifecycle/order_lifecycle.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/presentation/order/required_collaborator.h"
#include "app/utils/log_sink.h"
#include "app/utils/ulid.h"

#include <stdexcept>

namespace brelo::ordering {

namespace {

constexpr const char* kAddItemBeforeOrderRef = "Add an item before printing the order ref.";
constexpr const char* kNoTakeawayType = "Takeaway is not set up for this location.";
constexpr const char* kOrderRefNotSaved = "Could not save the order. Try again.";
constexpr const char* kOrderRefNotOnTill = "This order is not on this till yet. Check the connection and scan again.";
constexpr const char* kParkBeforeSwitchFailed = "Could not park the current sale, so the scanned order did not open.";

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

}  // namespace

OpenOrderHandlers::OpenOrderHandlers(
    std::shared_ptr<OrderRepository> orders, std::shared_ptr<SaleLifecycle> saleLifecycle,
    std::shared_ptr<UnParkOrderUseCase> unParkOrder, std::shared_ptr<ParkSaleUseCase> parkSale,
    std::shared_ptr<ResolveOrderRefUseCase> resolveOrderRef, std::shared_ptr<GetDeliveryTypeUseCase> getDeliveryType,
    std::shared_ptr<UpdateOrderDeliveryTypeIdUseCase> updateOrderDeliveryTypeId, std::shared_ptr<LogSink> log) {
    constexpr const char* kOwner = "OpenOrderHandlers";
    _orders = requiredCollaborator(std::move(orders), kOwner, "orders");
    _saleLifecycle = requiredCollaborator(std::move(saleLifecycle), kOwner, "saleLifecycle");
    _unParkOrder = requiredCollaborator(std::move(unParkOrder), kOwner, "unParkOrder");
    _parkSale = requiredCollaborator(std::move(parkSale), kOwner, "parkSale");
    _resolveOrderRef = requiredCollaborator(std::move(resolveOrderRef), kOwner, "resolveOrderRef");
    _getDeliveryType = requiredCollaborator(std::move(getDeliveryType), kOwner, "getDeliveryType");
    _updateOrderDeliveryTypeId =
        requiredCollaborator(std::move(updateOrderDeliveryTypeId), kOwner, "updateOrderDeliveryTypeId");
    _log = requiredCollaborator(std::move(log), kOwner, "log");
}

void OpenOrderHandlers::plugInto(OrderBloc& bloc) {
    bloc.plug<CreateEmptyOrder>(
        [this, &bloc](const CreateEmptyOrder& e, Emitter& emit) { return onCreateEmptyOrder(bloc, e, emit); });
    bloc.plug<OrderReplace>([this, &bloc](const OrderReplace& e, Emitter& emit) { return onReplace(bloc, e, emit); });
    bloc.plug<ReplaceOrderForPayment>(
        [this, &bloc](const ReplaceOrderForPayment& e, Emitter& emit) { return onReplaceForPayment(bloc, e, emit); });
    bloc.plug<RetrieveOrderByTableId>(
        [this, &bloc](const RetrieveOrderByTableId& e, Emitter& emit) { return onRetrieveByTableId(bloc, e, emit); });
    bloc.plug<PrepareOrderRef>(
        [this, &bloc](const PrepareOrderRef& e, Emitter& emit) { return onPrepareOrderRef(bloc, e, emit); });
    bloc.plug<OpenOrderByRef>(
        [this, &bloc](const OpenOrderByRef& e, Emitter& emit) { return onOpenOrderByRef(bloc, e, emit); });
    bloc.plug<SwitchToOrderByRef>(
        [this, &bloc](const SwitchToOrderByRef& e, Emitter& emit) { return onSwitchToOrderByRef(bloc, e, emit); });
}

// ---- a new sale

QCoro::Task<void> OpenOrderHandlers::onCreateEmptyOrder(OrderBloc& bloc, const CreateEmptyOrder& event, Emitter& emit) {
    emit(OrderState::of(OrderStateKind::emptyOrderCreating, bloc.state().model));

    // Held in memory only: the first edit stores the row.
    OrderWithDetails sale;
    OrderModel& order = sale.order;
    const std::string id = ulidToUuid(newUlid());
    order.id = id;
    order.salesChannel = db::SalesChannelEnum::pos;
    order.posDeviceId = event.posDeviceId;
    order.posLocationId = event.posLocationId;
    order.paymentStatus = db::PaymentStatusEnum::notPaid;
    order.status = db::OrderStatusEnum::pending;
    order.fulfilmentStatus = db::FulfilmentStatusEnum::unfulfilled;
    order.subTotal = 0;
    order.totalAmount = 0;
    order.placedById = event.placedBy;
    order.tableId = event.tableId;

    emit(OrderState::of(OrderStateKind::emptyOrderCreated, OrderBlocModel{shareOrderWithDetails(std::move(sale)), {}}));
    _saleLifecycle->newSaleStarted();
    _log->info("Create empty order " + id);
    if (!bloc.isClosed()) bloc.add(OrderWatch{id});
    co_return;
}

// ---- which order is current

QCoro::Task<void> OpenOrderHandlers::onReplace(OrderBloc& bloc, const OrderReplace& event, Emitter& emit) {
    const std::string orderId = event.orderId;
    const bool same = bloc.state().model.heldOrderId() == orderId;
    if (same && !event.reload) co_return;
    emit(OrderState::of(OrderStateKind::orderReplacing, bloc.state().model));
    if (!same) {
        std::optional<std::string> denied;
        try {
            co_await _unParkOrder->call(orderId);
        } catch (const ParkedSaleDeniedException& e) {
            denied = e.message();
        }
        if (denied) {
            emit(OrderState::permissionDenied(bloc.state().model, *denied));
            co_return;
        }
    }
    std::shared_ptr<const OrderWithDetails> order = co_await bloc.reloadOrder(orderId);
    emit(OrderState::of(OrderStateKind::orderReplaced, bloc.modelWith(std::move(order))));
    _log->info("Order replace " + orderId);
    if (!bloc.isClosed()) bloc.add(OrderWatch{orderId});
}

QCoro::Task<void> OpenOrderHandlers::onReplaceForPayment(OrderBloc& bloc, const ReplaceOrderForPayment& event,
                                                         Emitter& emit) {
    const std::string orderId = event.orderId;
    emit(OrderState::of(OrderStateKind::replacingOrderForPayment, bloc.state().model));
    const std::optional<OrderModel> stored = co_await _orders->getOrderById(orderId);
    if (!stored) throw std::runtime_error("Order is not available to take payment");
    std::shared_ptr<const OrderWithDetails> order = co_await bloc.reloadOrder(orderId);
    emit(OrderState::of(OrderStateKind::replacedOrderForPayment, bloc.modelWith(std::move(order))));
    if (!bloc.isClosed()) bloc.add(OrderWatch{orderId});
}

QCoro::Task<void> OpenOrderHandlers::onRetrieveByTableId(OrderBloc& bloc, const RetrieveOrderByTableId& event,
                                                         Emitter& emit) {
    const std::optional<std::string> previousTable =
        bloc.state().model.order ? bloc.state().model.order->order.tableId : std::nullopt;
    std::shared_ptr<const OrderWithDetails> loaded;
    if (event.orderId) loaded = co_await bloc.reloadOrder(*event.orderId);
    emit(OrderState::of(OrderStateKind::retrievedOrder, bloc.state().model));
    if (loaded) {
        const std::string id = loaded->order.id.value_or("");
        _log->info("Order by table id " + id);
        if (!bloc.isClosed()) bloc.add(OrderWatch{id});
        const std::optional<std::string> table = loaded->order.tableId;
        emit(OrderState::of(OrderStateKind::orderReplaced, OrderBlocModel{loaded, std::nullopt}));
        if (table && table != previousTable) emit(OrderState::of(OrderStateKind::updatedTableId, bloc.state().model));
        co_return;
    }
    const std::shared_ptr<const OrderWithDetails> current = bloc.state().model.order;
    if (!current || !current->order.placedById || !current->order.posDeviceId || !current->order.posLocationId) {
        throw std::runtime_error("Missing required information, please discard this order");
    }
    if (!bloc.isClosed()) {
        bloc.add(CreateEmptyOrder{*current->order.placedById, *current->order.posDeviceId,
                                  *current->order.posLocationId, event.targetTableId});
    }
}

// ---- order references

QCoro::Task<void> OpenOrderHandlers::onPrepareOrderRef(OrderBloc& bloc, const PrepareOrderRef& event, Emitter& emit) {
    const std::string orderId = event.orderId;
    const std::optional<std::string> note = event.note;
    emit(OrderState::of(OrderStateKind::preparingOrderRef, bloc.state().model));
    std::exception_ptr failure;
    try {
        const std::optional<OrderModel> stored = co_await _orders->getOrderById(orderId);
        if (!stored || !stored->orderNo) {
            emit(prepareOrderRefFailed(bloc.state().model, orderId, kAddItemBeforeOrderRef));
            co_return;
        }
        if (stored->notes != note) co_await _orders->updateOrderNote(orderId, note);
        if (!isHeldOrder(*stored)) {
            const std::optional<db::DeliveryType> takeaway = co_await _getDeliveryType->call();
            if (!takeaway) {
                emit(prepareOrderRefFailed(bloc.state().model, orderId, kNoTakeawayType));
                co_return;
            }
            co_await _updateOrderDeliveryTypeId->call(takeaway->id, orderId);
        }
        co_await bloc.sendToMaster(orderId);
        std::shared_ptr<const OrderWithDetails> reloaded = co_await bloc.reloadOrder(orderId);
        OrderBlocModel model =
            bloc.state().model.heldOrderId() == orderId ? bloc.modelWith(reloaded) : bloc.state().model;
        emit(OrderState{OrderStateKind::preparedOrderRef, std::move(model), OrderStatePreparedRef{reloaded}});
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    _log->error("Failed to prepare order ref " + orderId, failure);
    emit(prepareOrderRefFailed(bloc.state().model, orderId, kOrderRefNotSaved));
}

QCoro::Task<void> OpenOrderHandlers::onOpenOrderByRef(OrderBloc& bloc, const OpenOrderByRef& event, Emitter& emit) {
    const std::string orderId = event.orderId;
    emit(OrderState::of(OrderStateKind::openingOrderByRef, bloc.state().model));
    const OrderRefResolution resolution =
        co_await _resolveOrderRef->call(bloc.state().model.order, bloc.locationId(), orderId);
    const OrderBlocModel model = bloc.state().model;
    if (resolution.is<order_ref::Open>()) {
        emit(OrderState::of(OrderStateKind::openedOrderByRef, model));
        if (!bloc.isClosed()) bloc.add(OrderReplace{orderId, false});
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

QCoro::Task<void> OpenOrderHandlers::onSwitchToOrderByRef(OrderBloc& bloc, const SwitchToOrderByRef& event,
                                                          Emitter& emit) {
    const std::string orderId = event.orderId;
    const std::string currentOrderId = event.currentOrderId;
    const std::string userId = event.userId;
    emit(OrderState::of(OrderStateKind::switchingToOrderByRef, bloc.state().model));
    std::exception_ptr failure;
    try {
        const std::optional<OrderModel> current = co_await _orders->getOrderById(currentOrderId);
        if (current && !isHeldOrder(*current)) {
            co_await _parkSale->call(bloc.locationId(), current->notes.value_or(""), currentOrderId, userId);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        _log->error("Failed to park " + currentOrderId + " before opening order ref", failure);
        emit(orderRefRejected(bloc.state().model, kParkBeforeSwitchFailed));
        co_return;
    }
    emit(OrderState::of(OrderStateKind::switchedToOrderByRef, bloc.state().model));
    if (!bloc.isClosed()) bloc.add(OrderReplace{orderId, false});
}

}  // namespace brelo::ordering
