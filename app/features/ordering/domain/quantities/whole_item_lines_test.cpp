#include "app/features/ordering/domain/quantities/whole_item_lines.h"

#include "app/database/generated/tables_catalogue.h"
#include "app/database/table.h"
#include "app/features/catalogue/data/variants_dao_contract.h"
#include "app/features/order_storage/domain/order_models.h"
#include "testing/await_task.h"
#include "testing/test_database.h"

#include <gtest/gtest.h>

#include <atomic>

namespace brelo::ordering {
namespace {

class WholeItemSelectCounter final : public db::Interceptor {
public:
    db::Rows runSelect(db::Executor& next, const std::string& sql, const db::SqlArgs& args) override {
        ++selects;
        return next.runSelect(sql, args);
    }
    std::atomic<int> selects = 0;
};

order_storage::OrderableModel wholeItemLine(std::optional<std::string> id, db::OrderableTypeEnum type,
                                            std::optional<std::string> catalogueId,
                                            std::optional<std::string> unitId = std::nullopt,
                                            std::optional<std::string> baseUnitId = std::nullopt) {
    order_storage::OrderableModel line;
    line.id = std::move(id);
    line.orderableType = type;
    line.orderableId = std::move(catalogueId);
    line.quantityUnitId = std::move(unitId);
    line.quantityBaseUnitId = std::move(baseUnitId);
    return line;
}

class WholeItemLinesTest : public ::testing::Test {
protected:
    WholeItemLinesTest() : testDatabase(optionsWithCounter()) {}
    brelo::testing::TestDatabaseOptions optionsWithCounter() {
        brelo::testing::TestDatabaseOptions options;
        options.statementLog = counter;
        return options;
    }
    void SetUp() override {
        // Unit type 1 is "item" (unit 10 "pcs"), type 2 "weight" (unit 20 "g"); variant 100 is
        // priced per piece, 200 per gram, 300 per piece through a deleted unit.
        auto task = testDatabase.database().write([](db::Executor& executor) {
            db::insert(executor, db::ProductsCompanion::insert("Bread", "bread", 1));
            db::insert(executor, db::MeasurementUnitTypesCompanion::insert(db::MeasurementUnitTypeEnum::item, 1));
            db::insert(executor, db::MeasurementUnitTypesCompanion::insert(db::MeasurementUnitTypeEnum::weight, 2));
            db::insert(executor, db::MeasurementUnitsCompanion::insert("Pieces", 1, 10, std::optional<std::string>("pcs")));
            db::insert(executor, db::MeasurementUnitsCompanion::insert("Grams", 2, 20, std::optional<std::string>("g")));
            auto deletedUnit = db::MeasurementUnitsCompanion::insert("Old pieces", 1, 30, std::optional<std::string>("old"));
            deletedUnit.deletedAt = std::optional<std::int64_t>(1);
            db::insert(executor, deletedUnit);
            for (const auto& [variantId, unitId] : {std::pair{100, 10}, {200, 20}, {300, 30}}) {
                auto variant = db::VariantsCompanion::insert(1, variantId);
                variant.pricingUnitId = std::optional<std::int64_t>(unitId);
                db::insert(executor, variant);
            }
        });
        brelo::testing::wait(std::move(task));
    }

    std::shared_ptr<WholeItemSelectCounter> counter = std::make_shared<WholeItemSelectCounter>();
    brelo::testing::TestDatabase testDatabase;
    WholeItemLines lines{std::make_shared<catalogue::DatabaseVariantsDao>(testDatabase.shared())};
};

TEST_F(WholeItemLinesTest, CountsPlainLinesAndOwnBaseUnitVariantsSoldInItems) {
    using T = db::OrderableTypeEnum;
    const std::vector<order_storage::OrderableModel> given = {
        wholeItemLine("plain", T::variant, "200"),
        wholeItemLine("plain-fee", T::fee, std::nullopt),
        wholeItemLine("pieces", T::variant, "100", "pcs", "pcs"),
        wholeItemLine("grams", T::variant, "200", "g", "g"),
        wholeItemLine("deleted-unit", T::variant, "300", "old", "old"),
        wholeItemLine("measured", T::variant, "100", "kg", "g"),
        wholeItemLine("menu-item-own-base", T::menuItem, "100", "pcs", "pcs"),
        wholeItemLine("not-a-number", T::variant, "10x", "pcs", "pcs"),
        wholeItemLine(std::nullopt, T::variant, "100"),
    };
    EXPECT_EQ(brelo::testing::wait(lines.idsCountingWholeItems(given)),
              (std::set<std::string>{"plain", "plain-fee", "pieces"}));
}

TEST_F(WholeItemLinesTest, ReadsNothingWithoutACandidateVariant) {
    using T = db::OrderableTypeEnum;
    const int before = counter->selects;
    EXPECT_TRUE(brelo::testing::wait(lines.idsCountingWholeItems({})).empty());
    EXPECT_EQ(brelo::testing::wait(lines.idsCountingWholeItems({wholeItemLine("plain", T::variant, "100"),
                                                                wholeItemLine("measured", T::variant, "100", "kg", "g")})),
              (std::set<std::string>{"plain"}));
    EXPECT_EQ(counter->selects, before);
    brelo::testing::wait(lines.idsCountingWholeItems({wholeItemLine("pieces", T::variant, "100", "pcs", "pcs")}));
    EXPECT_EQ(counter->selects, before + 1) << "one read for the candidates";
}

}  // namespace
}  // namespace brelo::ordering
