// Whole-order discounts as the registry hands out their use cases, over a real database file:
// adding predefined and custom discounts, taking the custom one off, the unsatisfied-discount
// removal, the allocation
// audit and the removal markers' cleanup job.
#include "app/features/ordering/data/membership/reconcile_membership_discount_use_case.h"
#include "app/features/ordering/data/order_discounts/add_discount_use_case.h"
#include "app/features/ordering/data/order_discounts/order_discount_upkeep.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/test_support/order_discount_fixture.h"
#include "app/features/ordering/test_support/table_rows_snapshot.h"

#include "app/features/order_storage/data/local_order_discount_removals_dao.h"
#include "app/features/ordering/domain/collaborators/membership_reconcile_step.h"
#include "app/features/ordering/domain/collaborators/unsatisfied_discounts_step.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_discounts/order_discount_rules.h"
#include "app/features/ordering/presentation/order/order_use_cases.h"
#include "app/kernel/domain_exceptions.h"
#include "app/kernel/marked_time.h"
#include "app/services/periodic_job_scheduler.h"
#include "app/utils/clock.h"
#include "testing/fake_clock.h"
#include "testing/write_faults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace brelo::ordering {
namespace {

using brelo::testing::awaitTask;
using db::OrderableTypeEnum;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Pair;
using namespace ordering::testing;

class OrderDiscountsTest : public OrderDiscountFixture {
protected:
    void SetUp() override {
        OrderDiscountFixture::SetUp();
        storeOrder("o1", std::string("customer-1"));
        store({line("b1", "o1", OrderableTypeEnum::menuItem, kDiscBurger, 1, 1000),
               line("w1", "o1", OrderableTypeEnum::variant, kDiscWater, 1, 500, 2, 5)});
    }

    OrderWithDetails heldOrder(const std::string& orderId = "o1") {
        return awaitTask(registry.get<OrderRepository>()->getOrderByIdWithDetails(orderId, 3, false));
    }
    OrderWithDetails addPredefined(std::int64_t id, bool requireApplied = true, const std::string& orderId = "o1") {
        return awaitTask(registry.get<AddDiscountUseCase>()->call(id, orderId, heldOrder(orderId), 1, std::nullopt,
                                                                  std::nullopt, requireApplied));
    }
    OrderWithDetails addCustom(db::DiscountTypeEnum type, std::int64_t value,
                               std::optional<std::string> reason = std::nullopt) {
        return awaitTask(registry.get<AddDiscountUseCase>()->call(std::nullopt, "o1", heldOrder(), 1,
                                                                  DiscountAttribution{"staff-1", std::nullopt},
                                                                  CustomOrderDiscount::model(value, type, reason), true));
    }
    std::vector<std::optional<std::int64_t>> discountIdsOfApplications(const std::string& orderId = "o1") {
        std::vector<std::optional<std::int64_t>> ids;
        for (const auto& applied : applicationsOf(orderId)) ids.push_back(applied.application.discountId);
        return ids;
    }
    std::vector<std::string> markerIds(const std::string& orderId = "o1") {
        std::vector<std::string> ids;
        for (const auto& marker : markersOf(orderId)) ids.push_back(marker.orderableId.value_or(""));
        return ids;
    }

