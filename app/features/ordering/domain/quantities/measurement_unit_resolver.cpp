#include "app/features/ordering/domain/quantities/measurement_unit_resolver.h"

#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/ordering/domain/repositories/product_repository.h"

#include <algorithm>

namespace brelo::ordering {

namespace {

MeasurementUnitTypeEnum resolverUnitTypeOf(db::MeasurementUnitTypeEnum type) {
    switch (type) {
        case db::MeasurementUnitTypeEnum::weight: return MeasurementUnitTypeEnum::weight;
        case db::MeasurementUnitTypeEnum::item: return MeasurementUnitTypeEnum::item;
        case db::MeasurementUnitTypeEnum::volume: return MeasurementUnitTypeEnum::volume;
        case db::MeasurementUnitTypeEnum::custom: return MeasurementUnitTypeEnum::custom;
    }
    return MeasurementUnitTypeEnum::custom;
}

// Decimals a factor can resolve: how often it divides by ten while above 9 (1000 → 3, 1024 → 3).
std::int64_t resolverDecimalsOf(std::int64_t factor) {
    std::int64_t decimals = 0;
    while (factor > 9) {
        factor /= 10;
        ++decimals;
    }
    return decimals;
}

// The unit's names and type as the row gives them.
void resolverCopyNames(const catalogue::QuantityUnitRow& row, ResolvedQuantityUnit& unit) {
    unit.identifier = row.unitIdentifier;
    unit.symbol = row.unitSymbol ? row.unitSymbol : row.unitIdentifier;
    unit.baseUnitIdentifier = row.baseUnitIdentifier;
    unit.baseUnitSymbol = row.baseUnitSymbol ? row.baseUnitSymbol : row.baseUnitIdentifier;
    unit.unitType = resolverUnitTypeOf(row.unitType);
}

}  // namespace

MeasurementUnitResolver::MeasurementUnitResolver(std::shared_ptr<ProductRepository> products)
    : _products(std::move(products)) {}

QCoro::Task<ResolvedQuantityUnit> MeasurementUnitResolver::forVariant(std::optional<std::int64_t> variantId) {
    if (!variantId) co_return ResolvedQuantityUnit::plain();
    co_return resolve(co_await _products->getVariantQuantityUnit(*variantId));
}

QCoro::Task<ResolvedQuantityUnit> MeasurementUnitResolver::forMenuItem(std::optional<std::int64_t> menuItemId) {
    if (!menuItemId) co_return ResolvedQuantityUnit::plain();
    co_return resolveForMenuItem(co_await _products->getMenuItemQuantityUnit(*menuItemId));
}

ResolvedQuantityUnit MeasurementUnitResolver::resolveForMenuItem(const std::optional<catalogue::QuantityUnitRow>& row) {
    ResolvedQuantityUnit unit = resolve(row);
    if (!unit.identifier || *unit.identifier == "items") return ResolvedQuantityUnit::plain();
    return unit;
}

ResolvedQuantityUnit MeasurementUnitResolver::resolve(const std::optional<catalogue::QuantityUnitRow>& row) {
    if (!row || !row->isActivated || !row->baseUnitId) return ResolvedQuantityUnit::plain();
    if (row->unitId == *row->baseUnitId) {
        if (!row->unitIdentifier || !row->baseUnitIdentifier) return ResolvedQuantityUnit::plainOwnBase();
        ResolvedQuantityUnit unit = ResolvedQuantityUnit::plainOwnBase();
        resolverCopyNames(*row, unit);
        return unit;
    }
    const auto factor = OrderableQuantityScale::usableStamp(row->conversionFactor);
    if (!factor || !row->unitIdentifier || !row->baseUnitIdentifier) return ResolvedQuantityUnit::plain();
    ResolvedQuantityUnit unit;
    unit.isSoldByMeasure = true;
    unit.conversionFactor = *factor;
    unit.precision = row->unitPrecision <= 0 ? 0 : std::min(row->unitPrecision, resolverDecimalsOf(*factor));
    resolverCopyNames(*row, unit);
    return unit;
}

}  // namespace brelo::ordering
