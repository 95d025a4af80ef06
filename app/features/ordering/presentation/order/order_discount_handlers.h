#pragma once

// The sale state machine's handlers of discounts on the whole sale: the cashier's predefined and
// custom order discounts, and switching an automatic (offer or membership) discount off and on
// for this sale.

#include "app/features/ordering/presentation/order/order_bloc.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brelo::ordering {

class AddDiscountUseCase;
class CheckDiscountMinimumSpendUseCase;
class CheckDiscountRequisitesUseCase;
class RemoveAutomaticDiscountUseCase;
class RemoveCustomOrderDiscountUseCase;
class RestoreAutomaticDiscountUseCase;

class OrderDiscountHandlers {
public:
    // Every collaborator is required (std::invalid_argument otherwise).
    OrderDiscountHandlers(std::shared_ptr<AddDiscountUseCase> addDiscount,
                          std::shared_ptr<CheckDiscountRequisitesUseCase> checkDiscountRequisites,
                          std::shared_ptr<CheckDiscountMinimumSpendUseCase> checkDiscountMinimumSpend,
                          std::shared_ptr<RemoveCustomOrderDiscountUseCase> removeCustomOrderDiscount,
                          std::shared_ptr<RemoveAutomaticDiscountUseCase> removeAutomaticDiscount,
                          std::shared_ptr<RestoreAutomaticDiscountUseCase> restoreAutomaticDiscount);

    // Plugs the handlers into `bloc`, which keeps this object for as long as it lives.
    void plugInto(OrderBloc& bloc);

private:
    using Emitter = OrderBloc::Emitter;

    QCoro::Task<void> onAddDiscount(OrderBloc& bloc, const OrderAddDiscount& event, Emitter& emit);
    QCoro::Task<void> onApplyCustomDiscount(OrderBloc& bloc, const OrderApplyCustomDiscount& event, Emitter& emit);
    QCoro::Task<void> onRemoveCustomDiscount(OrderBloc& bloc, const OrderRemoveCustomDiscount& event, Emitter& emit);
    QCoro::Task<void> onRemoveAutomaticDiscount(OrderBloc& bloc, const OrderRemoveAutomaticDiscount& event,
                                                Emitter& emit);
    QCoro::Task<void> onRestoreAutomaticDiscount(OrderBloc& bloc, const OrderRestoreAutomaticDiscount& event,
                                                 Emitter& emit);
    // The held sale read again, or the model as it is when it cannot be read (the failure
    // reported) or another sale is held by now.
    static QCoro::Task<OrderBlocModel> reloadedModel(OrderBloc& bloc, std::string orderId);
    static QCoro::Task<void> writeOrderDiscount(OrderBloc& bloc, Emitter& emit, std::string orderId,
                                                std::optional<std::int64_t> addedDiscountId,
                                                std::function<QCoro::Task<void>()> write);
    static QCoro::Task<void> changeAutomaticDiscount(OrderBloc& bloc, Emitter& emit, OrderStateKind busy,
                                                     OrderStateKind done,
                                                     std::function<QCoro::Task<void>(std::string)> change);

    std::shared_ptr<AddDiscountUseCase> _addDiscount;
    std::shared_ptr<CheckDiscountRequisitesUseCase> _checkDiscountRequisites;
    std::shared_ptr<CheckDiscountMinimumSpendUseCase> _checkDiscountMinimumSpend;
    std::shared_ptr<RemoveCustomOrderDiscountUseCase> _removeCustomOrderDiscount;
    std::shared_ptr<RemoveAutomaticDiscountUseCase> _removeAutomaticDiscount;
    std::shared_ptr<RestoreAutomaticDiscountUseCase> _restoreAutomaticDiscount;
};

}  // namespace brelo::ordering
