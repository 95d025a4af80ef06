// The discount policies: eligibility, exclusions, the order discount line filter, requisites
// and minimum spend. The services are taken from the real registration over a real database
// file seeded with discounts, requisites, memberships, voucher products and price lists.

#include "app/features/ordering/domain/discount/discount_eligibility.h"

#include "app/features/catalogue/data/variants_dao_contract.h"
#include "app/features/pricing_storage/data/price_list_switches_cache.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/test_support/order_line_fixtures.h"
#include "app/features/ordering/test_support/order_store_fixture.h"
#include "app/features/ordering/test_support/totals_fixtures.h"
#include "app/features/pricing_storage/test_support/discount_seed.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/utils/error_report_sink.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "app/kernel/marked_time.h"
#include "app/injection/subsystem_registrations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using ::testing::ElementsAre;
using db::DiscountTypeEnum;
using db::OrderableTypeEnum;

OrderableModel eligLine(std::string id, OrderableTypeEnum type, std::optional<std::string> catalogueId,
                        std::optional<std::string> parent = std::nullopt, std::int64_t quantity = 1) {
    OrderableModel row;
    row.id = std::move(id);
    row.orderId = "order-1";
    row.orderableType = type;
    row.orderableId = std::move(catalogueId);
    row.parentOrderableId = std::move(parent);
    row.quantity = quantity;
    return row;
}

// ---- the pure rules

TEST(DiscountEligibilityRules, WholeOrderTakesTopLevelVariantsAndEveryMenuItem) {
    const std::vector<OrderableModel> lines = {
        eligLine("a", OrderableTypeEnum::variant, "17"),
        eligLine("b", OrderableTypeEnum::variant, "18", "a"),  // a pack part: not counted
        eligLine("c", OrderableTypeEnum::menuItem, "5"),
        eligLine("d", OrderableTypeEnum::menuItem, "6", "c"),  // menu items count whatever their parent
        eligLine("e", OrderableTypeEnum::variant, "x9"),       // not a number
        eligLine("f", OrderableTypeEnum::variant, std::nullopt),
        eligLine("g", OrderableTypeEnum::addon, "40", "a"),
        eligLine("h", OrderableTypeEnum::variant, "17"),
    };
    const auto result = wholeOrderEligibility(lines);
    EXPECT_THAT(result.variantIds, ElementsAre(17, 17));
    EXPECT_THAT(result.menuItemIds, ElementsAre(5, 6));
    EXPECT_EQ(wholeOrderEligibility(nullptr), pricing_storage::DiscountEligibilityResult{});
}

TEST(DiscountEligibilityRules, OrderDiscountLineFilterCases) {
    const std::set<std::int64_t> blocking = {7};
    const std::set<std::int64_t> separate = {8};
    struct Case {
        const char* name;
        std::optional<std::int64_t> discountId;
        std::optional<DiscountTypeEnum> type;
        std::optional<std::int64_t> unitPrice;
        std::optional<std::int64_t> discountAmount;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"plain line", std::nullopt, std::nullopt, 500, std::nullopt, true},
        {"percentage line", 3, DiscountTypeEnum::percentage, 500, 50, true},
        {"line of a blocking offer", 7, DiscountTypeEnum::percentage, 500, 0, false},
        {"offer row of a separate get item", 8, DiscountTypeEnum::buyXGetY, 500, 100, false},
        {"offer row partly discounted", 9, DiscountTypeEnum::buyXGetY, 500, 100, true},
        {"offer row fully free", 9, DiscountTypeEnum::buyXGetY, 500, 500, false},
        {"offer row at price 0", 9, DiscountTypeEnum::buyXGetY, 0, 0, false},
        {"offer row without price", 9, DiscountTypeEnum::buyXGetY, std::nullopt, std::nullopt, false},
        {"offer row without discount amount", 9, DiscountTypeEnum::buyXGetY, 300, std::nullopt, true},
    };
    for (const auto& c : cases) {
        auto line = eligLine("l", OrderableTypeEnum::variant, "1");
        line.discountId = c.discountId;
        line.discountType = c.type;
        line.unitPrice = c.unitPrice;
        line.discountAmount = c.discountAmount;
        EXPECT_EQ(OrderDiscountLineFilter::acceptsLine(line, blocking, separate), c.accepted) << c.name;
    }
}

