#include "app/features/ordering/domain/totals/loyalty_amount_calculator.h"

#include "app/features/ordering/domain/totals/totals_math.h"

#include <algorithm>

namespace brelo::ordering {

namespace {

bool isBlockDiscount(const pricing_storage::DiscountModel& discount) { return discount.applyOnBlocks.value_or(0) == 1; }

}  // namespace

std::int64_t LoyaltyAmountCalculator::calculate(std::int64_t total,
                                                const std::vector<pricing_storage::DiscountModel>& discounts,
                                                std::int64_t nonEarningSpend, std::int64_t base,
                                                DeductibleRatio ratio) const {
    if (nonEarningSpend != 0) return withNonEarningLines(total, discounts, nonEarningSpend, base, ratio);
    return adjustForDeductibles(calculateRawLoyalty(discounts, base), total, ratio);
}

std::int64_t LoyaltyAmountCalculator::calculateRawLoyalty(const std::vector<pricing_storage::DiscountModel>& discounts,
                                                          std::int64_t spend) {
    std::vector<const pricing_storage::DiscountModel*> blocks;
    for (const auto& discount : discounts) {
        if (isBlockDiscount(discount)) blocks.push_back(&discount);
    }
    if (blocks.empty()) return spend;
    const auto earnsByFlag = [](const pricing_storage::DiscountModel* block) { return block->generateLoyalty.value_or(0) == 1; };
    if (std::none_of(blocks.begin(), blocks.end(), earnsByFlag)) return 0;
    if (std::all_of(blocks.begin(), blocks.end(), earnsByFlag)) return spend;

    // Each block takes its cap off the spend still left; an earning block earns on what it
    // takes and never on more than is left, so no spend is counted twice.
    std::int64_t remaining = spend;
    std::int64_t loyalty = 0;
    for (const auto* block : blocks) {
        const std::int64_t cap = block->maximumAmount.value_or(0);
        if (block->generateLoyalty.value_or(1) != 0) {
            const std::int64_t taken = std::min(cap, std::max<std::int64_t>(remaining, 0));
            loyalty += taken;
            remaining -= taken;
        } else {
            remaining -= cap;
        }
    }
    return loyalty;
}

std::int64_t LoyaltyAmountCalculator::adjustForDeductibles(std::int64_t raw, std::int64_t total, DeductibleRatio ratio) {
    if (!ratio.isPositive()) return std::max<std::int64_t>(raw, 0);
    if (total < 0) return 0;
    const std::int64_t kept = totals_math::roundedFraction(raw, ratio.whole - ratio.part, ratio.whole);
    return std::clamp<std::int64_t>(kept, 0, total);
}

std::int64_t LoyaltyAmountCalculator::earningShare(std::int64_t amount, std::int64_t part, std::int64_t whole) {
    if (part == whole) return amount;
    if (whole == 0) return 0;
    if ((part < 0) != (whole < 0)) return 0;
    return totals_math::roundedFraction(amount, part, whole);
}

std::int64_t LoyaltyAmountCalculator::withNonEarningLines(std::int64_t total,
                                                          const std::vector<pricing_storage::DiscountModel>& discounts,
                                                          std::int64_t nonEarningSpend, std::int64_t base,
                                                          DeductibleRatio ratio) {
    const std::int64_t earning = base - nonEarningSpend;
    const std::int64_t raw = calculateRawLoyalty(discounts, earning);
    const std::int64_t deducted = ratio.isPositive() ? base - total : 0;
    std::int64_t loyalty = earning - earningShare(deducted, earning, base);
    if (raw != earning) loyalty = earning == 0 ? 0 : totals_math::roundedFraction(raw, loyalty, earning);
    if (deducted < 1) return std::max<std::int64_t>(loyalty, 0);
    if (total < 0) return 0;
    return std::clamp<std::int64_t>(loyalty, 0, total);
}

}  // namespace brelo::ordering
