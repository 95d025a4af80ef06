#include "app/features/ordering/domain/quantities/quantity_units.h"

#include "app/data/app_caches.h"
#include "app/features/order_storage/domain/order_models.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace brelo::ordering {

namespace {
__extension__ typedef __int128 QuantityInt128;
}  // namespace

std::int64_t roundedShare(std::int64_t a, std::int64_t b, std::int64_t d) {
    if (d <= 0) return 0;
    const QuantityInt128 n = static_cast<QuantityInt128>(a) * b;
    const QuantityInt128 magnitude = n < 0 ? -n : n;
    QuantityInt128 q = magnitude / d;
    if (2 * (magnitude % d) >= d) ++q;
    return static_cast<std::int64_t>(n < 0 ? -q : q);
}

bool ResolvedQuantityUnit::namesAMeasure(const std::optional<std::string>& identifier,
                                         const std::optional<MeasurementUnitTypeEnum>& unitType) {
    return identifier && *identifier != "items" && unitType != MeasurementUnitTypeEnum::item;
}

std::string ResolvedQuantityUnit::countLabel(const std::string& label, double quantity) {
    return label == "items" && std::abs(quantity) == 1.0 ? "item" : label;
}

ResolvedQuantityUnit ResolvedQuantityUnit::plain() { return {}; }

ResolvedQuantityUnit ResolvedQuantityUnit::plainOwnBase() {
    ResolvedQuantityUnit unit;
    unit.isOwnBaseUnit = true;
    return unit;
}

bool ResolvedQuantityUnit::isShownAsMeasure() const {
    if (isSoldByMeasure) return true;
    if (!isOwnBaseUnit) return false;
    const std::string shown = symbol ? *symbol : identifier.value_or("");
    return !shown.empty() && namesAMeasure(identifier, unitType);
}

std::string ResolvedQuantityUnit::amountLabel() const {
    if (unitType == MeasurementUnitTypeEnum::weight) return "Weight";
    if (unitType == MeasurementUnitTypeEnum::volume) return "Volume";
    return "Amount";
}

std::int64_t ResolvedQuantityUnit::toBaseUnits(double quantity) const {
    return static_cast<std::int64_t>(std::round(quantity * static_cast<double>(conversionFactor)));
}

namespace {
std::string quantityUnitTypeText(const std::optional<MeasurementUnitTypeEnum>& type) {
    if (!type) return "null";
    switch (*type) {
        case MeasurementUnitTypeEnum::weight: return "weight";
        case MeasurementUnitTypeEnum::item: return "item";
        case MeasurementUnitTypeEnum::volume: return "volume";
        case MeasurementUnitTypeEnum::custom: return "custom";
    }
    return "null";
}
std::string quantityUnitOptionalText(const std::optional<std::string>& text) { return text ? *text : "null"; }
}  // namespace

std::string ResolvedQuantityUnit::toString() const {
    std::string text("ResolvedQuantityUnit(isSoldByMeasure: ");
    text.append(isSoldByMeasure ? "true" : "false")
        .append(", isOwnBaseUnit: ")
        .append(isOwnBaseUnit ? "true" : "false")
        .append(", conversionFactor: ")
        .append(std::to_string(conversionFactor))
        .append(", precision: ")
        .append(std::to_string(precision))
        .append(", identifier: ")
        .append(quantityUnitOptionalText(identifier))
        .append(", symbol: ")
        .append(quantityUnitOptionalText(symbol))
        .append(", baseUnitIdentifier: ")
        .append(quantityUnitOptionalText(baseUnitIdentifier))
        .append(", baseUnitSymbol: ")
        .append(quantityUnitOptionalText(baseUnitSymbol))
        .append(", unitType: ")
        .append(quantityUnitTypeText(unitType))
        .append(")");
    return text;
}

std::size_t ResolvedQuantityUnit::hash() const {
    std::size_t seed = 0;
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    const std::hash<std::string> text;
    const auto optionalText = [&](const std::optional<std::string>& value) { mix(value ? text(*value) : 0x51u); };
    mix(isSoldByMeasure);
    mix(isOwnBaseUnit);
    mix(std::hash<std::int64_t>{}(conversionFactor));
    mix(std::hash<std::int64_t>{}(precision));
    optionalText(identifier);
    optionalText(symbol);
    optionalText(baseUnitIdentifier);
    optionalText(baseUnitSymbol);
    mix(unitType ? static_cast<std::size_t>(*unitType) + 1 : 0);
    return seed;
}

