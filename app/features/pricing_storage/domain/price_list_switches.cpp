#include "app/features/pricing_storage/domain/price_list_switches.h"

#include "app/database/models/value_support.h"

#include <string_view>
#include <utility>

namespace brelo::pricing_storage {

namespace {

std::string switchesSetText(const std::set<std::string>& ids) {
    std::string out = "{";
    bool first = true;
    for (const auto& id : ids) {
        if (!first) out += ", ";
        out += id;
        first = false;
    }
    return out + "}";
}

void hashSwitchesSet(std::size_t& seed, const std::set<std::string>& ids) {
    namespace rv = brelo::db::models::value;
    rv::combine(seed, ids.size());
    for (const auto& id : ids) rv::hashField(seed, id);
}

}  // namespace

PriceListSwitches::PriceListSwitches(std::set<std::string> nonEarning, std::set<std::string> nonDiscountable)
    : _nonEarning(std::move(nonEarning)), _nonDiscountable(std::move(nonDiscountable)) {}

bool PriceListSwitches::takesDiscounts(const std::optional<std::string>& priceListId) const {
    return !priceListId || !_nonDiscountable.contains(*priceListId);
}

std::string PriceListSwitches::toString() const {
    return "PriceListSwitches(nonEarning: " + switchesSetText(_nonEarning) +
           ", nonDiscountable: " + switchesSetText(_nonDiscountable) + ")";
}

std::size_t PriceListSwitches::hash() const {
    std::size_t seed = std::hash<std::string_view>{}("PriceListSwitches");
    hashSwitchesSet(seed, _nonEarning);
    hashSwitchesSet(seed, _nonDiscountable);
    return seed;
}

}  // namespace brelo::pricing_storage
