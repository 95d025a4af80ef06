#include "app/features/ordering/domain/quantities/measurement_unit_resolver.h"

#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/ordering/domain/repositories/product_repository.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace brelo::ordering {
namespace {

using catalogue::QuantityUnitRow;
using UnitType = db::MeasurementUnitTypeEnum;

// A base unit "g" (id 1) and, unless changed, a derived "kg" (id 2) of factor 1000.
QuantityUnitRow resolverRow(std::int64_t unitId = 2, std::optional<std::string> identifier = "kg",
                            std::int64_t precision = 3, std::optional<double> factor = 1000.0) {
    QuantityUnitRow row;
    row.unitId = unitId;
    row.unitIdentifier = std::move(identifier);
    row.unitSymbol = std::nullopt;
    row.unitPrecision = precision;
    row.conversionFactor = factor;
    row.isActivated = true;
    row.unitType = UnitType::weight;
    row.baseUnitId = 1;
    row.baseUnitIdentifier = "g";
    row.baseUnitSymbol = std::nullopt;
    return row;
}

struct ResolveCase {
    const char* name;
    std::optional<QuantityUnitRow> row;
    bool soldByMeasure;
    bool ownBase;
    std::int64_t factor;
    std::int64_t precision;
    std::optional<std::string> identifier;
};

TEST(MeasurementUnitResolverTest, ResolvesCatalogueUnits) {
    auto inactive = resolverRow();
    inactive.isActivated = false;
    auto noBase = resolverRow();
    noBase.baseUnitId = std::nullopt;
    auto baseWithoutIdentifier = resolverRow(1, std::nullopt);
    auto derivedWithoutBaseIdentifier = resolverRow();
    derivedWithoutBaseIdentifier.baseUnitIdentifier = std::nullopt;
    const std::vector<ResolveCase> cases = {
        {"no row", std::nullopt, false, false, 1, 0, std::nullopt},
        {"inactive", inactive, false, false, 1, 0, std::nullopt},
        {"type without a base unit", noBase, false, false, 1, 0, std::nullopt},
        {"the base unit", resolverRow(1, "g", 2, 1.0), false, true, 1, 0, "g"},
        {"the base unit without identifier", baseWithoutIdentifier, false, true, 1, 0, std::nullopt},
        {"precision 5 at factor 1000", resolverRow(2, "kg", 5), true, false, 1000, 3, "kg"},
        {"precision 2 at factor 1000", resolverRow(2, "kg", 2), true, false, 1000, 2, "kg"},
        {"precision -1", resolverRow(2, "kg", -1), true, false, 1000, 0, "kg"},
        {"factor 1024 resolves 3 decimals", resolverRow(2, "kib", 9, 1024.0), true, false, 1024, 3, "kib"},
        {"factor 1 is still by measure", resolverRow(2, "pair", 4, 1.0), true, false, 1, 0, "pair"},
        {"factor within 1e-9 of whole", resolverRow(2, "kg", 3, 999.9999999995), true, false, 1000, 3, "kg"},
        {"unusable factor 2.5", resolverRow(2, "half", 3, 2.5), false, false, 1, 0, std::nullopt},
        {"no factor", resolverRow(2, "kg", 3, std::nullopt), false, false, 1, 0, std::nullopt},
        {"derived without identifier", resolverRow(2, std::nullopt), false, false, 1, 0, std::nullopt},
        {"derived without base identifier", derivedWithoutBaseIdentifier, false, false, 1, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const ResolvedQuantityUnit unit = MeasurementUnitResolver::resolve(c.row);
        EXPECT_EQ(unit.isSoldByMeasure, c.soldByMeasure) << c.name;
        EXPECT_EQ(unit.isOwnBaseUnit, c.ownBase) << c.name;
        EXPECT_EQ(unit.conversionFactor, c.factor) << c.name;
        EXPECT_EQ(unit.precision, c.precision) << c.name;
        EXPECT_EQ(unit.identifier, c.identifier) << c.name;
    }
}

TEST(MeasurementUnitResolverTest, SymbolsFallBackToIdentifiersAndTheTypeIsCarried) {
    auto row = resolverRow();
    const auto unit = MeasurementUnitResolver::resolve(row);
    EXPECT_EQ(unit.symbol, "kg");
    EXPECT_EQ(unit.baseUnitIdentifier, "g");
    EXPECT_EQ(unit.baseUnitSymbol, "g");
    EXPECT_EQ(unit.unitType, MeasurementUnitTypeEnum::weight);
    row.unitSymbol = "KG";
    row.baseUnitSymbol = "G";
    row.unitType = UnitType::volume;
    const auto named = MeasurementUnitResolver::resolve(row);
    EXPECT_EQ(named.symbol, "KG");
    EXPECT_EQ(named.baseUnitSymbol, "G");
    EXPECT_EQ(named.unitType, MeasurementUnitTypeEnum::volume);
}

// Answers the units of its maps and counts what it was asked.
class UnitsOnlyProductRepository final : public ProductRepository {
public:
    std::map<std::int64_t, QuantityUnitRow> variantUnits;
    std::map<std::int64_t, QuantityUnitRow> menuItemUnits;
    int reads = 0;

    QCoro::Task<std::optional<QuantityUnitRow>> getVariantQuantityUnit(std::int64_t id) override {
        ++reads;
        auto it = variantUnits.find(id);
        co_return it == variantUnits.end() ? std::nullopt : std::optional<QuantityUnitRow>(it->second);
    }
    QCoro::Task<std::optional<QuantityUnitRow>> getMenuItemQuantityUnit(std::int64_t id) override {
        ++reads;
        auto it = menuItemUnits.find(id);
        co_return it == menuItemUnits.end() ? std::nullopt : std::optional<QuantityUnitRow>(it->second);
    }
    QCoro::Task<std::optional<db::SkuTypeEnum>> skuTypeOf(std::string) override { throw std::logic_error("unused"); }
    QCoro::Task<bool> isSkuCodeOnVariant(std::string, std::int64_t) override { throw std::logic_error("unused"); }
    QCoro::Task<std::optional<db::SkuTypeEnum>> labelTypeByNormalizedSku(std::string) override {
        throw std::logic_error("unused");
    }
    QCoro::Task<std::optional<catalogue::ProductVariantModel>> getProductVariant(catalogue::PricingCustomer, std::int64_t,
                                                                                std::int64_t) override {
        throw std::logic_error("unused");
    }
    QCoro::Task<std::optional<catalogue::ProductVariantWithFlagsDto>> getProductVariantWithFlags(
        catalogue::PricingCustomer, std::int64_t, std::int64_t) override {
        throw std::logic_error("unused");
    }
    QCoro::Task<bool> isMiscTypeProductVariant(std::int64_t, std::int64_t) override { throw std::logic_error("unused"); }
    QCoro::Task<bool> checkForWarranty(std::int64_t) override { throw std::logic_error("unused"); }
    QCoro::Task<std::vector<catalogue::ProductsSearchDto>> search(std::string, catalogue::PricingCustomer) override {
        throw std::logic_error("unused");
    }
};

TEST(MeasurementUnitResolverTest, AMenuItemSoldInItemsIsPlainWhileAVariantKeepsItsUnit) {
    auto products = std::make_shared<UnitsOnlyProductRepository>();
    auto items = resolverRow(1, "items", 0, 1.0);
    items.baseUnitIdentifier = "items";
    items.unitType = UnitType::item;
    products->variantUnits[5] = items;
    products->menuItemUnits[6] = items;
    products->menuItemUnits[7] = resolverRow();
    MeasurementUnitResolver resolver(products);

    const auto variant = brelo::testing::wait(resolver.forVariant(5));
    EXPECT_TRUE(variant.isOwnBaseUnit);
    EXPECT_EQ(variant.identifier, "items");
    EXPECT_FALSE(variant.isShownAsMeasure()) << "\"items\" names no measure";
    EXPECT_EQ(brelo::testing::wait(resolver.forMenuItem(6)), ResolvedQuantityUnit::plain());
    EXPECT_EQ(brelo::testing::wait(resolver.forMenuItem(7)).conversionFactor, 1000);
    EXPECT_EQ(brelo::testing::wait(resolver.forMenuItem(8)), ResolvedQuantityUnit::plain()) << "no unit row";
    EXPECT_EQ(products->reads, 4);

    EXPECT_EQ(brelo::testing::wait(resolver.forVariant(std::nullopt)), ResolvedQuantityUnit::plain());
    EXPECT_EQ(brelo::testing::wait(resolver.forMenuItem(std::nullopt)), ResolvedQuantityUnit::plain());
    EXPECT_EQ(products->reads, 4) << "no id, no read";
}

}  // namespace
}  // namespace brelo::ordering
