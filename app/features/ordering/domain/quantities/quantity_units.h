#pragma once

// Quantities of order lines: a line keeps its quantity as a whole number of base units (grams
// for a line sold per kilogram) with the factor of base units per sold unit, so all arithmetic
// stays in integers. These are the shared rules for scaling, printing and typing them.

#include "app/kernel/measurement_unit.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "app/database/generated/enums.h"

namespace brelo {
class MeasurementUnitCacheState;
}
namespace brelo::order_storage {
struct OrderableModel;
}

namespace brelo::ordering {

// a × b ÷ d rounded to a whole number, halves away from zero; 0 when d ≤ 0. The product is
// taken exactly (no overflow for any two 64-bit operands whose result fits).
std::int64_t roundedShare(std::int64_t a, std::int64_t b, std::int64_t d);

// A catalogue unit resolved for selling (MeasurementUnitResolver fills it from the catalogue,
// OrderableQuantityScale::resolvedForLine from a stored line's stamp).
struct ResolvedQuantityUnit {
    bool isSoldByMeasure = false;
    bool isOwnBaseUnit = false;
    std::int64_t conversionFactor = 1;
    std::int64_t precision = 0;
    std::optional<std::string> identifier;
    std::optional<std::string> symbol;
    std::optional<std::string> baseUnitIdentifier;
    std::optional<std::string> baseUnitSymbol;
    std::optional<MeasurementUnitTypeEnum> unitType;

    // True when the identifier is present, is not "items" and the type is not `item` (an
    // absent type counts as a measure).
    static bool namesAMeasure(const std::optional<std::string>& identifier,
                              const std::optional<MeasurementUnitTypeEnum>& unitType);
    // The label a printed or invoiced quantity carries: "item" for "items" when the quantity's
    // magnitude is exactly 1, else the label unchanged.
    static std::string countLabel(const std::string& label, double quantity);

    // A plain count (every field at its default), and the same marked as its own base unit.
    static ResolvedQuantityUnit plain();
    static ResolvedQuantityUnit plainOwnBase();

    // Sold by measure; or an own base unit with a shown name (symbol, else identifier) that
    // names a measure.
    bool isShownAsMeasure() const;
    // "Weight", "Volume", else "Amount".
    std::string amountLabel() const;
    // quantity × factor, rounded to a whole number half away from zero.
    std::int64_t toBaseUnits(double quantity) const;

    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const ResolvedQuantityUnit&) const = default;
};

// The quantity and unit of a fee line under a parent: a fee under a measured parent carries the
// parent's unit (and is charged per measure), one under a plain parent counts units.
struct FeeLineQuantity {
    std::int64_t quantity = 0;
    std::optional<ResolvedQuantityUnit> unit;
    // The parent's pricing unit id, written to the fee line's `unitId`.
    std::optional<std::int64_t> priceUnitId;

    // quantity × amount ÷ the unit's factor (1 without a unit), rounded half away from zero.
    std::int64_t totalFor(std::int64_t amount) const;

    bool operator==(const FeeLineQuantity&) const = default;
};

// Printing a quantity of base units in sold units.
struct QuantityFormatter {
    // n = |q| × 10^p ÷ f rounded half away from zero, left-padded with zeros to p + 1 digits,
    // a "." before the last p digits, "-" in front for negative q. p below 0 counts as 0, f
    // below 1 as 1.
    static std::string formatQuantity(std::int64_t quantity, std::int64_t factor, std::int64_t precision);
    // formatQuantity, then a blank and the symbol when it is present and not empty.
    static std::string format(std::int64_t quantity, std::int64_t factor, std::int64_t precision,
                              const std::optional<std::string>& symbol);
    // formatQuantity without trailing zeros ("1.250" → "1.25", "1.000" → "1").
    static std::string formatQuantityForEntry(std::int64_t quantity, std::int64_t factor, std::int64_t precision);
    // For a text holding ".": trailing zeros removed, then a "." left at the end; any other text
    // unchanged.
    static std::string trimTrailingZeros(std::string text);
    // format with the unit's factor and precision; the symbol (else the identifier) only for a
    // unit sold by measure.
    static std::string forUnit(std::int64_t quantity, const ResolvedQuantityUnit& unit);
};

// Scales of stored lines, from the measurement-unit cache (none: every unit has factor 1).
class OrderableQuantityScale {
public:
    explicit OrderableQuantityScale(std::shared_ptr<const MeasurementUnitCacheState> units);

    // The cache's usable factor of the unit, else 1 (also for no unit).
    std::int64_t forUnitIdentifier(const std::optional<std::string>& unitIdentifier) const;
    // Every usable factor of the cache by unit identifier, copied (for a database job: a unit
    // missing from it counts 1, as forUnitIdentifier counts it).
    std::unordered_map<std::string, std::int64_t> unitFactors() const;
    // quantity × unit price ÷ the unit's factor, rounded half away from zero.
    std::int64_t lineSubtotal(std::int64_t quantity, const std::optional<std::string>& unitIdentifier,
                              std::int64_t unitPrice) const;
    // How many units a child line (add-on, message, plain fee) follows: 1 (−1 for a negative
    // quantity) under a menu item with a unit; the quantity under a unit of factor 1; else
    // ⌈|quantity| ÷ factor⌉ with the quantity's sign.
    std::int64_t childUnitsFor(db::OrderableTypeEnum parentType, std::int64_t parentQuantity,
                               const std::optional<std::string>& parentUnitIdentifier) const;
    // A stamped factor as a whole number when it is finite, above 0 and within 1e-9 of one.
    static std::optional<std::int64_t> usableStamp(const std::optional<double>& stamped);

    // The quantity a fee line under the stored parent takes: the parent's unit when it resolves
    // (quantity unchanged), else the child units of the quantity without a unit.
    FeeLineQuantity feeLineFor(const order_storage::OrderableModel& parent, std::int64_t quantity) const;
    // A fee line of this quantity, stamped with the unit when it has an identifier.
    static FeeLineQuantity feeLineForUnit(std::int64_t quantity, const ResolvedQuantityUnit& unit,
                                          std::optional<std::int64_t> priceUnitId = std::nullopt);
    // The unit a stored line resolves to: none without a unit identifier or without a usable
    // factor (stamp, else cache); a whole unit for its own base unit or factor 1; else sold by
    // measure with the factor and stored precision.
    std::optional<ResolvedQuantityUnit> resolvedForLine(const std::optional<std::string>& baseUnitIdentifier,
                                                        const std::optional<std::int64_t>& storedPrecision,
                                                        const std::optional<double>& storedFactor,
                                                        const std::optional<std::string>& unitIdentifier) const;
    // The unit an amount is typed in for the line: none for a menu item with a unit, else the
    // line's resolved unit when it is sold by measure.
    std::optional<ResolvedQuantityUnit> amountEntryUnitFor(const order_storage::OrderableModel& line) const;

private:
    ResolvedQuantityUnit wholeUnitNamed(const std::string& unitIdentifier,
                                        const std::optional<std::string>& baseUnitIdentifier, bool isOwnBaseUnit,
                                        std::int64_t precision) const;
    std::string symbolFor(const std::string& identifier) const;

    std::shared_ptr<const MeasurementUnitCacheState> _units;
};

}  // namespace brelo::ordering
