#pragma once

// The sale state machine's handlers of which order the till works on: a new sale, replacing the
// current order (for payment too), a table's order, and order references (prepare, open,
// switch to).

#include "app/features/ordering/presentation/order/order_bloc.h"

#include <memory>

namespace brelo {
class LogSink;
}

namespace brelo::ordering {

class GetDeliveryTypeUseCase;
class OrderRepository;
class ParkSaleUseCase;
class ResolveOrderRefUseCase;
class SaleLifecycle;
class UnParkOrderUseCase;
class UpdateOrderDeliveryTypeIdUseCase;

class OpenOrderHandlers {
public:
    // Every collaborator is required (std::invalid_argument otherwise).
    OpenOrderHandlers(std::shared_ptr<OrderRepository> orders, std::shared_ptr<SaleLifecycle> saleLifecycle,
                      std::shared_ptr<UnParkOrderUseCase> unParkOrder, std::shared_ptr<ParkSaleUseCase> parkSale,
                      std::shared_ptr<ResolveOrderRefUseCase> resolveOrderRef,
                      std::shared_ptr<GetDeliveryTypeUseCase> getDeliveryType,
                      std::shared_ptr<UpdateOrderDeliveryTypeIdUseCase> updateOrderDeliveryTypeId,
                      std::shared_ptr<LogSink> log);

    // Plugs the handlers into `bloc`, which keeps this object for as long as it lives.
    void plugInto(OrderBloc& bloc);

private:
    using Emitter = OrderBloc::Emitter;

    QCoro::Task<void> onCreateEmptyOrder(OrderBloc& bloc, const CreateEmptyOrder& event, Emitter& emit);
    QCoro::Task<void> onReplace(OrderBloc& bloc, const OrderReplace& event, Emitter& emit);
    QCoro::Task<void> onReplaceForPayment(OrderBloc& bloc, const ReplaceOrderForPayment& event, Emitter& emit);
    QCoro::Task<void> onRetrieveByTableId(OrderBloc& bloc, const RetrieveOrderByTableId& event, Emitter& emit);
    QCoro::Task<void> onPrepareOrderRef(OrderBloc& bloc, const PrepareOrderRef& event, Emitter& emit);
    QCoro::Task<void> onOpenOrderByRef(OrderBloc& bloc, const OpenOrderByRef& event, Emitter& emit);
    QCoro::Task<void> onSwitchToOrderByRef(OrderBloc& bloc, const SwitchToOrderByRef& event, Emitter& emit);

    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<SaleLifecycle> _saleLifecycle;
    std::shared_ptr<UnParkOrderUseCase> _unParkOrder;
    std::shared_ptr<ParkSaleUseCase> _parkSale;
    std::shared_ptr<ResolveOrderRefUseCase> _resolveOrderRef;
    std::shared_ptr<GetDeliveryTypeUseCase> _getDeliveryType;
    std::shared_ptr<UpdateOrderDeliveryTypeIdUseCase> _updateOrderDeliveryTypeId;
    std::shared_ptr<LogSink> _log;
};

}  // namespace brelo::ordering
