#pragma once

// The price lists switched off for loyalty (`nonEarning`) and for discounts
// (`nonDiscountable`), by list id. Equal when both sets hold the same ids, whatever order
// they were built in.

#include <cstddef>
#include <optional>
#include <set>
#include <string>

namespace brelo::pricing_storage {

class PriceListSwitches {
public:
    PriceListSwitches() = default;
    PriceListSwitches(std::set<std::string> nonEarning, std::set<std::string> nonDiscountable);

    const std::set<std::string>& nonEarning() const { return _nonEarning; }
    const std::set<std::string>& nonDiscountable() const { return _nonDiscountable; }

    // Lines priced from the list may be discounted: true for no list and for a list that is
    // not switched off.
    bool takesDiscounts(const std::optional<std::string>& priceListId) const;

    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const PriceListSwitches& other) const = default;

private:
    std::set<std::string> _nonEarning;
    std::set<std::string> _nonDiscountable;
};

}  // namespace brelo::pricing_storage
