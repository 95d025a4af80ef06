#include "app/features/ordering/domain/order_discounts/order_discount_rules.h"

#include "app/features/ordering/domain/discount/discount_math.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace brelo::ordering {

using db::DiscountTypeEnum;

DiscountHasNoEligibleItemsException::DiscountHasNoEligibleItemsException()
    : UserVisibleException("DiscountHasNoEligibleItemsException", kMessage, std::nullopt, true) {}

namespace {

std::string orderDiscountTrimmed(const std::string& text) {
    const auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), isBlank);
    auto end = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    return begin < end ? std::string(begin, end) : std::string();
}

}  // namespace

pricing_storage::DiscountModel CustomOrderDiscount::model(std::int64_t value, DiscountTypeEnum valueType,
                                                          std::optional<std::string> reason) {
    pricing_storage::DiscountModel discount;
    const std::string trimmed = reason ? orderDiscountTrimmed(*reason) : std::string();
    discount.description = trimmed.empty() ? std::string(kDefaultTitle) : trimmed;
    discount.type = valueType;
    discount.amount = value;
    discount.applyOnBlocks = 0;
    discount.active = 1;
    discount.automatic = 0;
    discount.generateLoyalty = 0;
    return discount;
}

std::int64_t wholePercentOf(std::int64_t basisPoints) { return basisPoints / 100; }

bool isBlockDiscount(const pricing_storage::DiscountModel& discount) { return discount.applyOnBlocks.value_or(0) == 1; }

bool receivesMembershipDiscount(const OrderableModel& line) { return !line.priceListId.has_value(); }

bool isMembershipDiscountApplication(const db::DiscountApplication& application,
                                     const std::set<std::int64_t>& membershipDiscountIds) {
    if (!application.discountId || !membershipDiscountIds.contains(*application.discountId)) return false;
    if (application.targetSelection == db::DiscountTargetSelectionEnum::explicit_) return false;
    return application.valueType == DiscountTypeEnum::percentage ||
           application.valueType == DiscountTypeEnum::fixedAmount;
}

std::int64_t membershipSavingMinor(const pricing_storage::DiscountModel& discount, std::int64_t baseMinor) {
    if (baseMinor <= 0) return 0;
    if (discount.type == DiscountTypeEnum::percentage) {
        // Whole cents times basis points stay far inside a double's exact range.
        const double saving =
            static_cast<double>(baseMinor) * static_cast<double>(discount.amount.value_or(0)) / 10000.0;
        return static_cast<std::int64_t>(std::round(saving));
    }
    if (discount.type == DiscountTypeEnum::fixedAmount) return std::min(discount.amount.value_or(0), baseMinor);
    return 0;
}

std::optional<MembershipDiscountCandidate> bestMembershipCandidate(std::vector<MembershipDiscountCandidate> candidates) {
    std::optional<MembershipDiscountCandidate> best;
    for (auto& candidate : candidates) {
        if (!best || candidate.savingMinor > best->savingMinor ||
            (candidate.savingMinor == best->savingMinor &&
             candidate.discount.id.value_or(0) < best->discount.id.value_or(0))) {
            best = std::move(candidate);
        }
    }
    return best;
}

std::vector<DiscountAllocationMismatchDto> DiscountAllocationMismatchFinder::find(
    const std::vector<db::DiscountAllocation>& allocations, const std::vector<db::DiscountApplication>& applications,
    const std::vector<OrderableModel>& lines) const {
    std::set<std::string> liveApplications;
    for (const auto& application : applications) {
        if (!application.deletedAt) liveApplications.insert(application.id);
    }
    std::map<std::string, std::int64_t> allocated;
    for (const auto& allocation : allocations) {
        if (!allocation.allocatableId || allocation.deletedAt || allocation.allocatableType != "orderable") continue;
        if (!liveApplications.contains(allocation.discountApplicationId)) continue;
        allocated[*allocation.allocatableId] += allocation.amount.value_or(0);
    }
    std::vector<DiscountAllocationMismatchDto> mismatches;
    for (const auto& line : lines) {
        if (!line.id || line.deletedAt || line.discountType == DiscountTypeEnum::freeItems) continue;
        const std::int64_t total = line.discountTotal.value_or(0);
        const auto found = allocated.find(*line.id);
        const std::int64_t sum = found == allocated.end() ? 0 : found->second;
        if (total != sum) mismatches.push_back({*line.id, total, sum});
    }
    return mismatches;
}

std::string allocationMismatchLogText(const std::string& orderId,
                                      const std::vector<DiscountAllocationMismatchDto>& mismatches) {
    std::string text = "Order " + orderId +
                       ": discount allocations do not match the line discounts, so the server will reject it. ";
    for (std::size_t i = 0; i < mismatches.size(); ++i) {
        if (i > 0) text += "; ";
        text += mismatches[i].toString();
    }
    return text;
}

}  // namespace brelo::ordering
