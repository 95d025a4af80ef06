#pragma once

// The policies every discount use case consults before it touches order lines: which catalogue
// items of an order a discount covers, which lines never take a discount, which lines an
// order-level discount may be spread over beside buy-X-get-Y offers, whether an order meets a
// discount's requisites and its minimum spend, and which applications are cashier discounts.
// Everything here reads; nothing writes.

#include "app/database/generated/tables_pricing.h"
#include "app/features/order_storage/domain/order_models.h"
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
class Clock;
class VatCacheState;
}  // namespace brelo

namespace brelo::catalogue {
class VariantsDaoContract;
}

namespace brelo::db {
class Executor;
}

namespace brelo::pricing_storage {
class BxgyRulesDaoContract;
class DiscountRequisitesDaoContract;
class MembershipsDaoContract;
class PriceListSwitchesCache;
}  // namespace brelo::pricing_storage

namespace brelo::ordering {

using order_storage::OrderableModel;
class DiscountRepository;
class OrderTotalsCalculator;
struct OrderWithDetails;

// A line's catalogue id: its `orderableId` read as a whole decimal number; none when absent or
// not a number.
std::optional<std::int64_t> lineCatalogueId(const OrderableModel& line);

// The candidates of the whole order, without asking the catalogue: the top-level variant lines
// and every menu item line (whatever its parent), in line order.
pricing_storage::DiscountEligibilityResult wholeOrderEligibility(const std::vector<OrderableModel>* lines);
inline pricing_storage::DiscountEligibilityResult wholeOrderEligibility(const std::vector<OrderableModel>& lines) {
    return wholeOrderEligibility(&lines);
}

// The catalogue ids of an order that a predefined discount covers.
class GetDiscountEligibilityFromOrderablesUseCase {
public:
    explicit GetDiscountEligibilityFromOrderablesUseCase(std::shared_ptr<DiscountRepository> discounts);
    QCoro::Task<pricing_storage::DiscountEligibilityResult> call(std::int64_t discountId,
                                                                 std::optional<std::vector<OrderableModel>> lines);
    // The same for several discounts over the same lines, in the discounts' order, read at once
    // inside a database job from the till's own discount tables.
    static std::vector<pricing_storage::DiscountEligibilityResult> callEachIn(
        db::Executor& executor, const std::vector<std::int64_t>& discountIds, const std::vector<OrderableModel>& lines);

private:
    std::shared_ptr<DiscountRepository> _discounts;
};

// What never takes a discount: voucher-selling variants and lines priced from a price list
// switched off for discounts.
struct DiscountExclusions {
    std::set<std::int64_t> variantIds;
    std::set<std::string> priceListIds;

    bool isEmpty() const { return variantIds.empty() && priceListIds.empty(); }
    std::string toString() const;
    bool operator==(const DiscountExclusions&) const = default;
};

// The variant ids that sell vouchers. The default reads them from the catalogue; the loyalty
// and voucher services may put their cached set in its place.
class VoucherVariantIdsSource {
public:
    virtual ~VoucherVariantIdsSource() = default;
    virtual QCoro::Task<std::set<std::int64_t>> voucherVariantIds() = 0;
    // For a database job sent now: the set as this source holds it, copied, or none when the
    // job reads the catalogue's voucher variants itself. Reads nothing.
    virtual std::optional<std::set<std::int64_t>> held() const { return std::nullopt; }
};

class CatalogueVoucherVariantIds final : public VoucherVariantIdsSource {
public:
    explicit CatalogueVoucherVariantIds(std::shared_ptr<catalogue::VariantsDaoContract> variants);
    QCoro::Task<std::set<std::int64_t>> voucherVariantIds() override;

private:
    std::shared_ptr<catalogue::VariantsDaoContract> _variants;
};

class DiscountExclusionPolicy {
public:
    DiscountExclusionPolicy(std::shared_ptr<VoucherVariantIdsSource> vouchers,
                            std::shared_ptr<pricing_storage::PriceListSwitchesCache> switches);

    QCoro::Task<DiscountExclusions> exclusions();
    static bool isExcluded(const OrderableModel& line, const DiscountExclusions& exclusions);

    // The exclusions of a database job: what the GUI thread holds is copied when the job is
    // sent (`inJob`), the rest is read inside the job (`readIn`), so that taking them sends no
    // job of its own.
    struct InJob {
        DiscountExclusions held;
        bool readsVoucherVariants = false;    // the catalogue's voucher variants are read in the job
        bool readsPriceListSwitches = false;  // the lists that take no discount are read in the job
        DiscountExclusions readIn(db::Executor& executor) const;
    };
    InJob inJob() const;
    // The lines that may take a discount, order kept; an empty list reads nothing.
    QCoro::Task<std::vector<OrderableModel>> excludeNonDiscountable(std::vector<OrderableModel> lines);

private:
    std::shared_ptr<VoucherVariantIdsSource> _vouchers;
    std::shared_ptr<pricing_storage::PriceListSwitchesCache> _switches;
};

// Which lines an order-level discount may be spread over while buy-X-get-Y offers sit on the
// order.
class OrderDiscountLineFilter {
public:
    using Predicate = std::function<bool(const OrderableModel&)>;
    explicit OrderDiscountLineFilter(std::shared_ptr<pricing_storage::BxgyRulesDaoContract> rules);

