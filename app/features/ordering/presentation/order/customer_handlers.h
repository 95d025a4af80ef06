#pragma once

// The sale state machine's handlers of the sale's customer: showing a new customer at once,
// pricing the sale for them, telling the cashier what changed (with an undo while it can still
// be undone) and putting old prices back. Both run on the holder's customer-pricing chain.

#include "app/features/ordering/presentation/order/order_bloc.h"

#include <memory>

namespace brelo::ordering {

class ApplyCustomerPricingUseCase;
class OrderToasts;
class PersistOrderTotalsUseCase;
class RepriceOrderLinesUseCase;
struct RepriceResult;

class CustomerHandlers {
public:
    // Every collaborator is required (std::invalid_argument otherwise). `repriceOrderLines` and
    // `persistOrderTotals` put prices back and store the totals after an undo.
    CustomerHandlers(std::shared_ptr<ApplyCustomerPricingUseCase> applyCustomerPricing,
                     std::shared_ptr<RepriceOrderLinesUseCase> repriceOrderLines,
                     std::shared_ptr<PersistOrderTotalsUseCase> persistOrderTotals,
                     std::shared_ptr<OrderToasts> toasts);

    // Plugs the handlers into `bloc`, which keeps this object for as long as it lives.
    void plugInto(OrderBloc& bloc);

private:
    using Emitter = OrderBloc::Emitter;

    QCoro::Task<void> onUpdateCustomer(OrderBloc& bloc, const UpdateCustomer& event, Emitter& emit);
    QCoro::Task<void> onUndoReprice(OrderBloc& bloc, const UndoReprice& event, Emitter& emit);
    void showRepriceNotice(OrderBloc& bloc, const RepriceResult& result);

    std::shared_ptr<ApplyCustomerPricingUseCase> _applyCustomerPricing;
    std::shared_ptr<RepriceOrderLinesUseCase> _repriceOrderLines;
    std::shared_ptr<PersistOrderTotalsUseCase> _persistOrderTotals;
    std::shared_ptr<OrderToasts> _toasts;
};

}  // namespace brelo::ordering
