#pragma once

// The one writer of an order's stored totals. After every edit of a sale it recomputes the
// totals from the order read model, refuses an edit that would leave less than was already
// paid or redeemed (PaidAmountViolationException, nothing stored), and stores the sub-total,
// total, VAT and loyalty amount on the order row. Orders of the sales platforms keep the
// totals the platform sent.

#include "app/features/ordering/domain/models/order_with_details.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace brelo {
class VatCacheState;
}  // namespace brelo

namespace brelo::db {
class Executor;
}  // namespace brelo::db

namespace brelo::ordering {

class ConvertToOrderWithDetailsUseCase;
class OrderDataProvider;
class OrderDetailsMapper;
class OrderRepository;
class OrderTotalsCalculator;
class PaymentRepository;

// Brings the stored VAT of pack lines taxed by their parts in line with the parts' rates;
// answers whether a line was changed (then the caller reads the order again).
class RestampPackLineVatUseCase {
public:
    virtual ~RestampPackLineVatUseCase() = default;
    virtual QCoro::Task<bool> call(const OrderWithDetails& order) = 0;
    // The same inside a database job that is already running.
    virtual bool callIn(db::Executor& executor, const OrderWithDetails& order) const = 0;
};

// Until packs are split by their parts' rates no pack line's VAT is ever restamped.
class NoPackLineVatRestamp final : public RestampPackLineVatUseCase {
public:
    QCoro::Task<bool> call(const OrderWithDetails& order) override;
    bool callIn(db::Executor& executor, const OrderWithDetails& order) const override;
};

struct OrderTotalsDto;

// Stores a sale's totals inside the database job that changed its lines, so that both commit
// together or neither does. It does what PersistOrderTotalsUseCase::call does (the same
// refusals, nothing stored for the platforms' orders), reading and writing on the job's
// executor. Made on the GUI thread by PersistOrderTotalsUseCase::inJob, holding what the job
// needs of that thread: the order store, the read-model builder with the till's location,
// and the VAT rates as they stood.
class OrderTotalsStore {
public:
    // `locationFailure`: why the location is unknown, thrown when a read needs it.
    OrderTotalsStore(std::shared_ptr<const OrderDataProvider> orders, std::shared_ptr<OrderDetailsMapper> mapper,
                     std::optional<std::int64_t> locationId, std::exception_ptr locationFailure,
                     std::shared_ptr<const RestampPackLineVatUseCase> restamp,
                     std::shared_ptr<const OrderTotalsCalculator> calculator,
                     std::shared_ptr<const VatCacheState> vats);

    // Stores the totals of `order` as read in this job, and answers it with the stored totals.
    OrderWithDetails storeIn(db::Executor& executor, OrderWithDetails order) const;
    // The same for the stored order of the id, read in this job; "orderId cannot be empty" for
    // an empty id and "Order not found: <id>" when no row has it.
    OrderWithDetails storeByIdIn(db::Executor& executor, const std::string& orderId) const;
    // The read model of the stored order of the id, read in this job; nothing is written. The
    // same refusals as storeByIdIn.
    OrderWithDetails readByIdIn(db::Executor& executor, const std::string& orderId) const;
    // The same, or none when no row has the id.
    std::optional<OrderWithDetails> findByIdIn(db::Executor& executor, const std::string& orderId) const;
    // Whether a row has the id.
    bool hasOrderIn(db::Executor& executor, const std::string& orderId) const;

private:
    OrderWithDetails convertIn(db::Executor& executor, const OrderModel& row) const;

    std::shared_ptr<const OrderDataProvider> _orders;
    std::shared_ptr<OrderDetailsMapper> _mapper;
    std::optional<std::int64_t> _locationId;
    std::exception_ptr _locationFailure;
    std::shared_ptr<const RestampPackLineVatUseCase> _restamp;
    std::shared_ptr<const OrderTotalsCalculator> _calculator;
    std::shared_ptr<const VatCacheState> _vats;
};

class PersistOrderTotalsUseCase {
public:
    static constexpr const char* kBelowPaid = "Cannot reduce order total below the amount already paid.";
    static constexpr const char* kBelowPaidOut = "Cannot reduce the refund below the amount already paid out.";
    // The sales platforms own the totals of their orders: nothing is stored for them.
    static bool keepsPlatformTotals(const std::optional<db::SalesChannelEnum>& channel);
    // Refuses totals that fall below what was redeemed or paid (`netPaid`: paid in
    // money that can be given back, less the deductible payments).
    static void checkAgainstPaid(const OrderTotalsDto& totals, std::int64_t redeemed, std::int64_t netPaid);
    // Inside a database job: computes, checks and stores the totals of `order` as read in that
    // job (the payments read there too) on `orders`, and answers it with the stored totals.
    // `vats` must not change while the job runs (a snapshot).
    static OrderWithDetails storeIn(db::Executor& executor, const OrderDataProvider& orders,
                                    const OrderTotalsCalculator& calculator, const VatCacheState& vats,
                                    OrderWithDetails order);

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
    // The store for a database job sent now: copied into the job, used on its executor.
    OrderTotalsStore inJob() const;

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