    // Every row a discount write can touch, as text.
    std::vector<std::string> discountRows() {
        return run([](db::Executor& executor) {
            return tableRowsSnapshot(executor, {"orders", "orderables", "discount_applications", "discount_allocations"});
        });
    }
    // Each write of `tables` first spends one unit of `fault_budget`; a write finding it spent
    // fails with "injected fault". The budget starts unlimited.
    void armFaults(std::initializer_list<const char*> writes) {
        brelo::testing::armWriteFaults(sqlRunner(), {writes.begin(), writes.end()});
    }
    void setFaultBudget(std::int64_t writes) {
        brelo::testing::setWriteFaultBudget(sqlRunner(), writes);
    }
    // Runs `action` with a fault at its first write, then its second, … until it gets through;
    // every failed run must leave the rows as they were and pass `unchanged`. Answers how many
    // runs failed.
    int faultEveryWrite(const std::function<void()>& action, const std::function<void(int)>& unchanged) {
        const auto before = discountRows();
        int faults = 0;
        for (int budget = 0; budget < 300; ++budget) {
            setFaultBudget(budget);
            try {
                action();
                setFaultBudget(1000000);
                return faults;
            } catch (const std::exception& error) {
                ++faults;
                EXPECT_THAT(std::string(error.what()), HasSubstr("injected fault")) << "at write " << budget;
                setFaultBudget(1000000);
                EXPECT_EQ(discountRows(), before) << "fault at write " << budget;
                unchanged(budget);
                if (::testing::Test::HasFailure()) return faults;
            }
        }
        ADD_FAILURE() << "never got through";
        return faults;
    }
};

constexpr std::initializer_list<const char*> kDiscountWrites{
    "INSERT ON orderables",           "UPDATE ON orderables",           "DELETE ON orderables",
    "INSERT ON discount_applications", "UPDATE ON discount_applications", "DELETE ON discount_applications",
    "INSERT ON discount_allocations",  "UPDATE ON discount_allocations",  "DELETE ON discount_allocations",
    "UPDATE ON orders"};

// ---- adding

TEST_F(OrderDiscountsTest, ACustomTenPercentIsSpreadOverTheLinesAndTheTotalsAreStored) {
    const auto order = addCustom(db::DiscountTypeEnum::percentage, 1000, std::string("  Regular  "));

    const auto applied = applicationsOf("o1");
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].application.code, "CUSTOM");
    EXPECT_EQ(applied[0].application.title, "Regular");
    EXPECT_EQ(applied[0].application.issuedByUserId, "staff-1");
    EXPECT_THAT(applied[0].allocations, ElementsAre(Pair("b1", 100), Pair("w1", 50)));
    EXPECT_EQ(lineOf("b1")->totalAmount, 900);
    EXPECT_EQ(lineOf("b1")->vatAmount, 137);
    EXPECT_EQ(lineOf("w1")->totalAmount, 450);
    EXPECT_EQ(lineOf("w1")->vatAmount, 21);
    EXPECT_THAT(markersOf("o1"), IsEmpty());
    const auto row = orderRow("o1");
    EXPECT_EQ(row->totalAmount, 1350);
    EXPECT_EQ(order.order.totalAmount, 1350);
}

TEST_F(OrderDiscountsTest, APredefinedPercentageGoesOnWithItsMarkerLine) {
    discount(1, {.amount = 1250});
    addPredefined(1);

    EXPECT_THAT(markerIds(), ElementsAre("1"));
    EXPECT_EQ(markersOf("o1")[0].totalAmount, 0);
    EXPECT_EQ(lineOf("b1")->discountType, db::DiscountTypeEnum::percentage);
    // The application takes 12.5 % off each line (the arithmetic's net-price rounding).
    const auto applied = applicationsOf("o1");
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].application.discountId, 1);
    EXPECT_EQ(applied[0].application.value, 1250);
    EXPECT_THAT(applied[0].allocations, ElementsAre(Pair("b1", 125), Pair("w1", 62)));
    EXPECT_EQ(orderRow("o1")->totalAmount, 1500 - 187);
}

TEST_F(OrderDiscountsTest, AnIncompatiblePredefinedDiscountReplacesTheOthersButNotTheCustomOne) {
    discount(1, {.amount = 1000});
    discount(2, {.type = db::DiscountTypeEnum::fixedAmount, .amount = 300});
    addCustom(db::DiscountTypeEnum::fixedAmount, 150);
    addPredefined(1);
    addPredefined(2);

    EXPECT_THAT(markerIds(), ElementsAre("2"));
    const auto ids = discountIdsOfApplications();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), std::optional<std::int64_t>(1)), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), std::optional<std::int64_t>(2)), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), std::nullopt), 1) << "the custom discount stays";
}

TEST_F(OrderDiscountsTest, CombinableDiscountsStandTogether) {
    discount(1, {.amount = 1000});
    discount(2, {.type = db::DiscountTypeEnum::fixedAmount, .amount = 300});
    combination(2, 1);
    addPredefined(1);
    addPredefined(2);
    EXPECT_THAT(markerIds(), ElementsAre("1", "2"));
    EXPECT_EQ(applicationsOf("o1").size(), 2u);
}

