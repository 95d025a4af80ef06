#include "app/features/catalogue/data/products_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_menus.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <stdexcept>

namespace brelo::catalogue {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;
using brelo::testing::wait;
using db::Value;
using db::daos::testing::id26;

constexpr std::int64_t kDeletedAt = 1'600'000'000'000'000;

// Fails every statement: an access object given nothing to look up must not ask.
class ProductsDaoSilentExecutor final : public db::Executor {
public:
    db::Rows runSelect(const std::string& sql, const db::SqlArgs&) override { fail(sql); }
    std::int64_t runInsert(const std::string& sql, const db::SqlArgs&) override { fail(sql); }
    std::int64_t runUpdate(const std::string& sql, const db::SqlArgs&) override { fail(sql); }
    std::int64_t runDelete(const std::string& sql, const db::SqlArgs&) override { fail(sql); }
    void runCustom(const std::string& sql, const db::SqlArgs&) override { fail(sql); }
    void runBatched(const db::Batch&) override { fail("batch"); }
    std::unique_ptr<db::TransactionExecutor> beginTransaction() override { fail("transaction"); }
    bool supportsNestedTransactions() const override { return false; }
    const db::WriteContext& context() const override { return _context; }
    void notifyUpdates(const std::vector<db::TableUpdate>&) override {}

private:
    [[noreturn]] static void fail(const std::string& what) { throw std::logic_error("unexpected statement: " + what); }
    db::WriteContext _context;
};

std::vector<std::string> titles(const std::vector<ProductModel>& products) {
    std::vector<std::string> out;
    for (const auto& p : products) out.push_back(p.title.value_or("<none>"));
    return out;
}

const ProductModel* byId(const std::vector<ProductModel>& products, std::int64_t id) {
    const auto it = std::find_if(products.begin(), products.end(), [id](const ProductModel& p) { return p.id == id; });
    return it == products.end() ? nullptr : &*it;
}

// Taxonomy 1 is the nested set 10 [1, 10] > 11 [2, 3], 12 [4, 5], with 13 [20, 21] beside
// it; taxonomy 2 has taxon 20 at [6, 7], inside 10's range by number only.
//   1 Apple   in 11 (priority 7) and 12 (priority 3): listed once, priority 3
//   2 banana  in 12 (priority 5), lower-case title
//   3 Cherry  in 11 without priority
//   7 Direct  in the root 10 itself (priority 4)
//   4 Other   only in taxonomy 2's taxon 20: never listed
//   5 Deleted in 11, deleted
//   6 Outside in 13, and a menu item with id 6 in 11: never listed
class ProductsDaoTest : public db::daos::testing::DaoTest {
protected:
    void SetUp() override {
        seed(db::TaxonomiesCompanion::insert("Menu", "menu", 1), db::TaxonomiesCompanion::insert("Other", "other", 2));
        seed(taxon(10, 1, 1, 10), taxon(11, 1, 2, 3), taxon(12, 1, 4, 5), taxon(13, 1, 20, 21), taxon(20, 2, 6, 7));
        seed(db::BrandsCompanion::insert("Acme", "acme", 1));
        auto apple = db::ProductsCompanion::insert("Apple", "apple", 1);
        apple.brandId = std::optional<std::int64_t>(1);
        apple.type = std::optional<std::string>("VOUCHER");
        auto deleted = db::ProductsCompanion::insert("Deleted", "deleted", 5);
        deleted.deletedAt = std::optional<std::int64_t>(kDeletedAt);
        seed(apple, db::ProductsCompanion::insert("banana", "banana", 2), db::ProductsCompanion::insert("Cherry", "cherry", 3),
             db::ProductsCompanion::insert("Other", "other", 4), deleted, db::ProductsCompanion::insert("Outside", "outside", 6),
             db::ProductsCompanion::insert("Direct", "direct", 7));
        const auto product = db::TaxonableTypeEnum::product;
        seed(db::TaxonableCompanion::insert(1, 11, product, 1, std::optional<std::int64_t>(7)),
             db::TaxonableCompanion::insert(2, 12, product, 1, std::optional<std::int64_t>(3)),
             db::TaxonableCompanion::insert(3, 12, product, 2, std::optional<std::int64_t>(5)),
             db::TaxonableCompanion::insert(4, 11, product, 3),
             db::TaxonableCompanion::insert(5, 10, product, 7, std::optional<std::int64_t>(4)),
             db::TaxonableCompanion::insert(6, 20, product, 4, std::optional<std::int64_t>(1)),
             db::TaxonableCompanion::insert(7, 11, product, 5, std::optional<std::int64_t>(1)),
             db::TaxonableCompanion::insert(8, 13, product, 6, std::optional<std::int64_t>(1)),
             db::TaxonableCompanion::insert(9, 11, db::TaxonableTypeEnum::menuItem, 6, std::optional<std::int64_t>(1)));
    }

