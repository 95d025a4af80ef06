#pragma once

// The sources of the order read model. The lines come from the line store of the till's role
// (ProvidedOrderLineSource, handed the store chosen before the build's job is sent); the
// others still read the till's own tables. Payments and people have no access object of
// their own yet; their statements live in OrderPaymentReads and StoredCustomerSource.

#include "app/features/ordering/domain/collaborators/order_read_sources.h"
#include "app/features/ordering/domain/repositories/transaction_records.h"

#include <memory>
#include <utility>

namespace brelo::ordering {

class OrderableDataProvider;
class OrderableDetailsMapper;

class OrderPaymentReads {
public:
    OrderPaymentReads() = delete;
    // The distinct lines linked, by a live payment-to-line link, to a payment of the order.
    static std::vector<std::string> paidOrderableIds(db::Executor& executor, const std::string& orderId);
    // The order's payments by a deductible method, adjustments and refunds left out.
    static std::vector<TransactionModel> deductibleTransactions(db::Executor& executor, const std::string& orderId);
    // The order's payments other than adjustments, each with its fiscal receipt (one record per
    // receipt link) and the tender row its method type names.
    static std::vector<TransactionsDto> transactionsByOrder(db::Executor& executor, const std::string& orderId);
};

class StoredOrderLineSource final : public OrderLineSource {
public:
    explicit StoredOrderLineSource(std::shared_ptr<OrderableDetailsMapper> mapper) : _mapper(std::move(mapper)) {}
    std::vector<OrderableWithDetailsDto> linesWithDetails(db::Executor& executor, bool withStock, std::int64_t locationId,
                                                          const std::string& orderId) override;
    std::vector<order_storage::LoyaltyDiscountDataResult> loyaltyDiscountData(db::Executor& executor,
                                                                              const std::string& orderId) override;

private:
    std::shared_ptr<OrderableDetailsMapper> _mapper;
};

// The lines of one line store (the till's own, or a satellite's replica).
class ProvidedOrderLineSource final : public OrderLineSource {
public:
    explicit ProvidedOrderLineSource(std::shared_ptr<const OrderableDataProvider> lines) : _lines(std::move(lines)) {}
    std::vector<OrderableWithDetailsDto> linesWithDetails(db::Executor& executor, bool withStock, std::int64_t locationId,
                                                          const std::string& orderId) override;
    std::vector<order_storage::LoyaltyDiscountDataResult> loyaltyDiscountData(db::Executor& executor,
                                                                              const std::string& orderId) override;
    const void* storeIdentity() const override { return _lines.get(); }

private:
    std::shared_ptr<const OrderableDataProvider> _lines;
};

class StoredCustomerSource final : public CustomerSource {
public:
    std::optional<CustomerModel> customerById(db::Executor& executor, const std::string& userId) override;
};

class StoredTableSource final : public TableSource {
public:
    std::optional<TableWithGroup> tableById(db::Executor& executor, const std::string& tableId) override;
};

class StoredDeductiblePaymentsSource final : public DeductiblePaymentsSource {
public:
    std::vector<TransactionModel> deductibleTransactions(db::Executor& executor, const std::string& orderId) override {
        return OrderPaymentReads::deductibleTransactions(executor, orderId);
    }
};

class StoredOrderDiscountSource final : public OrderDiscountSource {
public:
    std::int64_t sumBxgyForOrder(db::Executor& executor, const std::string& orderId) override;
    std::vector<DiscountApplication> applicationsForOrder(db::Executor& executor, const std::string& orderId) override;
    std::vector<pricing_storage::AllocationWithParentDto> lineAllocationsWithParent(db::Executor& executor,
                                                                                   const std::string& orderId) override;
};

class StoredDiscountRuleSource final : public DiscountRuleSource {
public:
    std::map<std::int64_t, pricing_storage::BxgyDiscountDto> bxgyByDiscountIds(
        db::Executor& executor, const std::vector<std::int64_t>& discountIds) override;
    std::vector<LocalOrderDiscountRemoval> removalsForOrder(db::Executor& executor, const std::string& orderId) override;
    std::set<std::int64_t> automaticMembershipDiscountIds(db::Executor& executor) override;
};

// Read in the job from "price_lists": the process-wide switches cache lives on the GUI thread
// and may not be read from the database thread.
class StoredPriceListSwitchesSource final : public PriceListSwitchesSource {
public:
    pricing_storage::PriceListSwitches switches(db::Executor& executor) override;
};

// No pack has a fixed quantity until packs are built.
class NoFixedQuantityPackLines final : public FixedQuantityPackLinesFinder {
public:
    FixedQuantityPackLines find(const OrderWithDetails&) override { return {}; }
};

// No barcode is read as a scale label until the scale-label reader is built.
class NoScaleLabels final : public ScaleLabelReader {
public:
    bool isWeightLabel(const std::string&, const std::set<std::string>&) const override { return false; }
    bool isTotalLabel(const std::string&, const std::set<std::string>&) const override { return false; }
};

}  // namespace brelo::ordering