TEST_F(OrderDiscountsTest, ASecondCustomDiscountReplacesTheFirst) {
    addCustom(db::DiscountTypeEnum::percentage, 1000);
    addCustom(db::DiscountTypeEnum::fixedAmount, 300);
    const auto applied = applicationsOf("o1");
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].application.value, 300);
    EXPECT_EQ(orderRow("o1")->totalAmount, 1200);
}

TEST_F(OrderDiscountsTest, TheSamePercentageAgainIsRefusedOnlyWhenItCombinesWithItself) {
    discount(1, {.amount = 1000});
    addPredefined(1);
    // Without a combination row the earlier copy is cleared and the discount goes on afresh.
    addPredefined(1);
    EXPECT_THAT(markerIds(), ElementsAre("1"));
    ASSERT_EQ(applicationsOf("o1").size(), 1u);
    EXPECT_THAT(applicationsOf("o1")[0].allocations, ElementsAre(Pair("b1", 100), Pair("w1", 50)));

    combination(1, 1);
    try {
        addPredefined(1);
        ADD_FAILURE() << "no refusal";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "discount already applied");
    }
    EXPECT_THAT(markerIds(), ElementsAre("1"));
    EXPECT_EQ(applicationsOf("o1").size(), 1u);
}

TEST_F(OrderDiscountsTest, ADiscountNoLineCanTakeLeavesNothingBehind) {
    discount(1, {.amount = 1000});
    targetNothing(1);
    EXPECT_THROW(addPredefined(1), DiscountHasNoEligibleItemsException);
    EXPECT_THAT(markersOf("o1"), IsEmpty());
    EXPECT_THAT(applicationsOf("o1"), IsEmpty());
    EXPECT_EQ(lineOf("b1")->totalAmount, 1000);
    EXPECT_EQ(lineOf("b1")->discountType, std::nullopt);

    // The merge and split callers do not require it: the marker stays.
    addPredefined(1, /*requireApplied=*/false);
    EXPECT_THAT(markerIds(), ElementsAre("1"));
    try {
        throw DiscountHasNoEligibleItemsException();
    } catch (const UserVisibleException& e) {
        EXPECT_EQ(e.message(), "No item in this order can take this discount.");
    }
}

TEST_F(OrderDiscountsTest, AFailingWriteUndoesTheWholeAdd) {
    discount(1, {.amount = 1000});
    sql("CREATE TRIGGER order_discounts_no_allocations BEFORE INSERT ON discount_allocations"
        " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(addPredefined(1), std::exception);
    EXPECT_THAT(markersOf("o1"), IsEmpty());
    EXPECT_THAT(applicationsOf("o1"), IsEmpty());
    EXPECT_EQ(lineOf("b1")->discountType, std::nullopt) << "the legacy columns are rolled back too";
    EXPECT_EQ(lineOf("b1")->totalAmount, 1000);

    sql("DROP TRIGGER order_discounts_no_allocations");
    addPredefined(1);
    EXPECT_THAT(markerIds(), ElementsAre("1"));
}

// A predefined discount that does not combine with the one on the order clears it in the add's
// own transaction: a fault at any write of the add (the clearing's and the totals' among them)
// leaves the earlier discount, its marker line, its application, the lines' columns and the
// order's totals in place.
TEST_F(OrderDiscountsTest, AFaultDuringAnIncompatibleAddKeepsTheEarlierDiscount) {
    discount(1, {.amount = 1000});
    discount(2, {.amount = 2000});
    addPredefined(1);
    ASSERT_EQ(orderRow("o1")->totalAmount, 1350);
    armFaults(kDiscountWrites);

    const int faults = faultEveryWrite([&] { addPredefined(2); },
                                       [&](int budget) {
                                           EXPECT_THAT(markerIds(), ElementsAre("1")) << budget;
                                           EXPECT_THAT(discountIdsOfApplications(), ElementsAre(1)) << budget;
                                           EXPECT_EQ(lineOf("b1")->totalAmount, 900) << budget;
                                       });
    // Clearing discount 1 alone writes its marker, both lines, its application and allocations.
    EXPECT_GE(faults, 6);

    EXPECT_THAT(markerIds(), ElementsAre("2"));
    const auto applied = applicationsOf("o1");
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].application.discountId, 2);
    EXPECT_THAT(applied[0].allocations, ElementsAre(Pair("b1", 200), Pair("w1", 100)));
    EXPECT_EQ(lineOf("b1")->totalAmount, 800);
    EXPECT_EQ(lineOf("b1")->discountAmount, 20);
    EXPECT_EQ(lineOf("w1")->totalAmount, 400);
    EXPECT_EQ(orderRow("o1")->totalAmount, 1200);
}

