// Lines brought into the sale from outside it: refunds of a past order's lines, returns
// against a gift receipt, and the lines of a scale receipt. The writing is the use cases';
// the order watcher brings the stored result back into the model.
#include "app/features/ordering/presentation/order/order_bloc.h"

#include "app/features/ordering/data/line_additions/add_product_variant_use_case.h"
#include "app/features/ordering/data/refunds/add_refund_from_gift_receipt_use_case.h"
#include "app/features/ordering/data/refunds/add_refund_from_past_order_use_case.h"
#include "app/features/ordering/data/refunds/release_digi_receipt_use_case.h"
#include "app/features/ordering/domain/collaborators/line_edit_collaborators.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/presentation/order/order_use_cases.h"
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

void OrderBloc::registerRefundHandlers() {
    const OrderUseCases& uc = *_c.useCases;
    if (uc.addRefundFromPastOrder) {
        plug<OrderAddRefundFromPastOrder>(
            [this](const OrderAddRefundFromPastOrder& e, Emitter& emit) { return onAddRefundFromPastOrder(e, emit); });
    }
    if (uc.addRefundFromGiftReceipt) {
        plug<OrderAddRefundFromGiftReceipt>([this](const OrderAddRefundFromGiftReceipt& e, Emitter& emit) {
            return onAddRefundFromGiftReceipt(e, emit);
        });
    }
    if (uc.addProductVariant && uc.releaseDigiReceipt && _c.calculateDiscount && _c.orders) {
        plug<OrderAddDigiReceipt>(
            [this](const OrderAddDigiReceipt& e, Emitter& emit) { return onOrderAddDigiReceipt(e, emit); });
    }
}

bool OrderBloc::isFiscalReceiptEnabled() const {
    return _c.useCases->fiscalReceipts && _c.useCases->fiscalReceipts->isFiscalReceiptEnabled();
}

QCoro::Task<void> OrderBloc::onAddRefundFromPastOrder(const OrderAddRefundFromPastOrder& event, Emitter& emit) {
    const OrderBlocModel model = state().model;
    const std::optional<std::string> orderId = refundHeldOrderId(model);
    if (!orderId) {
        if (_c.log) _c.log->warning("OrderBloc :: addRefundFromPastOrder with no active order — refund lines skipped.");
        co_return;
    }
    emit(OrderState::of(OrderStateKind::addingRefundFromPastOrder, model));
    auto adding = _c.useCases->addRefundFromPastOrder->call(*orderId, isFiscalReceiptEnabled(), *model.order,
                                                            event.quantities, event.sourceOrderId);
    co_await std::move(adding);
    emit(OrderState::of(OrderStateKind::addedRefundFromPastOrder, state().model));
    if (!isClosed()) add(SyncOrder{orderId});
}

QCoro::Task<void> OrderBloc::onAddRefundFromGiftReceipt(const OrderAddRefundFromGiftReceipt& event, Emitter& emit) {
    emit(OrderState::of(OrderStateKind::addingRefundFromGiftReceipt, state().model));
    const OrderBlocModel model = state().model;
    const std::optional<std::string> orderId = refundHeldOrderId(model);
    if (!orderId) {
        if (_c.log) {
            _c.log->warning(
                "OrderBloc :: addRefundFromGiftReceipt with no active order — refund line skipped (empty-order "
                "creation at modal open may have failed).");
        }
        co_return;
    }
    GiftReceiptReturnRequest request;
    request.acceptExpired = event.acceptExpired;
    request.currency = event.currency;
    request.orderId = *orderId;
    request.giftReceiptId = event.giftReceiptId;
    request.isFiscalReceiptEnabled = isFiscalReceiptEnabled();
    request.sourceChildren = event.sourceChildren;
    request.sourceOrderable = event.sourceOrderable;
    request.unitValuePaid = event.unitValuePaid;
    request.unitVatAmount = event.unitVatAmount;
    auto adding = _c.useCases->addRefundFromGiftReceipt->call(std::move(request), *model.order);
    const std::optional<std::string> added = co_await std::move(adding);
    if (!added) {
        if (_c.log) {
            _c.log->warning("OrderBloc :: addRefundFromGiftReceipt skipped — gift receipt " + event.giftReceiptId +
                            " is already being returned on order " + *orderId + ".");
        }
        co_return;
    }
    emit(OrderState::of(OrderStateKind::addedRefundFromGiftReceipt, state().model));
    if (!isClosed()) add(SyncOrder{orderId});
}

QCoro::Task<void> OrderBloc::onOrderAddDigiReceipt(const OrderAddDigiReceipt& event, Emitter& emit) {
    const DigiReceiptDto& receipt = event.receipt;
    const auto releaser = _c.useCases->releaseDigiReceipt;
    const std::string receiptId = receipt.id;
    if (co_await isTrashTable()) {
        auto releasing = releaser->call(receiptId);
        co_await std::move(releasing);
        denyIfTrashTable(emit, kDigiTrashTableRefusal);
        co_return;
    }
    const OrderBlocModel model = state().model;
    const std::optional<std::string> orderId = refundHeldOrderId(model);
    if (!orderId) {
        if (_c.log) _c.log->warning("OrderBloc :: addDigiReceipt with no active order — receipt " + receipt.id + " not added.");
        auto releasing = releaser->call(receiptId);
        co_await std::move(releasing);
        co_return;
    }
    const std::vector<std::string> heldIds = model.order->digiReceiptIds();
    for (const auto& id : heldIds) {
        if (id != receipt.id) continue;
        if (_c.log) {
            _c.log->warning("OrderBloc :: addDigiReceipt skipped — receipt " + receipt.id + " is already on order " +
                            *orderId + ".");
        }
        emit(OrderState{OrderStateKind::digiReceiptRefused, state().model,
                        OrderStateDigiRefused{DigiReceiptRefusal::alreadyOnThisOrder}});
        co_return;
    }
    emit(OrderState::of(OrderStateKind::addingDigiReceipt, state().model));
    const std::shared_ptr<const OrderWithDetails> firstOrder = model.order;

    std::int64_t failed = 0;
    for (const auto& line : receipt.lines) {
        std::exception_ptr failure;
        try {
            const std::shared_ptr<const OrderWithDetails> current = state().model.order ? state().model.order : firstOrder;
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
            auto adding = _c.useCases->addProductVariant->call(_c.calculateDiscount->call(entity), *orderId, *current,
                                                               line.productVariantId, std::move(options));
            co_await std::move(adding);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            ++failed;
            if (_c.log) {
                _c.log->error("OrderBloc :: DIGI receipt " + receipt.id + " line for variant " +
                                  std::to_string(line.productVariantId) + " could not be added: " + describeError(failure),
                              failure);
            }
        }
    }
    const auto total = static_cast<std::int64_t>(receipt.lines.size());
    if (failed < total) {
        std::vector<std::string> ids = heldIds;
        ids.push_back(receipt.id);
        auto storing = _c.orders->updateDigiReceiptIds(*orderId, std::move(ids));
        co_await std::move(storing);
        emit(OrderState{OrderStateKind::addedDigiReceipt, state().model, OrderStateDigiCounts{total - failed, failed}});
        co_await reconcileAutomaticDiscounts(orderId);
        if (!isClosed()) add(SyncOrder{orderId});
        co_return;
    }
    auto releasing = releaser->call(receiptId);
    co_await std::move(releasing);
    emit(OrderState{OrderStateKind::addedDigiReceipt, state().model, OrderStateDigiCounts{0, failed}});
}

}  // namespace brelo::ordering
