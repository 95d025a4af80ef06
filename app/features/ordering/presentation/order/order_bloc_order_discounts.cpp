// Discounts on the whole sale: the cashier's predefined and custom order discounts, and
// switching an automatic (offer or membership) discount off and on for this sale.
#include "app/features/ordering/presentation/order/order_bloc.h"

#include "app/features/ordering/data/order_discounts/add_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_eligibility.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_discounts/order_discount_rules.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/presentation/order/order_use_cases.h"
#include "app/kernel/domain_exceptions.h"

#include <algorithm>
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

void OrderBloc::registerOrderDiscountHandlers() {
    const OrderUseCases& uc = *_c.useCases;
    if (uc.addDiscount && uc.checkDiscountRequisites && uc.checkDiscountMinimumSpend) {
        plug<OrderAddDiscount>([this](const OrderAddDiscount& e, Emitter& emit) { return onOrderAddDiscount(e, emit); });
    }
    if (uc.addDiscount) {
        plug<OrderApplyCustomDiscount>(
            [this](const OrderApplyCustomDiscount& e, Emitter& emit) { return onApplyCustomOrderDiscount(e, emit); });
    }
    if (uc.removeCustomOrderDiscount) {
        plug<OrderRemoveCustomDiscount>(
            [this](const OrderRemoveCustomDiscount& e, Emitter& emit) { return onRemoveCustomOrderDiscount(e, emit); });
    }
    if (uc.removeAutomaticDiscount && _c.orders) {
        plug<OrderRemoveAutomaticDiscount>(
            [this](const OrderRemoveAutomaticDiscount& e, Emitter& emit) { return onRemoveAutomaticDiscount(e, emit); });
    }
    if (uc.restoreAutomaticDiscount && _c.orders) {
        plug<OrderRestoreAutomaticDiscount>([this](const OrderRestoreAutomaticDiscount& e, Emitter& emit) {
            return onRestoreAutomaticDiscount(e, emit);
        });
    }
}

bool OrderBloc::isOnOpenBill(const std::string& orderableId, const std::string& orderId) const {
    const auto& order = state().model.order;
    if (!order || order->order.id != orderId) return false;
    return std::any_of(order->orderItems.begin(), order->orderItems.end(),
                       [&](const auto& line) { return line.id() == orderableId; });
}

bool OrderBloc::hasHeldDiscountApproval() const {
    return std::any_of(_heldApprovals.begin(), _heldApprovals.end(),
                       [this](const HeldApproval& held) { return isOnOpenBill(held.orderableId, held.orderId); });
}

QCoro::Task<OrderBlocModel> OrderBloc::reloadedModel(std::string orderId) {
    std::optional<OrderWithDetails> read;
    std::exception_ptr failure;
    try {
        const bool withStock = _c.includeInventoryItems && _c.includeInventoryItems->value();
        auto reading = _c.orders->getOrderByIdWithDetails(orderId, locationId(), withStock);
        read = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        reportError(failure);
        co_return state().model;
    }
    OrderBlocModel model = state().model;
    if (!model.order || model.order->order.id != orderId) co_return model;
    model.order = shareOrderWithDetails(std::move(*read));
    co_return model;
}

QCoro::Task<void> OrderBloc::onOrderAddDiscount(const OrderAddDiscount& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> order = state().model.order;
    if (!order) co_return;
    if (!event.hasPermission) {
        emit(OrderState::permissionDenied(state().model, kNoAddPermission));
        co_return;
    }
    const OrderUseCases& uc = *_c.useCases;
    auto checkingRequisites = uc.checkDiscountRequisites->call(event.discountId, *order);
    if (!co_await std::move(checkingRequisites)) {
        emit(OrderState::permissionDenied(state().model, kNotApplicable));
        co_return;
    }
    auto checkingSpend = uc.checkDiscountMinimumSpend->call(event.discountId, *order);
    if (!co_await std::move(checkingSpend)) {
        emit(OrderState::permissionDenied(state().model, kBelowMinimumSpend));
        co_return;
    }
    emit(OrderState::of(OrderStateKind::orderDiscountAdding, state().model));
    const std::string orderId = order->order.id.value_or("");
    std::optional<DiscountAttribution> attribution;
    if (event.issuedByUserId) attribution = DiscountAttribution{*event.issuedByUserId, std::nullopt};
    auto addDiscount = uc.addDiscount;
    auto writing = writeOrderDiscount(
        emit, orderId, event.discountId,
        [addDiscount, event, orderId, order, attribution]() -> QCoro::Task<void> {
            co_await addDiscount->call(event.discountId, orderId, *order, 1, attribution, std::nullopt, true);
        });
    co_await std::move(writing);
}

