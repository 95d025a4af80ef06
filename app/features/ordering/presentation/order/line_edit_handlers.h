#pragma once

// The sale state machine's handlers of edits of lines already in the sale: quantity and price,
// the line's discount (under the cashier's limit), deletion, the note and a pack's parts.

#include "app/features/ordering/presentation/order/order_bloc.h"

#include <cstdint>
#include <memory>
#include <string>

namespace brelo {
class LogSink;
}

namespace brelo::ordering {

class ApplyOrderableDiscountUseCase;
class ChangePackPartsUseCase;
class DeleteOrderableUseCase;
class FiscalReceiptSwitch;
class OrderToasts;
class PastOrderRefundLines;
class UpdateOrderableNoteUseCase;
class UpdateOrderableUseCase;
namespace order_lines {
class OrderableRepository;
}

class LineEditHandlers {
public:
    // Every collaborator is required (std::invalid_argument otherwise).
    LineEditHandlers(std::shared_ptr<UpdateOrderableUseCase> updateOrderable,
                     std::shared_ptr<ApplyOrderableDiscountUseCase> applyOrderableDiscount,
                     std::shared_ptr<DeleteOrderableUseCase> deleteOrderable,
                     std::shared_ptr<order_lines::OrderableRepository> orderables,
                     std::shared_ptr<UpdateOrderableNoteUseCase> updateOrderableNote,
                     std::shared_ptr<ChangePackPartsUseCase> changePackParts,
                     std::shared_ptr<PastOrderRefundLines> pastOrderRefundLines,
                     std::shared_ptr<FiscalReceiptSwitch> fiscalReceipts, std::shared_ptr<OrderToasts> toasts,
                     std::shared_ptr<LogSink> log);

    // Plugs the handlers into `bloc`, which keeps this object for as long as it lives.
    void plugInto(OrderBloc& bloc);

private:
    using Emitter = OrderBloc::Emitter;

    // ---- refusals of single lines
    bool denyIfPastOrderRefundLine(OrderBloc& bloc, Emitter& emit, const std::string& orderableId);
    bool denyIfPastOrderRefundChild(OrderBloc& bloc, Emitter& emit, const std::string& orderableId);
    bool denyIfChangedPackQuantity(OrderBloc& bloc, Emitter& emit, const std::string& orderableId,
                                   std::int64_t newQuantity);

    QCoro::Task<void> onChangedQuantity(OrderBloc& bloc, const OrderChangedOrderableQuantity& event, Emitter& emit);
    QCoro::Task<void> onChangedDiscount(OrderBloc& bloc, const OrderChangedOrderableDiscount& event, Emitter& emit);
    QCoro::Task<void> onDelete(OrderBloc& bloc, const OrderDeleteOrderable& event, Emitter& emit);
    QCoro::Task<void> onUpdateNote(OrderBloc& bloc, const UpdateOrderableNote& event, Emitter& emit);
    QCoro::Task<void> onChangedPackParts(OrderBloc& bloc, const OrderChangedPackParts& event, Emitter& emit);

    std::shared_ptr<UpdateOrderableUseCase> _updateOrderable;
    std::shared_ptr<ApplyOrderableDiscountUseCase> _applyOrderableDiscount;
    std::shared_ptr<DeleteOrderableUseCase> _deleteOrderable;
    std::shared_ptr<order_lines::OrderableRepository> _orderables;
    std::shared_ptr<UpdateOrderableNoteUseCase> _updateOrderableNote;
    std::shared_ptr<ChangePackPartsUseCase> _changePackParts;
    std::shared_ptr<PastOrderRefundLines> _pastOrderRefundLines;
    std::shared_ptr<FiscalReceiptSwitch> _fiscalReceipts;
    std::shared_ptr<OrderToasts> _toasts;
    std::shared_ptr<LogSink> _log;
};

}  // namespace brelo::ordering