    static db::TaxonsCompanion taxon(std::int64_t id, std::int64_t taxonomy, std::int64_t lft, std::int64_t rgt) {
        return db::TaxonsCompanion::insert(taxonomy, "t" + std::to_string(id), "t" + std::to_string(id), id, lft, rgt);
    }

    std::vector<ProductModel> grid(const std::string& sortKey, bool localInventoryRequired = false,
                                   std::int64_t location = 3) {
        return wait(database.read(&ProductsDao::getProductsByRootTaxonId, std::int64_t{10}, location, sortKey,
                                  localInventoryRequired));
    }
};

TEST_F(ProductsDaoTest, GridListsEachProductOfTheTreeOnceByItsSmallestPriority) {
    EXPECT_THAT(titles(grid("priority.asc")), ElementsAre("Cherry", "Apple", "Direct", "banana"));
    EXPECT_THAT(titles(grid("priority.desc")), ElementsAre("banana", "Direct", "Apple", "Cherry"));
    // The priority each row carries: the smaller of Apple's two links, null for Cherry.
    const auto priorities = wait(database.read([](db::Executor& executor) {
        const db::Rows rows = executor.runSelect(buildProductsByRootTaxonIdSql("priority.asc", false), {std::int64_t{10}});
        std::vector<std::pair<std::int64_t, std::optional<std::int64_t>>> out;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const db::RowView row(rows, i);
            const auto& priority = row["item_priority"];
            out.emplace_back(db::readInteger(row["id"]),
                             db::isNull(priority) ? std::nullopt : std::optional<std::int64_t>(db::readInteger(priority)));
        }
        return out;
    }));
    EXPECT_THAT(priorities, ElementsAre(std::pair{std::int64_t{3}, std::optional<std::int64_t>()},
                                        std::pair{std::int64_t{1}, std::optional<std::int64_t>(3)},
                                        std::pair{std::int64_t{7}, std::optional<std::int64_t>(4)},
                                        std::pair{std::int64_t{2}, std::optional<std::int64_t>(5)}));
}

TEST_F(ProductsDaoTest, GridSortsTitlesWithoutRegardToLetterCase) {
    EXPECT_THAT(titles(grid("name.asc")), ElementsAre("Apple", "banana", "Cherry", "Direct"));
    EXPECT_THAT(titles(grid("name.desc")), ElementsAre("Direct", "Cherry", "banana", "Apple"));
    for (const char* unordered : {"none", "NAME.ASC", ""}) {
        EXPECT_THAT(titles(grid(unordered)), UnorderedElementsAre("Apple", "banana", "Cherry", "Direct")) << unordered;
    }
}

TEST_F(ProductsDaoTest, GridLeavesOutDeletedTaxons) {
    auto gone = taxon(12, 1, 4, 5);
    gone.deletedAt = std::optional<std::int64_t>(kDeletedAt);
    run([&](db::Executor& executor) { db::upsert(executor, gone); });
    // Apple keeps its link to 11; banana had only 12.
    EXPECT_THAT(titles(grid("name.asc")), ElementsAre("Apple", "Cherry", "Direct"));

    auto root = taxon(10, 1, 1, 10);
    root.deletedAt = std::optional<std::int64_t>(kDeletedAt);
    run([&](db::Executor& executor) { db::upsert(executor, root); });
    EXPECT_THAT(grid("name.asc"), IsEmpty());
}

