#include "app/features/pricing_storage/data/bxgy_rules_dao.h"
#include "app/features/pricing_storage/test_support/discount_seed.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace brelo::pricing_storage {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using brelo::testing::wait;
using db::BxgyRewardTypeEnum;
using testing::DiscountDaoTest;
using testing::DiscountSeed;

class BxgyRulesDaoTest : public DiscountDaoTest {
public:
    void seedOffer(std::int64_t id, const DiscountSeed& given) { discount(id, given); }
    void seedRule(std::int64_t id, std::int64_t discountId, std::optional<BxgyRewardTypeEnum> reward,
                  std::optional<bool> combine = std::nullopt, bool deleted = false) {
        rule(id, discountId, reward, combine, deleted);
    }
    void seedChannel(std::int64_t discountId, const std::string& code, bool deleted) { channel(discountId, code, deleted); }

protected:
    DatabaseBxgyRulesDao dao{std::shared_ptr<db::Database>(&database, [](db::Database*) {}), clock};
};

// ---- the offer join's id sets --------------------------------------------------------------

struct OfferSetCase {
    const char* name;
    std::optional<bool> canCombine;
    std::optional<BxgyRewardTypeEnum> reward;
    bool blocks;
    bool separate;
};
void PrintTo(const OfferSetCase& c, std::ostream* os) { *os << c.name; }


class BxgyOfferSetTest : public BxgyRulesDaoTest, public ::testing::WithParamInterface<OfferSetCase> {};

const OfferSetCase kOfferSetCases[] = {
    {"Flag0FreeBlocks", false, BxgyRewardTypeEnum::free, true, true},
    {"FlagNullBundlePriceBlocks", std::nullopt, BxgyRewardTypeEnum::bundlePrice, true, false},
    {"Flag1BundlePriceDoesNotBlock", true, BxgyRewardTypeEnum::bundlePrice, false, false},
    {"FlagNullPercentageDoesNotBlock", std::nullopt, BxgyRewardTypeEnum::percentage, false, true},
    {"FlagNullPercentageEachBlocks", std::nullopt, BxgyRewardTypeEnum::percentageEach, true, false},
    {"NullRewardIsSeparateGetItem", std::nullopt, std::nullopt, false, true},
    {"Flag0PercentageEachBlocks", false, BxgyRewardTypeEnum::percentageEach, true, false},
};

TEST_P(BxgyOfferSetTest, SortsTheOfferIntoTheRightSets) {
    const auto& c = GetParam();
    discount(1, offer());
    rule(11, 1, c.reward, c.canCombine);
    // The same rule behind a deleted rule row, and on a discount of another type: never listed.
    discount(2, offer());
    rule(12, 2, c.reward, c.canCombine, /*deleted=*/true);
    discount(3);
    rule(13, 3, c.reward, c.canCombine);

    EXPECT_THAT(wait(dao.getBxgyDiscountIds()), ElementsAre(1));
    EXPECT_EQ(wait(dao.getOrderDiscountBlockingBxgyIds()).contains(1), c.blocks);
    EXPECT_EQ(wait(dao.getSeparateGetItemBxgyIds()).contains(1), c.separate);
    EXPECT_EQ(wait(dao.getOrderDiscountBlockingBxgyIds()).size() + wait(dao.getSeparateGetItemBxgyIds()).size(),
              std::size_t(c.blocks) + std::size_t(c.separate));
}