TEST(DiscountEligibilityRules, VoucherAndSwitchedOffPriceListLinesAreExcluded) {
    const DiscountExclusions exclusions{.variantIds = {90}, .priceListIds = {"pl-off"}};
    auto voucher = eligLine("v", OrderableTypeEnum::variant, "90");
    auto voucherIdOnMenuItem = eligLine("m", OrderableTypeEnum::menuItem, "90");
    auto offList = eligLine("o", OrderableTypeEnum::menuItem, "4");
    offList.priceListId = "pl-off";
    auto otherList = eligLine("p", OrderableTypeEnum::variant, "4");
    otherList.priceListId = "pl-on";
    EXPECT_TRUE(DiscountExclusionPolicy::isExcluded(voucher, exclusions));
    EXPECT_FALSE(DiscountExclusionPolicy::isExcluded(voucherIdOnMenuItem, exclusions));
    EXPECT_TRUE(DiscountExclusionPolicy::isExcluded(offList, exclusions));
    EXPECT_FALSE(DiscountExclusionPolicy::isExcluded(otherList, exclusions));
    EXPECT_TRUE(DiscountExclusions{}.isEmpty());
    EXPECT_EQ(exclusions.toString(), "DiscountExclusions(variantIds: {90}, priceListIds: {pl-off})");
}

TEST(DiscountEligibilityRules, CashierDiscountIsALiveManualApplicationWithoutCatalogueDiscount) {
    db::DiscountApplication manual;
    manual.type = db::DiscountApplicationTypeEnum::manual;
    EXPECT_TRUE(isCashierDiscount(manual));
    auto predefined = manual;
    predefined.discountId = 4;
    EXPECT_FALSE(isCashierDiscount(predefined));
    auto deleted = manual;
    deleted.deletedAt = 1;
    EXPECT_FALSE(isCashierDiscount(deleted));
    auto automatic = manual;
    automatic.type = db::DiscountApplicationTypeEnum::automatic;
    EXPECT_FALSE(isCashierDiscount(automatic));
}

// ---- through the registry over a database file

class DiscountPolicyRegistryTest : public pricing_storage::testing::DiscountDaoTest {
protected:
    void SetUp() override {
        registry.registerInstance<AppDatabase>(testDatabase.shared());
        registry.registerInstance<Clock>(std::shared_ptr<Clock>(std::shared_ptr<Clock>{}, &clock));
        registry.registerInstance<DeviceRoleState>(testing::tillOfRole(DeviceRole::standalone));
        registry.registerInstance<ErrorReportSink>(std::make_shared<NullErrorReportSink>());
        registry.registerInstance<MeasurementUnitCacheState>(testing::unitCache({{"kg", "kg", 1000.0}}));
        registry.registerInstance<VatCacheState>(testing::vatCacheOf());
        registry.registerFactory<catalogue::VariantsDaoContract>(
            [this] { return std::make_shared<catalogue::DatabaseVariantsDao>(testDatabase.shared()); });
        pricing_storage::registerServices(context);
        registerServices(context);
    }

    void requisiteRow(std::int64_t id, std::int64_t discountId, const std::string& type, const std::string& target,
                      std::optional<std::int64_t> group, std::optional<std::int64_t> minimum = std::nullopt) {
        seed(db::DiscountRequisitesCompanion::insert(id, std::optional<std::int64_t>(discountId),
                                                     std::optional<std::string>(type),
                                                     std::optional<std::string>(target), group, minimum));
    }
    void activeMembership(const std::string& id, const std::string& userId, const std::string& planId) {
        seed(db::MembershipsCompanion::insert(pricing_storage::testing::id26(id), userId, planId, "active"));
    }

