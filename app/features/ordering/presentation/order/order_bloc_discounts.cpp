// Line-discount edits, the cashier discount limit and the automatic-discount reconciliation.
#include "app/features/ordering/presentation/order/order_bloc.h"

#include "app/features/ordering/domain/collaborators/bxgy_reconcile_step.h"
#include "app/features/ordering/domain/collaborators/membership_reconcile_step.h"
#include "app/features/ordering/domain/collaborators/order_toasts.h"
#include "app/features/ordering/domain/collaborators/price_list_limits_step.h"
#include "app/features/ordering/domain/collaborators/unsatisfied_discounts_step.h"
#include "app/features/ordering/domain/line_edits/apply_orderable_discount_use_case.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/presentation/order/order_use_cases.h"

#include <algorithm>

namespace brelo::ordering {

QCoro::Task<void> OrderBloc::onChangedOrderableDiscount(const OrderChangedOrderableDiscount& event, Emitter& emit) {
    if (!state().model.order) co_return;
    if (co_await isTrashTable()) {
        denyIfTrashTable(emit, "Cannot modify items on a trash table.");
        co_return;
    }
    if (denyIfLockedReturnLine(emit, event.orderableId)) co_return;
    if (event.details.quantity == 0) {
        _c.toasts->show(OrderToast{"Warning!", "Quantity cannot be zero", OrderToastKind::warning, 5, {}, {}});
        co_return;
    }
    if (event.details.fixedDiscountExceedsTotal()) {
        emit(OrderState::permissionDenied(state().model, "Cannot apply discount: it would make the line total negative."));
        co_return;
    }
    // Tasks are named before they are awaited: g++ 12 may destroy temporaries of a co_await
    // expression twice.
    OrderEvent asEvent(event);
    CashierDiscountChange change = CashierLineEdit{event.orderableId, event.details};
    auto limitCheck = passDiscountLimit(std::move(asEvent), event.attribution, std::move(change), emit, event.isTyping);
    const std::optional<CashierDiscountAllowed> decision = co_await std::move(limitCheck);
    if (!decision) co_return;
    std::erase_if(_heldApprovals, [&](const HeldApproval& held) { return held.orderableId == event.orderableId; });

    const auto order = state().model.order;
    if (!order) co_return;
    const std::string orderId = order->order.id.value_or("");
    emit(OrderState::of(OrderStateKind::orderItemUpdating, state().model));

    std::optional<std::string> refusal;
    try {
        auto apply = _c.useCases->applyOrderableDiscount->call(
            decision->attribution, event.checkoutFields, state().pricingCustomer(), event.details,
            event.hasOrderableApplyPriceListPermission, event.hasOrderableUnitPriceEditPermission, locationId(),
            event.note, event.orderableId, event.priceChoice);
        co_await std::move(apply);
    } catch (const UnitPriceChangeDeniedException& e) {
        refusal = e.message();
    } catch (const PriceListTakesNoDiscountException& e) {
        refusal = e.message();
    }
    if (refusal) {
        emit(OrderState::permissionDenied(state().model, *refusal));
        co_return;
    }
    co_await recordApproval(*decision);
    co_await reconcileAutomaticDiscounts(orderId);
    emit(OrderState::of(OrderStateKind::orderItemUpdated, state().model));
    if (!isClosed()) add(SyncOrder{orderId});
}

QCoro::Task<std::optional<CashierDiscountAllowed>> OrderBloc::passDiscountLimit(
    OrderEvent event, std::optional<DiscountAttribution> attribution, CashierDiscountChange change, Emitter& emit,
    bool holdUntilFinished) {
    const auto order = state().model.order;
    const std::shared_ptr<CashierDiscountGate> gate = _c.useCases->cashierDiscountGate;
    if (!attribution || !order || !gate) co_return CashierDiscountAllowed{std::move(attribution), std::nullopt};
    const std::string orderId = order->order.id.value_or("");

    std::optional<CashierDiscountDecision> decision;
    std::exception_ptr failure;
    try {
        decision = co_await gate->decide(*attribution, std::move(change), orderId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        reportError(failure);
        emit(OrderState::permissionDenied(state().model, "Could not check the discount limit. Try again."));
        co_return std::nullopt;
    }
    if (const auto* allowed = std::get_if<CashierDiscountAllowed>(&*decision)) co_return *allowed;

    DiscountApprovalRequest request{std::move(event), std::get<CashierDiscountNeedsApproval>(*decision).result};
    const auto* lineEdit = std::get_if<OrderChangedOrderableDiscount>(&request.event);
    if (holdUntilFinished && lineEdit) {
        const std::string lineId = lineEdit->orderableId;
        auto held = std::find_if(_heldApprovals.begin(), _heldApprovals.end(),
                                 [&](const HeldApproval& h) { return h.orderableId == lineId; });
        if (held != _heldApprovals.end()) {
            held->orderId = orderId;
            held->request = std::move(request);
        } else {
            _heldApprovals.push_back(HeldApproval{lineId, orderId, std::move(request)});
        }
    } else {
        emit(OrderState::discountApprovalRequired(state().model, std::move(request)));
    }
    co_return std::nullopt;
}

QCoro::Task<void> OrderBloc::recordApproval(const CashierDiscountAllowed& decision) {
    if (!decision.approval || !_c.useCases->cashierDiscountGate) co_return;
    co_await _c.useCases->cashierDiscountGate->record(*decision.approval);
}

QCoro::Task<void> OrderBloc::onFinishDiscountEntry(const OrderFinishDiscountEntry& event, Emitter& emit) {
    if (_pendingDiscountEdits > 0) {
        if (!_settleSignal) _settleSignal = std::make_shared<OrderBlocGate>();
        std::shared_ptr<OrderBlocGate> signal = _settleSignal;
        co_await signal->wait();
    }
    std::vector<HeldApproval> released;
    std::vector<HeldApproval> kept;
    for (auto& held : _heldApprovals) {
        if (!event.orderableId || held.orderableId == *event.orderableId) {
            released.push_back(std::move(held));
        } else {
            kept.push_back(std::move(held));
        }
    }
    _heldApprovals = std::move(kept);
    for (auto& held : released) {
        const auto order = state().model.order;
        if (!order || order->order.id != held.orderId) continue;
        const bool lineStillThere = std::any_of(order->orderItems.begin(), order->orderItems.end(),
                                                [&](const auto& line) { return line.id() == held.orderableId; });
        if (!lineStillThere) continue;
        emit(OrderState::discountApprovalRequired(state().model, std::move(held.request)));
    }
}

QCoro::Task<void> OrderBloc::onDeclineDiscountApproval(const OrderDeclineDiscountApproval& event, Emitter& emit) {
    if (!event.request) co_return;
    emit(OrderState::discountApprovalDeclined(state().model, *event.request));
    // An item added with a discount that was not approved goes in again at full price.
    if (std::optional<OrderEvent> again = event.request->withoutDiscount(); again && !isClosed()) add(std::move(*again));
    co_return;
}

QCoro::Task<void> OrderBloc::reconcileAutomaticDiscounts(std::optional<std::string> orderId) {
    if (!orderId || orderId->empty()) co_return;
    const OrderUseCases& uc = *_c.useCases;
    if (uc.applyPriceListLimits) {
        try {
            auto limitsTask = uc.applyPriceListLimits->call(locationId(), *orderId);
            const LimitSplitResult limits = co_await std::move(limitsTask);
            showLimitSplitNotice(limits);
        } catch (...) {
            reportError(std::current_exception());
        }
    }
    if (uc.reconcileBxgyApplications) {
        try {
            co_await uc.reconcileBxgyApplications->call(*orderId);
        } catch (...) {
            reportError(std::current_exception());
        }
    }
    if (uc.reconcileMembershipDiscount) {
        try {
            co_await uc.reconcileMembershipDiscount->call(*orderId);
        } catch (...) {
            reportError(std::current_exception());
        }
    }
    if (uc.removeUnsatisfiedManualDiscounts) {
        try {
            co_await uc.removeUnsatisfiedManualDiscounts->call(*orderId);
        } catch (...) {
            reportError(std::current_exception());
        }
    }
}

void OrderBloc::showLimitSplitNotice(const LimitSplitResult& result) {
    if (result.splits.empty()) return;
    _c.toasts->showLimitSplitNotice(result);
}

}  // namespace brelo::ordering
