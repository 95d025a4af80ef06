#pragma once

// Putting a whole discount onto an order: a predefined discount of the catalogue (chosen by
// the cashier, or applied again after a merge) or the cashier's own custom order discount.
// The add clears the discounts that do not combine with a predefined one, writes its discount
// marker line, the eligible lines' own percentage columns, the gift line of a free-item block
// discount, the discount application with its allocations, and the order totals. What can be
// read beforehand is read first; the writes of the add (the clearing among them) then run as
// one transaction, so a failure (or a discount that no line can take) leaves no marker line,
// no touched line and every earlier discount in place.

#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/data/child_lines/child_line_use_cases.h"
#include "app/features/ordering/domain/discount/discount_eligibility.h"
#include "app/features/ordering/domain/discount/discount_write_request.h"
#include "app/features/pricing_storage/domain/discount_model.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo {
class AppDatabase;
class DeviceRoleState;
}  // namespace brelo

namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

namespace order_lines {
class OrderableRepository;
}
class CalculateDiscountUseCase;
class ClearDiscountsForOrderUseCase;
class CustomOrderDiscountRemover;
class DiscountApplicationsWriter;
class DiscountRepository;
class ProductRepository;
class SplitMergeStoresSource;
struct DiscountRemovalJob;
class LegacyDiscountWriteRequestBuilder;
class OrderableDataProvider;
class OrderRepository;
class TransactionOrderableRepository;
class UpsertOrderUseCase;
struct CalculateVatUseCase;
struct OrderWithDetails;

// Writes a percentage into the own discount columns of the lines a discount covers (whole
// percent, basis points ÷ 100), and into their add-ons. Paid lines are left as they are.
class ApplyPercentageDiscountToEligibleOrderablesUseCase {
public:
    // What a job needs, read on the GUI thread first.
    struct Prepared {
        DiscountExclusions exclusions;
        std::set<std::string> paidLineIds;
        ChildLineScope scope;
    };

    ApplyPercentageDiscountToEligibleOrderablesUseCase(std::shared_ptr<DiscountExclusionPolicy> exclusions,
                                                       std::shared_ptr<TransactionOrderableRepository> payments,
                                                       std::shared_ptr<const CalculateDiscountUseCase> discount,
                                                       std::shared_ptr<const CalculateVatUseCase> vat,
                                                       std::shared_ptr<const UpdateChildOrderablesUseCase> children);

    // std::invalid_argument naming "percentage" for basis points outside 0..10000.
    static void checkPercentage(std::int64_t basisPoints);

    // Reads the exclusions, the paid lines among `lines` and the store of the till's role.
    QCoro::Task<Prepared> prepare(std::vector<OrderableModel> lines) const;
    // The writes, inside the caller's job.
    void runIn(db::Executor& executor, const Prepared& prepared,
               const pricing_storage::DiscountEligibilityResult& eligibility,
               const OrderDiscountLineFilter::Predicate& lineFilter, const std::vector<OrderableModel>& lines,
               std::int64_t basisPoints) const;
    // The whole update as one job of its own.
    QCoro::Task<void> call(pricing_storage::DiscountEligibilityResult eligibility,
                           OrderDiscountLineFilter::Predicate lineFilter, std::vector<OrderableModel> lines,
                           std::int64_t basisPoints) const;

private:
    std::shared_ptr<DiscountExclusionPolicy> _exclusions;
    std::shared_ptr<TransactionOrderableRepository> _payments;
    std::shared_ptr<const CalculateDiscountUseCase> _discount;
    std::shared_ptr<const CalculateVatUseCase> _vat;
    std::shared_ptr<const UpdateChildOrderablesUseCase> _children;
};

// Before a predefined discount goes on: when a discount already on the order does not combine
// with it, the order's discounts are cleared (the custom order discount stays) and the lines
// are read again.
class CheckDiscountCombinationBeforeAddingUseCase {
public:
    // The clearing use case is taken when it is needed.
    using ClearSource = std::function<std::shared_ptr<ClearDiscountsForOrderUseCase>()>;

