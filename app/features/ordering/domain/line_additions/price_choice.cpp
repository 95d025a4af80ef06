#include "app/features/ordering/domain/line_additions/price_choice.h"

#include "app/database/models/value_support.h"

namespace brelo::ordering {

namespace rv = db::models::value;

std::string PriceChoice::toString() const {
    if (!_priceListId) return "PriceChoice.standard()";
    return "PriceChoice.list(priceListId: " + *_priceListId + ")";
}

std::size_t PriceChoice::hash() const {
    std::size_t seed = 0x5072696365ULL;
    rv::combine(seed, _priceListId ? std::hash<std::string>{}(*_priceListId) + 1 : 0);
    return seed;
}

std::optional<WeighedLine> WeighedLine::fromMinor(std::optional<std::int64_t> baseQuantity,
                                                  std::optional<std::int64_t> unitPriceMinor) {
    if (!baseQuantity) return std::nullopt;
    WeighedLine line;
    line.baseQuantity = *baseQuantity;
    if (unitPriceMinor) line.unitPrice = Money::fromInt(*unitPriceMinor);
    return line;
}

std::string WeighedLine::toString() const {
    return "WeighedLine(baseQuantity: " + std::to_string(baseQuantity) +
           ", unitPrice: " + (unitPrice ? unitPrice->toString() : std::string("null")) + ")";
}

std::size_t WeighedLine::hash() const {
    std::size_t seed = 0x576569676865ULL;
    rv::combine(seed, std::hash<std::int64_t>{}(baseQuantity));
    rv::combine(seed, unitPrice ? unitPrice->hash() + 1 : 0);
    return seed;
}

}  // namespace brelo::ordering
