#pragma once

// The price a cashier picked for a line, and the weight and price read from a scale label.

#include "app/kernel/money.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace brelo::ordering {

// The catalogue price (standard) or the price of one price list.
class PriceChoice {
public:
    static PriceChoice standard() { return PriceChoice(std::nullopt); }
    static PriceChoice list(std::string priceListId) { return PriceChoice(std::move(priceListId)); }

    bool isStandard() const { return !_priceListId.has_value(); }
    bool isList() const { return _priceListId.has_value(); }
    // The list of a list choice; none for the standard choice.
    const std::optional<std::string>& priceListId() const { return _priceListId; }

    // "PriceChoice.standard()" or "PriceChoice.list(priceListId: <id>)".
    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const PriceChoice&) const = default;

private:
    explicit PriceChoice(std::optional<std::string> priceListId) : _priceListId(std::move(priceListId)) {}
    std::optional<std::string> _priceListId;
};

// A line read from a weighed-scale label: the weighed quantity in base units of the product's
// measure (grams, millilitres) and the price per pricing unit at the time of the scan.
struct WeighedLine {
    std::int64_t baseQuantity = 0;
    std::optional<Money> unitPrice;

    // None without a base quantity; the price made from cents, none without them.
    static std::optional<WeighedLine> fromMinor(std::optional<std::int64_t> baseQuantity,
                                                std::optional<std::int64_t> unitPriceMinor = std::nullopt);

    // "WeighedLine(baseQuantity: 1234, unitPrice: €12.99)".
    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const WeighedLine&) const = default;
};

}  // namespace brelo::ordering
