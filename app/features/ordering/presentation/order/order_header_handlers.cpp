// The order's header: its table (storing a sale not stored yet with it), note, covers, pickup
// time, delivery type, VAT number, status and fulfilment status, and the time its pre-bill was
// printed.
#include "app/features/ordering/presentation/order/order_header_handlers.h"

#include "app/features/ordering/data/lifecycle/lifecycle_use_cases.h"
#include "app/features/ordering/domain/collaborators/table_occupancy.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/usecases/assign_table_to_order_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/presentation/order/required_collaborator.h"
#include "app/kernel/marked_time.h"
#include "app/utils/clock.h"

namespace brelo::ordering {

namespace {

}  // namespace

OrderHeaderHandlers::OrderHeaderHandlers(std::shared_ptr<OrderRepository> orders,
                                         std::shared_ptr<UpsertOrderUseCase> upsertOrder,
                                         std::shared_ptr<AssignTableToOrderUseCase> assignTableToOrder,
                                         std::shared_ptr<TableOccupancy> tables,
                                         std::shared_ptr<UpdateOrderCoversUseCase> updateOrderCovers,
                                         std::shared_ptr<UpdateOrderDeliveryTypeIdUseCase> updateOrderDeliveryTypeId,
                                         std::shared_ptr<Clock> clock) {
    constexpr const char* kOwner = "OrderHeaderHandlers";
    _orders = requiredCollaborator(std::move(orders), kOwner, "orders");
    _upsertOrder = requiredCollaborator(std::move(upsertOrder), kOwner, "upsertOrder");
    _assignTableToOrder = requiredCollaborator(std::move(assignTableToOrder), kOwner, "assignTableToOrder");
    _tables = requiredCollaborator(std::move(tables), kOwner, "tables");
    _updateOrderCovers = requiredCollaborator(std::move(updateOrderCovers), kOwner, "updateOrderCovers");
    _updateOrderDeliveryTypeId =
        requiredCollaborator(std::move(updateOrderDeliveryTypeId), kOwner, "updateOrderDeliveryTypeId");
    _clock = requiredCollaborator(std::move(clock), kOwner, "clock");
}

void OrderHeaderHandlers::plugInto(OrderBloc& bloc) {
    bloc.plug<UpdateTableId>(
        [this, &bloc](const UpdateTableId& e, Emitter& emit) { return onUpdateTableId(bloc, e, emit); });
    bloc.plug<UpdateNote>([this, &bloc](const UpdateNote& e, Emitter& emit) { return onUpdateNote(bloc, e, emit); });
    bloc.plug<UpdateCovers>(
        [this, &bloc](const UpdateCovers& e, Emitter& emit) { return onUpdateCovers(bloc, e, emit); });
    bloc.plug<UpdatePickupTime>(
        [this, &bloc](const UpdatePickupTime& e, Emitter& emit) { return onUpdatePickupTime(bloc, e, emit); });
    bloc.plug<UpdateDeliveryTypeId>(
        [this, &bloc](const UpdateDeliveryTypeId& e, Emitter& emit) { return onUpdateDeliveryTypeId(bloc, e, emit); });
    bloc.plug<UpdateVatNumber>(
        [this, &bloc](const UpdateVatNumber& e, Emitter& emit) { return onUpdateVatNumber(bloc, e, emit); });
    bloc.plug<UpdateOrderStatus>(
        [this, &bloc](const UpdateOrderStatus& e, Emitter& emit) { return onUpdateStatus(bloc, e, emit); });
    bloc.plug<UpdateOrderFulfilmentStatus>([this, &bloc](const UpdateOrderFulfilmentStatus& e, Emitter& emit) {
        return onUpdateFulfilmentStatus(bloc, e, emit);
    });
    bloc.plug<PreBillPrinted>(
        [this, &bloc](const PreBillPrinted& e, Emitter& emit) { return onPreBillPrinted(bloc, e, emit); });
}

// ---- the table

QCoro::Task<void> OrderHeaderHandlers::onUpdateTableId(OrderBloc& bloc, const UpdateTableId& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> held = bloc.state().model.order;
    if (!held || !held->order.id) co_return;
    const std::string orderId = *held->order.id;
    const std::optional<std::string> previousTable = held->order.tableId;
    const std::string& tableId = event.tableId;

    bool storedWithTable = false;
    const std::optional<OrderModel> row = co_await _orders->getOrderById(orderId);
    if (!row) {
        UpsertOrderParams params;
        params.orderWithDetails = *held;
        params.tableId = tableId;
        const std::optional<OrderModel> stored = co_await _upsertOrder->call(orderId, std::move(params));
        storedWithTable = stored && stored->tableId == tableId;
    }
    if (!storedWithTable) co_await _assignTableToOrder->call(orderId, tableId);

    if (const auto current = bloc.state().model.order) {
        OrderWithDetails changed = *current;
        changed.order.tableId = tableId;
        OrderBlocModel model = bloc.state().model;
        model.order = shareOrderWithDetails(std::move(changed));
        emit(OrderState::of(OrderStateKind::updatedTableId, std::move(model)));
    }
    co_await bloc.sendToMaster(orderId);
    co_await _tables->occupy(orderId, tableId);
    if (previousTable && *previousTable != tableId) co_await _tables->reconcile(*previousTable, orderId);
}

QCoro::Task<void> OrderHeaderHandlers::onUpdateNote(OrderBloc& bloc, const UpdateNote& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> held = bloc.state().model.order;
    if (!held || !held->order.id) co_return;
    const std::string orderId = *held->order.id;
    const std::string note = event.note;
    emit(OrderState::of(OrderStateKind::updatingOrderNote, bloc.state().model));
    const std::optional<OrderModel> row = co_await _orders->getOrderById(orderId);
    if (!row) {
        UpsertOrderParams params;
        params.orderWithDetails = *held;
        params.notes = note;
        const std::optional<OrderModel> stored = co_await _upsertOrder->call(orderId, std::move(params));
        if (!stored || stored->notes != note) co_await _orders->updateOrderNote(orderId, note);
    } else {
        co_await _orders->updateOrderNote(orderId, note);
    }
    if (bloc.state().model.order && bloc.state().model.heldOrderId() == orderId) {
        emit(OrderState::of(OrderStateKind::updatedOrderNote,
                            bloc.state().model.withOrderRowChanged([&](OrderModel& o) { o.notes = note; })));
    } else if (bloc.state().model.order) {
        emit(OrderState::of(OrderStateKind::updatedOrderNote, bloc.state().model));
    }
    if (row && !bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

QCoro::Task<void> OrderHeaderHandlers::onUpdateCovers(OrderBloc& bloc, const UpdateCovers& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> held = bloc.state().model.order;
    if (!held || !held->order.id || !held->order.tableId) co_return;
    const std::string orderId = *held->order.id;
    const std::optional<std::int64_t> covers = event.covers;
    emit(OrderState::of(OrderStateKind::updatingCover, bloc.state().model));
    co_await _updateOrderCovers->call(covers, orderId, *held);
    if (!bloc.state().model.order) co_return;
    if (bloc.state().model.heldOrderId() == orderId) {
        emit(OrderState::of(OrderStateKind::updatedCover,
                            bloc.state().model.withOrderRowChanged([&](OrderModel& o) { o.peopleServed = covers; })));
    } else {
        emit(OrderState::of(OrderStateKind::updatedCover, bloc.state().model));
    }
    co_await bloc.sendToMaster(orderId);
}

QCoro::Task<void> OrderHeaderHandlers::onUpdatePickupTime(OrderBloc& bloc, const UpdatePickupTime& event,
                                                          Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> held = bloc.state().model.order;
    if (!held || !held->order.id) co_return;
    const std::string orderId = *held->order.id;
    const std::optional<std::int64_t> pickupTime = event.pickupTime;
    emit(OrderState::of(OrderStateKind::updatingPickupTime, bloc.state().model));
    co_await _orders->updateOrderPickupAt(orderId, pickupTime);
    if (!bloc.state().model.order) co_return;
    if (bloc.state().model.heldOrderId() == orderId) {
        emit(OrderState::of(OrderStateKind::updatedPickupTime, bloc.state().model.withOrderRowChanged([&](OrderModel& o) {
                                if (pickupTime) {
                                    o.dueAt = MarkedTime::utcAt(*pickupTime);
                                } else {
                                    o.dueAt.reset();
                                }
                            })));
    } else {
        emit(OrderState::of(OrderStateKind::updatedPickupTime, bloc.state().model));
    }
}

QCoro::Task<void> OrderHeaderHandlers::onUpdateDeliveryTypeId(OrderBloc& bloc, const UpdateDeliveryTypeId& event,
                                                              Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> held = bloc.state().model.order;
    if (!held || !held->order.id) co_return;
    const std::string orderId = *held->order.id;
    const std::optional<std::int64_t> deliveryTypeId = event.deliveryTypeId;
    emit(OrderState::of(OrderStateKind::updatingDeliveryType, bloc.state().model));
    co_await _updateOrderDeliveryTypeId->call(deliveryTypeId, orderId);
    if (!bloc.state().model.order) co_return;
    if (bloc.state().model.heldOrderId() == orderId) {
        emit(OrderState::of(
            OrderStateKind::updatedDeliveryType,
            bloc.state().model.withOrderRowChanged([&](OrderModel& o) { o.deliveryTypeId = deliveryTypeId; })));
    } else {
        emit(OrderState::of(OrderStateKind::updatedDeliveryType, bloc.state().model));
    }
    if (!bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

QCoro::Task<void> OrderHeaderHandlers::onUpdateVatNumber(OrderBloc& bloc, const UpdateVatNumber& event, Emitter& emit) {
    if (!bloc.state().model.order) co_return;
    const std::optional<std::string> vatNumber = event.vatNumber;
    emit(OrderState::of(OrderStateKind::updatedVatNumber,
                        bloc.state().model.withOrderRowChanged([&](OrderModel& o) { o.vatNumber = vatNumber; })));
}

QCoro::Task<void> OrderHeaderHandlers::onUpdateStatus(OrderBloc& bloc, const UpdateOrderStatus& event, Emitter& emit) {
    if (!bloc.state().model.order) co_return;
    const std::string orderId = event.orderId;
    const db::OrderStatusEnum status = event.status;
    emit(OrderState::of(OrderStateKind::updatingOrderStatus, bloc.state().model));
    co_await _orders->updateOrderStatus(orderId, status);
    if (bloc.state().model.heldOrderId() != orderId) {
        emit(OrderState::of(OrderStateKind::updatedOrderStatus, bloc.state().model));
    } else if (bloc.state().model.order) {
        emit(OrderState::of(OrderStateKind::updatedOrderStatus,
                            bloc.state().model.withOrderRowChanged([&](OrderModel& o) { o.status = status; })));
    }
}

QCoro::Task<void> OrderHeaderHandlers::onUpdateFulfilmentStatus(OrderBloc& bloc,
                                                                const UpdateOrderFulfilmentStatus& event,
                                                                Emitter& emit) {
    if (!bloc.state().model.order) co_return;
    const std::string orderId = event.orderId;
    const db::FulfilmentStatusEnum fulfilment = event.fulfilmentStatus;
    emit(OrderState::of(OrderStateKind::updatingOrderFulfilmentStatus, bloc.state().model));
    co_await _orders->updateOrderFulfilmentStatus(orderId, fulfilment);
    if (bloc.state().model.heldOrderId() != orderId) {
        emit(OrderState::of(OrderStateKind::updatedOrderFulfilmentStatus, bloc.state().model));
    } else if (bloc.state().model.order) {
        emit(OrderState::of(
            OrderStateKind::updatedOrderFulfilmentStatus,
            bloc.state().model.withOrderRowChanged([&](OrderModel& o) { o.fulfilmentStatus = fulfilment; })));
    }
    if (!bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

QCoro::Task<void> OrderHeaderHandlers::onPreBillPrinted(OrderBloc& bloc, const PreBillPrinted& event, Emitter&) {
    const std::string orderId = event.orderId;
    co_await _orders->updatePreBillPrintedAt(orderId, _clock->nowMicros());
    co_await bloc.sendToMaster(orderId);
}

}  // namespace brelo::ordering