// Taking the cashier's custom order discount off stores the totals in the removal's own
// transaction: a fault at any of its writes (the totals' update of `orders` among them) leaves
// the discount, the lines, the totals and the outbox as they were.
TEST_F(OrderDiscountsTest, AFaultWhileRemovingTheCustomOrderDiscountKeepsItAndTheTotals) {
    addCustom(db::DiscountTypeEnum::percentage, 1000);
    ASSERT_EQ(orderRow("o1")->totalAmount, 1350);
    const auto outboxRows = [this] {
        return run([](db::Executor& executor) { return tableRowsSnapshot(executor, {"sync_outbox"}); });
    };
    const auto outboxBefore = outboxRows();
    auto removeCustom = registry.get<RemoveCustomOrderDiscountUseCase>();
    armFaults(kDiscountWrites);

    std::optional<OrderWithDetails> removed;
    const int faults = faultEveryWrite([&] { removed = awaitTask(removeCustom->call("o1")); },
                                       [&](int budget) {
                                           EXPECT_EQ(applicationsOf("o1").size(), 1u) << budget;
                                           EXPECT_EQ(orderRow("o1")->totalAmount, 1350) << budget;
                                           EXPECT_EQ(outboxRows(), outboxBefore) << budget;
                                       });
    // The application, its allocations, the lines' columns and then the totals.
    EXPECT_GE(faults, 3);

    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(removed->order.totalAmount, 1500);
    EXPECT_TRUE(applicationsOf("o1").empty());
    EXPECT_EQ(lineOf("b1")->totalAmount, 1000);
    EXPECT_EQ(orderRow("o1")->totalAmount, 1500);
    EXPECT_NE(outboxRows(), outboxBefore);
    // Nothing left to take off: nothing written, no order answered.
    const auto rows = discountRows();
    EXPECT_EQ(awaitTask(removeCustom->call("o1")), std::nullopt);
    EXPECT_EQ(discountRows(), rows);
}

