// The sale's customer: showing a new customer at once, pricing the sale for them, telling the
// cashier what changed (with an undo while it can still be undone) and putting old prices back.
// Both run on the customer-pricing chain, one after another.
#include "app/features/ordering/presentation/order/customer_handlers.h"

#include "app/features/ordering/data/customer_pricing/customer_pricing_use_cases.h"
#include "app/features/ordering/data/line_edits/reprice_order_lines_use_case.h"
#include "app/features/ordering/domain/collaborators/order_toasts.h"
#include "app/features/ordering/domain/line_edits/line_reprice_rule.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/presentation/order/required_collaborator.h"

namespace brelo::ordering {

namespace {

constexpr const char* kPricesNotPutBack = "Prices not put back";
constexpr const char* kUndoOtherSale = "Open that sale again to change its prices.";
constexpr const char* kUndoSomeChanged = "Some lines changed since, so they keep their new price.";
constexpr const char* kUndoAllChanged = "The sale changed since, so its prices stay as they are.";

}  // namespace

CustomerHandlers::CustomerHandlers(std::shared_ptr<ApplyCustomerPricingUseCase> applyCustomerPricing,
                                   std::shared_ptr<RepriceOrderLinesUseCase> repriceOrderLines,
                                   std::shared_ptr<PersistOrderTotalsUseCase> persistOrderTotals,
                                   std::shared_ptr<OrderToasts> toasts) {
    constexpr const char* kOwner = "CustomerHandlers";
    _applyCustomerPricing = requiredCollaborator(std::move(applyCustomerPricing), kOwner, "applyCustomerPricing");
    _repriceOrderLines = requiredCollaborator(std::move(repriceOrderLines), kOwner, "repriceOrderLines");
    _persistOrderTotals = requiredCollaborator(std::move(persistOrderTotals), kOwner, "persistOrderTotals");
    _toasts = requiredCollaborator(std::move(toasts), kOwner, "toasts");
}

void CustomerHandlers::plugInto(OrderBloc& bloc) {
    bloc.plug<UpdateCustomer>(
        [this, &bloc](const UpdateCustomer& e, Emitter& emit) { return onUpdateCustomer(bloc, e, emit); });
    bloc.plug<UndoReprice>([this, &bloc](const UndoReprice& e, Emitter& emit) { return onUndoReprice(bloc, e, emit); });
}

QCoro::Task<void> CustomerHandlers::onUpdateCustomer(OrderBloc& bloc, const UpdateCustomer& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> current = bloc.state().model.order;
    if (!current || !current->order.id || current->order.id->empty()) co_return;
    const std::string orderId = *current->order.id;

    auto shown = std::make_shared<OrderWithDetails>(*current);
    shown->order.userId = event.customerId;
    OrderBlocModel model = bloc.state().model;
    model.order = shown;
    emit(OrderState::of(OrderStateKind::updatedCustomer, std::move(model)));

    catalogue::PricingCustomer customer;
    customer.userId = shown->order.userId;
    customer.companyId = shown->order.companyId;
    auto pricingRun = _applyCustomerPricing->call(
        bloc.locationId(), [&bloc](std::exception_ptr error) { bloc.reportError(error); }, orderId, customer);
    const RepriceResult result = co_await std::move(pricingRun);
    showRepriceNotice(bloc, result);
    bloc.showLimitSplitNotice(result.limits);
    if (!bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

void CustomerHandlers::showRepriceNotice(OrderBloc& bloc, const RepriceResult& result) {
    const std::optional<RepriceNotice> notice = repriceNotice(result);
    if (!notice) return;
    OrderToast toast{notice->title,
                     notice->message,
                     notice->type == RepriceNoticeType::warning ? OrderToastKind::warning : OrderToastKind::info,
                     8,
                     std::nullopt,
                     {}};
    if (result.canUndo()) {
        toast.actionLabel = "Undo";
        std::weak_ptr<Bloc<OrderEvent, OrderState>> self = bloc.weak_from_this();
        toast.action = [self, result] {
            const auto bloc = std::static_pointer_cast<OrderBloc>(self.lock());
            if (!bloc || bloc->isClosed()) return;
            bloc->add(UndoReprice{result});
        };
    }
    _toasts->show(toast);
}

QCoro::Task<void> CustomerHandlers::onUndoReprice(OrderBloc& bloc, const UndoReprice& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> current = bloc.state().model.order;
    if (!current || current->order.id != event.result.orderId) {
        _toasts->show(OrderToast{kPricesNotPutBack, kUndoOtherSale, OrderToastKind::info, 5, std::nullopt, {}});
        co_return;
    }
    emit(OrderState::of(OrderStateKind::undoingReprice, bloc.state().model));
    try {
        auto undoing = _repriceOrderLines->undo(bloc.locationId(), event.result);
        const std::int64_t restored = co_await std::move(undoing);
        if (restored > 0) {
            co_await _persistOrderTotals->callByOrderId(event.result.orderId);
            co_await bloc.reconcileAutomaticDiscounts(event.result.orderId);
            if (!bloc.isClosed()) bloc.add(SyncOrder{event.result.orderId});
        }
        if (restored < static_cast<std::int64_t>(event.result.linesChanged())) {
            _toasts->show(OrderToast{kPricesNotPutBack,
                                     restored > 0 ? kUndoSomeChanged : kUndoAllChanged,
                                     OrderToastKind::info,
                                     5,
                                     std::nullopt,
                                     {}});
        }
    } catch (...) {
        bloc.reportError(std::current_exception());
    }
    emit(OrderState::of(OrderStateKind::undidReprice, bloc.state().model));
}

}  // namespace brelo::ordering
