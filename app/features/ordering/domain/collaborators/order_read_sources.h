#pragma once

// What the builders of the order and line read models read besides the order's own row. Each
// source is a small interface so that the till's role can choose where it reads (the till's
// own tables, or the replica tables of a satellite till) by handing over another one. All of
// them are synchronous and run inside the one database job of a build, on its executor.

#include "app/database/executor.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/data/order/dtos/orderable_with_details_dto.h"
#include "app/features/ordering/domain/models/carried_records.h"
#include "app/features/ordering/domain/models/order_party_models.h"
#include "app/features/pricing_storage/domain/allocation_with_parent_dto.h"
#include "app/features/pricing_storage/domain/discount_model.h"
#include "app/features/pricing_storage/domain/price_list_switches.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo::ordering {

struct OrderWithDetails;

// The order's live lines as line read models, oldest first, and the loyalty data of its
// discount lines (chosen by the till's role).
class OrderLineSource {
public:
    virtual ~OrderLineSource() = default;
    virtual std::vector<OrderableWithDetailsDto> linesWithDetails(db::Executor& executor, bool withStock,
                                                                  std::int64_t locationId,
                                                                  const std::string& orderId) = 0;
    virtual std::vector<order_storage::LoyaltyDiscountDataResult> loyaltyDiscountData(db::Executor& executor,
                                                                                      const std::string& orderId) = 0;
    // The same for every source that reads the same line store: read models built from it
    // are kept and handed out again while the data stands still.
    virtual const void* storeIdentity() const { return this; }
};

// A person of the users table (a sale's customer, or who parked it), or none.
class CustomerSource {
public:
    virtual ~CustomerSource() = default;
    virtual std::optional<CustomerModel> customerById(db::Executor& executor, const std::string& userId) = 0;
};

// A table with its group, when the table is stored (chosen by the till's role).
struct TableWithGroup {
    std::optional<TableGroupModel> group;
    TableModel table;
};
class TableSource {
public:
    virtual ~TableSource() = default;
    virtual std::optional<TableWithGroup> tableById(db::Executor& executor, const std::string& tableId) = 0;
};

// The payments of the order that count against its total (points, vouchers, on account).
class DeductiblePaymentsSource {
public:
    virtual ~DeductiblePaymentsSource() = default;
    virtual std::vector<TransactionModel> deductibleTransactions(db::Executor& executor, const std::string& orderId) = 0;
};

// The order's discount applications and allocations (chosen by the till's role).
class OrderDiscountSource {
public:
    virtual ~OrderDiscountSource() = default;
    // The amounts of the order's live allocations under live buy-X-get-Y applications; 0 for none.
    virtual std::int64_t sumBxgyForOrder(db::Executor& executor, const std::string& orderId) = 0;
    virtual std::vector<DiscountApplication> applicationsForOrder(db::Executor& executor, const std::string& orderId) = 0;
    // The live allocations to lines, each with its live parent application.
    virtual std::vector<pricing_storage::AllocationWithParentDto> lineAllocationsWithParent(db::Executor& executor,
                                                                                           const std::string& orderId) = 0;
};

// Discount rules and the automatic discounts of an order, always from the till's own tables.
class DiscountRuleSource {
public:
    virtual ~DiscountRuleSource() = default;
    // Discount id to its buy-X-get-Y offer, for the ids that have a live rule; none for none.
    virtual std::map<std::int64_t, pricing_storage::BxgyDiscountDto> bxgyByDiscountIds(
        db::Executor& executor, const std::vector<std::int64_t>& discountIds) = 0;
    // The automatic discounts staff took off the order, oldest first.
    virtual std::vector<LocalOrderDiscountRemoval> removalsForOrder(db::Executor& executor,
                                                                    const std::string& orderId) = 0;
    virtual std::set<std::int64_t> automaticMembershipDiscountIds(db::Executor& executor) = 0;
};

// The price lists that refuse discounts or loyalty.
class PriceListSwitchesSource {
public:
    virtual ~PriceListSwitchesSource() = default;
    virtual pricing_storage::PriceListSwitches switches(db::Executor& executor) = 0;
};

// The pack lines of a built order whose quantity is fixed, and those whose pack changed.
struct FixedQuantityPackLines {
    std::set<std::string> changed;
    std::set<std::string> fixed;
};
class FixedQuantityPackLinesFinder {
public:
    virtual ~FixedQuantityPackLinesFinder() = default;
    virtual FixedQuantityPackLines find(const OrderWithDetails& order) = 0;
};

// Whether a scanned barcode is a weighed-item label, or a total-price label, of one of the
// variant's weight-label codes.
class ScaleLabelReader {
public:
    virtual ~ScaleLabelReader() = default;
    virtual bool isWeightLabel(const std::string& barcode, const std::set<std::string>& codes) const = 0;
    virtual bool isTotalLabel(const std::string& barcode, const std::set<std::string>& codes) const = 0;
};

}  // namespace brelo::ordering
