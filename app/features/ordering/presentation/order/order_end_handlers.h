#pragma once

// The sale state machine's handlers of how an order ends: a payment that may settle it, a paid
// sale, and discarding a sale (giving back the scale receipts it holds).

#include "app/features/ordering/presentation/order/order_bloc.h"

#include <memory>

namespace brelo::ordering {

class CheckIfOrderIsCompletedUseCase;
class DiscardOrderUseCase;
class PersistOrderTotalsUseCase;
class ReleaseDigiReceiptUseCase;

class OrderEndHandlers {
public:
    // Every collaborator is required (std::invalid_argument otherwise).
    OrderEndHandlers(std::shared_ptr<CheckIfOrderIsCompletedUseCase> checkIfOrderIsCompleted,
                     std::shared_ptr<PersistOrderTotalsUseCase> persistOrderTotals,
                     std::shared_ptr<DiscardOrderUseCase> discardOrder,
                     std::shared_ptr<ReleaseDigiReceiptUseCase> releaseDigiReceipt);

    // Plugs the handlers into `bloc`, which keeps this object for as long as it lives.
    void plugInto(OrderBloc& bloc);

private:
    using Emitter = OrderBloc::Emitter;

    QCoro::Task<void> onPaymentCompleted(OrderBloc& bloc, const OrderPaymentCompleted& event, Emitter& emit);
    QCoro::Task<void> onPaid(OrderBloc& bloc, const OrderPaid& event, Emitter& emit);
    QCoro::Task<void> onDiscard(OrderBloc& bloc, const OnOrderDiscard& event, Emitter& emit);

    std::shared_ptr<CheckIfOrderIsCompletedUseCase> _checkIfOrderIsCompleted;
    std::shared_ptr<PersistOrderTotalsUseCase> _persistOrderTotals;
    std::shared_ptr<DiscardOrderUseCase> _discardOrder;
    std::shared_ptr<ReleaseDigiReceiptUseCase> _releaseDigiReceipt;
};

}  // namespace brelo::ordering
