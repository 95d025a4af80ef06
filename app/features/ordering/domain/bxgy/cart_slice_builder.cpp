#include "app/features/ordering/domain/bxgy/cart_slice_builder.h"

#include "app/database/models/value_support.h"

#include <algorithm>
#include <cctype>

namespace brelo::ordering {

using db::DiscountTypeEnum;

namespace {

bool hasVisibleCharacter(const std::optional<std::string>& text) {
    return text && std::any_of(text->begin(), text->end(), [](unsigned char c) { return std::isspace(c) == 0; });
}

std::optional<std::int64_t> offerIdOf(const OrderableWithDetailsDto& line, const CartSliceBuilder::Discounts& discounts) {
    const auto& row = line.orderable();
    if (!row.discountId) return std::nullopt;
    if (row.discountType == DiscountTypeEnum::buyXGetY || discounts.contains(*row.discountId)) return row.discountId;
    return std::nullopt;
}

}  // namespace

std::string CartSliceDto::toString() const {
    namespace rv = db::models::value;
    if (const auto* normal = as<NormalSliceDto>()) return "CartSliceDto.normal(item: " + normal->item.toString() + ")";
    const auto& offer = std::get<BxgyOfferSliceDto>(_case);
    return "CartSliceDto.bxgyOffer(discountId: " + std::to_string(offer.discountId) + ", title: " + offer.title +
           ", items: " + rv::text(offer.items) + ", saving: " + std::to_string(offer.saving) +
           ", sets: " + rv::text(offer.sets) + ")";
}

std::string bxgyOfferName(const std::optional<std::string>& name, const std::optional<std::string>& description,
                          const std::optional<std::string>& fallback) {
    for (const auto* candidate : {&name, &description, &fallback}) {
        if (hasVisibleCharacter(*candidate)) return **candidate;
    }
    return "Buy X Get Y";
}

std::string bxgyOfferTitle(const pricing_storage::BxgyDiscountDto* discount, const std::optional<std::string>& fallback) {
    if (!discount) return bxgyOfferName(std::nullopt, std::nullopt, fallback);
    return bxgyOfferName(discount->discount.code, discount->discount.description, fallback);
}

BxgyOfferSliceDto CartSliceBuilder::offer(std::int64_t discountId, std::vector<OrderableWithDetailsDto> lines,
                                          const pricing_storage::BxgyDiscountDto* discount, const Breakdowns& breakdowns) {
    std::int64_t paid = 0;
    std::int64_t saving = 0;
    for (const auto& line : lines) {
        const auto& row = line.orderable();
        if (row.discountType != DiscountTypeEnum::buyXGetY) continue;
        std::int64_t orderShare = 0;
        if (row.id) {
            const auto found = breakdowns.find(*row.id);
            if (found != breakdowns.end()) orderShare = found->second.orderLevelMinor;
        }
        paid += row.totalAmount.value_or(0) + orderShare;
        saving += row.discountTotal.value_or(0) - orderShare;
    }
    std::optional<std::int64_t> sets;
    if (discount && discount->rule.rewardType == db::BxgyRewardTypeEnum::bundlePrice) {
        const std::int64_t bundlePrice = discount->rule.rewardValue.value_or(0);
        if (bundlePrice >= 1 && paid >= 1 && paid % bundlePrice == 0) sets = paid / bundlePrice;
    }
    return BxgyOfferSliceDto{.discountId = discountId,
                             .title = bxgyOfferTitle(discount),
                             .items = std::move(lines),
                             .saving = saving,
                             .sets = sets};
}

std::vector<CartSliceDto> CartSliceBuilder::build(const Discounts& discounts, const std::vector<OrderableWithDetailsDto>& lines,
                                                  const Breakdowns& breakdowns) {
    // Each slot holds a plain line or the id of the offer whose slice stands there.
    std::vector<std::variant<const OrderableWithDetailsDto*, std::int64_t>> slots;
    std::map<std::int64_t, std::vector<OrderableWithDetailsDto>> groups;
    for (const auto& line : lines) {
        const auto offerId = offerIdOf(line, discounts);
        if (!offerId) {
            slots.emplace_back(&line);
            continue;
        }
        auto [group, fresh] = groups.try_emplace(*offerId);
        if (fresh) slots.emplace_back(*offerId);
        group->second.push_back(line);
    }
    std::vector<CartSliceDto> slices;
    slices.reserve(slots.size());
    for (const auto& slot : slots) {
        if (const auto* line = std::get_if<const OrderableWithDetailsDto*>(&slot)) {
            slices.emplace_back(NormalSliceDto{**line});
            continue;
        }
        const auto id = std::get<std::int64_t>(slot);
        const auto discount = discounts.find(id);
        slices.emplace_back(offer(id, std::move(groups.at(id)), discount == discounts.end() ? nullptr : &discount->second,
                                  breakdowns));
    }
    return slices;
}

}  // namespace brelo::ordering