// A free-item block discount gives its gift away as a free line of the gift's variant, priced
// at the catalogue for the application's allocation; the discount needs no eligible item.
TEST_F(OrderDiscountsTest, AFreeItemBlockDiscountAddsItsGiftLine) {
    db::VariantsCompanion unpriced;
    unpriced.id = 23;
    unpriced.productId = 100;
    unpriced.title = std::optional<std::string>("Mystery");
    unpriced.pricingType = db::PricingTypeEnum::static_;
    unpriced.isTrackingInventory = false;
    unpriced.allowOutOfStock = true;
    seed(unpriced);

    struct Case {
        const char* name;
        std::optional<std::int64_t> giftVariant;
        std::optional<std::int64_t> giftQuantity;
        std::optional<std::int64_t> lineQuantity;  // none: no gift line
        bool refused = false;
    };
    const std::vector<Case> cases{
        {"two cookies", kDiscCookie, 2, 2},
        {"a gift without a quantity takes the add's", kDiscCookie, std::nullopt, 1},
        {"a gift naming no variant", std::nullopt, 1, std::nullopt},
        {"a gift variant without a price", 23, 1, std::nullopt, true},
    };
    std::int64_t id = 10;
    for (const auto& c : cases) {
        ++id;
        const std::string orderId = "g" + std::to_string(id);
        storeOrder(orderId);
        store({line("b-" + orderId, orderId, OrderableTypeEnum::menuItem, kDiscBurger, 1, 1000)});
        discount(id, {.type = db::DiscountTypeEnum::freeItems, .amount = 0, .applyOnBlocks = 1});
        targetNothing(id);
        seed(db::DiscountGiftsCompanion::insert(id, std::optional<std::int64_t>(id), c.giftVariant, c.giftQuantity));

        if (c.refused) {
            try {
                addPredefined(id, true, orderId);
                ADD_FAILURE() << c.name << ": no refusal";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), AddDiscountUseCase::kGiftWithoutPrice) << c.name;
            }
            EXPECT_THAT(markersOf(orderId), IsEmpty()) << c.name;
            EXPECT_EQ(linesOf(orderId).size(), 1u) << c.name;
            continue;
        }
        const auto order = addPredefined(id, true, orderId);
        EXPECT_THAT(markerIds(orderId), ElementsAre(std::to_string(id))) << c.name;
        std::vector<OrderableModel> gifts;
        for (const auto& row : linesOf(orderId)) {
            if (row.orderableType == OrderableTypeEnum::variant) gifts.push_back(row);
        }
        if (!c.lineQuantity) {
            EXPECT_THAT(gifts, IsEmpty()) << c.name;
            EXPECT_THAT(applicationsOf(orderId), IsEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(gifts.size(), 1u) << c.name;
        const auto& gift = gifts[0];
        EXPECT_EQ(gift.orderableId, std::to_string(kDiscCookie)) << c.name;
        EXPECT_EQ(gift.quantity, c.lineQuantity) << c.name;
        EXPECT_EQ(gift.unitPrice, 0) << c.name;
        EXPECT_EQ(gift.originalUnitPrice, 250) << c.name;
        EXPECT_EQ(gift.totalAmount, 0) << c.name;
        EXPECT_EQ(gift.vatAmount, 0) << c.name;
        EXPECT_EQ(gift.discountType, db::DiscountTypeEnum::freeItems) << c.name;
        EXPECT_EQ(gift.discountId, id) << c.name;
        const auto applied = applicationsOf(orderId);
        ASSERT_EQ(applied.size(), 1u) << c.name;
        EXPECT_EQ(applied[0].application.discountId, id) << c.name;
        EXPECT_THAT(applied[0].allocations, ElementsAre(Pair(*gift.id, 250 * *c.lineQuantity))) << c.name;
        EXPECT_EQ(order.order.totalAmount, 1000) << c.name << ": the gift costs nothing";
        EXPECT_EQ(orderRow(orderId)->totalAmount, 1000) << c.name;
    }
}

// The totals are stored in the add's transaction: a discount that would take the order below
// what was already paid is refused and leaves nothing behind.
TEST_F(OrderDiscountsTest, ADiscountBelowThePaidAmountIsUndone) {
    sql("UPDATE orders SET paid_amount = 1400 WHERE id = 'o1'");
    sql("INSERT INTO transactions (id, type, payment_method, transaction_type, transaction_id, currency, amount)"
        " VALUES ('t1', 'PURCHASE', 'CARD', 'order', 'o1', 'EUR', 1400)");
    const auto before = discountRows();
    EXPECT_THROW(addCustom(db::DiscountTypeEnum::percentage, 1000), PaidAmountViolationException);
    EXPECT_EQ(discountRows(), before);

    addCustom(db::DiscountTypeEnum::fixedAmount, 100);
    EXPECT_EQ(orderRow("o1")->totalAmount, 1400);
}

TEST_F(OrderDiscountsTest, RefusalsBeforeAnythingIsWritten) {
    discount(1, {.amount = 10001});
    struct Case {
        const char* name;
        std::function<void()> add;
        std::string text;
    };
    const std::vector<Case> cases{
        {"empty order id",
         [&] { awaitTask(registry.get<AddDiscountUseCase>()->call(1, "", heldOrder(), 1)); },
         "orderId cannot be empty"},
        {"negative quantity",
         [&] { awaitTask(registry.get<AddDiscountUseCase>()->call(1, "o1", heldOrder(), -1)); },
         "quantity cannot be less than 0"},
        {"unknown discount", [&] { addPredefined(99); }, "discount not found"},
        {"percentage over 100 %", [&] { addPredefined(1); }, "Must be between 0 and 10000 (basis points)."},
        {"custom percentage over 100 %", [&] { addCustom(db::DiscountTypeEnum::percentage, 10001); },
         "Must be between 0 and 10000 (basis points)."},
    };
    for (const auto& c : cases) {
        try {
            c.add();
            ADD_FAILURE() << c.name << ": no refusal";
        } catch (const std::exception& e) {
            EXPECT_THAT(std::string(e.what()), HasSubstr(c.text)) << c.name;
        }
    }
    EXPECT_THAT(markersOf("o1"), IsEmpty());
    EXPECT_THAT(applicationsOf("o1"), IsEmpty());
    EXPECT_EQ(lineOf("b1")->discountType, std::nullopt);
}

