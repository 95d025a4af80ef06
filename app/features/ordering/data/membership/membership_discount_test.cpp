// The membership discount of a sale, through the registry's reconciliation over a real
// database file, and the pure choice between membership discounts.
#include "app/features/ordering/data/membership/reconcile_membership_discount_use_case.h"
#include "app/features/ordering/test_support/order_discount_fixture.h"

#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/order_storage/data/local_order_discount_removals_dao.h"
#include "app/features/ordering/data/discount/legacy_discount_dual_writer.h"
#include "app/features/ordering/domain/order_discounts/order_discount_rules.h"
#include "app/features/ordering/domain/repositories/discount_repository.h"
#include "app/features/ordering/test_support/table_rows_snapshot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace brelo::ordering {
namespace {

using brelo::testing::awaitTask;
using db::DiscountTypeEnum;
using db::OrderableTypeEnum;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using namespace ordering::testing;

constexpr std::int64_t kTenPercent = 10;
constexpr std::int64_t kFiveHundred = 11;

// ---- the choice

pricing_storage::DiscountModel membershipDiscount(std::int64_t id, DiscountTypeEnum type, std::int64_t amount) {
    pricing_storage::DiscountModel discount;
    discount.id = id;
    discount.type = type;
    discount.amount = amount;
    return discount;
}

TEST(MembershipDiscountChoiceTest, SavingsAreWholeCents) {
    struct Case {
        const char* name;
        DiscountTypeEnum type;
        std::int64_t amount;
        std::int64_t base;
        std::int64_t saving;
    };
    const std::vector<Case> cases{
        {"10 % of 4000", DiscountTypeEnum::percentage, 1000, 4000, 400},
        {"10 % of 6000", DiscountTypeEnum::percentage, 1000, 6000, 600},
        {"12.5 % of 1004 rounds half up", DiscountTypeEnum::percentage, 1250, 1004, 126},
        {"fixed 500 on 200 saves the base", DiscountTypeEnum::fixedAmount, 500, 200, 200},
        {"fixed 500 on 4000", DiscountTypeEnum::fixedAmount, 500, 4000, 500},
        {"nothing on an empty base", DiscountTypeEnum::fixedAmount, 500, 0, 0},
        {"free items save nothing here", DiscountTypeEnum::freeItems, 500, 4000, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(membershipSavingMinor(membershipDiscount(1, c.type, c.amount), c.base), c.saving) << c.name;
    }
}

TEST(MembershipDiscountChoiceTest, TheLargestSavingWinsAndTiesGoToTheLowerId) {
    auto candidate = [](std::int64_t id, std::int64_t saving) {
        return MembershipDiscountCandidate{membershipDiscount(id, DiscountTypeEnum::fixedAmount, saving), {}, saving};
    };
    EXPECT_EQ(bestMembershipCandidate({candidate(7, 300), candidate(3, 300), candidate(5, 299)})->discount.id, 3);
    EXPECT_EQ(bestMembershipCandidate({candidate(3, 300), candidate(7, 301)})->discount.id, 7);
    EXPECT_EQ(bestMembershipCandidate({}), std::nullopt);
}

// ---- the reconciliation

class MembershipReconcileTest : public OrderDiscountFixture {
protected:
    void SetUp() override {
        OrderDiscountFixture::SetUp();
        discount(kTenPercent, {.amount = 1000, .automatic = 1});
        discount(kFiveHundred, {.type = DiscountTypeEnum::fixedAmount, .amount = 500, .automatic = 1});
        plan("PA", kTenPercent, kDiscCard);
        plan("PB", kFiveHundred);
        membership("member", "PA");
    }

    void reconcile(const std::string& orderId = "o1") {
        awaitTask(registry.get<ReconcileMembershipDiscountUseCase>()->call(orderId));
    }
    // The membership applications' discount ids and their allocations.
    std::vector<std::pair<std::optional<std::int64_t>, std::vector<std::pair<std::string, std::int64_t>>>> applied(
        const std::string& orderId = "o1") {
        std::vector<std::pair<std::optional<std::int64_t>, std::vector<std::pair<std::string, std::int64_t>>>> out;
        for (const auto& a : applicationsOf(orderId)) out.emplace_back(a.application.discountId, a.allocations);
        return out;
    }
    void steakSale(std::int64_t quantity, std::optional<std::string> customer = std::string("member")) {
        storeOrder("o1", std::move(customer));
        store({line("s1", "o1", OrderableTypeEnum::menuItem, kDiscSteak, quantity, 2000)});
    }
};

TEST_F(MembershipReconcileTest, TheDiscountThatSavesMostIsApplied) {
    struct Case {
        std::int64_t steaks;
        std::int64_t discountId;
        std::int64_t saving;
    };
    for (const Case& c : {Case{2, kFiveHundred, 500}, Case{3, kTenPercent, 600}}) {
        for (const char* table : {"orderables", "orders", "discount_applications", "discount_allocations"}) {
            sql(std::string("DELETE FROM ") + table);
        }
        steakSale(c.steaks);
        reconcile();
        const auto found = applied();
        ASSERT_EQ(found.size(), 1u) << c.steaks;
        EXPECT_EQ(found[0].first, c.discountId) << c.steaks;
        EXPECT_THAT(found[0].second, ElementsAre(Pair("s1", c.saving))) << c.steaks;
        EXPECT_EQ(orderRow("o1")->totalAmount, c.steaks * 2000 - c.saving) << c.steaks;
    }
}

TEST_F(MembershipReconcileTest, AGrowingSaleMovesToTheBetterDiscount) {
    steakSale(2);
    reconcile();
    ASSERT_EQ(applied().size(), 1u);
    sql("UPDATE orderables SET quantity = 3, total_amount = 6000, undiscounted_total = 6000 WHERE id = 's1'");
    reconcile();
    const auto found = applied();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, kTenPercent);
    EXPECT_THAT(found[0].second, ElementsAre(Pair("s1", 600)));
    EXPECT_EQ(lineOf("s1")->totalAmount, 5400);
}

TEST_F(MembershipReconcileTest, APriceListLineAddsNothingAndGetsNothing) {
    steakSale(1);
    auto listed = line("b1", "o1", OrderableTypeEnum::menuItem, kDiscBurger, 5, 1000);
    listed.priceListId = "pl-1";
    store({listed});
    reconcile();
    // A base of 2000: the fixed 500 beats 10 % (200), all of it on the steak.
    const auto found = applied();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, kFiveHundred);
    EXPECT_THAT(found[0].second, ElementsAre(Pair("s1", 500)));
}