    static OrderWithDetails orderOf(std::vector<OrderableWithDetailsDto> items,
                                    std::optional<std::string> customer = std::nullopt) {
        OrderWithDetails order;
        order.order.id = "order-1";
        order.order.userId = std::move(customer);
        order.orderItems = std::move(items);
        return order;
    }
    static OrderableModel pricedRow(std::string id, std::int64_t total) {
        auto row = testing::lineRow(std::move(id), OrderableTypeEnum::variant);
        row.unitPrice = total;
        row.totalAmount = total;
        row.undiscountedTotal = total;
        return row;
    }

    ServiceRegistry registry;
    RegistrationContext context{registry};
};

TEST_F(DiscountPolicyRegistryTest, EntriesHaveTheRegisteredLifetimes) {
    EXPECT_EQ(registry.get<DiscountExclusionPolicy>(), registry.get<DiscountExclusionPolicy>());
    EXPECT_EQ(registry.get<DiscountRequisiteEvaluator>(), registry.get<DiscountRequisiteEvaluator>());
    EXPECT_NE(registry.get<CheckDiscountRequisitesUseCase>(), registry.get<CheckDiscountRequisitesUseCase>());
    EXPECT_NE(registry.get<CheckDiscountMinimumSpendUseCase>(), registry.get<CheckDiscountMinimumSpendUseCase>());
    EXPECT_NE(registry.get<OrderDiscountLineFilter>(), registry.get<OrderDiscountLineFilter>());
    EXPECT_NE(registry.get<GetDiscountEligibilityFromOrderablesUseCase>(),
              registry.get<GetDiscountEligibilityFromOrderablesUseCase>());
}

TEST_F(DiscountPolicyRegistryTest, EligibilityAsksTheCatalogueWhichLinesTheDiscountTargets) {
    discount(1);
    exclusion(1, "variant", "18");
    exclusion(1, "menu_item", "5");
    discount(2);  // no targets, no exclusions: everything given
    auto eligibility = registry.get<GetDiscountEligibilityFromOrderablesUseCase>();
    const std::vector<OrderableModel> lines = {eligLine("a", OrderableTypeEnum::variant, "17"),
                                               eligLine("b", OrderableTypeEnum::variant, "18"),
                                               eligLine("c", OrderableTypeEnum::menuItem, "5")};
    const auto targeted = brelo::testing::awaitTask(eligibility->call(1, lines));
    EXPECT_THAT(targeted.variantIds, ElementsAre(17));
    const auto all = brelo::testing::awaitTask(eligibility->call(2, lines));
    EXPECT_THAT(all.variantIds, ElementsAre(17, 18));
    EXPECT_THAT(all.menuItemIds, ElementsAre(5));
    const auto none = brelo::testing::awaitTask(eligibility->call(2, std::nullopt));
    EXPECT_TRUE(none.variantIds.empty());
    EXPECT_TRUE(none.menuItemIds.empty());
}

TEST_F(DiscountPolicyRegistryTest, ExclusionsDropVoucherLinesAndSwitchedOffPriceLists) {
    auto policy = registry.get<DiscountExclusionPolicy>();
    const std::vector<OrderableModel> given = {eligLine("a", OrderableTypeEnum::variant, "90")};
    // Nothing switched off: the very list comes back.
    EXPECT_EQ(brelo::testing::awaitTask(policy->excludeNonDiscountable(given)), given);
    EXPECT_TRUE(brelo::testing::awaitTask(policy->excludeNonDiscountable({})).empty());

    product(9, "Gift voucher", std::string("VOUCHER"));
    variant(90, 9);
    const std::string offId = pricing_storage::testing::id26("off");
    auto list = db::PriceListsCompanion::insert(offId, "Staff prices");
    list.canBeDiscounted = std::optional<bool>(false);
    seed(list);
    auto fresh = std::make_shared<DiscountExclusionPolicy>(
        std::make_shared<CatalogueVoucherVariantIds>(registry.get<catalogue::VariantsDaoContract>()),
        registry.get<pricing_storage::PriceListSwitchesCache>());
    const auto exclusions = brelo::testing::awaitTask(fresh->exclusions());
    EXPECT_EQ(exclusions, (DiscountExclusions{.variantIds = {90}, .priceListIds = {offId}}));

    auto offList = eligLine("b", OrderableTypeEnum::menuItem, "5");
    offList.priceListId = offId;
    const auto kept = brelo::testing::awaitTask(fresh->excludeNonDiscountable(
        {eligLine("a", OrderableTypeEnum::variant, "90"), offList, eligLine("c", OrderableTypeEnum::variant, "17")}));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].id, "c");
}

