#pragma once

// Turns the quantity unit of a catalogue item into the unit its lines are sold in.

#include "app/features/ordering/domain/quantities/quantity_units.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace brelo::catalogue {
struct QuantityUnitRow;
}

namespace brelo::ordering {

class ProductRepository;

class MeasurementUnitResolver {
public:
    explicit MeasurementUnitResolver(std::shared_ptr<ProductRepository> products);

    // The plain unit without an id; else the variant's resolved unit.
    QCoro::Task<ResolvedQuantityUnit> forVariant(std::optional<std::int64_t> variantId);
    // The plain unit without an id; else the menu item's resolved unit when it has an
    // identifier other than "items", else the plain unit.
    QCoro::Task<ResolvedQuantityUnit> forMenuItem(std::optional<std::int64_t> menuItemId);

    // An inactive or missing unit, a type without a base unit, missing identifiers or an
    // unusable factor give the plain unit; the type's base unit gives its own base unit; a
    // derived unit is sold by measure with its factor and a precision no finer than the factor
    // resolves.
    static ResolvedQuantityUnit resolve(const std::optional<catalogue::QuantityUnitRow>& row);
    // A menu item's unit: the resolved one unless it is "items" (or has no identifier).
    static ResolvedQuantityUnit resolveForMenuItem(const std::optional<catalogue::QuantityUnitRow>& row);

private:
    std::shared_ptr<ProductRepository> _products;
};

}  // namespace brelo::ordering
