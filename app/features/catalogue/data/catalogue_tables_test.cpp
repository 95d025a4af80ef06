// The catalogue tables of products, units and codes as the till reads them back: row
// mapping with and without a join prefix, the columns a write would carry, defaults and the
// readings of stored codes.

#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/table.h"

#include <gmock/gmock.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::catalogue {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using brelo::testing::wait;

std::vector<std::string> columnNames(const db::ColumnMap& map) {
    std::vector<std::string> out;
    for (const auto& column : map) out.emplace_back(column.column);
    return out;
}

class CatalogueTablesTest : public db::daos::testing::DaoTest {};

TEST_F(CatalogueTablesTest, ABareProductMapsWithNullsAndWritesOnlyItsRequiredColumns) {
    seed(db::ProductsCompanion::insert("Tea", "tea", 3));
    const auto products = wait(database.read([](db::Executor& executor) { return db::select<db::ProductsTable>(executor); }));
    ASSERT_EQ(products.size(), 1u);
    const db::Product& tea = products.front();
    EXPECT_EQ(tea.id, 3);
    EXPECT_EQ(tea.brandId, std::nullopt);
    EXPECT_EQ(tea.deletedAt, std::nullopt);
    EXPECT_THAT(columnNames(tea.toColumns()), ElementsAre("id", "title", "slug"));
    EXPECT_EQ(tea.toString().rfind("Product(id: 3, title: Tea, slug: tea, description: null", 0), 0u);
}

TEST_F(CatalogueTablesTest, AJoinedSelectReadsTheProductUnderItsTablePrefix) {
    seed(db::BrandsCompanion::insert("Acme", "acme", 1));
    auto tea = db::ProductsCompanion::insert("Tea", "tea", 3);
    tea.brandId = std::optional<std::int64_t>(1);
    tea.createdAt = std::optional<std::int64_t>(-1500);
    seed(tea);
    const auto [joined, plain] = wait(database.read([](db::Executor& executor) {
        const db::Rows rows = executor.runSelect(
            "SELECT products.id AS \"products.id\", products.title AS \"products.title\", products.slug AS "
            "\"products.slug\", products.brand_id AS \"products.brand_id\", products.created_at AS "
            "\"products.created_at\", brands.name AS name FROM products JOIN brands ON brands.id = products.brand_id",
            {});
        const db::Rows bare = executor.runSelect("SELECT * FROM products", {});
        return std::pair{db::ProductsTable::map(db::RowView(rows, 0), "products"), db::ProductsTable::map(db::RowView(bare, 0))};
    }));
    EXPECT_EQ(joined.title, "Tea");
    EXPECT_EQ(joined.brandId, 1);
    EXPECT_EQ(joined, plain);
    // -1500 µs: the JSON form rounds down to whole milliseconds, the columns map keeps them.
    EXPECT_EQ(joined.toJson()["createdAt"], -2);
    EXPECT_THAT(joined.toColumns(), ::testing::Contains(::testing::Field(&db::BoundColumn::column, "created_at")));
}

TEST(CatalogueRowMappingTest, ANullInANotNullColumnFailsTheMapping) {
    db::Rows rows;
    rows.columns = std::make_shared<const std::vector<std::string>>(
        std::vector<std::string>{"id", "name", "light_hex", "dark_hex"});
    rows.values.push_back({std::string("01"), std::string("Sea"), db::SqlValue{}, std::string("#003")});
    EXPECT_ANY_THROW(db::ColorsTable::map(db::RowView(rows, 0)));
    rows.values[0][2] = std::string("#00f");
    EXPECT_EQ(db::ColorsTable::map(db::RowView(rows, 0)).lightHex, "#00f");
}

TEST_F(CatalogueTablesTest, AUnitLeftWithoutPrecisionAndActivationGetsTwoAndTrue) {
    seed(db::MeasurementUnitTypesCompanion::insert(db::MeasurementUnitTypeEnum::weight, 1));
    seed(db::MeasurementUnitsCompanion::insert("Kilogram", 1, 5));
    const auto units = wait(database.read([](db::Executor& executor) { return db::select<db::MeasurementUnitsTable>(executor); }));
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].precision, 2);
    EXPECT_TRUE(units[0].isActivated);
}

TEST_F(CatalogueTablesTest, StoredUnitTypesReadWithoutRegardToCaseAndAnUnknownOneFailsTheRead) {
    storeUnrepresentableValue("measurement_unit_types",
                              "INSERT INTO measurement_unit_types (id, type) VALUES (1, 'Volume')");  // capitalised code
    const auto types =
        wait(database.read([](db::Executor& executor) { return db::select<db::MeasurementUnitTypesTable>(executor); }));
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].type, db::MeasurementUnitTypeEnum::volume);

    storeUnrepresentableValue("measurement_unit_types",
                              "INSERT INTO measurement_unit_types (id, type) VALUES (2, 'liquid')");  // no such code
    try {
        wait(database.read([](db::Executor& executor) { return db::select<db::MeasurementUnitTypesTable>(executor); }));
        FAIL() << "expected the read to fail";
    } catch (const std::exception& e) {
        EXPECT_THAT(e.what(), HasSubstr("Invalid measurement unit type: liquid"));
    }
}

TEST_F(CatalogueTablesTest, ACodeOfAnUnknownTypeReadsAsCustomAndABareCodeWritesThreeColumns) {
    storeUnrepresentableValue("sku_codes",
                              "INSERT INTO sku_codes (id, type, code) VALUES (1, 'ean', '400')");  // lower-case code
    const auto codes = wait(database.read([](db::Executor& executor) { return db::select<db::SkuCodesTable>(executor); }));
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].type, db::SkuTypeEnum::custom);
    EXPECT_EQ(codes[0].variantId, std::nullopt);
    EXPECT_THAT(columnNames(codes[0].toColumns()), ElementsAre("id", "type", "code"));
}

}  // namespace
}  // namespace brelo::catalogue