    QCoro::Task<Predicate> build();
    // `build` inside a database job.
    static Predicate buildIn(db::Executor& executor);
    static bool acceptsLine(const OrderableModel& line, const std::set<std::int64_t>& blockingOfferIds,
                            const std::set<std::int64_t>& separateGetItemOfferIds);

private:
    std::shared_ptr<pricing_storage::BxgyRulesDaoContract> _rules;
};

// Whether a discount's requisite groups hold for a customer and a set of lines: any group whose
// every requisite holds (membership of a plan, a number of units of a top-level variant).
class DiscountRequisiteEvaluator {
public:
    DiscountRequisiteEvaluator(std::shared_ptr<pricing_storage::DiscountRequisitesDaoContract> requisites,
                               std::shared_ptr<pricing_storage::MembershipsDaoContract> memberships);

    QCoro::Task<bool> isSatisfied(std::optional<std::string> customerUserId, std::int64_t discountId,
                                  std::vector<OrderableModel> lines, std::int64_t nowMicrosUtc);
    // `isSatisfied` for each discount, in order, with the requisites of all read at once.
    QCoro::Task<std::vector<bool>> satisfiedEach(std::optional<std::string> customerUserId,
                                                 std::vector<std::int64_t> discountIds,
                                                 std::vector<OrderableModel> lines, std::int64_t nowMicrosUtc);
    // `satisfiedEach` inside a database job, read from the till's own tables.
    static std::vector<bool> satisfiedEachIn(db::Executor& executor, const std::optional<std::string>& customerUserId,
                                             const std::vector<std::int64_t>& discountIds,
                                             const std::vector<OrderableModel>& lines, std::int64_t nowMicrosUtc);

private:
    // A discount's requisite rows by group, groups in the order of their first row; a row
    // without a group number stands alone.
    static std::vector<std::vector<db::DiscountRequisite>> _groupsOf(const std::vector<db::DiscountRequisite>& rows);
    QCoro::Task<bool> _rowsHold(const std::vector<db::DiscountRequisite>& rows,
                                const std::optional<std::string>& customerUserId,
                                const std::vector<OrderableModel>& lines, std::int64_t nowMicrosUtc);
    QCoro::Task<bool> _groupHolds(const std::vector<db::DiscountRequisite>& group,
                                  const std::optional<std::string>& customerUserId,
                                  const std::vector<OrderableModel>& lines, std::int64_t nowMicrosUtc);
    QCoro::Task<bool> _requisiteHolds(const db::DiscountRequisite& requisite,
                                      const std::optional<std::string>& customerUserId,
                                      const std::vector<OrderableModel>& lines, std::int64_t nowMicrosUtc);
    static std::int64_t _variantUnitCount(const std::optional<std::string>& variantId,
                                          const std::vector<OrderableModel>& lines);

    std::shared_ptr<pricing_storage::DiscountRequisitesDaoContract> _requisites;
    std::shared_ptr<pricing_storage::MembershipsDaoContract> _memberships;
};

// The requisites over an order's live lines, leaving out discount lines and buy-X-get-Y rows.
class CheckDiscountRequisitesUseCase {
public:
    CheckDiscountRequisitesUseCase(std::shared_ptr<pricing_storage::BxgyRulesDaoContract> rules,
                                   std::shared_ptr<DiscountRequisiteEvaluator> evaluator,
                                   std::shared_ptr<Clock> clock);
    QCoro::Task<bool> call(std::int64_t discountId, const OrderWithDetails& order);
    // `call` for several discounts of one order inside a database job, at the instant given.
    static std::vector<bool> callEachIn(db::Executor& executor, const std::vector<std::int64_t>& discountIds,
                                        const OrderWithDetails& order, std::int64_t nowMicrosUtc);
    // The lines a requisite counts: live, neither discount lines nor offer rows (`offerIds`:
    // the buy-X-get-Y discounts).
    static std::vector<OrderableModel> countedLines(const OrderWithDetails& order,
                                                    const std::set<std::int64_t>& offerIds);

private:
    std::shared_ptr<pricing_storage::BxgyRulesDaoContract> _rules;
    std::shared_ptr<DiscountRequisiteEvaluator> _evaluator;
    std::shared_ptr<Clock> _clock;
};

// What an order spends before order discounts: its original total with the order discounts'
// allocations added back, less fees and the shipping and adjustment charges.
class OrderSpendTotal {
public:
    OrderSpendTotal(std::shared_ptr<const OrderTotalsCalculator> calculator, std::shared_ptr<const VatCacheState> vats);
    std::int64_t of(const OrderWithDetails* order) const;

private:
    static bool _isOrderDiscount(const db::DiscountApplication& application);

    std::shared_ptr<const OrderTotalsCalculator> _calculator;
    std::shared_ptr<const VatCacheState> _vats;
};

class CheckDiscountMinimumSpendUseCase {
public:
    CheckDiscountMinimumSpendUseCase(std::shared_ptr<DiscountRepository> discounts,
                                     std::shared_ptr<const OrderSpendTotal> spend);
    QCoro::Task<bool> call(std::int64_t discountId, const OrderWithDetails& order);

private:
    std::shared_ptr<DiscountRepository> _discounts;
    std::shared_ptr<const OrderSpendTotal> _spend;
};

// A cashier's own discount: a live manual application without a catalogue discount.
bool isCashierDiscount(const db::DiscountApplication& application);

}  // namespace brelo::ordering