TEST_F(MembershipReconcileTest, BuyingTheMembershipQualifiesAndRemovingItTakesTheDiscountAway) {
    steakSale(2, std::nullopt);
    reconcile();
    EXPECT_THAT(applied(), IsEmpty());

    store({line("c1", "o1", OrderableTypeEnum::variant, kDiscCard, 1, 0)});
    reconcile();
    ASSERT_EQ(applied().size(), 1u);
    EXPECT_EQ(applied()[0].first, kFiveHundred);

    sql("UPDATE orderables SET deleted_at = 1 WHERE id = 'c1'");
    reconcile();
    EXPECT_THAT(applied(), IsEmpty());
    EXPECT_EQ(orderRow("o1")->totalAmount, 4000);
    EXPECT_EQ(lineOf("s1")->totalAmount, 4000);
}

TEST_F(MembershipReconcileTest, TheMinimumSpendCountsTheCurrentDiscountBack) {
    sql("DELETE FROM membership_plans");
    discount(12, {.type = DiscountTypeEnum::fixedAmount, .amount = 200, .automatic = 1, .minimumAmount = 2000});
    plan("PC", 12);
    membership("member", "PC");
    storeOrder("o1", std::string("member"));
    store({line("s1", "o1", OrderableTypeEnum::menuItem, kDiscSteak, 1, 2100)});
    reconcile();
    ASSERT_EQ(orderRow("o1")->totalAmount, 1900);
    reconcile();
    ASSERT_EQ(applied().size(), 1u);
    EXPECT_EQ(orderRow("o1")->totalAmount, 1900);
}

TEST_F(MembershipReconcileTest, ARemovedDiscountStaysAwayUntilRestored) {
    steakSale(2);
    reconcile();
    ASSERT_EQ(applied().size(), 1u);
    auto removals = registry.get<order_storage::LocalOrderDiscountRemovalsDaoContract>();
    awaitTask(removals->insert(kFiveHundred, db::AutomaticDiscountKind::membership, "o1", std::string("staff-1"),
                               std::string("Members")));
    reconcile();
    EXPECT_THAT(applied(), IsEmpty());
    sql("UPDATE orderables SET quantity = 3, total_amount = 6000, undiscounted_total = 6000 WHERE id = 's1'");
    reconcile();
    EXPECT_THAT(applied(), IsEmpty());

    awaitTask(removals->remove(kFiveHundred, "o1"));
    reconcile();
    ASSERT_EQ(applied().size(), 1u);
    EXPECT_EQ(applied()[0].first, kTenPercent);
}

TEST_F(MembershipReconcileTest, APartlyPaidOrderKeepsItsDiscount) {
    steakSale(2);
    reconcile();
    sql("UPDATE orders SET payment_status = 'PARTIALLY_PAID' WHERE id = 'o1'");
    sql("UPDATE orderables SET quantity = 3, total_amount = 6000, undiscounted_total = 6000 WHERE id = 's1'");
    reconcile();
    const auto found = applied();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, kFiveHundred);
}

TEST_F(MembershipReconcileTest, AnEditThatChangesNothingWritesNothing) {
    steakSale(2);
    reconcile();
    const auto before = applicationsOf("o1");
    ASSERT_EQ(before.size(), 1u);
    sql("UPDATE orderables SET notes = 'no onions' WHERE id = 's1'");
    reconcile();
    const auto after = applicationsOf("o1");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].application.id, before[0].application.id);
    EXPECT_EQ(after[0].application.updatedAt, before[0].application.updatedAt);
}

