// The sale's customer: showing a new customer at once, pricing the sale for them, telling the
// cashier what changed (with an undo while it can still be undone) and putting old prices back.
// Both run on the customer-pricing chain, one after another.
#include "app/features/ordering/presentation/order/order_bloc.h"

#include "app/features/ordering/data/customer_pricing/customer_pricing_use_cases.h"
#include "app/features/ordering/data/line_edits/reprice_order_lines_use_case.h"
#include "app/features/ordering/domain/collaborators/order_toasts.h"
#include "app/features/ordering/domain/line_edits/line_reprice_rule.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/presentation/order/order_use_cases.h"

namespace brelo::ordering {

namespace {

constexpr const char* kPricesNotPutBack = "Prices not put back";
constexpr const char* kUndoOtherSale = "Open that sale again to change its prices.";
constexpr const char* kUndoSomeChanged = "Some lines changed since, so they keep their new price.";
constexpr const char* kUndoAllChanged = "The sale changed since, so its prices stay as they are.";

}  // namespace

void OrderBloc::registerCustomerHandlers() {
    const OrderUseCases& uc = *_c.useCases;
    if (uc.repriceOrderLines && uc.persistOrderTotals && uc.hasOrderPayments) {
        plug<UpdateCustomer>([this](const UpdateCustomer& e, Emitter& emit) { return onUpdateCustomer(e, emit); });
    }
    if (uc.repriceOrderLines && uc.persistOrderTotals) {
        plug<UndoReprice>([this](const UndoReprice& e, Emitter& emit) { return onUndoReprice(e, emit); });
    }
}

std::shared_ptr<ApplyCustomerPricingUseCase> OrderBloc::customerPricing() {
    OrderUseCases& uc = *_c.useCases;
    if (!uc.applyCustomerPricing) {
        uc.applyCustomerPricing = std::make_shared<ApplyCustomerPricingUseCase>(ApplyCustomerPricingUseCase::Collaborators{
            .reprice = uc.repriceOrderLines,
            .totals = uc.persistOrderTotals,
            .offers = nullptr,
            .membership = uc.reconcileMembershipDiscount,
            .unsatisfied = uc.removeUnsatisfiedManualDiscounts,
            .payments = uc.hasOrderPayments,
            .limits = uc.applyPriceListLimits,
            .membershipChange = uc.membershipChangeCheck ? uc.membershipChangeCheck
                                                         : std::make_shared<MembershipChangeCheck>()});
    }
    return uc.applyCustomerPricing;
}

QCoro::Task<void> OrderBloc::onUpdateCustomer(const UpdateCustomer& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> current = state().model.order;
    if (!current || !current->order.id || current->order.id->empty()) co_return;
    const std::string orderId = *current->order.id;

    auto shown = std::make_shared<OrderWithDetails>(*current);
    shown->order.userId = event.customerId;
    OrderBlocModel model = state().model;
    model.order = shown;
    emit(OrderState::of(OrderStateKind::updatedCustomer, std::move(model)));

    catalogue::PricingCustomer customer;
    customer.userId = shown->order.userId;
    customer.companyId = shown->order.companyId;
    std::shared_ptr<ApplyCustomerPricingUseCase> pricing = customerPricing();
    auto pricingRun = pricing->call(
        locationId(), [this](std::exception_ptr error) { reportError(error); }, orderId, customer);
    const RepriceResult result = co_await std::move(pricingRun);
    showRepriceNotice(result);
    showLimitSplitNotice(result.limits);
    if (!isClosed()) add(SyncOrder{orderId});
}

void OrderBloc::showRepriceNotice(const RepriceResult& result) {
    const std::optional<RepriceNotice> notice = repriceNotice(result);
    if (!notice) return;
    OrderToast toast{notice->title, notice->message,
                     notice->type == RepriceNoticeType::warning ? OrderToastKind::warning : OrderToastKind::info, 8,
                     std::nullopt, {}};
    if (result.canUndo()) {
        toast.actionLabel = "Undo";
        std::weak_ptr<Bloc> self = weak_from_this();
        toast.action = [self, result] {
            const auto bloc = std::static_pointer_cast<OrderBloc>(self.lock());
            if (!bloc || bloc->isClosed()) return;
            bloc->add(UndoReprice{result});
        };
    }
    _c.toasts->show(toast);
}

QCoro::Task<void> OrderBloc::onUndoReprice(const UndoReprice& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> current = state().model.order;
    if (!current || current->order.id != event.result.orderId) {
        _c.toasts->show(OrderToast{kPricesNotPutBack, kUndoOtherSale, OrderToastKind::info, 5, std::nullopt, {}});
        co_return;
    }
    emit(OrderState::of(OrderStateKind::undoingReprice, state().model));
    const OrderUseCases& uc = *_c.useCases;
    try {
        auto undoing = uc.repriceOrderLines->undo(locationId(), event.result);
        const std::int64_t restored = co_await std::move(undoing);
        if (restored > 0) {
            co_await uc.persistOrderTotals->callByOrderId(event.result.orderId);
            co_await reconcileAutomaticDiscounts(event.result.orderId);
            if (!isClosed()) add(SyncOrder{event.result.orderId});
        }
        if (restored < static_cast<std::int64_t>(event.result.linesChanged())) {
            _c.toasts->show(OrderToast{kPricesNotPutBack, restored > 0 ? kUndoSomeChanged : kUndoAllChanged,
                                       OrderToastKind::info, 5, std::nullopt, {}});
        }
    } catch (...) {
        reportError(std::current_exception());
    }
    emit(OrderState::of(OrderStateKind::undidReprice, state().model));
}

}  // namespace brelo::ordering
