#include "app/features/ordering/domain/quantities/quantity_units.h"

#include "app/data/app_caches.h"

#include <cmath>
#include <cstdlib>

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

OrderableQuantityScale::OrderableQuantityScale(std::shared_ptr<const MeasurementUnitCacheState> units)
    : _units(std::move(units)) {}

std::int64_t OrderableQuantityScale::forUnitIdentifier(const std::optional<std::string>& unitIdentifier) const {
    if (!unitIdentifier || !_units) return 1;
    return _units->conversionFactorFor(*unitIdentifier).value_or(1);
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

}  // namespace brelo::ordering
