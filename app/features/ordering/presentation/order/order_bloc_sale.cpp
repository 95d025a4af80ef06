// Starting a new sale, putting the sale on a table and ending a paid sale.
#include "app/features/ordering/presentation/order/order_bloc.h"

#include "app/features/ordering/domain/collaborators/sale_lifecycle.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/usecases/assign_table_to_order_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/presentation/order/order_use_cases.h"
#include "app/utils/log_sink.h"
#include "app/utils/ulid.h"

namespace brelo::ordering {

QCoro::Task<void> OrderBloc::onCreateEmptyOrder(const CreateEmptyOrder& event, Emitter& emit) {
    emit(OrderState::of(OrderStateKind::emptyOrderCreating, state().model));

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
    if (_c.saleLifecycle) _c.saleLifecycle->newSaleStarted();
    _c.log->info("Create empty order " + id);
    if (!isClosed()) add(OrderWatch{id});
    co_return;
}

QCoro::Task<void> OrderBloc::onUpdateTableId(const UpdateTableId& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> held = state().model.order;
    if (!held || !held->order.id) co_return;
    const std::string orderId = *held->order.id;
    const std::optional<std::string> previousTable = held->order.tableId;
    const std::string& tableId = event.tableId;

    bool storedWithTable = false;
    const std::optional<OrderModel> row = co_await _c.orders->getOrderById(orderId);
    if (!row) {
        UpsertOrderParams params;
        params.orderWithDetails = *held;
        params.tableId = tableId;
        const std::optional<OrderModel> stored = co_await _c.useCases->upsertOrder->call(orderId, std::move(params));
        storedWithTable = stored && stored->tableId == tableId;
    }
    if (!storedWithTable) co_await _c.useCases->assignTableToOrder->call(orderId, tableId);

    if (const auto current = state().model.order) {
        OrderWithDetails changed = *current;
        changed.order.tableId = tableId;
        OrderBlocModel model = state().model;
        model.order = shareOrderWithDetails(std::move(changed));
        emit(OrderState::of(OrderStateKind::updatedTableId, std::move(model)));
    }
    if (_c.useCases->getOrderById && _c.useCases->getOrderablesByOrderId && _c.database) {
        co_await sendToMaster(orderId);
    }
    co_await _c.tables->occupy(orderId, tableId);
    if (previousTable && *previousTable != tableId) co_await _c.tables->reconcile(*previousTable, orderId);
}

QCoro::Task<void> OrderBloc::onOrderPaid(const OrderPaid& event, Emitter& emit) {
    emit(OrderState::of(OrderStateKind::paidSuccessfully, state().model));
    if (!isClosed()) add(SyncOrder{event.orderId});
    co_return;
}

}  // namespace brelo::ordering