QCoro::Task<void> OrderBloc::onApplyCustomOrderDiscount(const OrderApplyCustomDiscount& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> order = state().model.order;
    if (!order) co_return;
    if (!event.hasPermission) {
        emit(OrderState::permissionDenied(state().model, kNoAddPermission));
        co_return;
    }
    OrderEvent asEvent(event);
    CashierDiscountChange change = CashierOrderDiscount{event.valueType, event.value};
    auto limitCheck = passDiscountLimit(std::move(asEvent), event.attribution, std::move(change), emit);
    const std::optional<CashierDiscountAllowed> decision = co_await std::move(limitCheck);
    if (!decision) co_return;
    emit(OrderState::of(OrderStateKind::orderDiscountAdding, state().model));

    const std::string orderId = order->order.id.value_or("");
    auto addDiscount = _c.useCases->addDiscount;
    const CashierDiscountAllowed allowed = *decision;
    auto writing = writeOrderDiscount(
        emit, orderId, std::nullopt, [this, addDiscount, event, orderId, order, allowed]() -> QCoro::Task<void> {
            auto discount = CustomOrderDiscount::model(event.value, event.valueType, event.reason);
            co_await addDiscount->call(std::nullopt, orderId, *order, 1, allowed.attribution, std::move(discount),
                                       true);
            co_await recordApproval(allowed);
        });
    co_await std::move(writing);
}

QCoro::Task<void> OrderBloc::onRemoveCustomOrderDiscount(const OrderRemoveCustomDiscount& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> order = state().model.order;
    if (!order) co_return;
    if (!event.hasPermission) {
        emit(OrderState::permissionDenied(state().model, kNoRemovePermission));
        co_return;
    }
    emit(OrderState::of(OrderStateKind::orderDiscountAdding, state().model));
    const std::string orderId = order->order.id.value_or("");
    auto remove = _c.useCases->removeCustomOrderDiscount;
    auto writing = writeOrderDiscount(emit, orderId, std::nullopt, [remove, orderId]() -> QCoro::Task<void> {
        co_await remove->call(orderId);
    });
    co_await std::move(writing);
}

// The write of an order discount: no eligible item is a denial with its text, any other
// failure is reported and shown as failed; otherwise the sale shows the discount and is
// published.
QCoro::Task<void> OrderBloc::writeOrderDiscount(Emitter& emit, std::string orderId,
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
        emit(OrderState::permissionDenied(state().model, *refusal));
        co_return;
    }
    if (failure) {
        reportError(failure);
        emit(OrderState::of(OrderStateKind::orderDiscountFailed, state().model));
        co_return;
    }
    emit(orderDiscountAddedState(state().model, addedDiscountId));
    if (!isClosed()) add(SyncOrder{orderId});
}

// Removing or restoring an automatic discount: a refusal (or a failure, reported) is a
// denial; otherwise the reconciliation runs and the reloaded sale is shown and published.
QCoro::Task<void> OrderBloc::changeAutomaticDiscount(Emitter& emit, OrderStateKind busy, OrderStateKind done,
                                                     std::function<QCoro::Task<void>(std::string)> change) {
    const std::shared_ptr<const OrderWithDetails> order = state().model.order;
    if (!order) co_return;
    const std::string orderId = order->order.id.value_or("");
    emit(OrderState::of(busy, state().model));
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
        reportError(failure);
        refusal = kNotChanged;
    }
    if (refusal) {
        emit(OrderState::permissionDenied(state().model, *refusal));
        co_return;
    }
    auto reconciling = reconcileAutomaticDiscounts(orderId);
    co_await std::move(reconciling);
    auto reloading = reloadedModel(orderId);
    OrderBlocModel model = co_await std::move(reloading);
    emit(OrderState::of(done, std::move(model)));
    if (!isClosed()) add(SyncOrder{orderId});
}

QCoro::Task<void> OrderBloc::onRemoveAutomaticDiscount(const OrderRemoveAutomaticDiscount& event, Emitter& emit) {
    auto remove = _c.useCases->removeAutomaticDiscount;
    auto changing = changeAutomaticDiscount(
        emit, OrderStateKind::removingAutomaticDiscount, OrderStateKind::removedAutomaticDiscount,
        [remove, event](std::string orderId) -> QCoro::Task<void> {
            co_await remove->call(event.discountId, event.kind, std::move(orderId), event.title, event.userId);
        });
    co_await std::move(changing);
}

QCoro::Task<void> OrderBloc::onRestoreAutomaticDiscount(const OrderRestoreAutomaticDiscount& event, Emitter& emit) {
    auto restore = _c.useCases->restoreAutomaticDiscount;
    auto changing = changeAutomaticDiscount(
        emit, OrderStateKind::restoringAutomaticDiscount, OrderStateKind::restoredAutomaticDiscount,
        [restore, event](std::string orderId) -> QCoro::Task<void> {
            co_await restore->call(event.discountId, std::move(orderId), event.userId);
        });
    co_await std::move(changing);
}

}  // namespace brelo::ordering
