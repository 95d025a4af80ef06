#pragma once

// The one writer of an order's stored totals. After every edit of a sale it recomputes the
// totals from the order read model, refuses an edit that would leave less than was already
// paid or redeemed (PaidAmountViolationException, nothing stored), and stores the sub-total,
// total, VAT and loyalty amount on the order row. Orders of the sales platforms keep the
// totals the platform sent.

#include "app/features/ordering/domain/models/order_with_details.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <string>

namespace brelo {
class VatCacheState;
}  // namespace brelo

namespace brelo::ordering {

class ConvertToOrderWithDetailsUseCase;
class OrderRepository;
class OrderTotalsCalculator;
class PaymentRepository;

// Brings the stored VAT of pack lines taxed by their parts in line with the parts' rates;
// answers whether a line was changed (then the caller reads the order again).
class RestampPackLineVatUseCase {
public:
    virtual ~RestampPackLineVatUseCase() = default;
    virtual QCoro::Task<bool> call(const OrderWithDetails& order) = 0;
};

// Until packs are split by their parts' rates no pack line's VAT is ever restamped.
class NoPackLineVatRestamp final : public RestampPackLineVatUseCase {
public:
    QCoro::Task<bool> call(const OrderWithDetails& order) override;
};

struct OrderTotalsDto;

class PersistOrderTotalsUseCase {
public:
    static constexpr const char* kBelowPaid = "Cannot reduce order total below the amount already paid.";
    static constexpr const char* kBelowPaidOut = "Cannot reduce the refund below the amount already paid out.";
    // The sales platforms own the totals of their orders: nothing is stored for them.
    static bool keepsPlatformTotals(const std::optional<db::SalesChannelEnum>& channel);
    // Refuses totals that fall below what was redeemed or paid (`netPaid`: paid in
    // money that can be given back, less the deductible payments).
    static void checkAgainstPaid(const OrderTotalsDto& totals, std::int64_t redeemed, std::int64_t netPaid);

    PersistOrderTotalsUseCase(std::shared_ptr<OrderRepository> orders,
                              std::shared_ptr<ConvertToOrderWithDetailsUseCase> convert,
                              std::shared_ptr<PaymentRepository> payments,
                              std::shared_ptr<RestampPackLineVatUseCase> restamp,
                              std::shared_ptr<OrderTotalsCalculator> calculator, std::shared_ptr<VatCacheState> vats);

    // Stores the totals of `order` and answers the read model they were computed from (the
    // order read again when a pack line's VAT was restamped). An order of the channels bolt,
    // wolt, woocommerce or unknown is answered as given: nothing computed, checked or stored.
    QCoro::Task<OrderWithDetails> call(OrderWithDetails order);
    // The same for the stored order of the id; "orderId cannot be empty" for an empty id and
    // "Order not found: <id>" when no row has it.
    QCoro::Task<OrderWithDetails> callByOrderId(std::string orderId);

private:
    // What was paid on the order in money that can be given back: its payments (refunds
    // negative, adjustments nothing) less its deductible payments. Reads nothing for an order
    // never paid and without deductible payments.
    QCoro::Task<std::int64_t> netPaidAmount(const OrderWithDetails& order, std::int64_t deductiblePaymentsTotal);

    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<ConvertToOrderWithDetailsUseCase> _convert;
    std::shared_ptr<PaymentRepository> _payments;
    std::shared_ptr<RestampPackLineVatUseCase> _restamp;
    std::shared_ptr<OrderTotalsCalculator> _calculator;
    std::shared_ptr<VatCacheState> _vats;
};

}  // namespace brelo::ordering
