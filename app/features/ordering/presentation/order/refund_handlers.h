#pragma once

// The sale state machine's handlers of lines brought into the sale from outside it: refunds of
// a past order's lines, returns against a gift receipt, and the lines of a scale receipt.

#include "app/features/ordering/presentation/order/order_bloc.h"

#include <memory>

namespace brelo {
class LogSink;
}

namespace brelo::ordering {

class AddProductVariantUseCase;
class AddRefundFromGiftReceiptUseCase;
class AddRefundFromPastOrderUseCase;
class CalculateDiscountUseCase;
class FiscalReceiptSwitch;
class OrderRepository;
class ReleaseDigiReceiptUseCase;

class RefundHandlers {
public:
    // Every collaborator is required (std::invalid_argument otherwise). A scale receipt's lines
    // are added as product variants; `orders` stores the receipts a sale holds.
    RefundHandlers(std::shared_ptr<AddRefundFromPastOrderUseCase> addRefundFromPastOrder,
                   std::shared_ptr<AddRefundFromGiftReceiptUseCase> addRefundFromGiftReceipt,
                   std::shared_ptr<AddProductVariantUseCase> addProductVariant,
                   std::shared_ptr<ReleaseDigiReceiptUseCase> releaseDigiReceipt,
                   std::shared_ptr<CalculateDiscountUseCase> calculateDiscount, std::shared_ptr<OrderRepository> orders,
                   std::shared_ptr<FiscalReceiptSwitch> fiscalReceipts, std::shared_ptr<LogSink> log);

    // Plugs the handlers into `bloc`, which keeps this object for as long as it lives.
    void plugInto(OrderBloc& bloc);

private:
    using Emitter = OrderBloc::Emitter;

    QCoro::Task<void> onAddRefundFromPastOrder(OrderBloc& bloc, const OrderAddRefundFromPastOrder& event,
                                               Emitter& emit);
    QCoro::Task<void> onAddRefundFromGiftReceipt(OrderBloc& bloc, const OrderAddRefundFromGiftReceipt& event,
                                                 Emitter& emit);
    QCoro::Task<void> onAddDigiReceipt(OrderBloc& bloc, const OrderAddDigiReceipt& event, Emitter& emit);

    std::shared_ptr<AddRefundFromPastOrderUseCase> _addRefundFromPastOrder;
    std::shared_ptr<AddRefundFromGiftReceiptUseCase> _addRefundFromGiftReceipt;
    std::shared_ptr<AddProductVariantUseCase> _addProductVariant;
    std::shared_ptr<ReleaseDigiReceiptUseCase> _releaseDigiReceipt;
    std::shared_ptr<CalculateDiscountUseCase> _calculateDiscount;
    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<FiscalReceiptSwitch> _fiscalReceipts;
    std::shared_ptr<LogSink> _log;
};

}  // namespace brelo::ordering
