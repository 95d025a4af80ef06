#pragma once

// Lists of order lines cut into slices for display: every buy-X-get-Y offer as one block of
// its offer and buy rows under the offer's title, with its saving and, for bundle offers,
// how many bundles were bought; every other line on its own. Also the one rule that names an
// offer wherever the till shows it.

#include "app/features/ordering/data/order/dtos/orderable_with_details_dto.h"
#include "app/features/ordering/domain/models/order_party_models.h"
#include "app/features/pricing_storage/domain/discount_model.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace brelo::ordering {

// A line that belongs to no offer.
struct NormalSliceDto {
    OrderableWithDetailsDto item;
    bool operator==(const NormalSliceDto&) const = default;
};

// One offer: its offer and buy rows, what the customer saved on them and, for a bundle offer
// whose rows come to a whole number of bundles, that number.
struct BxgyOfferSliceDto {
    std::int64_t discountId = 0;
    std::string title;
    std::vector<OrderableWithDetailsDto> items;
    std::int64_t saving = 0;
    std::optional<std::int64_t> sets;
    bool operator==(const BxgyOfferSliceDto&) const = default;
};

class CartSliceDto {
public:
    using Case = std::variant<NormalSliceDto, BxgyOfferSliceDto>;

    CartSliceDto(NormalSliceDto value) : _case(std::move(value)) {}
    CartSliceDto(BxgyOfferSliceDto value) : _case(std::move(value)) {}

    const Case& value() const { return _case; }
    template <typename T>
    const T* as() const {
        return std::get_if<T>(&_case);
    }

    // "CartSliceDto.normal(item: ...)" or "CartSliceDto.bxgyOffer(discountId: 7, title: ...,
    // items: [...], saving: 250, sets: null)".
    std::string toString() const;
    bool operator==(const CartSliceDto&) const = default;

private:
    Case _case;
};

class CartSliceBuilder {
public:
    using Discounts = std::map<std::int64_t, pricing_storage::BxgyDiscountDto>;
    using Breakdowns = std::map<std::string, LineDiscountBreakdownDto>;

    // The lines in display order as slices. A line belongs to an offer when it carries a
    // discount id and is an offer row (type "BUY_X_GET_Y") or that id is among `discounts`
    // (a buy row); an offer's slice stands where its first line stood.
    static std::vector<CartSliceDto> build(const Discounts& discounts, const std::vector<OrderableWithDetailsDto>& lines,
                                           const Breakdowns& breakdowns);
    // One offer's slice from its lines and its discount, if known.
    static BxgyOfferSliceDto offer(std::int64_t discountId, std::vector<OrderableWithDetailsDto> lines,
                                   const pricing_storage::BxgyDiscountDto* discount, const Breakdowns& breakdowns);
};

// The first of name, description and fallback that is not blank, unchanged; else "Buy X Get Y".
std::string bxgyOfferName(const std::optional<std::string>& name, const std::optional<std::string>& description = std::nullopt,
                          const std::optional<std::string>& fallback = std::nullopt);
// The name of an offer by its discount's code and description.
std::string bxgyOfferTitle(const pricing_storage::BxgyDiscountDto* discount,
                           const std::optional<std::string>& fallback = std::nullopt);

}  // namespace brelo::ordering