INSTANTIATE_TEST_SUITE_P(Cases, BxgyOfferSetTest, ::testing::ValuesIn(kOfferSetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BxgyRulesDaoTest, ATypeInAnotherLetterCaseIsNoOffer) {
    discount(1, offer());
    rule(11, 1, BxgyRewardTypeEnum::free, false);
    // The converter writes only the upper-case code.
    storeUnrepresentableValue("discounts", "UPDATE discounts SET type = 'buy_x_get_y' WHERE id = 1");
    EXPECT_THAT(wait(dao.getBxgyDiscountIds()), IsEmpty());
    EXPECT_THAT(wait(dao.getOrderDiscountBlockingBxgyIds()), IsEmpty());
    EXPECT_THAT(wait(dao.getSeparateGetItemBxgyIds()), IsEmpty());
    EXPECT_THAT(wait(dao.getActiveAutomaticBxgyForPos()), IsEmpty());
}

// ---- the offers behind discounts -----------------------------------------------------------

TEST_F(BxgyRulesDaoTest, OffersByDiscountIdsCarryItemsAndRequisitesButNoExclusions) {
    discount(1, offer());
    rule(11, 1, BxgyRewardTypeEnum::free);
    entitledItem(1, 11, "500");
    entitledItem(2, 11, "501");
    entitledItem(3, std::nullopt, "502");
    requisite(1, 1, "100");
    exclusion(1, "variant", "600");
    discount(2, {.active = 0, .deleted = true});  // any type, activity or deletion
    rule(12, 2, BxgyRewardTypeEnum::percentage);
    discount(3, offer());
    rule(13, 3, BxgyRewardTypeEnum::free, std::nullopt, /*deleted=*/true);

    const auto offers = wait(dao.getByDiscountIds({1, 2, 3, 4}));
    ASSERT_EQ(offers.size(), 2u);
    const auto& first = offers.at(1);
    EXPECT_EQ(first.discount.id, 1);
    EXPECT_EQ(first.rule.id, 11);
    std::vector<std::string> items;
    for (const auto& item : first.entitledItems) items.push_back(*item.entitledId);
    EXPECT_THAT(items, UnorderedElementsAre("500", "501"));
    ASSERT_EQ(first.requisites.size(), 1u);
    EXPECT_EQ(first.requisites[0].requisiteId, "100");
    EXPECT_THAT(first.exclusions, IsEmpty());
    EXPECT_THAT(offers.at(2).entitledItems, IsEmpty());
    EXPECT_THAT(offers.at(2).requisites, IsEmpty());
    EXPECT_THAT(wait(dao.getByDiscountIds({})), IsEmpty());
    EXPECT_THAT(wait(dao.getByDiscountIds({3})), IsEmpty());
}

// ---- the live automatic offers -------------------------------------------------------------

// The fake clock's now, 2026-01-01T00:00:00Z, in µs.
constexpr std::int64_t kBxgyNow = 1767225600000000LL;

struct ActiveOfferCase {
    const char* name;
    std::function<void(BxgyRulesDaoTest&, std::int64_t)> seedOffer;  // the discount and its rule 100 + id
    bool listed;
};
void PrintTo(const ActiveOfferCase& c, std::ostream* os) { *os << c.name; }


DiscountSeed bxgyOfferWith(std::function<void(DiscountSeed&)> change) {
    DiscountSeed given;
    given.type = db::DiscountTypeEnum::buyXGetY;
    given.automatic = 1;
    change(given);
    return given;
}

std::function<void(BxgyRulesDaoTest&, std::int64_t)> bxgyOfferCase(std::function<void(DiscountSeed&)> change) {
    return [change](BxgyRulesDaoTest& t, std::int64_t id) {
        t.seedOffer(id, bxgyOfferWith(change));
        t.seedRule(100 + id, id, BxgyRewardTypeEnum::free);
    };
}
std::function<void(BxgyRulesDaoTest&, std::int64_t)> bxgyStartingAt(const char* text) {
    return bxgyOfferCase([text](DiscountSeed& s) { s.validFrom = std::string(text); });
}

const ActiveOfferCase kActiveOfferCases[] = {
    {"NoStart", bxgyOfferCase([](DiscountSeed&) {}), true},
    {"EmptyStart", bxgyStartingAt(""), true},
    {"BlankStart", bxgyStartingAt("   "), true},
    {"UnparsableStart", bxgyStartingAt("next tuesday"), false},
    {"StartExactlyNow", bxgyStartingAt("2026-01-01T00:00:00Z"), true},
    {"StartJustAfterNow", bxgyStartingAt("2026-01-01T00:00:00.000001Z"), false},
    {"DateAloneIsMidnight", bxgyStartingAt("2026-01-01"), true},
    {"NoZoneReadsAsUtcNow", bxgyStartingAt(" 2026-01-01 00:00:00 "), true},
    {"NoZoneReadsAsUtcLater", bxgyStartingAt("2026-01-01T00:30:00"), false},
    {"OffsetHonoured", bxgyStartingAt("2026-01-01T01:00:00+02:00"), true},
    {"ExpiresExactlyNow", bxgyOfferCase([](DiscountSeed& s) { s.expiresAt = kBxgyNow; }), false},
    {"ExpiresJustAfterNow", bxgyOfferCase([](DiscountSeed& s) { s.expiresAt = kBxgyNow + 1; }), true},
    {"Inactive", bxgyOfferCase([](DiscountSeed& s) { s.active = 0; }), false},
    {"NotAutomatic", bxgyOfferCase([](DiscountSeed& s) { s.automatic = 0; }), false},
    {"Deleted", bxgyOfferCase([](DiscountSeed& s) { s.deleted = true; }), false},
    {"OtherType", bxgyOfferCase([](DiscountSeed& s) { s.type = db::DiscountTypeEnum::percentage; }), false},
    {"LowerCasePosChannel", bxgyOfferCase([](DiscountSeed& s) { s.channels = {"pos"}; }), false},
    {"DeletedPosChannelRowStillCounts",
     [](BxgyRulesDaoTest& t, std::int64_t id) {
         t.seedOffer(id, bxgyOfferWith([](DiscountSeed& s) { s.channels = {}; }));
         t.seedChannel(id, "POS", true);
         t.seedRule(100 + id, id, BxgyRewardTypeEnum::free);
     },
     true},
    // A channel removed and added again in the back office leaves two "POS" rows.
    {"TwoPosChannelRows",
     [](BxgyRulesDaoTest& t, std::int64_t id) {
         t.seedOffer(id, bxgyOfferWith([](DiscountSeed& s) { s.channels = {"POS", "WEB"}; }));
         t.seedChannel(id, "POS", true);
         t.seedRule(100 + id, id, BxgyRewardTypeEnum::free);
     },
     true},
    {"DeletedRule",
     [](BxgyRulesDaoTest& t, std::int64_t id) {
         t.seedOffer(id, bxgyOfferWith([](DiscountSeed&) {}));
         t.seedRule(100 + id, id, BxgyRewardTypeEnum::free, std::nullopt, true);
     },
     false},
};

class BxgyActiveOfferTest : public BxgyRulesDaoTest, public ::testing::WithParamInterface<ActiveOfferCase> {};

TEST_P(BxgyActiveOfferTest, ListsTheOfferOnceWhenItIsLiveNow) {
    const auto& c = GetParam();
    c.seedOffer(*this, 7);
    discount(1, offer());  // a live neighbour
    rule(101, 1, BxgyRewardTypeEnum::percentage);

    const auto offers = wait(dao.getActiveAutomaticBxgyForPos());
    std::vector<std::int64_t> ids;
    for (const auto& dto : offers) ids.push_back(*dto.discount.id);
    if (c.listed) EXPECT_THAT(ids, UnorderedElementsAre(1, 7));
    else EXPECT_THAT(ids, ElementsAre(1));
}

INSTANTIATE_TEST_SUITE_P(Cases, BxgyActiveOfferTest, ::testing::ValuesIn(kActiveOfferCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BxgyRulesDaoTest, NowIsReadFromTheClockAtEachCall) {
    discount(1, bxgyOfferWith([](DiscountSeed& s) {
                 s.validFrom = std::string("2026-01-01T00:00:10Z");
                 s.expiresAt = kBxgyNow + 20'000'000;
             }));
    rule(11, 1, BxgyRewardTypeEnum::free);
    EXPECT_THAT(wait(dao.getActiveAutomaticBxgyForPos()), IsEmpty());
    clock.setNow(kBxgyNow + 10'000'000);
    EXPECT_THAT(wait(dao.getActiveAutomaticBxgyForPos()), ::testing::SizeIs(1));
    clock.setNow(kBxgyNow + 20'000'000);
    EXPECT_THAT(wait(dao.getActiveAutomaticBxgyForPos()), IsEmpty());
}

TEST_F(BxgyRulesDaoTest, ActiveOffersCarryTheirItemsRequisitesAndExclusions) {
    discount(1, offer());
    rule(11, 1, BxgyRewardTypeEnum::free);
    discount(2, offer());
    rule(12, 2, BxgyRewardTypeEnum::bundlePrice);
    entitledItem(1, 11, "500");
    entitledItem(2, 12, "510");
    requisite(1, 1, "100");
    requisite(2, 2, "200");
    requisite(3, 2, "201");
    exclusion(2, "variant", "600");

    auto offers = wait(dao.getActiveAutomaticBxgyForPos());
    ASSERT_EQ(offers.size(), 2u);
    std::sort(offers.begin(), offers.end(), [](const auto& a, const auto& b) { return *a.discount.id < *b.discount.id; });
    EXPECT_EQ(offers[0].rule.id, 11);
    ASSERT_EQ(offers[0].entitledItems.size(), 1u);
    EXPECT_EQ(offers[0].entitledItems[0].entitledId, "500");
    EXPECT_EQ(offers[0].requisites.size(), 1u);
    EXPECT_THAT(offers[0].exclusions, IsEmpty());
    EXPECT_EQ(offers[1].rule.rewardType, BxgyRewardTypeEnum::bundlePrice);
    ASSERT_EQ(offers[1].entitledItems.size(), 1u);
    EXPECT_EQ(offers[1].entitledItems[0].entitledId, "510");
    EXPECT_EQ(offers[1].requisites.size(), 2u);
    ASSERT_EQ(offers[1].exclusions.size(), 1u);
    EXPECT_EQ(offers[1].exclusions[0].excludableId, "600");
    const auto rows = wait(database.read([](db::Executor& executor) { return db::select<db::DiscountsTable>(executor, "id = 2"); }));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(offers[1].discount, DiscountModel::fromDiscount(rows[0]));
}

}  // namespace
}  // namespace brelo::pricing_storage