TEST_F(DiscountPolicyRegistryTest, LineFilterReadsTheOfferRules) {
    discount(7, offer());
    rule(70, 7, db::BxgyRewardTypeEnum::free, /*canCombine=*/false);
    auto accepts = brelo::testing::awaitTask(registry.get<OrderDiscountLineFilter>()->build());
    auto blocked = eligLine("a", OrderableTypeEnum::variant, "17");
    blocked.discountId = 7;
    EXPECT_FALSE(accepts(blocked));
    EXPECT_TRUE(accepts(eligLine("b", OrderableTypeEnum::variant, "17")));
}

// Groups {plan P} or {2 x variant 17}.
TEST_F(DiscountPolicyRegistryTest, RequisiteGroupsHoldWhenAnyGroupHolds) {
    discount(3);
    requisiteRow(1, 3, "membership_plan", "plan-P", 1);
    requisiteRow(2, 3, "variant", "17", 2, 2);
    activeMembership("m1", "member", "plan-P");
    activeMembership("m2", "other-plan-member", "plan-Q");
    auto check = registry.get<CheckDiscountRequisitesUseCase>();

    struct Case {
        const char* name;
        std::optional<std::string> customer;
        std::vector<OrderableWithDetailsDto> items;
        bool satisfied;
    };
    auto unitsOf17 = [](std::string id, std::int64_t quantity, std::optional<std::string> parent = std::nullopt) {
        auto row = testing::lineRow(std::move(id), OrderableTypeEnum::variant, std::move(parent));
        row.quantity = quantity;
        return OrderableWithDetailsDto(testing::variantLine(row, 17));
    };
    auto deletedUnits = testing::lineRow("gone", OrderableTypeEnum::variant);
    deletedUnits.deletedAt = MarkedTime::utcAt(1);
    auto offerRow = testing::lineRow("offer", OrderableTypeEnum::variant);
    offerRow.discountType = DiscountTypeEnum::buyXGetY;
    const std::vector<Case> cases = {
        {"no plan, two units", std::nullopt, {unitsOf17("a", 2)}, true},
        {"no plan, one unit", std::nullopt, {unitsOf17("a", 1)}, false},
        {"two lines of one unit", std::nullopt, {unitsOf17("a", 1), unitsOf17("b", 1)}, true},
        {"child line units do not count", std::nullopt, {unitsOf17("a", 1), unitsOf17("b", 1, "a")}, false},
        {"deleted units do not count", std::nullopt, {unitsOf17("a", 1), testing::variantLine(deletedUnits, 17)}, false},
        {"offer row units do not count", std::nullopt, {unitsOf17("a", 1), testing::variantLine(offerRow, 17)}, false},
        {"member of the plan", std::string("member"), {}, true},
        {"member of another plan", std::string("other-plan-member"), {unitsOf17("a", 1)}, false},
        {"empty customer id", std::string(""), {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(brelo::testing::awaitTask(check->call(3, orderOf(c.items, c.customer))), c.satisfied) << c.name;
    }
}

TEST_F(DiscountPolicyRegistryTest, RequisiteEdgeCases) {
    auto evaluator = registry.get<DiscountRequisiteEvaluator>();
    const auto now = clock.nowMicros();
    // No rows: satisfied even without a customer.
    EXPECT_TRUE(brelo::testing::awaitTask(evaluator->isSatisfied(std::nullopt, 3, {}, now)));
    // A variant requisite without a minimum needs one unit.
    requisiteRow(1, 4, "variant", "17", std::nullopt);
    EXPECT_TRUE(brelo::testing::awaitTask(
        evaluator->isSatisfied(std::nullopt, 4, {eligLine("a", OrderableTypeEnum::variant, "17")}, now)));
    EXPECT_FALSE(brelo::testing::awaitTask(
        evaluator->isSatisfied(std::nullopt, 4, {eligLine("a", OrderableTypeEnum::variant, "18")}, now)));
    // Two rows of one group must both hold.
    requisiteRow(2, 5, "variant", "17", 1);
    requisiteRow(3, 5, "variant", "18", 1);
    EXPECT_FALSE(brelo::testing::awaitTask(
        evaluator->isSatisfied(std::nullopt, 5, {eligLine("a", OrderableTypeEnum::variant, "17")}, now)));
    EXPECT_TRUE(brelo::testing::awaitTask(evaluator->isSatisfied(
        std::nullopt, 5,
        {eligLine("a", OrderableTypeEnum::variant, "17"), eligLine("b", OrderableTypeEnum::variant, "18")}, now)));
    // An unknown requisite type never holds.
    requisiteRow(4, 6, "taxon", "17", std::nullopt);
    EXPECT_FALSE(brelo::testing::awaitTask(
        evaluator->isSatisfied(std::nullopt, 6, {eligLine("a", OrderableTypeEnum::variant, "17")}, now)));
    // A membership that expired before now does not count.
    auto expired = db::MembershipsCompanion::insert(pricing_storage::testing::id26("m9"), "lapsed", "plan-P", "active");
    expired.expiresAt = std::optional<std::int64_t>(now - 1);
    seed(expired);
    requisiteRow(5, 8, "membership_plan", "plan-P", std::nullopt);
    EXPECT_FALSE(brelo::testing::awaitTask(evaluator->isSatisfied(std::string("lapsed"), 8, {}, now)));
}

TEST_F(DiscountPolicyRegistryTest, MinimumSpendComparesTheOrderSpend) {
    discount(1);
    run([](db::Executor& executor) {
        executor.runCustom("UPDATE discounts SET minimum_amount = 2000 WHERE id = 1", {});
    });
    discount(2, {.applyOnBlocks = 1, .maximumAmount = 5000});
    run([](db::Executor& executor) {
        executor.runCustom("UPDATE discounts SET minimum_amount = 2000 WHERE id = 2", {});
    });
    discount(3);  // no minimum
    auto check = registry.get<CheckDiscountMinimumSpendUseCase>();
    struct Case {
        const char* name;
        std::int64_t discountId;
        std::int64_t spend;
        bool passes;
    };
    const std::vector<Case> cases = {
        {"exactly the minimum", 1, 2000, true},
        {"one cent short", 1, 1999, false},
        {"block discount", 2, 1, true},
        {"no minimum", 3, 1, true},
        {"missing discount", 99, 1, true},
    };
    for (const auto& c : cases) {
        const auto order = orderOf({testing::variantLine(pricedRow("a", c.spend), 17)});
        EXPECT_EQ(brelo::testing::awaitTask(check->call(c.discountId, order)), c.passes) << c.name;
    }
}

TEST_F(DiscountPolicyRegistryTest, SpendAddsBackOrderDiscountAllocations) {
    OrderSpendTotal spend(registry.get<OrderTotalsCalculator>(), registry.get<VatCacheState>());
    EXPECT_EQ(spend.of(nullptr), 0);
    auto order = orderOf({testing::variantLine(pricedRow("a", 1800), 17)});
    db::DiscountApplication orderDiscount;
    orderDiscount.targetSelection = db::DiscountTargetSelectionEnum::all;
    orderDiscount.valueType = DiscountTypeEnum::fixedAmount;
    orderDiscount.totalAllocatedAmount = 200;
    db::DiscountApplication lineDiscount;
    lineDiscount.targetSelection = db::DiscountTargetSelectionEnum::explicit_;
    lineDiscount.valueType = DiscountTypeEnum::percentage;
    lineDiscount.totalAllocatedAmount = 50;
    order.discountApplications = {orderDiscount, lineDiscount};
    EXPECT_EQ(spend.of(&order), 2000);
}

}  // namespace
}  // namespace brelo::ordering
