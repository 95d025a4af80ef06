#include "app/features/ordering/domain/bxgy/bxgy_reconcile_signature.h"

#include "app/features/ordering/domain/discount/bxgy_row_math.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_math.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace brelo::ordering {

using db::DiscountTypeEnum;
using Int128 = DiscountMath::Int128;

namespace {

std::string typeKeyOf(const OrderableModel& line) { return std::string(db::enumCode(*line.orderableType)); }

std::int64_t multiply(std::int64_t a, std::int64_t b) { return DiscountMath::narrow(static_cast<Int128>(a) * b); }

std::int64_t clampTo(std::int64_t value, std::int64_t high) { return std::max<std::int64_t>(0, std::min(value, high)); }

}  // namespace

std::string BxgySignatureEntry::toString() const {
    return "BxgySignatureEntry(discountAmount: " + std::to_string(discountAmount) + ", discountId: " +
           std::to_string(discountId) + ", discountTotal: " + std::to_string(discountTotal) +
           ", discountedUnitPrice: " + std::to_string(discountedUnitPrice) + ", orderableId: " + orderableId +
           ", orderableTypeKey: " + orderableTypeKey + ", qty: " + std::to_string(qty) + ", role: " + role + ")";
}

BxgyReconcileSignatureService::BxgyReconcileSignatureService(std::shared_ptr<const CalculateDiscountUseCase> calculate)
    : _calculate(std::move(calculate)) {}

void BxgyReconcileSignatureService::sortInPlace(Entries& entries) {
    std::sort(entries.begin(), entries.end(), [](const BxgySignatureEntry& a, const BxgySignatureEntry& b) {
        return std::tie(a.role, a.discountId, a.orderableTypeKey, a.orderableId, a.qty, a.discountAmount, a.discountTotal,
                        a.discountedUnitPrice) < std::tie(b.role, b.discountId, b.orderableTypeKey, b.orderableId, b.qty,
                                                          b.discountAmount, b.discountTotal, b.discountedUnitPrice);
    });
}

bool BxgyReconcileSignatureService::hasOrphanDiscountId(const Entries& entries, const std::set<std::int64_t>& ruleIds) {
    return std::any_of(entries.begin(), entries.end(),
                       [&ruleIds](const BxgySignatureEntry& e) { return !ruleIds.contains(e.discountId); });
}

bool BxgyReconcileSignatureService::equals(const Entries& a, const Entries& b) { return a == b; }

BxgyReconcileSignatureService::Entries BxgyReconcileSignatureService::current(
    const std::vector<OrderableModel>& lines, const std::set<std::int64_t>& bxgyDiscountIds,
    const std::map<std::string, BxgyOrderSavingDto>& orderSavings) const {
    Entries entries;
    for (const auto& line : lines) {
        const std::int64_t qty = line.quantity.value_or(0);
        if (line.deletedAt || qty < 1 || line.isRefund.value_or(0) == 1) continue;
        const bool offer = line.discountType == DiscountTypeEnum::buyXGetY;
        if (!offer && !(line.discountId && bxgyDiscountIds.contains(*line.discountId))) continue;
        if (!line.discountId || !line.orderableType || !line.orderableId) continue;

        const auto saving = line.id ? orderSavings.find(*line.id) : orderSavings.end();
        BxgySignatureEntry entry{.discountId = *line.discountId,
                                 .orderableId = *line.orderableId,
                                 .orderableTypeKey = typeKeyOf(line),
                                 .qty = qty,
                                 .role = offer ? "d" : "q"};
        if (!offer) {
            entry.discountedUnitPrice = saving != orderSavings.end() ? saving->second.lineOnlyDiscountedUnitPrice
                                                                     : line.discountedUnitPrice.value_or(0);
        } else if (saving == orderSavings.end()) {
            entry.discountAmount = line.discountAmount.value_or(0);
            entry.discountTotal = line.discountTotal ? *line.discountTotal : multiply(qty, entry.discountAmount);
            entry.discountedUnitPrice = line.discountedUnitPrice.value_or(0);
        } else {
            const std::int64_t p = line.unitPrice.value_or(0);
            const std::int64_t t = line.discountTotal.value_or(0) - saving->second.orderSaving;
            const std::int64_t discounted = BxgyDiscountedRowMath::discountedUnitPrice(t, qty, p);
            entry.discountAmount = p - discounted;
            entry.discountTotal = t;
            entry.discountedUnitPrice = discounted;
        }
        entries.push_back(std::move(entry));
    }
    sortInPlace(entries);
    return entries;
}

