#include "app/features/pricing_storage/data/discount_requisites_dao.h"
#include "app/features/pricing_storage/data/discount_rule_queries.h"
#include "app/features/pricing_storage/data/discounts_dao.h"
#include "app/features/pricing_storage/test_support/discount_seed.h"

#include "app/database/daos/dao_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace brelo::pricing_storage {
namespace {

using ::testing::ElementsAre;
using brelo::testing::wait;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using testing::DiscountDaoTest;
using testing::DiscountSeed;
using testing::id26;

std::set<std::int64_t> discountRowIdsOf(const std::vector<db::Discount>& rows) {
    std::set<std::int64_t> out;
    for (const auto& row : rows) out.insert(row.id);
    return out;
}

// ---- which discounts the reads find ------------------------------------------------------

struct DiscountReadCase {
    const char* name;
    std::function<void(DiscountDaoTest&, std::int64_t)> seedDiscount;
    bool single;  // getDiscountById and getAll
    bool byIds;   // getDiscountsByIds
};
void PrintTo(const DiscountReadCase& c, std::ostream* os) { *os << c.name; }


class DiscountsDaoReadTest : public DiscountDaoTest, public ::testing::WithParamInterface<DiscountReadCase> {
public:
    void seedCase(const std::function<void(DiscountDaoTest&, std::int64_t)>& fn, std::int64_t id) { fn(*this, id); }
    void seedDiscount(std::int64_t id, const DiscountSeed& given) { discount(id, given); }
    void seedChannel(std::int64_t id, const std::string& code, bool deleted) { channel(id, code, deleted); }
};

// Seeders of the cases reach the fixture's helpers through these two forwarders.
void seedDiscountWith(DiscountDaoTest& test, std::int64_t id, const DiscountSeed& given) {
    static_cast<DiscountsDaoReadTest&>(test).seedDiscount(id, given);
}
void seedDiscountChannelRow(DiscountDaoTest& test, std::int64_t id, const std::string& code, bool deleted = false) {
    static_cast<DiscountsDaoReadTest&>(test).seedChannel(id, code, deleted);
}

const DiscountReadCase kDiscountReadCases[] = {
    {"ActiveOnPos", [](DiscountDaoTest& t, std::int64_t id) { seedDiscountWith(t, id, {}); }, true, true},
    {"Inactive", [](DiscountDaoTest& t, std::int64_t id) { seedDiscountWith(t, id, {.active = 0}); }, false, true},
    {"ActiveNull", [](DiscountDaoTest& t, std::int64_t id) { seedDiscountWith(t, id, {.active = std::nullopt}); }, false, true},
    {"Deleted", [](DiscountDaoTest& t, std::int64_t id) { seedDiscountWith(t, id, {.deleted = true}); }, false, false},
    {"NoChannel", [](DiscountDaoTest& t, std::int64_t id) { seedDiscountWith(t, id, {.channels = {}}); }, false, true},
    {"OtherChannelOnly", [](DiscountDaoTest& t, std::int64_t id) { seedDiscountWith(t, id, {.channels = {"WEB"}}); }, false, true},
    {"LowerCasePos", [](DiscountDaoTest& t, std::int64_t id) { seedDiscountWith(t, id, {.channels = {"pos"}}); }, false, true},
    {"PosAndOtherChannels", [](DiscountDaoTest& t, std::int64_t id) { seedDiscountWith(t, id, {.channels = {"WEB", "POS", "APP"}}); },
     true, true},
    {"DeletedPosRowStillCounts",
     [](DiscountDaoTest& t, std::int64_t id) {
         seedDiscountWith(t, id, {.channels = {}});
         seedDiscountChannelRow(t, id, "POS", true);
     },
     true, true},
    // A channel removed and added again in the back office leaves two "POS" rows.
    {"TwoPosRows",
     [](DiscountDaoTest& t, std::int64_t id) {
         seedDiscountWith(t, id, {});
         seedDiscountChannelRow(t, id, "POS", true);
     },
     true, true},
};

TEST_P(DiscountsDaoReadTest, FindsTheDiscountWhereItIsOffered) {
    const auto& c = GetParam();
    discount(1);  // a neighbour that every read finds
    seedCase(c.seedDiscount, 7);

    const auto single = wait(database.read(&DiscountsDao::getDiscountById, std::int64_t{7}));
    EXPECT_EQ(single.has_value(), c.single);
    if (single) {
        EXPECT_EQ(single->id, 7);
    }

    const auto all = wait(database.read(&DiscountsDao::getAll));
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const db::Discount& d) { return d.id == 7; }), c.single ? 1 : 0);
    EXPECT_TRUE(discountRowIdsOf(all).contains(1));

    const auto byIds = wait(database.read(&DiscountsDao::getDiscountsByIds, std::vector<std::int64_t>{7, 1, 7, 99}));
    std::vector<std::int64_t> ids;
    for (const auto& model : byIds) ids.push_back(*model.id);
    if (c.byIds) EXPECT_THAT(ids, UnorderedElementsAre(1, 7));
    else EXPECT_THAT(ids, ElementsAre(1));

    const auto map = wait(database.read(&DiscountsDao::getByIdsAsMap, std::vector<std::int64_t>{7, 1}));
    EXPECT_EQ(map.contains(7), c.byIds);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscountsDaoReadTest, ::testing::ValuesIn(kDiscountReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

class DiscountsDaoTest : public DiscountDaoTest {};

TEST_F(DiscountsDaoTest, ModelsCarryTheDistinctLiveTargetTypes) {
    discount(1);
    target(1, "taxon", "10");
    target(1, "taxon", "11");
    target(1, "menu_taxon", id26("a"));
    target(1, "product", "5", /*deleted=*/true);
    target(1, std::nullopt, "6");
    discount(2);

    const auto single = wait(database.read(&DiscountsDao::getDiscountById, std::int64_t{1}));
    ASSERT_TRUE(single);
    EXPECT_THAT(single->discountableTypes, UnorderedElementsAre("taxon", "menu_taxon"));
    EXPECT_TRUE(single->isTaxonBased());
    EXPECT_TRUE(single->isMenuTaxonBased());

    const auto map = wait(database.read(&DiscountsDao::getByIdsAsMap, std::vector<std::int64_t>{1, 2}));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_THAT(map.at(1).discountableTypes, UnorderedElementsAre("taxon", "menu_taxon"));
    EXPECT_THAT(map.at(2).discountableTypes, IsEmpty());
    EXPECT_FALSE(map.at(2).isTaxonOrMenuTaxonBased());
}

TEST_F(DiscountsDaoTest, AnUnknownStoredTypeReadsAsNoType) {
    discount(1);
    // The converter can write only the four codes.
    storeUnrepresentableValue("discounts", "UPDATE discounts SET type = 'LOYALTY' WHERE id = 1");
    const auto model = wait(database.read(&DiscountsDao::getDiscountById, std::int64_t{1}));
    ASSERT_TRUE(model);
    EXPECT_FALSE(model->type.has_value());
}

TEST_F(DiscountsDaoTest, RequisitesAreGroupedByDiscount) {
    requisite(1, 5, "100");
    requisite(2, 6, "200");
    requisite(3, 5, "101");
    requisite(4, std::nullopt, "300");
    const auto groups =
        wait(database.read(&DiscountRequisitesDao::getByDiscountIds, std::vector<std::int64_t>{5, 7}));
    ASSERT_EQ(groups.size(), 1u);
    std::vector<std::string> variants;
    for (const auto& row : groups.at(5)) variants.push_back(*row.requisiteId);
    EXPECT_THAT(variants, UnorderedElementsAre("100", "101"));
}

// ---- eligibility ---------------------------------------------------------------------------

// The taxon tree of the eligibility cases:
//   10 [1, 10]  the target
//     11 [2, 7]      child
//       12 [3, 4]    grandchild, reached by the range
//     13 [20, 21]    child outside the range, reached by its parent link
//       14 [22, 23]  its child: neither in the range nor a direct child
//   30 [30, 31]  elsewhere
class DiscountEligibilityTest : public DiscountDaoTest {
protected:
    void SetUp() override {
        taxonomy(1, "product-categories");
        taxon(10, 1, 1, 10);
        taxon(11, 1, 2, 7, 10);
        taxon(12, 1, 3, 4, 11);
        taxon(13, 1, 20, 21, 10);
        taxon(14, 1, 22, 23, 13);
        taxon(30, 1, 30, 31);
        vat(1, "S");
        productUnder(1, 12, {101, 102, 103});
        productUnder(2, 13, {201});
        productUnder(3, 30, {301});
        productUnder(4, 10, {401}, /*deletedProduct=*/true);
        productUnder(5, 14, {501});
        productUnder(6, 10, {601});
        auto notDiscountable = variantRow(103, 1);
        notDiscountable.discountable = std::optional<std::int64_t>(0);
        auto deletedVariant = variantRow(601, 6);
        deletedVariant.deletedAt = std::optional<std::int64_t>(catalogue::testing::kLongAgoMicros);
        auto discountableOne = variantRow(101, 1);
        discountableOne.discountable = std::optional<std::int64_t>(1);
        seed(discountableOne, variantRow(102, 1), notDiscountable, variantRow(201, 2), variantRow(301, 3),
             variantRow(401, 4), variantRow(501, 5), deletedVariant);

        // Menu A files taxon 10, menu B its grandchild 12, menu C taxon 30.
        menuTaxon("ma", 10, "A");
        menuTaxon("mb", 12, "B");
        menuTaxon("mc", 30, "C");
        for (std::int64_t item = 1; item <= 5; ++item) menuItem(item, "Item " + std::to_string(item), 500, item == 4);
        menuLink("l1", "mb", 1);
        menuLink("l2", "mb", 2, false);
        menuLink("l3", "mc", 3);
        menuLink("l4", "mb", 4);
        menuLink("l5", "ma", 5);
    }

    void productUnder(std::int64_t id, std::int64_t taxonId, std::initializer_list<std::int64_t>, bool deletedProduct = false) {
        product(id, "Product " + std::to_string(id), std::nullopt, std::nullopt, deletedProduct);
        placement(taxonId, db::TaxonableTypeEnum::product, id);
    }

    DiscountEligibilityResult eligible(std::int64_t discountId, std::vector<std::int64_t> menuItems,
                                       std::vector<std::int64_t> variants) {
        return wait(database.read(&DiscountsDao::getTargetIdsByDiscountId, discountId, std::move(menuItems),
                                  std::move(variants)));
    }
};

struct EligibilityCase {
    const char* name;
    std::function<void(DiscountDaoTest&)> seedDiscount;  // discount 1
    std::vector<std::int64_t> menuItems;
    std::vector<std::int64_t> variants;
    std::vector<std::int64_t> expectedMenuItems;
    std::vector<std::int64_t> expectedVariants;
    bool ordered;  // untargeted results keep the candidates' order; reached ids come in database order
};
void PrintTo(const EligibilityCase& c, std::ostream* os) { *os << c.name; }


class DiscountEligibilityCaseTest : public DiscountEligibilityTest,
                                    public ::testing::WithParamInterface<EligibilityCase> {
public:
    void addTarget(const std::string& type, const std::string& id, bool deleted = false) { target(1, type, id, deleted); }
    void addExclusion(const std::string& type, const std::string& id) { exclusion(1, type, id); }
};

DiscountEligibilityCaseTest& eligibilityFixture(DiscountDaoTest& t) { return static_cast<DiscountEligibilityCaseTest&>(t); }

const std::vector<std::int64_t> kEligibilityVariants = {101, 102, 103, 201, 301, 401, 501, 601};
const std::vector<std::int64_t> kEligibilityMenuItems = {1, 2, 3, 4, 5};

const EligibilityCase kEligibilityCases[] = {
    {"UntargetedKeepsEveryCandidateWithRepeats", [](DiscountDaoTest&) {}, {3, 1, 3, 4}, {401, 101, 401, 601},
     {3, 1, 3, 4}, {401, 101, 401, 601}, true},
    {"UntargetedDropsNotDiscountableKeepsNull", [](DiscountDaoTest&) {}, {}, {103, 102, 101}, {}, {102, 101}, true},
    {"TaxonReachesRangeAndDirectChild", [](DiscountDaoTest& t) { eligibilityFixture(t).addTarget("taxon", "10"); },
     kEligibilityMenuItems, kEligibilityVariants, {}, {101, 102, 201}, false},
    {"TaxonTargetOnlyLooksAtCandidates", [](DiscountDaoTest& t) { eligibilityFixture(t).addTarget("taxon", "10"); },
     {}, {201, 301}, {}, {201}, false},
    {"DeletedTargetStillCounts",
     [](DiscountDaoTest& t) { eligibilityFixture(t).addTarget("taxon", "30", /*deleted=*/true); }, {}, kEligibilityVariants,
     {}, {301}, false},
    {"NonNumericTaxonReachesNothing", [](DiscountDaoTest& t) { eligibilityFixture(t).addTarget("taxon", "10x"); }, {},
     kEligibilityVariants, {}, {}, false},
    {"OtherTargetTypesKeepNothing", [](DiscountDaoTest& t) { eligibilityFixture(t).addTarget("product", "1"); },
     kEligibilityMenuItems, kEligibilityVariants, {}, {}, false},
    {"MenuTaxonReachesAcrossMenusActiveLinksOnly",
     [](DiscountDaoTest& t) { eligibilityFixture(t).addTarget("menu_taxon", id26("ma")); }, kEligibilityMenuItems,
     kEligibilityVariants, {1, 5}, {}, false},
    {"BothKindsInOneTargetedRead",
     [](DiscountDaoTest& t) {
         eligibilityFixture(t).addTarget("menu_taxon", id26("mc"));
         eligibilityFixture(t).addTarget("taxon", "11");
     },
     kEligibilityMenuItems, kEligibilityVariants, {3}, {101, 102}, false},
    {"ExclusionsInAnyCaseNumericIdsOnly",
     [](DiscountDaoTest& t) {
         eligibilityFixture(t).addExclusion("VARIANT", "101");
         eligibilityFixture(t).addExclusion("Menu_Item", "3");
         eligibilityFixture(t).addExclusion("variant", "x102");
         eligibilityFixture(t).addExclusion("product", "201");
     },
     {1, 3}, {101, 102, 201}, {1}, {102, 201}, true},
    {"TargetedThenExcluded",
     [](DiscountDaoTest& t) {
         eligibilityFixture(t).addTarget("taxon", "10");
         eligibilityFixture(t).addExclusion("variant", "201");
     },
     {}, kEligibilityVariants, {}, {101, 102}, false},
};

TEST_P(DiscountEligibilityCaseTest, KeepsTheCandidatesTheDiscountReaches) {
    const auto& c = GetParam();
    discount(1);
    c.seedDiscount(*this);
    auto result = eligible(1, c.menuItems, c.variants);
    if (!c.ordered) {
        std::sort(result.variantIds.begin(), result.variantIds.end());
        std::sort(result.menuItemIds.begin(), result.menuItemIds.end());
    }
    EXPECT_EQ(result.variantIds, c.expectedVariants);
    EXPECT_EQ(result.menuItemIds, c.expectedMenuItems);
}

// Read together with an untargeted discount that has exclusions of its own, and asked for
// twice: each discount keeps its own targets and exclusions.
TEST_P(DiscountEligibilityCaseTest, EachDiscountOfABatchKeepsItsOwnTargetsAndExclusions) {
    const auto& c = GetParam();
    discount(1);
    c.seedDiscount(*this);
    discount(2);
    exclusion(2, "variant", "102");
    exclusion(2, "menu_item", "1");
    auto each = wait(database.read(&DiscountsDao::getTargetIdsByDiscountIds, std::vector<std::int64_t>{1, 2, 1},
                                   c.menuItems, c.variants));
    ASSERT_EQ(each.size(), 3u);
    EXPECT_EQ(each[2], each[0]);
    if (!c.ordered) {
        std::sort(each[0].variantIds.begin(), each[0].variantIds.end());
        std::sort(each[0].menuItemIds.begin(), each[0].menuItemIds.end());
    }
    EXPECT_EQ(each[0].variantIds, c.expectedVariants);
    EXPECT_EQ(each[0].menuItemIds, c.expectedMenuItems);
    std::vector<std::int64_t> untargetedVariants;
    std::copy_if(c.variants.begin(), c.variants.end(), std::back_inserter(untargetedVariants),
                 [](std::int64_t id) { return id != 102 && id != 103; });
    std::vector<std::int64_t> untargetedMenuItems;
    std::copy_if(c.menuItems.begin(), c.menuItems.end(), std::back_inserter(untargetedMenuItems),
                 [](std::int64_t id) { return id != 1; });
    EXPECT_EQ(each[1].variantIds, untargetedVariants);
    EXPECT_EQ(each[1].menuItemIds, untargetedMenuItems);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscountEligibilityCaseTest, ::testing::ValuesIn(kEligibilityCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiscountEligibilityTest, NoCandidatesRunNoStatement) {
    discount(1);
    target(1, "taxon", "10");
    EXPECT_EQ(eligible(1, {}, {}), DiscountEligibilityResult{});
}

// ---- gifts, combinations and block lists ---------------------------------------------------

class DiscountRuleQueriesTest : public DiscountDaoTest {};

TEST_F(DiscountRuleQueriesTest, ACombinationAnswersForEitherOrderDeletedOrNot) {
    auto row = db::DiscountCombinationsCompanion::insert(1, std::optional<std::int64_t>(10),
                                                         std::optional<std::int64_t>(20));
    row.deletedAt = std::optional<std::int64_t>(testing::kLongAgoMicros);
    seed(row);
    for (const auto& [a, b] : {std::pair<std::int64_t, std::int64_t>{10, 20}, {20, 10}}) {
        const auto found = wait(database.read(&DiscountRuleQueries::discountCombinationFromIds, a, b));
        ASSERT_EQ(found.size(), 1u) << a << ", " << b;
        EXPECT_EQ(found[0], (DiscountCombinationModel{1, 10, 20}));
    }
    EXPECT_THAT(wait(database.read(&DiscountRuleQueries::discountCombinationFromIds, std::int64_t{10}, std::int64_t{30})),
                IsEmpty());
}

TEST_F(DiscountRuleQueriesTest, TheGiftIsOneRowDeletedOrNotAndTwoFail) {
    auto gift = db::DiscountGiftsCompanion::insert(1, std::optional<std::int64_t>(10), std::optional<std::int64_t>(501),
                                                   std::optional<std::int64_t>(2));
    gift.deletedAt = std::optional<std::int64_t>(testing::kLongAgoMicros);
    seed(gift);
    const auto found = wait(database.read(&DiscountRuleQueries::getDiscountGiftByDiscountId, std::int64_t{10}));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->variantId, 501);
    EXPECT_EQ(found->deletedAt, testing::kLongAgoMicros);
    EXPECT_FALSE(wait(database.read(&DiscountRuleQueries::getDiscountGiftByDiscountId, std::int64_t{11})));

    seed(db::DiscountGiftsCompanion::insert(2, std::optional<std::int64_t>(10)));
    EXPECT_THROW(wait(database.read(&DiscountRuleQueries::getDiscountGiftByDiscountId, std::int64_t{10})),
                 db::daos::TooManyRowsException);
}

TEST_F(DiscountRuleQueriesTest, BlockListsSplitByFlagAndMaximumEachDiscountOnce) {
    discount(1, {.applyOnBlocks = 1, .maximumAmount = 500});                     // block
    discount(2, {.applyOnBlocks = 0});                                            // non-block
    discount(3, {.applyOnBlocks = 1});                                            // block flag, no maximum
    discount(4, {.applyOnBlocks = 0, .maximumAmount = 500});                      // maximum, no flag
    discount(5, {.applyOnBlocks = std::nullopt});                                 // flag null
    discount(6, {.applyOnBlocks = 1, .maximumAmount = 500, .channels = {"WEB"}});  // not on the till
    discount(7, {.active = 0, .applyOnBlocks = 0});                               // inactive
    discount(8, {.applyOnBlocks = 1, .maximumAmount = 500, .channels = {"POS", "POS"}});
    discount(9, {.applyOnBlocks = 0, .channels = {"POS", "POS"}});
    target(2, "taxon", "10");

    const auto blocks = wait(database.read(&DiscountRuleQueries::getBlocDiscounts));
    const auto others = wait(database.read(&DiscountRuleQueries::getNonBlocDiscounts));
    std::vector<std::int64_t> blockIds;
    std::vector<std::int64_t> otherIds;
    for (const auto& model : blocks) blockIds.push_back(*model.id);
    for (const auto& model : others) {
        otherIds.push_back(*model.id);
        EXPECT_THAT(model.discountableTypes, IsEmpty());
    }
    EXPECT_THAT(blockIds, UnorderedElementsAre(1, 8));
    EXPECT_THAT(otherIds, UnorderedElementsAre(2, 9));
}

}  // namespace
}  // namespace brelo::pricing_storage