TEST_F(OrderDiscountsTest, TheLegacyColumnsLeavePaidRefundedAndChildLinesAlone) {
    auto paid = line("p1", "o1", OrderableTypeEnum::menuItem, kDiscBurger, 1, 1000);
    auto refund = line("r1", "o1", OrderableTypeEnum::menuItem, kDiscBurger, 1, 1000);
    refund.isRefund = 1;
    store({paid, refund});
    sql("INSERT INTO transactions (id, currency, amount) VALUES ('t', 'EUR', 1000)");
    sql("INSERT INTO transaction_orderables (id, transaction_id, orderable_id, quantity) VALUES ('t-o', 't', 'p1', 1)");
    auto useCase = registry.get<ApplyPercentageDiscountToEligibleOrderablesUseCase>();
    pricing_storage::DiscountEligibilityResult all{{kDiscWater}, {kDiscBurger}};
    awaitTask(useCase->call(all, {}, linesOf("o1"), 1250));
    EXPECT_EQ(lineOf("b1")->discountAmount, 12);
    EXPECT_EQ(lineOf("b1")->totalAmount, 880);
    EXPECT_EQ(lineOf("w1")->totalAmount, 440);
    EXPECT_EQ(lineOf("p1")->discountType, std::nullopt);
    EXPECT_EQ(lineOf("r1")->discountType, std::nullopt);
    EXPECT_THROW(awaitTask(useCase->call(all, {}, linesOf("o1"), -1)), std::invalid_argument);
}

// ---- wiring

TEST_F(OrderDiscountsTest, TheRegistryWiresTheOrderDiscountsIntoTheSaleAndTheSchedule) {
    const auto uc = registry.get<OrderUseCases>();
    EXPECT_NE(uc->addDiscount, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ReconcileMembershipDiscountUseCase>(uc->reconcileMembershipDiscount), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<RemoveUnsatisfiedManualDiscountsUseCase>(uc->removeUnsatisfiedManualDiscounts),
              nullptr);
    const auto job = registry.get<OrderDiscountRemovalsCleanupJob>();
    EXPECT_EQ(job, registry.get<OrderDiscountRemovalsCleanupJob>());
    const auto jobs = registry.get<AppSchedule>()->jobs();
    EXPECT_NE(std::find(jobs.begin(), jobs.end(), std::static_pointer_cast<ScheduledJob>(job)), jobs.end());
    EXPECT_EQ(job->id(), "order_discount_removals_cleanup");
    EXPECT_EQ(job->description(), "Delete removed automatic discounts of finished orders");
}

// ---- unsatisfied predefined discounts

class UnsatisfiedDiscountsTest : public OrderDiscountsTest {
protected:
    void SetUp() override {
        OrderDiscountsTest::SetUp();
        plan("P", std::nullopt);
        membership("customer-1", "P");
        discount(1, {.amount = 1000, .minimumAmount = 1400});
        requiresPlan(1, "P");
        addPredefined(1);
        ASSERT_EQ(orderRow("o1")->totalAmount, 1350);
    }
    void dropCustomer() { sql("UPDATE orders SET user_id = NULL WHERE id = 'o1'"); }
    void removeUnsatisfied() { awaitTask(registry.get<RemoveUnsatisfiedManualDiscountsUseCase>()->call("o1")); }
};

TEST_F(UnsatisfiedDiscountsTest, LosingThePlanRemovesTheDiscountAndRestoresTheTotals) {
    dropCustomer();
    removeUnsatisfied();
    EXPECT_THAT(markersOf("o1"), IsEmpty());
    EXPECT_THAT(applicationsOf("o1"), IsEmpty());
    EXPECT_EQ(lineOf("b1")->totalAmount, 1000);
    EXPECT_EQ(orderRow("o1")->totalAmount, 1500);
}