std::int64_t FeeLineQuantity::totalFor(std::int64_t amount) const {
    return roundedShare(quantity, amount, unit ? unit->conversionFactor : 1);
}

std::string QuantityFormatter::formatQuantity(std::int64_t quantity, std::int64_t factor, std::int64_t precision) {
    const std::int64_t p = precision < 0 ? 0 : (precision > 18 ? 18 : precision);
    const std::int64_t f = factor < 1 ? 1 : factor;
    QuantityInt128 scale = 1;
    for (std::int64_t i = 0; i < p; ++i) scale *= 10;
    const QuantityInt128 magnitude = static_cast<QuantityInt128>(quantity < 0 ? -static_cast<QuantityInt128>(quantity) : quantity) * scale;
    QuantityInt128 n = magnitude / f;
    if (2 * (magnitude % f) >= f) ++n;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
        n /= 10;
    } while (n > 0);
    if (digits.size() < static_cast<std::size_t>(p + 1)) digits.insert(0, static_cast<std::size_t>(p + 1) - digits.size(), '0');
    if (p > 0) digits.insert(digits.size() - static_cast<std::size_t>(p), ".");
    return quantity < 0 ? "-" + digits : digits;
}

std::string QuantityFormatter::format(std::int64_t quantity, std::int64_t factor, std::int64_t precision,
                                      const std::optional<std::string>& symbol) {
    std::string text = formatQuantity(quantity, factor, precision);
    if (symbol && !symbol->empty()) text += " " + *symbol;
    return text;
}

std::string QuantityFormatter::formatQuantityForEntry(std::int64_t quantity, std::int64_t factor,
                                                      std::int64_t precision) {
    return trimTrailingZeros(formatQuantity(quantity, factor, precision));
}

