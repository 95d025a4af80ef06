// Discounts on the whole sale: the cashier's predefined and custom order discounts, and
// switching an automatic (offer or membership) discount off and on for this sale.
#include "app/features/ordering/presentation/order/order_discount_handlers.h"

#include "app/features/ordering/data/order_discounts/add_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_eligibility.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_discounts/order_discount_rules.h"
#include "app/features/ordering/presentation/order/required_collaborator.h"
#include "app/kernel/domain_exceptions.h"

#include <functional>

namespace brelo::ordering {

namespace {

constexpr const char* kNoAddPermission = "You do not have permission to add discount.";
constexpr const char* kNoRemovePermission = "You do not have permission to remove discount.";
constexpr const char* kNotApplicable = "This discount is not applicable to the current order.";
constexpr const char* kBelowMinimumSpend = "The order is below this discount's minimum spend.";
constexpr const char* kNotChanged = "The discount could not be changed. Try again.";

OrderState orderDiscountAddedState(OrderBlocModel model, std::optional<std::int64_t> discountId) {
    return {OrderStateKind::orderDiscountAdded, std::move(model), OrderStateDiscountAdded{discountId}};
}

}  // namespace

OrderDiscountHandlers::OrderDiscountHandlers(
    std::shared_ptr<AddDiscountUseCase> addDiscount,
    std::shared_ptr<CheckDiscountRequisitesUseCase> checkDiscountRequisites,
    std::shared_ptr<CheckDiscountMinimumSpendUseCase> checkDiscountMinimumSpend,
    std::shared_ptr<RemoveCustomOrderDiscountUseCase> removeCustomOrderDiscount,
    std::shared_ptr<RemoveAutomaticDiscountUseCase> removeAutomaticDiscount,
    std::shared_ptr<RestoreAutomaticDiscountUseCase> restoreAutomaticDiscount) {
    constexpr const char* kOwner = "OrderDiscountHandlers";
    _addDiscount = requiredCollaborator(std::move(addDiscount), kOwner, "addDiscount");
    _checkDiscountRequisites =
        requiredCollaborator(std::move(checkDiscountRequisites), kOwner, "checkDiscountRequisites");
    _checkDiscountMinimumSpend =
        requiredCollaborator(std::move(checkDiscountMinimumSpend), kOwner, "checkDiscountMinimumSpend");
    _removeCustomOrderDiscount =
        requiredCollaborator(std::move(removeCustomOrderDiscount), kOwner, "removeCustomOrderDiscount");
    _removeAutomaticDiscount =
        requiredCollaborator(std::move(removeAutomaticDiscount), kOwner, "removeAutomaticDiscount");
    _restoreAutomaticDiscount =
        requiredCollaborator(std::move(restoreAutomaticDiscount), kOwner, "restoreAutomaticDiscount");
}

void OrderDiscountHandlers::plugInto(OrderBloc& bloc) {
    bloc.plug<OrderAddDiscount>(
        [this, &bloc](const OrderAddDiscount& e, Emitter& emit) { return onAddDiscount(bloc, e, emit); });
    bloc.plug<OrderApplyCustomDiscount>([this, &bloc](const OrderApplyCustomDiscount& e, Emitter& emit) {
        return onApplyCustomDiscount(bloc, e, emit);
    });
    bloc.plug<OrderRemoveCustomDiscount>([this, &bloc](const OrderRemoveCustomDiscount& e, Emitter& emit) {
        return onRemoveCustomDiscount(bloc, e, emit);
    });
    bloc.plug<OrderRemoveAutomaticDiscount>([this, &bloc](const OrderRemoveAutomaticDiscount& e, Emitter& emit) {
        return onRemoveAutomaticDiscount(bloc, e, emit);
    });
    bloc.plug<OrderRestoreAutomaticDiscount>([this, &bloc](const OrderRestoreAutomaticDiscount& e, Emitter& emit) {
        return onRestoreAutomaticDiscount(bloc, e, emit);
    });
}

QCoro::Task<OrderBlocModel> OrderDiscountHandlers::reloadedModel(OrderBloc& bloc, std::string orderId) {
    std::optional<OrderWithDetails> read;
    std::exception_ptr failure;
    try {
        auto reading = bloc.readOrder(orderId);
        read = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        bloc.reportError(failure);
        co_return bloc.state().model;
    }
    OrderBlocModel model = bloc.state().model;
    if (!model.order || model.order->order.id != orderId) co_return model;
    model.order = shareOrderWithDetails(std::move(*read));
    co_return model;
}

QCoro::Task<void> OrderDiscountHandlers::onAddDiscount(OrderBloc& bloc, const OrderAddDiscount& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> order = bloc.state().model.order;
    if (!order) co_return;
    if (!event.hasPermission) {
        emit(OrderState::permissionDenied(bloc.state().model, kNoAddPermission));
        co_return;
    }
    auto checkingRequisites = _checkDiscountRequisites->call(event.discountId, *order);
    if (!co_await std::move(checkingRequisites)) {
        emit(OrderState::permissionDenied(bloc.state().model, kNotApplicable));
        co_return;
    }
    auto checkingSpend = _checkDiscountMinimumSpend->call(event.discountId, *order);
    if (!co_await std::move(checkingSpend)) {
        emit(OrderState::permissionDenied(bloc.state().model, kBelowMinimumSpend));
        co_return;
    }
    emit(OrderState::of(OrderStateKind::orderDiscountAdding, bloc.state().model));
    const std::string orderId = order->order.id.value_or("");
    std::optional<DiscountAttribution> attribution;
    if (event.issuedByUserId) attribution = DiscountAttribution{*event.issuedByUserId, std::nullopt};
    auto addDiscount = _addDiscount;
    auto writing = writeOrderDiscount(bloc, emit, orderId, event.discountId,
                                      [addDiscount, event, orderId, order, attribution]() -> QCoro::Task<void> {
                                          co_await addDiscount->call(event.discountId, orderId, *order, 1, attribution,
                                                                     std::nullopt, true);
                                      });
    co_await std::move(writing);
}

QCoro::Task<void> OrderDiscountHandlers::onApplyCustomDiscount(OrderBloc& bloc, const OrderApplyCustomDiscount& event,
                                                               Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> order = bloc.state().model.order;
    if (!order) co_return;
    if (!event.hasPermission) {
        emit(OrderState::permissionDenied(bloc.state().model, kNoAddPermission));
        co_return;
    }
    OrderEvent asEvent(event);
    CashierDiscountChange change = CashierOrderDiscount{event.valueType, event.value};
    auto limitCheck = bloc.passDiscountLimit(std::move(asEvent), event.attribution, std::move(change), emit);
    const std::optional<CashierDiscountAllowed> decision = co_await std::move(limitCheck);
    if (!decision) co_return;
    emit(OrderState::of(OrderStateKind::orderDiscountAdding, bloc.state().model));

    const std::string orderId = order->order.id.value_or("");
    auto addDiscount = _addDiscount;
    const CashierDiscountAllowed allowed = *decision;
    auto writing = writeOrderDiscount(
        bloc, emit, orderId, std::nullopt, [&bloc, addDiscount, event, orderId, order, allowed]() -> QCoro::Task<void> {
            auto discount = CustomOrderDiscount::model(event.value, event.valueType, event.reason);
            co_await addDiscount->call(std::nullopt, orderId, *order, 1, allowed.attribution, std::move(discount),
                                       true);
            co_await bloc.recordApproval(allowed);
        });
    co_await std::move(writing);
}

QCoro::Task<void> OrderDiscountHandlers::onRemoveCustomDiscount(OrderBloc& bloc, const OrderRemoveCustomDiscount& event,
                                                                Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> order = bloc.state().model.order;
    if (!order) co_return;
    if (!event.hasPermission) {
        emit(OrderState::permissionDenied(bloc.state().model, kNoRemovePermission));
        co_return;
    }
    emit(OrderState::of(OrderStateKind::orderDiscountAdding, bloc.state().model));
    const std::string orderId = order->order.id.value_or("");
    auto remove = _removeCustomOrderDiscount;
    auto writing = writeOrderDiscount(bloc, emit, orderId, std::nullopt,
                                      [remove, orderId]() -> QCoro::Task<void> { co_await remove->call(orderId); });
    co_await std::move(writing);
}

// The write of an order discount: no eligible item is a denial with its text, any other
// failure is reported and shown as failed; otherwise the sale shows the discount and is
// published.
QCoro::Task<void> OrderDiscountHandlers::writeOrderDiscount(OrderBloc& bloc, Emitter& emit, std::string orderId,
                                                            std::optional<std::int64_t> addedDiscountId,
                                                            std::function<QCoro::Task<void>()> write) {
    std::optional<std::string> refusal;
    std::exception_ptr failure;
    try {
        auto writing = write();
        co_await std::move(writing);
    } catch (const DiscountHasNoEligibleItemsException& e) {
        refusal = e.message();
    } catch (...) {
        failure = std::current_exception();
    }
    if (refusal) {
        emit(OrderState::permissionDenied(bloc.state().model, *refusal));
        co_return;
    }
    if (failure) {
        bloc.reportError(failure);
        emit(OrderState::of(OrderStateKind::orderDiscountFailed, bloc.state().model));
        co_return;
    }
    emit(orderDiscountAddedState(bloc.state().model, addedDiscountId));
    if (!bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

// Removing or restoring an automatic discount: a refusal (or a failure, reported) is a
// denial; otherwise the reconciliation runs and the reloaded sale is shown and published.
QCoro::Task<void> OrderDiscountHandlers::changeAutomaticDiscount(OrderBloc& bloc, Emitter& emit, OrderStateKind busy,
                                                                 OrderStateKind done,
                                                                 std::function<QCoro::Task<void>(std::string)> change) {
    const std::shared_ptr<const OrderWithDetails> order = bloc.state().model.order;
    if (!order) co_return;
    const std::string orderId = order->order.id.value_or("");
    emit(OrderState::of(busy, bloc.state().model));
    std::optional<std::string> refusal;
    std::exception_ptr failure;
    try {
        auto changing = change(orderId);
        co_await std::move(changing);
    } catch (const AutomaticDiscountChangeRefusedException& e) {
        refusal = e.message();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        bloc.reportError(failure);
        refusal = kNotChanged;
    }
    if (refusal) {
        emit(OrderState::permissionDenied(bloc.state().model, *refusal));
        co_return;
    }
    auto reconciling = bloc.reconcileAutomaticDiscounts(orderId);
    co_await std::move(reconciling);
    auto reloading = reloadedModel(bloc, orderId);
    OrderBlocModel model = co_await std::move(reloading);
    emit(OrderState::of(done, std::move(model)));
    if (!bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

QCoro::Task<void> OrderDiscountHandlers::onRemoveAutomaticDiscount(OrderBloc& bloc,
                                                                   const OrderRemoveAutomaticDiscount& event,
                                                                   Emitter& emit) {
    auto remove = _removeAutomaticDiscount;
    auto changing = changeAutomaticDiscount(
        bloc, emit, OrderStateKind::removingAutomaticDiscount, OrderStateKind::removedAutomaticDiscount,
        [remove, event](std::string orderId) -> QCoro::Task<void> {
            co_await remove->call(event.discountId, event.kind, std::move(orderId), event.title, event.userId);
        });
    co_await std::move(changing);
}

QCoro::Task<void> OrderDiscountHandlers::onRestoreAutomaticDiscount(OrderBloc& bloc,
                                                                    const OrderRestoreAutomaticDiscount& event,
                                                                    Emitter& emit) {
    auto restore = _restoreAutomaticDiscount;
    auto changing = changeAutomaticDiscount(
        bloc, emit, OrderStateKind::restoringAutomaticDiscount, OrderStateKind::restoredAutomaticDiscount,
        [restore, event](std::string orderId) -> QCoro::Task<void> {
            co_await restore->call(event.discountId, std::move(orderId), event.userId);
        });
    co_await std::move(changing);
}

}  // namespace brelo::ordering