// The marker line, the application with its allocations, the lines' columns and the order's
// totals go in one transaction: a fault at any of those writes leaves all of them.
TEST_F(UnsatisfiedDiscountsTest, AFaultDuringTheRemovalLeavesTheDiscountAndTheTotals) {
    dropCustomer();
    armFaults(kDiscountWrites);

    const int faults = faultEveryWrite([&] { removeUnsatisfied(); },
                                       [&](int budget) {
                                           EXPECT_THAT(markerIds(), ElementsAre("1")) << budget;
                                           EXPECT_EQ(applicationsOf("o1").size(), 1u) << budget;
                                           EXPECT_EQ(orderRow("o1")->totalAmount, 1350) << budget;
                                       });
    // The marker, both lines, the application, its allocations and the order row at least.
    EXPECT_GE(faults, 6);

    EXPECT_THAT(markersOf("o1"), IsEmpty());
    EXPECT_THAT(applicationsOf("o1"), IsEmpty());
    EXPECT_EQ(lineOf("b1")->totalAmount, 1000);
    EXPECT_EQ(lineOf("w1")->totalAmount, 500);
    EXPECT_EQ(orderRow("o1")->totalAmount, 1500);
}

TEST_F(UnsatisfiedDiscountsTest, KeptWhileTheRequisitesHoldOrTheOrderIsPaid) {
    // Below the minimum spend after a line goes, but the requisites still hold.
    sql("UPDATE orderables SET deleted_at = 1 WHERE id = 'w1'");
    removeUnsatisfied();
    EXPECT_THAT(markerIds(), ElementsAre("1"));

    dropCustomer();
    sql("UPDATE orders SET payment_status = 'PAID' WHERE id = 'o1'");
    removeUnsatisfied();
    EXPECT_THAT(markerIds(), ElementsAre("1"));
    EXPECT_EQ(applicationsOf("o1").size(), 1u);
}

// ---- the allocation audit

class AllocationAuditTest : public OrderDiscountFixture {
protected:
    void SetUp() override {
        OrderDiscountFixture::SetUp();
        storeOrder("o1");
        auto discounted = line("l1", "o1", OrderableTypeEnum::menuItem, kDiscBurger, 1, 1000);
        discounted.discountTotal = 150;
        store({discounted});
        application("a1", false);
        allocation("x1", "a1", "l1", 100, false);
    }
    void application(const std::string& id, bool deleted) {
        sql("INSERT INTO discount_applications (id, discountable_type, discountable_id, title, type, value_type, value,"
            " target_type, target_selection, allocation_method, total_allocated_amount, deleted_at)"
            " VALUES (?1, 'order', 'o1', 'D', 'manual', 'FIXED_AMOUNT', 150, 'line_item', 'all', 'across', 150, ?2)",
            {id, deleted ? db::SqlValue(std::int64_t{5}) : db::SqlValue()});
    }
    void allocation(const std::string& id, const std::string& app, const std::string& lineId, std::int64_t amount,
                    bool deleted) {
        sql("INSERT INTO discount_allocations (id, discount_application_id, allocatable_type, allocatable_id, amount,"
            " deleted_at) VALUES (?1, ?2, 'orderable', ?3, ?4, ?5)",
            {id, app, lineId, amount, deleted ? db::SqlValue(std::int64_t{5}) : db::SqlValue()});
    }
    std::vector<DiscountAllocationMismatchDto> audit() {
        return awaitTask(registry.get<AuditOrderDiscountAllocationsUseCase>()->call("o1"));
    }
    std::vector<std::string> errorLines() const {
        std::vector<std::string> out;
        for (const auto& entry : log->entries()) {
            if (entry.level == LogLevel::error) out.push_back(entry.message);
        }
        return out;
    }
};

TEST_F(AllocationAuditTest, ADeletedAllocationLeavesAMismatchThatIsLogged) {
    allocation("x2", "a1", "l1", 50, true);
    const auto found = audit();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (DiscountAllocationMismatchDto{"l1", 150, 100}));
    EXPECT_THAT(errorLines(), ElementsAre("Order o1: discount allocations do not match the line discounts, so the "
                                          "server will reject it. l1: discount_total 150, allocated 100"));
}

TEST_F(AllocationAuditTest, LiveAllocationsThatAddUpGiveNoMismatch) {
    allocation("x2", "a1", "l1", 50, false);
    EXPECT_THAT(audit(), IsEmpty());
    EXPECT_THAT(errorLines(), IsEmpty());
}

