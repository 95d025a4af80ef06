// How an order ends: a payment that may settle it (publishing the paid sale), a paid sale, and
// discarding a sale, giving back the scale receipts it holds.
#include "app/features/ordering/presentation/order/order_end_handlers.h"

#include "app/features/ordering/data/lifecycle/lifecycle_use_cases.h"
#include "app/features/ordering/data/refunds/release_digi_receipt_use_case.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/presentation/order/required_collaborator.h"

namespace brelo::ordering {

namespace {

constexpr const char* kDiscardInvoiced =
    "This order has an invoice. Discard not allowed from POS — void or delete the invoice instead.";
constexpr const char* kDiscardGiftReceiptReturn =
    "This exchange has a returned gift-receipt item and can't be discarded — complete the payment instead.";

}  // namespace

OrderEndHandlers::OrderEndHandlers(std::shared_ptr<CheckIfOrderIsCompletedUseCase> checkIfOrderIsCompleted,
                                   std::shared_ptr<PersistOrderTotalsUseCase> persistOrderTotals,
                                   std::shared_ptr<DiscardOrderUseCase> discardOrder,
                                   std::shared_ptr<ReleaseDigiReceiptUseCase> releaseDigiReceipt) {
    constexpr const char* kOwner = "OrderEndHandlers";
    _checkIfOrderIsCompleted =
        requiredCollaborator(std::move(checkIfOrderIsCompleted), kOwner, "checkIfOrderIsCompleted");
    _persistOrderTotals = requiredCollaborator(std::move(persistOrderTotals), kOwner, "persistOrderTotals");
    _discardOrder = requiredCollaborator(std::move(discardOrder), kOwner, "discardOrder");
    _releaseDigiReceipt = requiredCollaborator(std::move(releaseDigiReceipt), kOwner, "releaseDigiReceipt");
}

void OrderEndHandlers::plugInto(OrderBloc& bloc) {
    bloc.plug<OrderPaymentCompleted>(
        [this, &bloc](const OrderPaymentCompleted& e, Emitter& emit) { return onPaymentCompleted(bloc, e, emit); });
    bloc.plug<OrderPaid>([this, &bloc](const OrderPaid& e, Emitter& emit) { return onPaid(bloc, e, emit); });
    bloc.plug<OnOrderDiscard>(
        [this, &bloc](const OnOrderDiscard& e, Emitter& emit) { return onDiscard(bloc, e, emit); });
}

QCoro::Task<void> OrderEndHandlers::onPaymentCompleted(OrderBloc& bloc, const OrderPaymentCompleted& event,
                                                       Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> held = bloc.state().model.order;
    if (!held || !held->order.id || event.transactions.empty()) co_return;
    emit(OrderState::of(OrderStateKind::orderPaymentUpdating, bloc.state().model));
    const std::string orderId = *held->order.id;
    const bool alreadyClosed = held->order.paymentStatus == db::PaymentStatusEnum::paid &&
                               held->order.status == db::OrderStatusEnum::completed;
    const CheckIfOrderIsCompletedResult result = co_await _checkIfOrderIsCompleted->call(orderId);
    if (bloc.state().model.order && bloc.state().model.heldOrderId() == orderId) {
        emit(OrderState::of(OrderStateKind::orderPaymentUpdated, bloc.state().model.withOrderRowChanged([&](OrderModel& o) {
                                o.paymentStatus = result.paymentStatus;
                                o.status = result.orderStatus;
                            })));
    }
    if (result.paymentStatus == db::PaymentStatusEnum::paid && result.orderStatus == db::OrderStatusEnum::completed) {
        co_await bloc.sendToMaster(orderId);
        if (bloc.isClosed()) co_return;
        if (!alreadyClosed) {
            bloc.add(OrderPaid{orderId});
        } else {
            bloc.add(SyncOrder{orderId});
        }
        co_return;
    }
    co_await _persistOrderTotals->callByOrderId(orderId);
    if (!bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

QCoro::Task<void> OrderEndHandlers::onDiscard(OrderBloc& bloc, const OnOrderDiscard& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> held = bloc.state().model.order;
    if (held && held->order.invoiceId) {
        emit(OrderState::permissionDenied(bloc.state().model, kDiscardInvoiced));
        co_return;
    }
    if (held && !held->lockedGiftReceiptReturnOrderableIds().empty()) {
        emit(OrderState::permissionDenied(bloc.state().model, kDiscardGiftReceiptReturn));
        co_return;
    }
    emit(OrderState::of(OrderStateKind::orderDiscarding, bloc.state().model));
    const std::optional<std::string> orderId = event.orderId ? event.orderId : bloc.state().model.heldOrderId();
    if (!orderId) co_return;
    if (held) {
        for (const std::string& receiptId : held->digiReceiptIds()) co_await _releaseDigiReceipt->call(receiptId);
    }
    co_await _discardOrder->call(*orderId);
    co_await bloc.sendToMaster(*orderId);
    emit(OrderState::of(OrderStateKind::orderDiscarded, bloc.state().model));
    if (!bloc.isClosed()) bloc.add(SyncOrder{*orderId});
}

QCoro::Task<void> OrderEndHandlers::onPaid(OrderBloc& bloc, const OrderPaid& event, Emitter& emit) {
    emit(OrderState::of(OrderStateKind::paidSuccessfully, bloc.state().model));
    if (!bloc.isClosed()) bloc.add(SyncOrder{event.orderId});
    co_return;
}

}  // namespace brelo::ordering