BxgyReconcileSignatureService::Entries BxgyReconcileSignatureService::expected(
    const std::vector<BxgyApplicationResultDto>& results, const std::map<std::string, OrderableModel>& lines) const {
    std::map<std::string, OrderableModel> working = lines;
    auto usable = [&working](const std::string& id) -> const OrderableModel* {
        const auto found = working.find(id);
        if (found == working.end() || !found->second.orderableType || !found->second.orderableId) return nullptr;
        return &found->second;
    };
    Entries entries;
    for (const auto& result : results) {
        if (result.discountedRewards.empty()) continue;
        std::map<std::string, std::int64_t> used;
        for (const auto& reward : result.discountedRewards) used[reward.sourceOrderableRowId] += reward.quantity;
        for (const auto& buy : result.qualifyingOrderableUnits) used[buy.orderableId] += buy.unitsConsumed;

        for (const auto& buy : result.qualifyingOrderableUnits) {
            if (buy.unitsConsumed < 1) continue;
            const auto* line = usable(buy.orderableId);
            if (!line) continue;
            std::int64_t price = 0;
            if (line->discountType == DiscountTypeEnum::fixedAmount) {
                const std::int64_t a = line->discountAmount.value_or(0);
                const std::int64_t left = line->quantity.value_or(0) - used[buy.orderableId];
                const std::int64_t share = clampTo(a - BxgyFixedLineDiscountSplit::leftoverShare(left, *line), a);
                price = BxgyFixedLineDiscountSplit::buyRowPrice(*_calculate, buy.unitsConsumed, share, *line).discountedUnitPrice;
            } else {
                price = line->discountedUnitPrice.value_or(line->unitPrice.value_or(line->originalUnitPrice.value_or(0)));
            }
            entries.push_back({.discountAmount = 0,
                               .discountId = result.discountId,
                               .discountTotal = 0,
                               .discountedUnitPrice = price,
                               .orderableId = *line->orderableId,
                               .orderableTypeKey = typeKeyOf(*line),
                               .qty = buy.unitsConsumed,
                               .role = "q"});
        }
        for (const auto& reward : result.discountedRewards) {
            const std::int64_t n = reward.quantity;
            if (n < 1) continue;
            const auto* line = usable(reward.sourceOrderableRowId);
            if (!line) continue;
            const std::int64_t p = line->unitPrice.value_or(line->originalUnitPrice.value_or(0));
            const std::int64_t t = clampTo(reward.totalDiscount, multiply(n, p));
            const std::int64_t discounted = BxgyDiscountedRowMath::discountedUnitPrice(t, n, p);
            entries.push_back({.discountAmount = p - discounted,
                               .discountId = result.discountId,
                               .discountTotal = t,
                               .discountedUnitPrice = discounted,
                               .orderableId = *line->orderableId,
                               .orderableTypeKey = typeKeyOf(*line),
                               .qty = n,
                               .role = "d"});
        }
        // Later results see only what is left of each line.
        for (const auto& [id, units] : used) {
            const auto found = working.find(id);
            if (found == working.end()) continue;
            auto& line = found->second;
            const std::int64_t rest = line.quantity.value_or(0) - units;
            if (rest < 1) continue;
            line.quantity = rest;
            if (line.discountType == DiscountTypeEnum::fixedAmount) {
                const std::int64_t price = line.unitPrice.value_or(line.originalUnitPrice.value_or(0));
                const std::int64_t discounted = line.discountedUnitPrice.value_or(line.unitPrice.value_or(0));
                line.discountAmount = multiply(rest, price - discounted);
            }
        }
    }
    sortInPlace(entries);
    return entries;
}

}  // namespace brelo::ordering