    CheckDiscountCombinationBeforeAddingUseCase(std::shared_ptr<DiscountRepository> discounts, ClearSource clear);

    // The check runs in the adding's transaction. `clearingFor` answers none when every
    // discount marker among `lines` combines with the one being added, else what the clearing
    // needs (taken on the GUI thread); `clearIn` then clears inside the caller's job (the
    // custom order discount stays) and answers the order's lines read again.
    QCoro::Task<std::shared_ptr<const DiscountRemovalJob>> clearingFor(std::vector<OrderableModel> lines,
                                                                      bool addingBlock, std::int64_t discountId) const;
    static std::vector<OrderableModel> clearIn(db::Executor& executor, const DiscountRemovalJob& clearing,
                                               const OrderableDataProvider& lines, const std::string& orderId);

private:
    // Whether the marker's discount stands beside the one being added; a failing lookup counts
    // as combinable.
    QCoro::Task<bool> combines(std::int64_t existingId, bool addingBlock, std::int64_t discountId) const;

    std::shared_ptr<DiscountRepository> _discounts;
    ClearSource _clear;
};

class AddDiscountUseCase {
public:
    static constexpr const char* kEmptyOrderId = "orderId cannot be empty";
    static constexpr const char* kNegativeQuantity = "quantity cannot be less than 0";
    static constexpr const char* kNotFound = "discount not found";
    static constexpr const char* kAlreadyApplied = "discount already applied";
    static constexpr const char* kGiftWithoutPrice = "gift variant has no unit price";

    struct Collaborators {
        std::shared_ptr<AppDatabase> database;
        std::shared_ptr<OrderRepository> orders;
        std::shared_ptr<UpsertOrderUseCase> upsertOrder;
        std::shared_ptr<DiscountRepository> discounts;
        std::shared_ptr<order_lines::OrderableRepository> lines;
        std::shared_ptr<CheckDiscountCombinationBeforeAddingUseCase> combination;
        std::shared_ptr<OrderDiscountLineFilter> lineFilter;
        std::shared_ptr<ApplyPercentageDiscountToEligibleOrderablesUseCase> percentage;
        std::shared_ptr<CustomOrderDiscountRemover> customDiscounts;
        std::shared_ptr<const LegacyDiscountWriteRequestBuilder> requests;
        std::shared_ptr<const DiscountApplicationsWriter> writer;
        // The stores the order's totals are stored again with, in the add's transaction.
        std::shared_ptr<const SplitMergeStoresSource> totals;
        std::shared_ptr<DeviceRoleState> role;
        // The gift of a free-item block discount: its variant priced for the customer, and the
        // free line priced under the discount.
        std::shared_ptr<ProductRepository> products;
        std::shared_ptr<const CalculateDiscountUseCase> calculate;
    };

    explicit AddDiscountUseCase(Collaborators collaborators);

    // The order with its totals stored again (in the add's transaction: a total below what was
    // already paid undoes the add). Refusals: the four plain texts above
    // (std::invalid_argument, std::runtime_error), a percentage outside 0..10000 basis points,
    // a gift variant of a free-item block discount that is missing or has no unit price, and
    // DiscountHasNoEligibleItemsException when `requireApplied` and no line took the discount
    // (a free-item block discount never fails that way).
    QCoro::Task<OrderWithDetails> call(std::optional<std::int64_t> discountId, std::string orderId,
                                       OrderWithDetails order, std::int64_t quantity,
                                       std::optional<DiscountAttribution> attribution = std::nullopt,
                                       std::optional<pricing_storage::DiscountModel> customDiscount = std::nullopt,
                                       bool requireApplied = false);

private:
    // The free line a free-item block discount gives away, built from the discount's gift;
    // none when the gift names no variant.
    QCoro::Task<std::optional<OrderableModel>> giftLineOf(std::int64_t discountId,
                                                          std::optional<std::string> customerUserId,
                                                          std::optional<std::string> customerCompanyId,
                                                          std::string orderId, std::int64_t quantity) const;

    Collaborators _c;
};

}  // namespace brelo::ordering
