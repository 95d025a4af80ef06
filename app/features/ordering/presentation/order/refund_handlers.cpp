// Lines brought into the sale from outside it: refunds of a past order's lines, returns
// against a gift receipt, and the lines of a scale receipt. The writing is the use cases';
// the order watcher brings the stored result back into the model.
#include "app/features/ordering/presentation/order/refund_handlers.h"

#include "app/features/ordering/data/line_additions/add_product_variant_use_case.h"
#include "app/features/ordering/data/refunds/add_refund_from_gift_receipt_use_case.h"
#include "app/features/ordering/data/refunds/add_refund_from_past_order_use_case.h"
#include "app/features/ordering/data/refunds/release_digi_receipt_use_case.h"
#include "app/features/ordering/domain/collaborators/line_edit_collaborators.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/presentation/order/required_collaborator.h"
#include "app/utils/describe_error.h"
#include "app/utils/log_sink.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace brelo::ordering {

namespace {

constexpr const char* kDigiTrashTableRefusal = "Cannot add items to a trash table.";

std::optional<std::string> refundHeldOrderId(const OrderBlocModel& model) {
    if (!model.order || !model.order->order.id) return std::nullopt;
    return model.order->order.id;
}

}  // namespace

RefundHandlers::RefundHandlers(std::shared_ptr<AddRefundFromPastOrderUseCase> addRefundFromPastOrder,
                               std::shared_ptr<AddRefundFromGiftReceiptUseCase> addRefundFromGiftReceipt,
                               std::shared_ptr<AddProductVariantUseCase> addProductVariant,
                               std::shared_ptr<ReleaseDigiReceiptUseCase> releaseDigiReceipt,
                               std::shared_ptr<CalculateDiscountUseCase> calculateDiscount,
                               std::shared_ptr<OrderRepository> orders,
                               std::shared_ptr<FiscalReceiptSwitch> fiscalReceipts, std::shared_ptr<LogSink> log) {
    constexpr const char* kOwner = "RefundHandlers";
    _addRefundFromPastOrder = requiredCollaborator(std::move(addRefundFromPastOrder), kOwner, "addRefundFromPastOrder");
    _addRefundFromGiftReceipt =
        requiredCollaborator(std::move(addRefundFromGiftReceipt), kOwner, "addRefundFromGiftReceipt");
    _addProductVariant = requiredCollaborator(std::move(addProductVariant), kOwner, "addProductVariant");
    _releaseDigiReceipt = requiredCollaborator(std::move(releaseDigiReceipt), kOwner, "releaseDigiReceipt");
    _calculateDiscount = requiredCollaborator(std::move(calculateDiscount), kOwner, "calculateDiscount");
    _orders = requiredCollaborator(std::move(orders), kOwner, "orders");
    _fiscalReceipts = requiredCollaborator(std::move(fiscalReceipts), kOwner, "fiscalReceipts");
    _log = requiredCollaborator(std::move(log), kOwner, "log");
}

void RefundHandlers::plugInto(OrderBloc& bloc) {
    bloc.plug<OrderAddRefundFromPastOrder>([this, &bloc](const OrderAddRefundFromPastOrder& e, Emitter& emit) {
        return onAddRefundFromPastOrder(bloc, e, emit);
    });
    bloc.plug<OrderAddRefundFromGiftReceipt>([this, &bloc](const OrderAddRefundFromGiftReceipt& e, Emitter& emit) {
        return onAddRefundFromGiftReceipt(bloc, e, emit);
    });
    bloc.plug<OrderAddDigiReceipt>(
        [this, &bloc](const OrderAddDigiReceipt& e, Emitter& emit) { return onAddDigiReceipt(bloc, e, emit); });
}