TEST_F(MembershipReconcileTest, TwoCurrentApplicationsBecomeOne) {
    steakSale(2);
    reconcile();
    // A second copy, as an interrupted older write could have left it.
    auto discount = awaitTask(registry.get<DiscountRepository>()->getDiscountById(kFiveHundred));
    auto writer = registry.get<LegacyDiscountDualWriter>();
    awaitTask(writer->apply(*discount, pricing_storage::DiscountEligibilityResult{{}, {kDiscSteak}}, {}, "o1",
                            std::nullopt, true));
    ASSERT_EQ(applied().size(), 2u);
    reconcile();
    const auto found = applied();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_THAT(found[0].second, ElementsAre(Pair("s1", 500)));
}

// The discount rows a reconciliation writes and the totals it stores on the order go in one
// transaction: a fault at any of its writes, the totals' update of `orders` among them, leaves
// the sale and its outbox exactly as they were.
TEST_F(MembershipReconcileTest, AFailureAtAnyWriteOfAReconciliationLeavesTheSaleAsItWas) {
    const auto storedRows = [this] {
        return run([](db::Executor& executor) {
            return tableRowsSnapshot(executor, {"orders", "orderables", "discount_applications",
                                                "discount_allocations", "sync_outbox"});
        });
    };
    const auto steaks = [this](const std::string& orderId, std::int64_t quantity, std::optional<std::string> customer) {
        storeOrder(orderId, std::move(customer));
        store({line(orderId + "-s", orderId, OrderableTypeEnum::menuItem, kDiscSteak, quantity, 2000)});
    };
    struct Case {
        const char* name;
        std::string orderId;
        std::function<void()> before;  // the sale as the reconciliation finds it
        std::int64_t total;            // the stored total once it got through
    };
    const Case cases[] = {
        {"the first membership discount", "f1", [&] { steaks("f1", 2, std::string("member")); }, 3500},
        {"a growing sale moving to the better discount", "f2",
         [&] {
             steaks("f2", 2, std::string("member"));
             reconcile("f2");
             sql("UPDATE orderables SET quantity = 3, total_amount = 6000, undiscounted_total = 6000 WHERE id = 'f2-s'");
         },
         5400},
        {"a sale whose membership product left it losing the discount", "f3",
         [&] {
             steaks("f3", 2, std::nullopt);
             store({line("f3-c", "f3", OrderableTypeEnum::variant, kDiscCard, 1, 0)});
             reconcile("f3");
             sql("UPDATE orderables SET deleted_at = 1 WHERE id = 'f3-c'");
         },
         4000},
    };
    brelo::testing::armWriteFaults(
        sqlRunner(), {"UPDATE ON orders", "INSERT ON orderables", "UPDATE ON orderables", "DELETE ON orderables",
                      "INSERT ON discount_applications", "UPDATE ON discount_applications",
                      "DELETE ON discount_applications", "INSERT ON discount_allocations",
                      "UPDATE ON discount_allocations", "DELETE ON discount_allocations"});
    for (const auto& c : cases) {
        brelo::testing::setWriteFaultBudget(sqlRunner(), 1000000);
        c.before();
        const auto before = storedRows();
        int faults = 0;
        bool through = false;
        for (int budget = 0; budget < 200 && !through; ++budget) {
            brelo::testing::setWriteFaultBudget(sqlRunner(), budget);
            try {
                reconcile(c.orderId);
                through = true;
            } catch (const std::exception& error) {
                ++faults;
                EXPECT_NE(std::string(error.what()).find("injected fault"), std::string::npos) << c.name;
                brelo::testing::setWriteFaultBudget(sqlRunner(), 1000000);
                ASSERT_EQ(storedRows(), before) << c.name << ", fault at write " << budget;
            }
        }
        brelo::testing::setWriteFaultBudget(sqlRunner(), 1000000);
        EXPECT_TRUE(through) << c.name;
        // The discount rows and then the totals: two writes at the least.
        EXPECT_GE(faults, 2) << c.name;
        EXPECT_EQ(orderRow(c.orderId)->totalAmount, c.total) << c.name;
    }
}

TEST_F(MembershipReconcileTest, WouldChangeAnswersForAnotherCustomerWithoutWriting) {
    steakSale(2);
    reconcile();
    auto useCase = registry.get<ReconcileMembershipDiscountUseCase>();
    catalogue::PricingCustomer stranger;
    stranger.userId = std::string("stranger");
    EXPECT_FALSE(awaitTask(useCase->wouldChange(std::nullopt, "o1")));
    // A customer without a membership would lose it.
    EXPECT_TRUE(awaitTask(useCase->wouldChange(stranger, "o1")));
    sql("UPDATE orderables SET quantity = 3, total_amount = 6000, undiscounted_total = 6000 WHERE id = 's1'");
    EXPECT_TRUE(awaitTask(useCase->wouldChange(std::nullopt, "o1")));
    EXPECT_EQ(applied()[0].first, kFiveHundred);
    EXPECT_FALSE(awaitTask(useCase->wouldChange(std::nullopt, "missing")));
}

}  // namespace
}  // namespace brelo::ordering