std::string QuantityFormatter::trimTrailingZeros(std::string text) {
    if (text.find('.') == std::string::npos) return text;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string QuantityFormatter::forUnit(std::int64_t quantity, const ResolvedQuantityUnit& unit) {
    std::optional<std::string> symbol;
    if (unit.isSoldByMeasure) symbol = unit.symbol ? *unit.symbol : unit.identifier.value_or("");
    return format(quantity, unit.conversionFactor, unit.precision, symbol);
}

OrderableQuantityScale::OrderableQuantityScale(std::shared_ptr<const MeasurementUnitCacheState> units)
    : _units(std::move(units)) {}

std::int64_t OrderableQuantityScale::forUnitIdentifier(const std::optional<std::string>& unitIdentifier) const {
    if (!unitIdentifier || !_units) return 1;
    return _units->conversionFactorFor(*unitIdentifier).value_or(1);
}

std::unordered_map<std::string, std::int64_t> OrderableQuantityScale::unitFactors() const {
    if (!_units) return {};
    return _units->conversionFactors();
}

std::int64_t OrderableQuantityScale::lineSubtotal(std::int64_t quantity, const std::optional<std::string>& unitIdentifier,
                                                  std::int64_t unitPrice) const {
    return roundedShare(quantity, unitPrice, forUnitIdentifier(unitIdentifier));
}

std::int64_t OrderableQuantityScale::childUnitsFor(db::OrderableTypeEnum parentType, std::int64_t parentQuantity,
                                                   const std::optional<std::string>& parentUnitIdentifier) const {
    if (parentType == db::OrderableTypeEnum::menuItem && parentUnitIdentifier) return parentQuantity < 0 ? -1 : 1;
    const std::int64_t factor = forUnitIdentifier(parentUnitIdentifier);
    if (factor == 1) return parentQuantity;
    const auto units = static_cast<std::int64_t>(
        std::ceil(std::abs(static_cast<double>(parentQuantity)) / static_cast<double>(factor)));
    return parentQuantity < 0 ? -units : units;
}

std::optional<std::int64_t> OrderableQuantityScale::usableStamp(const std::optional<double>& stamped) {
    if (!stamped || !std::isfinite(*stamped) || *stamped <= 0) return std::nullopt;
    const double rounded = std::round(*stamped);
    if (std::abs(*stamped - rounded) > 1e-9) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

FeeLineQuantity OrderableQuantityScale::feeLineFor(const order_storage::OrderableModel& parent,
                                                   std::int64_t quantity) const {
    auto unit = resolvedForLine(parent.quantityBaseUnitId, parent.quantityPrecision, parent.quantityUnitFactor,
                                parent.quantityUnitId);
    if (!unit) {
        const auto parentType = parent.orderableType.value_or(db::OrderableTypeEnum::variant);
        return FeeLineQuantity{.quantity = childUnitsFor(parentType, quantity, parent.quantityUnitId),
                               .unit = std::nullopt,
                               .priceUnitId = parent.unitId};
    }
    return FeeLineQuantity{.quantity = quantity, .unit = std::move(unit), .priceUnitId = parent.unitId};
}

FeeLineQuantity OrderableQuantityScale::feeLineForUnit(std::int64_t quantity, const ResolvedQuantityUnit& unit,
                                                       std::optional<std::int64_t> priceUnitId) {
    if (!unit.identifier) return FeeLineQuantity{.quantity = quantity, .unit = std::nullopt, .priceUnitId = priceUnitId};
    return FeeLineQuantity{.quantity = quantity, .unit = unit, .priceUnitId = priceUnitId};
}

std::string OrderableQuantityScale::symbolFor(const std::string& identifier) const {
    return _units ? _units->symbolFor(identifier) : identifier;
}

ResolvedQuantityUnit OrderableQuantityScale::wholeUnitNamed(const std::string& unitIdentifier,
                                                            const std::optional<std::string>& baseUnitIdentifier,
                                                            bool isOwnBaseUnit, std::int64_t precision) const {
    ResolvedQuantityUnit unit;
    unit.isOwnBaseUnit = isOwnBaseUnit;
    unit.precision = precision;
    unit.identifier = unitIdentifier;
    unit.symbol = symbolFor(unitIdentifier);
    unit.baseUnitIdentifier = baseUnitIdentifier;
    if (baseUnitIdentifier) unit.baseUnitSymbol = symbolFor(*baseUnitIdentifier);
    return unit;
}

std::optional<ResolvedQuantityUnit> OrderableQuantityScale::resolvedForLine(
    const std::optional<std::string>& baseUnitIdentifier, const std::optional<std::int64_t>& storedPrecision,
    const std::optional<double>& storedFactor, const std::optional<std::string>& unitIdentifier) const {
    if (!unitIdentifier) return std::nullopt;
    if (unitIdentifier == baseUnitIdentifier) return wholeUnitNamed(*unitIdentifier, baseUnitIdentifier, true, 0);
    auto factor = usableStamp(storedFactor);
    if (!factor && _units) factor = _units->conversionFactorFor(*unitIdentifier);
    if (!factor) return std::nullopt;
    const std::int64_t precision = storedPrecision.value_or(0);
    if (*factor == 1) return wholeUnitNamed(*unitIdentifier, baseUnitIdentifier, false, precision);
    ResolvedQuantityUnit unit;
    unit.isSoldByMeasure = true;
    unit.conversionFactor = *factor;
    unit.precision = precision;
    unit.identifier = unitIdentifier;
    unit.symbol = symbolFor(*unitIdentifier);
    unit.baseUnitIdentifier = baseUnitIdentifier;
    if (_units) unit.unitType = _units->unitTypeFor(*unitIdentifier);
    return unit;
}

std::optional<ResolvedQuantityUnit> OrderableQuantityScale::amountEntryUnitFor(
    const order_storage::OrderableModel& line) const {
    if (line.orderableType == db::OrderableTypeEnum::menuItem && line.quantityUnitId) return std::nullopt;
    auto unit = resolvedForLine(line.quantityBaseUnitId, line.quantityPrecision, line.quantityUnitFactor,
                                line.quantityUnitId);
    if (unit && unit->isSoldByMeasure) return unit;
    return std::nullopt;
}

}  // namespace brelo::ordering
