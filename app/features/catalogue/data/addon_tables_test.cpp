// The add-on tables and their links to menu items as the till reads them back: column
// defaults, CHECK constraints, stored group types, row numbers of links and the id rule of
// default add-ons.

#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_menus.h"
#include "app/database/table.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

namespace brelo::catalogue {
namespace {

using brelo::testing::wait;

class AddonTablesTest : public db::daos::testing::DaoTest {
protected:
    template <typename Table>
    std::vector<typename Table::Row> rowsOf() {
        return wait(database.read([](db::Executor& executor) { return db::select<Table>(executor); }));
    }
};

TEST_F(AddonTablesTest, FlagsLeftOutTakeTheirDefaults) {
    seed(db::AddonGroupsCompanion::insert("g"), db::AddonGroupItemsCompanion::insert("a"));
    const auto groups = rowsOf<db::AddonGroupsTable>();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_FALSE(groups[0].isGroupedOnTicket);
    EXPECT_FALSE(groups[0].type);
    const auto items = rowsOf<db::AddonGroupItemsTable>();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FALSE(items[0].isQuantityEditable);
    EXPECT_TRUE(items[0].isDefaultedToItemQuantity);
    EXPECT_FALSE(items[0].isScaledByServing);
    EXPECT_FALSE(items[0].currency);
}

TEST_F(AddonTablesTest, AFlagOtherThanZeroOrOneIsRefused) {
    seed(db::AddonGroupsCompanion::insert("g"), db::AddonGroupItemsCompanion::insert("a"));
    for (const char* column : {"is_quantity_editable", "is_defaulted_to_item_quantity", "is_scaled_by_serving"}) {
        EXPECT_ANY_THROW(storeUnrepresentableValue(
            "addon_group_items", std::string("UPDATE addon_group_items SET ") + column + " = 2 WHERE id = 'a'"))
            << column;
    }
    EXPECT_ANY_THROW(
        storeUnrepresentableValue("addon_groups", "UPDATE addon_groups SET is_grouped_on_ticket = 2 WHERE id = 'g'"));
}

TEST_F(AddonTablesTest, StoredGroupTypesReadWithoutRegardToCase) {
    seed(db::AddonGroupsCompanion::insert("a"), db::AddonGroupsCompanion::insert("b"),
         db::AddonGroupsCompanion::insert("c"));
    storeUnrepresentableValue("addon_groups", "UPDATE addon_groups SET type = 'MULTIPLE' WHERE id = 'a'");
    storeUnrepresentableValue("addon_groups", "UPDATE addon_groups SET type = 'Single' WHERE id = 'b'");
    storeUnrepresentableValue("addon_groups", "UPDATE addon_groups SET type = 'combo' WHERE id = 'c'");
    std::vector<std::optional<db::AddonGroupTypeEnum>> types;
    for (const auto& group : rowsOf<db::AddonGroupsTable>()) types.push_back(group.type);
    EXPECT_THAT(types, ::testing::UnorderedElementsAre(db::AddonGroupTypeEnum::multiple,
                                                       db::AddonGroupTypeEnum::single, std::nullopt));
}

TEST_F(AddonTablesTest, ALinkWithoutAnIdTakesTheNextRowNumber) {
    seed(db::MenuItemAddonGroupsCompanion::insert(40, std::optional<std::int64_t>(1)),
         db::MenuItemAddonGroupsCompanion::insert({}, std::optional<std::int64_t>(2)));
    std::vector<std::int64_t> ids;
    for (const auto& link : rowsOf<db::MenuItemAddonGroupsTable>()) ids.push_back(link.id);
    EXPECT_THAT(ids, ::testing::UnorderedElementsAre(40, 41));
}

TEST_F(AddonTablesTest, ADefaultAddonIdMustHaveTwentySixCharacters) {
    EXPECT_THROW(seed(db::MenuItemDefaultAddonsCompanion::insert("short", 1, "a")), db::InvalidDataException);
    seed(db::MenuItemDefaultAddonsCompanion::insert(db::daos::testing::id26("D1"), 1, "a"));
    EXPECT_EQ(rowsOf<db::MenuItemDefaultAddonsTable>().size(), 1u);
}

}  // namespace
}  // namespace brelo::catalogue
