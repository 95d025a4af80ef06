#include "app/features/catalogue/data/catalogue_cache_providers.h"

#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_catalogue.h"
#include "testing/process_events_until.h"

#include <gmock/gmock.h>

namespace brelo {
namespace {

using brelo::testing::processEventsUntil;
using brelo::testing::wait;
using db::MeasurementUnitsCompanion;
using db::MeasurementUnitTypesCompanion;
using db::VatCompanion;

// The caches over the real tables, as the till builds them.
class CatalogueCacheProvidersTest : public db::daos::testing::DaoTest {
protected:
    // The fixture's database, not owned.
    std::shared_ptr<db::Database> sharedDatabase() {
        return std::shared_ptr<db::Database>(std::shared_ptr<void>(), &database);
    }

    static MeasurementUnitsCompanion unitRow(std::int64_t id, const char* identifier, const char* symbol, double factor,
                                             std::int64_t type) {
        auto unit = MeasurementUnitsCompanion::insert(identifier, type, id);
        unit.unitIdentifier = std::optional<std::string>(identifier);
        unit.unitSymbol = std::optional<std::string>(symbol);
        unit.conversionFactor = std::optional<double>(factor);
        return unit;
    }
};

TEST_F(CatalogueCacheProvidersTest, TheVatCacheLoadsTheTableAndFollowsIt) {
    seed(VatCompanion::insert("A", "Standard", "percentage", 18, 1, 1'700'000'000'000'000),
         VatCompanion::insert("MT_TIP_E", "Tips", "percentage", 0, 2));
    VatCacheState cache(std::make_shared<DatabaseVatDataProvider>(sharedDatabase()), nullptr);
    wait(cache.init());
    ASSERT_TRUE(cache.getById(1));
    EXPECT_EQ(*cache.getById(1), (VatModel{.id = 1,
                                           .code = "A",
                                           .name = "Standard",
                                           .unit = "percentage",
                                           .value = 18,
                                           .createdAt = "2023-11-14T22:13:20.000Z"}));
    EXPECT_EQ(cache.getById(1)->percent(), 18);
    EXPECT_EQ(cache.getByCode()->id, 2);

    seed(VatCompanion::insert("F", "Flat", "fixed", 300, 3));
    ASSERT_TRUE(processEventsUntil([&] { return cache.getById(3).has_value(); }));
    EXPECT_EQ(cache.getById(3)->percent(), std::nullopt);  // another unit carries no VAT
    run([](db::Executor& ex) { return db::remove<db::VatTable>(ex, "\"id\" = 2"); });
    ASSERT_TRUE(processEventsUntil([&] { return !cache.getByCode(); }));
    EXPECT_EQ(cache.allVats().size(), 2u);
}

// Kinds are read in any case into the four values; the units table is followed, and an
// unreadable kind leaves the kinds read before.
TEST_F(CatalogueCacheProvidersTest, TheUnitCacheReadsUnitsAndTheirKinds) {
    seed(MeasurementUnitTypesCompanion::insert(db::MeasurementUnitTypeEnum::weight, 1),
         MeasurementUnitTypesCompanion::insert(db::MeasurementUnitTypeEnum::item, 2),
         MeasurementUnitTypesCompanion::insert(db::MeasurementUnitTypeEnum::custom, 3),
         unitRow(10, "kg", "kg", 1000.0, 1), unitRow(11, "pcs", "pc", 1.0, 2), unitRow(12, "tray", "tr", 6.0, 3));
    // A capitalised code, which the typed rows never write; it reads in any case.
    storeUnrepresentableValue("measurement_unit_types",
                              "INSERT INTO measurement_unit_types (id, type) VALUES (4, 'Volume')");
    seed(unitRow(13, "l", "l", 1000.0, 4));

    auto cache = std::make_shared<MeasurementUnitCacheState>(
        std::make_shared<DatabaseMeasurementUnitDataProvider>(sharedDatabase()));
    wait(cache->init());
    struct Case {
        const char* identifier;
        MeasurementUnitTypeEnum type;
    };
    for (const Case& c :
         {Case{"kg", MeasurementUnitTypeEnum::weight}, Case{"pcs", MeasurementUnitTypeEnum::item},
          Case{"tray", MeasurementUnitTypeEnum::custom}, Case{"l", MeasurementUnitTypeEnum::volume}}) {
        EXPECT_EQ(cache->unitTypeFor(c.identifier), c.type) << c.identifier;
    }
    EXPECT_EQ(cache->conversionFactorFor("kg"), 1000);
    EXPECT_FALSE(cache->pricedPerSymbolFor(11));
    EXPECT_EQ(cache->pricedPerSymbolFor(12), "tr");
    const auto kg = cache->getById(10);
    ASSERT_TRUE(kg);
    EXPECT_EQ(kg->name, "kg");
    EXPECT_EQ(kg->precision, 2);
    EXPECT_TRUE(kg->isActivated);

    // A code outside the four, which the typed rows cannot write.
    storeUnrepresentableValue("measurement_unit_types",
                              "INSERT INTO measurement_unit_types (id, type) VALUES (5, 'liquid')");
    seed(unitRow(14, "ml", "ml", 1.0, 5));
    ASSERT_TRUE(processEventsUntil([&] { return cache->getByIdentifier("ml").has_value(); }));
    EXPECT_THROW(wait(DatabaseMeasurementUnitDataProvider(sharedDatabase()).getAllUnitTypes()), std::invalid_argument);
    wait(cache->load());
    EXPECT_EQ(cache->unitTypeFor("kg"), MeasurementUnitTypeEnum::weight);
    EXPECT_FALSE(cache->unitTypeFor("ml"));
}

}  // namespace
}  // namespace brelo
