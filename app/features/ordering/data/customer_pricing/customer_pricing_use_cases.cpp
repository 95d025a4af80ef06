#include "app/features/ordering/data/customer_pricing/customer_pricing_use_cases.h"

#include "app/features/ordering/data/line_edits/reprice_order_lines_use_case.h"
#include "app/features/ordering/domain/collaborators/bxgy_reconcile_step.h"
#include "app/features/ordering/domain/collaborators/membership_reconcile_step.h"
#include "app/features/ordering/domain/collaborators/price_list_limits_step.h"
#include "app/features/ordering/domain/collaborators/unsatisfied_discounts_step.h"
#include "app/features/ordering/domain/discount/discount_eligibility.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/payment_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/kernel/domain_exceptions.h"

#include <set>

namespace brelo::ordering {

// ---- HasOrderPaymentsUseCase

HasOrderPaymentsUseCase::HasOrderPaymentsUseCase(std::shared_ptr<PaymentRepository> payments)
    : _payments(std::move(payments)) {}

QCoro::Task<bool> HasOrderPaymentsUseCase::call(std::string orderId) {
    const auto transactions = co_await _payments->getTransactionsByOrder(std::move(orderId));
    co_return !transactions.empty();
}

// ---- ApplyCustomerPricingUseCase

ApplyCustomerPricingUseCase::ApplyCustomerPricingUseCase(Collaborators collaborators) : _c(std::move(collaborators)) {}

QCoro::Task<RepriceResult> ApplyCustomerPricingUseCase::call(std::int64_t locationId, CustomerPricingErrorSink onError,
                                                             std::string orderId,
                                                             std::optional<catalogue::PricingCustomer> customer) {
    const auto report = [&onError](std::exception_ptr error) {
        if (onError) onError(error);
    };
    const RepriceResult fallback = RepriceResult::none(customer.value_or(catalogue::PricingCustomer{}), orderId);

    try {
        const bool paid = co_await _c.payments->call(orderId);
        if (paid) {
            bool changes = false;
            if (_c.membershipChange) changes = co_await _c.membershipChange->wouldChange(customer, orderId);
            co_return changes ? RepriceResult::lockedByPaymentFor(fallback.customer, orderId) : fallback;
        }
    } catch (...) {
        report(std::current_exception());
        co_return fallback;
    }

    // The repriced lines and the totals they make are stored in one transaction. Refused
    // totals leave the lines as they were; the refusal is the totals' failure, not the
    // reprice's: it reaches the caller once the totals of the sale as it stands are stored.
    std::optional<RepriceResult> repriced;
    std::exception_ptr refusedTotals;
    try {
        auto repricing = _c.reprice->call(customer, locationId, orderId, _c.totals->inJob());
        repriced = co_await std::move(repricing);
    } catch (const PaidAmountViolationException&) {
        refusedTotals = std::current_exception();
    } catch (...) {
        report(std::current_exception());
    }

    LimitSplitResult limits = LimitSplitResult::empty();
    if (_c.limits) {
        try {
            auto limiting = _c.limits->call(locationId, orderId, customer);
            limits = co_await std::move(limiting);
        } catch (...) {
            report(std::current_exception());
        }
    }

    // Stored whatever the steps wrote (each stored its own with its writes). A failure to store
    // the totals is not one of the steps': it reaches the caller.
    co_await _c.totals->callByOrderId(orderId);
    if (refusedTotals) std::rethrow_exception(refusedTotals);

    if (_c.offers) {
        try {
            co_await _c.offers->call(orderId);
        } catch (...) {
            report(std::current_exception());
        }
    }
    if (_c.membership) {
        try {
            co_await _c.membership->call(orderId);
        } catch (...) {
            report(std::current_exception());
        }
    }
    if (_c.unsatisfied) {
        try {
            co_await _c.unsatisfied->call(orderId);
        } catch (...) {
            report(std::current_exception());
        }
    }

    RepriceResult result = repriced ? std::move(*repriced) : fallback;
    result.limits = std::move(limits);
    co_return result;
}

// ---- IsCustomerChangeAllowedUseCase

IsCustomerChangeAllowedUseCase::IsCustomerChangeAllowedUseCase(
    std::shared_ptr<OrderRepository> orders, std::shared_ptr<HasOrderPaymentsUseCase> payments,
    std::shared_ptr<ConvertToOrderWithDetailsUseCase> convert,
    std::shared_ptr<CheckDiscountRequisitesUseCase> requisites)
    : _orders(std::move(orders)),
      _payments(std::move(payments)),
      _convert(std::move(convert)),
      _requisites(std::move(requisites)) {}

QCoro::Task<bool> IsCustomerChangeAllowedUseCase::call(std::optional<std::string> customerId, std::string orderId) {
    if (!(co_await _payments->call(orderId))) co_return true;
    const std::optional<OrderModel> row = co_await _orders->getOrderById(orderId);
    if (!row) co_return true;
    auto converting = _convert->call(*row);
    const OrderWithDetails current = co_await std::move(converting);
    std::set<std::int64_t> discountIds;
    for (const auto& application : current.discountApplications) {
        if (application.deletedAt || !application.discountId) continue;
        if (application.valueType == db::DiscountTypeEnum::buyXGetY) continue;
        discountIds.insert(*application.discountId);
    }
    if (discountIds.empty()) co_return true;
    OrderWithDetails candidate = current;
    candidate.order.userId = customerId;
    for (const std::int64_t discountId : discountIds) {
        auto forCandidate = _requisites->call(discountId, candidate);
        if (co_await std::move(forCandidate)) continue;
        auto forCurrent = _requisites->call(discountId, current);
        if (co_await std::move(forCurrent)) co_return false;
    }
    co_return true;
}

}  // namespace brelo::ordering