TEST_F(ProductsDaoTest, GridCarriesBrandAndOnePictureOfTheProductAndOfItsVariants) {
    auto variant = db::VariantsCompanion::insert(1, 100);
    seed(variant, db::MediaCompanion::insert(40, std::optional<std::string>("product"), std::optional<std::string>("1"),
                                             std::optional<std::string>("Apple"), std::optional<std::string>("apple.png"),
                                             {}, std::optional<std::string>(R"({"medium-square": true, "medium-contain": false})")),
         db::MediaCompanion::insert(41, std::optional<std::string>("variant"), std::optional<std::string>("100"),
                                    std::optional<std::string>("Red"), std::optional<std::string>("red.jpg"), {},
                                    std::optional<std::string>(R"({"medium-square": "x"})")),
         // A picture of another kind of owner with the same id is not the product's.
         db::MediaCompanion::insert(42, std::optional<std::string>("restaurant_menu_item"), std::optional<std::string>("2"),
                                    std::optional<std::string>("menu"), std::optional<std::string>("menu.png")));
    const auto products = grid("name.asc");
    const ProductModel* apple = byId(products, 1);
    ASSERT_NE(apple, nullptr);
    ProductModel expected;
    expected.id = 1;
    expected.title = "Apple";
    expected.taxonableType = TaxonableTypeEnum::product;
    expected.type = "VOUCHER";
    expected.brandId = 1;
    expected.brandName = "Acme";
    expected.itemMediaId = 40;
    expected.itemMediaName = "Apple";
    expected.itemMediaFileName = "apple.png";
    expected.itemMediumSquare = "1";
    expected.itemMediumContain = "0";
    expected.variantMediaId = 41;
    expected.variantMediaName = "Red";
    expected.variantMediaFileName = "red.jpg";
    expected.variantMediumSquare = "x";
    EXPECT_EQ(*apple, expected) << apple->toString();

    const ProductModel* banana = byId(products, 2);
    ASSERT_NE(banana, nullptr);
    ProductModel bare;
    bare.id = 2;
    bare.title = "banana";
    bare.taxonableType = TaxonableTypeEnum::product;
    EXPECT_EQ(*banana, bare) << banana->toString();
}

// Apple has live stock here; banana's stock row is deleted, Cherry's is at another location,
// Direct's hangs on a deleted variant.
TEST_F(ProductsDaoTest, LocalInventoryKeepsProductsWithLiveStockAtTheLocation) {
    auto deletedVariant = db::VariantsCompanion::insert(7, 103);
    deletedVariant.deletedAt = std::optional<std::int64_t>(kDeletedAt);
    seed(db::VariantsCompanion::insert(1, 100), db::VariantsCompanion::insert(2, 101), db::VariantsCompanion::insert(3, 102),
         deletedVariant);
    auto deletedStock = db::InventoryItemsCompanion::insert(id26("b"), 101, 3, 5);
    deletedStock.deletedAt = std::optional<std::int64_t>(kDeletedAt);
    seed(db::InventoryItemsCompanion::insert(id26("a"), 100, 3, 5), deletedStock,
         db::InventoryItemsCompanion::insert(id26("c"), 102, 4, 5), db::InventoryItemsCompanion::insert(id26("d"), 103, 3, 5));

    EXPECT_THAT(titles(grid("name.asc", true, 3)), ElementsAre("Apple"));
    EXPECT_THAT(titles(grid("name.asc", true, 4)), ElementsAre("Cherry"));
    EXPECT_THAT(titles(grid("name.asc", false, 4)), ElementsAre("Apple", "banana", "Cherry", "Direct"));
}

struct GridSqlCase {
    const char* sortKey;
    bool localInventoryRequired;
    const char* ending;
};
void PrintTo(const GridSqlCase& c, std::ostream* os) { *os << c.sortKey << (c.localInventoryRequired ? " stock" : ""); }