TEST(DiscountAllocationMismatchFinderTest, DeletedApplicationsAndFreeItemLinesDoNotCount) {
    db::DiscountApplication live;
    live.id = "a";
    db::DiscountApplication gone;
    gone.id = "g";
    gone.deletedAt = 5;
    auto allocation = [](const char* app, const char* lineId, std::int64_t amount) {
        db::DiscountAllocation row;
        row.discountApplicationId = app;
        row.allocatableType = "orderable";
        row.allocatableId = lineId;
        row.amount = amount;
        return row;
    };
    OrderableModel plain;
    plain.id = "l1";
    plain.discountTotal = 100;
    OrderableModel gift;
    gift.id = "l2";
    gift.discountTotal = 300;
    gift.discountType = db::DiscountTypeEnum::freeItems;
    OrderableModel deleted;
    deleted.id = "l3";
    deleted.discountTotal = 40;
    deleted.deletedAt = MarkedTime::utcAt(5);
    const auto found = DiscountAllocationMismatchFinder().find(
        {allocation("a", "l1", 60), allocation("g", "l1", 40)}, {live, gone}, {plain, gift, deleted});
    EXPECT_THAT(found, ElementsAre(DiscountAllocationMismatchDto{"l1", 100, 60}));
}

TEST_F(AllocationAuditTest, AFailingReadIsAWarningAndAnEmptyAnswer) {
    sql("DROP TABLE discount_allocations");
    EXPECT_THAT(audit(), IsEmpty());
    const auto warned = std::any_of(log->entries().begin(), log->entries().end(), [](const auto& entry) {
        return entry.level == LogLevel::warning &&
               entry.message == "Could not check the discount allocations of order o1";
    });
    EXPECT_TRUE(warned);
}

// ---- the removal markers' cleanup

TEST(OrderDiscountRemovalsCleanupJobTest, DueAtStartUpAndAgainAfterADay) {
    brelo::testing::FakeClock clock;
    struct Counting final : order_storage::LocalOrderDiscountRemovalsDaoContract {
        QCoro::Task<void> insert(std::int64_t, db::AutomaticDiscountKind, std::string, std::optional<std::string>,
                                 std::optional<std::string>) override {
            co_return;
        }
        QCoro::Task<std::int64_t> remove(std::int64_t, std::string) override { co_return 0; }
        QCoro::Task<std::vector<db::LocalOrderDiscountRemoval>> getForOrder(std::string) override { co_return {}; }
        QCoro::Task<std::int64_t> deleteForFinishedOrders() override {
            ++runs;
            co_return 0;
        }
        int runs = 0;
    };
    auto counting = std::make_shared<Counting>();
    OrderDiscountRemovalsCleanupJob job(counting, clock);
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    clock.setNow(start.toMSecsSinceEpoch() * 1000);
    EXPECT_TRUE(job.isDueAt(start));
    awaitTask(job.run());
    EXPECT_EQ(counting->runs, 1);
    EXPECT_FALSE(job.isDueAt(start.addSecs(23 * 3600 + 59 * 60)));
    EXPECT_TRUE(job.isDueAt(start.addSecs(24 * 3600)));
}

TEST_F(AllocationAuditTest, TheCleanupKeepsTheMarkersOfOpenOrders) {
    storeOrder("paid", std::nullopt, db::PaymentStatusEnum::paid);
    storeOrder("done", std::nullopt, db::PaymentStatusEnum::notPaid, db::OrderStatusEnum::completed);
    auto removals = registry.get<order_storage::LocalOrderDiscountRemovalsDaoContract>();
    for (const char* order : {"o1", "paid", "done"}) {
        awaitTask(removals->insert(7, db::AutomaticDiscountKind::membership, order, std::string("staff-1"),
                                   std::string("Members")));
    }
    awaitTask(registry.get<OrderDiscountRemovalsCleanupJob>()->run());
    EXPECT_EQ(awaitTask(removals->getForOrder("o1")).size(), 1u);
    EXPECT_THAT(awaitTask(removals->getForOrder("paid")), IsEmpty());
    EXPECT_THAT(awaitTask(removals->getForOrder("done")), IsEmpty());
}

}  // namespace
}  // namespace brelo::ordering
