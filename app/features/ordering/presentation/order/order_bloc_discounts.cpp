// The cashier discount limit with the approvals held until a discount entry is finished, and
// the automatic-discount reconciliation.
#include "app/features/ordering/presentation/order/order_bloc.h"

#include "app/features/ordering/domain/collaborators/automatic_discount_reconciler.h"

#include "app/features/ordering/domain/collaborators/bxgy_reconcile_step.h"
#include "app/features/ordering/domain/collaborators/membership_reconcile_step.h"
#include "app/features/ordering/domain/collaborators/order_toasts.h"
#include "app/features/ordering/domain/collaborators/price_list_limits_step.h"
#include "app/features/ordering/domain/collaborators/unsatisfied_discounts_step.h"
#include "app/features/ordering/domain/models/order_with_details.h"

#include <algorithm>

namespace brelo::ordering {

QCoro::Task<std::optional<CashierDiscountAllowed>> OrderBloc::passDiscountLimit(
    OrderEvent event, std::optional<DiscountAttribution> attribution, CashierDiscountChange change, Emitter& emit,
    bool holdUntilFinished) {
    const auto order = state().model.order;
    const std::shared_ptr<CashierDiscountGate> gate = _c.discountGate;
    if (!attribution || !order) co_return CashierDiscountAllowed{std::move(attribution), std::nullopt};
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
    if (!decision.approval) co_return;
    co_await _c.discountGate->record(*decision.approval);
}

void OrderBloc::dropHeldApproval(const std::string& orderableId) {
    std::erase_if(_heldApprovals, [&](const HeldApproval& held) { return held.orderableId == orderableId; });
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
    ReconciliationReport report;
    try {
        auto reconciling = _c.reconciliation->reconcile(*orderId, locationId());
        report = co_await std::move(reconciling);
    } catch (...) {
        reportError(std::current_exception());
        co_return;
    }
    showLimitSplitNotice(report.limits);
    for (const auto& failure : report.failures) reportError(failure);
}

void OrderBloc::showLimitSplitNotice(const LimitSplitResult& result) {
    if (result.splits.empty()) return;
    _c.toasts->showLimitSplitNotice(result);
}

}  // namespace brelo::ordering
