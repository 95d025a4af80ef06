#pragma once

// Pricing an open sale for its customer: whether the sale has payments, whether its customer
// may still change, and the one run that reprices the lines, applies the price-list limits,
// stores the totals and reconciles the customer-dependent discounts, in that order.

#include "app/features/ordering/domain/line_edits/reprice_result.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brelo::ordering {

class BxgyReconcileStep;
class CheckDiscountRequisitesUseCase;
class ConvertToOrderWithDetailsUseCase;
class MembershipReconcileStep;
class OrderRepository;
class PaymentRepository;
class PersistOrderTotalsUseCase;
class PriceListLimitsStep;
class RepriceOrderLinesUseCase;
class UnsatisfiedDiscountsStep;

// Whether an order has at least one payment transaction.
class HasOrderPaymentsUseCase {
public:
    explicit HasOrderPaymentsUseCase(std::shared_ptr<PaymentRepository> payments);
    QCoro::Task<bool> call(std::string orderId);

private:
    std::shared_ptr<PaymentRepository> _payments;
};

// Whether another customer would change the membership discount of a sale (the registry's
// answers through the membership reconciliation; this default: no customer changes it).
class MembershipChangeCheck {
public:
    virtual ~MembershipChangeCheck() = default;
    // Without a customer the order's own user applies.
    virtual QCoro::Task<bool> wouldChange(std::optional<catalogue::PricingCustomer> /*customer*/,
                                          std::string /*orderId*/) {
        co_return false;
    }
};

// Receives each failure of a step that does not stop the run.
using CustomerPricingErrorSink = std::function<void(std::exception_ptr)>;

class ApplyCustomerPricingUseCase {
public:
    struct Collaborators {
        std::shared_ptr<RepriceOrderLinesUseCase> reprice;
        std::shared_ptr<PersistOrderTotalsUseCase> totals;
        // Null steps are skipped.
        std::shared_ptr<BxgyReconcileStep> offers;
        std::shared_ptr<MembershipReconcileStep> membership;
        std::shared_ptr<UnsatisfiedDiscountsStep> unsatisfied;
        std::shared_ptr<HasOrderPaymentsUseCase> payments;
        std::shared_ptr<PriceListLimitsStep> limits;
        std::shared_ptr<MembershipChangeCheck> membershipChange;
    };
    explicit ApplyCustomerPricingUseCase(Collaborators collaborators);

    // Without a customer each step prices for the sale's own. Every failure but the totals'
    // goes to `onError` and the run goes on.
    QCoro::Task<RepriceResult> call(std::int64_t locationId, CustomerPricingErrorSink onError, std::string orderId,
                                    std::optional<catalogue::PricingCustomer> customer = std::nullopt);

private:
    Collaborators _c;
};

// Whether a sale that already has payments may change its customer: only when no discount
// that holds today (offers aside) would stop holding for the new customer.
class IsCustomerChangeAllowedUseCase {
public:
    IsCustomerChangeAllowedUseCase(std::shared_ptr<OrderRepository> orders,
                                   std::shared_ptr<HasOrderPaymentsUseCase> payments,
                                   std::shared_ptr<ConvertToOrderWithDetailsUseCase> convert,
                                   std::shared_ptr<CheckDiscountRequisitesUseCase> requisites);
    virtual ~IsCustomerChangeAllowedUseCase() = default;
    virtual QCoro::Task<bool> call(std::optional<std::string> customerId, std::string orderId);

protected:
    // For a rule of its own (a test's).
    IsCustomerChangeAllowedUseCase() = default;

private:
    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<HasOrderPaymentsUseCase> _payments;
    std::shared_ptr<ConvertToOrderWithDetailsUseCase> _convert;
    std::shared_ptr<CheckDiscountRequisitesUseCase> _requisites;
};

}  // namespace brelo::ordering
