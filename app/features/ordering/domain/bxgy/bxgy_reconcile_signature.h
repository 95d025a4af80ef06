#pragma once

// Whether the offer and buy rows stored on an order are exactly the rows a fresh evaluation
// would write. Both sides become sorted lists of entries made only of what an offer decides
// (item, role, units, the offer's own prices and discounts) without order discounts and
// without line ids, so rows written again under new ids, or in another order, compare equal.
// Pure and synchronous; keeps no state.

#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/domain/bxgy/bxgy_line_views.h"
#include "app/features/ordering/domain/bxgy/bxgy_records.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace brelo::ordering {

class CalculateDiscountUseCase;

// One offer row ("d") or buy row ("q").
struct BxgySignatureEntry {
    std::int64_t discountAmount = 0;       // offer row: the offer's discount per unit; buy row: 0
    std::int64_t discountId = 0;
    std::int64_t discountTotal = 0;        // offer row: the offer's discount on the row; buy row: 0
    std::int64_t discountedUnitPrice = 0;  // after the row's own discount, before order discounts
    std::string orderableId;               // the catalogue item, never the line's id
    std::string orderableTypeKey;          // the stored code of the line's type
    std::int64_t qty = 0;
    std::string role;

    // "BxgySignatureEntry(discountAmount: 0, discountId: 7, ..., role: q)".
    std::string toString() const;
    bool operator==(const BxgySignatureEntry&) const = default;
};

class BxgyReconcileSignatureService {
public:
    using Entries = std::vector<BxgySignatureEntry>;

    // `calculate` prices the buy rows taken from lines with a fixed-amount discount.
    explicit BxgyReconcileSignatureService(std::shared_ptr<const CalculateDiscountUseCase> calculate);

    // The stored offer and buy rows of `lines` (every line of the order, deleted ones too):
    // offer rows by their discount type, buy rows by a discount id among `bxgyDiscountIds`.
    // `orderSavings` (by line id) takes the order discounts back out of the rows that carry
    // them.
    Entries current(const std::vector<OrderableModel>& lines, const std::set<std::int64_t>& bxgyDiscountIds,
                    const std::map<std::string, BxgyOrderSavingDto>& orderSavings) const;
    // The rows the results would write, over `lines` (by id) as the evaluation saw them; each
    // result sees the lines less the units earlier results took.
    Entries expected(const std::vector<BxgyApplicationResultDto>& results,
                     const std::map<std::string, OrderableModel>& lines) const;

    // Some entry's discount is not among `ruleIds`.
    static bool hasOrphanDiscountId(const Entries& entries, const std::set<std::int64_t>& ruleIds);
    static bool equals(const Entries& a, const Entries& b);
    // By role, discount id, type key, item id, quantity, discount amount, discount total and
    // discounted unit price.
    static void sortInPlace(Entries& entries);

private:
    std::shared_ptr<const CalculateDiscountUseCase> _calculate;
};

}  // namespace brelo::ordering
