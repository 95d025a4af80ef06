#pragma once

// The sale state machine's handlers of lines moving between orders: splitting the current order
// into two bills, merging orders into one, and moving a line to another table's order.

#include "app/features/ordering/presentation/order/order_bloc.h"

#include <memory>
#include <string>

namespace brelo {
class LogSink;
}

namespace brelo::ordering {

class MergeOrdersUseCase;
class OrderRepository;
class PastOrderRefundLines;
class SplitOrderUseCase;
class TableOccupancy;
class TransferOrderableUseCase;

class SplitMergeHandlers {
public:
    // Every collaborator is required (std::invalid_argument otherwise). `orders` discards an
    // order a transfer emptied; `tables` frees the tables orders leave.
    SplitMergeHandlers(std::shared_ptr<SplitOrderUseCase> splitOrder, std::shared_ptr<MergeOrdersUseCase> mergeOrders,
                       std::shared_ptr<TransferOrderableUseCase> transferOrderable,
                       std::shared_ptr<OrderRepository> orders, std::shared_ptr<TableOccupancy> tables,
                       std::shared_ptr<PastOrderRefundLines> pastOrderRefundLines, std::shared_ptr<LogSink> log);

    // Plugs the handlers into `bloc`, which keeps this object for as long as it lives.
    void plugInto(OrderBloc& bloc);

private:
    using Emitter = OrderBloc::Emitter;

    // Whether the line refunds a line of a past order, which stays where it is.
    bool isPastOrderRefundLine(const OrderBloc& bloc, const std::string& orderableId) const;

    QCoro::Task<void> onSplit(OrderBloc& bloc, const SplitOrder& event, Emitter& emit);
    QCoro::Task<void> onMerge(OrderBloc& bloc, const MergeOrder& event, Emitter& emit);
    QCoro::Task<void> onTransfer(OrderBloc& bloc, const TransferOrderable& event, Emitter& emit);

    std::shared_ptr<SplitOrderUseCase> _splitOrder;
    std::shared_ptr<MergeOrdersUseCase> _mergeOrders;
    std::shared_ptr<TransferOrderableUseCase> _transferOrderable;
    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<TableOccupancy> _tables;
    std::shared_ptr<PastOrderRefundLines> _pastOrderRefundLines;
    std::shared_ptr<LogSink> _log;
};

}  // namespace brelo::ordering
