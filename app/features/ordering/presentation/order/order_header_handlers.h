#pragma once

// The sale state machine's handlers of the order's header: its table, note, covers, pickup
// time, delivery type, VAT number, status and fulfilment status, and the time its pre-bill was
// printed.

#include "app/features/ordering/presentation/order/order_bloc.h"

#include <memory>

namespace brelo {
class Clock;
}

namespace brelo::ordering {

class AssignTableToOrderUseCase;
class OrderRepository;
class TableOccupancy;
class UpdateOrderCoversUseCase;
class UpdateOrderDeliveryTypeIdUseCase;
class UpsertOrderUseCase;

class OrderHeaderHandlers {
public:
    // Every collaborator is required (std::invalid_argument otherwise).
    OrderHeaderHandlers(std::shared_ptr<OrderRepository> orders, std::shared_ptr<UpsertOrderUseCase> upsertOrder,
                        std::shared_ptr<AssignTableToOrderUseCase> assignTableToOrder,
                        std::shared_ptr<TableOccupancy> tables,
                        std::shared_ptr<UpdateOrderCoversUseCase> updateOrderCovers,
                        std::shared_ptr<UpdateOrderDeliveryTypeIdUseCase> updateOrderDeliveryTypeId,
                        std::shared_ptr<Clock> clock);

    // Plugs the handlers into `bloc`, which keeps this object for as long as it lives.
    void plugInto(OrderBloc& bloc);

private:
    using Emitter = OrderBloc::Emitter;

    QCoro::Task<void> onUpdateTableId(OrderBloc& bloc, const UpdateTableId& event, Emitter& emit);
    QCoro::Task<void> onUpdateNote(OrderBloc& bloc, const UpdateNote& event, Emitter& emit);
    QCoro::Task<void> onUpdateCovers(OrderBloc& bloc, const UpdateCovers& event, Emitter& emit);
    QCoro::Task<void> onUpdatePickupTime(OrderBloc& bloc, const UpdatePickupTime& event, Emitter& emit);
    QCoro::Task<void> onUpdateDeliveryTypeId(OrderBloc& bloc, const UpdateDeliveryTypeId& event, Emitter& emit);
    QCoro::Task<void> onUpdateVatNumber(OrderBloc& bloc, const UpdateVatNumber& event, Emitter& emit);
    QCoro::Task<void> onUpdateStatus(OrderBloc& bloc, const UpdateOrderStatus& event, Emitter& emit);
    QCoro::Task<void> onUpdateFulfilmentStatus(OrderBloc& bloc, const UpdateOrderFulfilmentStatus& event,
                                               Emitter& emit);
    QCoro::Task<void> onPreBillPrinted(OrderBloc& bloc, const PreBillPrinted& event, Emitter& emit);

    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<UpsertOrderUseCase> _upsertOrder;
    std::shared_ptr<AssignTableToOrderUseCase> _assignTableToOrder;
    std::shared_ptr<TableOccupancy> _tables;
    std::shared_ptr<UpdateOrderCoversUseCase> _updateOrderCovers;
    std::shared_ptr<UpdateOrderDeliveryTypeIdUseCase> _updateOrderDeliveryTypeId;
    std::shared_ptr<const Clock> _clock;
};

}  // namespace brelo::ordering
