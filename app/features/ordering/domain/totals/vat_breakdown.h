#pragma once

// The VAT of a new line and the VAT rows of an order's lines: display rows per rate and
// refund flag, and one detailed row per rate.

#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/domain/totals/totals_records.h"
#include "app/features/ordering/domain/totals/vat_rows.h"
#include "app/kernel/money.h"
#include "app/kernel/vat_rate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace brelo {
class VatCacheState;
}  // namespace brelo

namespace brelo::ordering {

using order_storage::OrderableModel;

struct CalculateVatUseCase {
    // The VAT inside a gross amount at the rate: 0 without a rate or for a rate that is not a
    // percentage, else gross ÷ (100 + r) × r rounded half away from zero.
    std::int64_t call(const std::optional<VatModel>& rate, const Money& totalDiscountedPrice) const;
    // The same for the unit price times the quantity.
    std::int64_t call(const std::optional<VatModel>& rate, std::int64_t discountedUnitPrice, double quantity) const;
};

// One VAT id's part of a pack that is taxed by its parts.
struct PackRateShare {
    std::int64_t vatId = 0;
    std::int64_t ratePercent = 0;
    std::int64_t gross = 0;
    std::int64_t vat = 0;
};

struct PackLineBreakdown {
    OrderableModel packLine;
    std::vector<PackRateShare> shares;
};

// The VAT shares of the packs of a list of lines (packs without a VAT id of their own, split
// over their parts' rates).
// Lines looked at in place (a computation over a sale's lines never copies them).
using OrderableRefs = std::vector<const OrderableModel*>;

class PackRateShares {
public:
    virtual ~PackRateShares() = default;
    virtual std::vector<PackLineBreakdown> of(const OrderableRefs& lines) const = 0;
};

// Until packs are split by their parts' rates, no line yields shares.
class NoPackRateShares final : public PackRateShares {
public:
    std::vector<PackLineBreakdown> of(const OrderableRefs& lines) const override;
};

// Detailed rows by VAT id, in the order the ids were first met.
using VatRowsByVatId = std::vector<std::pair<std::int64_t, DetailedVatBreakdownRow>>;

struct CalculateVatBreakdownUseCaseResult {
    std::vector<VatBreakdownModel> vatBreakdown;
    std::int64_t vatTotal = 0;
    VatRowsByVatId rowsByVatId;
};

class CalculateVatBreakdownUseCase {
public:
    CalculateVatBreakdownUseCase(std::shared_ptr<VatCacheState> vats, std::shared_ptr<PackRateShares> packs);

    // Lines that are deleted or have no VAT id, and lines and shares whose rate is not on the
    // till, add nothing; a refund counts against its rate's net and VAT and in its own
    // display row.
    CalculateVatBreakdownUseCaseResult call(const std::vector<OrderableModel>& lines) const;
    CalculateVatBreakdownUseCaseResult call(const OrderableRefs& lines) const;

private:
    std::shared_ptr<VatCacheState> _vats;
    std::shared_ptr<PackRateShares> _packs;
};

}  // namespace brelo::ordering