QCoro::Task<void> RefundHandlers::onAddRefundFromPastOrder(OrderBloc& bloc, const OrderAddRefundFromPastOrder& event,
                                                           Emitter& emit) {
    const OrderBlocModel model = bloc.state().model;
    const std::optional<std::string> orderId = refundHeldOrderId(model);
    if (!orderId) {
        _log->warning("OrderBloc :: addRefundFromPastOrder with no active order — refund lines skipped.");
        co_return;
    }
    emit(OrderState::of(OrderStateKind::addingRefundFromPastOrder, model));
    auto adding = _addRefundFromPastOrder->call(*orderId, _fiscalReceipts->isFiscalReceiptEnabled(), *model.order,
                                                event.quantities, event.sourceOrderId);
    co_await std::move(adding);
    emit(OrderState::of(OrderStateKind::addedRefundFromPastOrder, bloc.state().model));
    if (!bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

QCoro::Task<void> RefundHandlers::onAddRefundFromGiftReceipt(OrderBloc& bloc,
                                                             const OrderAddRefundFromGiftReceipt& event,
                                                             Emitter& emit) {
    emit(OrderState::of(OrderStateKind::addingRefundFromGiftReceipt, bloc.state().model));
    const OrderBlocModel model = bloc.state().model;
    const std::optional<std::string> orderId = refundHeldOrderId(model);
    if (!orderId) {
        _log->warning(
            "OrderBloc :: addRefundFromGiftReceipt with no active order — refund line skipped (empty-order "
            "creation at modal open may have failed).");
        co_return;
    }
    GiftReceiptReturnRequest request;
    request.acceptExpired = event.acceptExpired;
    request.currency = event.currency;
    request.orderId = *orderId;
    request.giftReceiptId = event.giftReceiptId;
    request.isFiscalReceiptEnabled = _fiscalReceipts->isFiscalReceiptEnabled();
    request.sourceChildren = event.sourceChildren;
    request.sourceOrderable = event.sourceOrderable;
    request.unitValuePaid = event.unitValuePaid;
    request.unitVatAmount = event.unitVatAmount;
    auto adding = _addRefundFromGiftReceipt->call(std::move(request), *model.order);
    const std::optional<std::string> added = co_await std::move(adding);
    if (!added) {
        _log->warning("OrderBloc :: addRefundFromGiftReceipt skipped — gift receipt " + event.giftReceiptId +
                      " is already being returned on order " + *orderId + ".");
        co_return;
    }
    emit(OrderState::of(OrderStateKind::addedRefundFromGiftReceipt, bloc.state().model));
    if (!bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

QCoro::Task<void> RefundHandlers::onAddDigiReceipt(OrderBloc& bloc, const OrderAddDigiReceipt& event, Emitter& emit) {
    const DigiReceiptDto& receipt = event.receipt;
    const auto releaser = _releaseDigiReceipt;
    const std::string receiptId = receipt.id;
    if (co_await bloc.isTrashTable()) {
        auto releasing = releaser->call(receiptId);
        co_await std::move(releasing);
        bloc.refuseOnTrashTable(emit, kDigiTrashTableRefusal);
        co_return;
    }
    const OrderBlocModel model = bloc.state().model;
    const std::optional<std::string> orderId = refundHeldOrderId(model);
    if (!orderId) {
        _log->warning("OrderBloc :: addDigiReceipt with no active order — receipt " + receipt.id + " not added.");
        auto releasing = releaser->call(receiptId);
        co_await std::move(releasing);
        co_return;
    }
    const std::vector<std::string> heldIds = model.order->digiReceiptIds();
    for (const auto& id : heldIds) {
        if (id != receipt.id) continue;
        _log->warning("OrderBloc :: addDigiReceipt skipped — receipt " + receipt.id + " is already on order " +
                      *orderId + ".");
        emit(OrderState{OrderStateKind::digiReceiptRefused, bloc.state().model,
                        OrderStateDigiRefused{DigiReceiptRefusal::alreadyOnThisOrder}});
        co_return;
    }
    emit(OrderState::of(OrderStateKind::addingDigiReceipt, bloc.state().model));
    const std::shared_ptr<const OrderWithDetails> firstOrder = model.order;

    std::int64_t failed = 0;
    for (const auto& line : receipt.lines) {
        std::exception_ptr failure;
        try {
            const std::shared_ptr<const OrderWithDetails> current =
                bloc.state().model.order ? bloc.state().model.order : firstOrder;
            DiscountEntity entity;
            entity.quantity = line.quantity;
            entity.originalUnitPrice = Money::fromInt(0);
            entity.quantityDivisor = 1;
            entity.unitPrice = Money::fromInt(line.unitPrice);
            entity.isFreeItemDiscountType = false;
            AddProductVariantOptions options;
            options.barcode = line.barcode;
            if (line.weightGrams) options.weighed = WeighedLine{.baseQuantity = *line.weightGrams};
            options.hasOrderableUnitPriceEditPermission = true;
            auto adding = _addProductVariant->call(_calculateDiscount->call(entity), *orderId, *current,
                                                   line.productVariantId, std::move(options));
            co_await std::move(adding);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            ++failed;
            _log->error("OrderBloc :: DIGI receipt " + receipt.id + " line for variant " +
                            std::to_string(line.productVariantId) + " could not be added: " + describeError(failure),
                        failure);
        }
    }
    const auto total = static_cast<std::int64_t>(receipt.lines.size());
    if (failed < total) {
        std::vector<std::string> ids = heldIds;
        ids.push_back(receipt.id);
        auto storing = _orders->updateDigiReceiptIds(*orderId, std::move(ids));
        co_await std::move(storing);
        emit(OrderState{OrderStateKind::addedDigiReceipt, bloc.state().model,
                        OrderStateDigiCounts{total - failed, failed}});
        co_await bloc.reconcileAutomaticDiscounts(orderId);
        if (!bloc.isClosed()) bloc.add(SyncOrder{orderId});
        co_return;
    }
    auto releasing = releaser->call(receiptId);
    co_await std::move(releasing);
    emit(OrderState{OrderStateKind::addedDigiReceipt, bloc.state().model, OrderStateDigiCounts{0, failed}});
}

}  // namespace brelo::ordering