class GridSqlTest : public ::testing::TestWithParam<GridSqlCase> {};

TEST_P(GridSqlTest, EndsWithTheGroupingAndTheOrderingOfTheSortKey) {
    const GridSqlCase& c = GetParam();
    const std::string sql = buildProductsByRootTaxonIdSql(c.sortKey, c.localInventoryRequired);
    const std::string ending = std::string("vm.id, vm.name, vm.file_name\n") + c.ending;
    ASSERT_GE(sql.size(), ending.size());
    EXPECT_EQ(sql.substr(sql.size() - ending.size()), ending);
    EXPECT_THAT(sql, HasSubstr("JOIN taxons AS parent_tx ON parent_tx.id = ?1\n"));
    if (c.localInventoryRequired) {
        EXPECT_THAT(sql, HasSubstr("AND ii.location_id = ?2"));
    } else {
        EXPECT_THAT(sql, Not(HasSubstr("?2")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    SortKeys, GridSqlTest,
    ::testing::Values(GridSqlCase{"name.asc", false, "ORDER BY p.title COLLATE NOCASE ASC"},
                      GridSqlCase{"name.desc", true, "ORDER BY p.title COLLATE NOCASE DESC"},
                      GridSqlCase{"priority.asc", false, "ORDER BY item_priority ASC"},
                      GridSqlCase{"priority.desc", true, "ORDER BY item_priority DESC"},
                      GridSqlCase{"none", false, ""}, GridSqlCase{"Priority.asc", true, ""}));

TEST_F(ProductsDaoTest, FindProductGivesTheLiveProductWithoutBrandNameOrPictures) {
    const auto apple = wait(database.read(&ProductsDao::findProduct, std::int64_t{1}));
    ASSERT_TRUE(apple.has_value());
    ProductModel expected;
    expected.id = 1;
    expected.title = "Apple";
    expected.taxonableType = TaxonableTypeEnum::product;
    expected.brandId = 1;
    expected.type = "VOUCHER";
    EXPECT_EQ(*apple, expected) << apple->toString();
    EXPECT_EQ(wait(database.read(&ProductsDao::findProduct, std::int64_t{5})), std::nullopt);
    EXPECT_EQ(wait(database.read(&ProductsDao::findProduct, std::int64_t{99})), std::nullopt);
}

TEST_F(ProductsDaoTest, ProductsByIdsLeaveDeletedOnesOutUnlessAskedFor) {
    const std::vector<std::int64_t> ids{5, 1, 2, 99};
    EXPECT_THAT(titles(wait(database.read(&ProductsDao::getProductsByProductIds, ids, false))),
                UnorderedElementsAre("Apple", "banana"));
    EXPECT_THAT(titles(wait(database.read(&ProductsDao::getProductsByProductIds, ids, true))),
                UnorderedElementsAre("Apple", "banana", "Deleted"));
    const auto one = wait(database.read(&ProductsDao::getProductsByProductIds, std::vector<std::int64_t>{1}, false));
    const ProductModel* apple = byId(one, 1);
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->brandName, "Acme");
    EXPECT_EQ(apple->taxonableType, TaxonableTypeEnum::product);
}

TEST_F(ProductsDaoTest, ProductsByIdsSendsALongListInSeveralStatements) {
    // More ids than one statement may bind; the products sit in different chunks.
    std::vector<std::int64_t> ids;
    for (std::int64_t id = 1000; ids.size() < db::maxIdsPerStatement + 5000; ++id) ids.push_back(id);
    ids.front() = 1;
    ids.back() = 2;
    EXPECT_THAT(titles(wait(database.read(&ProductsDao::getProductsByProductIds, ids, false))),
                UnorderedElementsAre("Apple", "banana"));
}

TEST(ProductsDaoNoIdsTest, AnEmptyIdListRunsNoStatement) {
    ProductsDaoSilentExecutor executor;
    EXPECT_THAT(ProductsDao::getProductsByProductIds(executor, {}, true), IsEmpty());
}

}  // namespace
}  // namespace brelo::catalogue
