// The builders of the order and line read models over a real database file: which lines a
// build keeps and with which records, what it reads (and how often), the people, payments and
// discount data it joins, and that a failed read fails the whole build.

#include "app/database/daos/test_support/dao_test.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/ordering/data/order/mappers/order_details_mapper.h"
#include "app/features/ordering/data/order/mappers/order_read_sources.h"
#include "app/features/ordering/data/order/mappers/orderable_details_mapper.h"
#include "app/features/ordering/data/order/mappers/read_wave.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/features/ordering/test_support/order_read_model_seed.h"
#include "app/features/pricing_storage/test_support/discount_application_seed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brelo::ordering {
namespace {

using db::OrderableTypeEnum;
using namespace brelo::ordering::testing;

// Counts the calls that must be skipped when no line needs them.
class CountingDiscountSource final : public OrderDiscountSource {
public:
    std::int64_t sumBxgyForOrder(db::Executor& ex, const std::string& id) override { return stored.sumBxgyForOrder(ex, id); }
    std::vector<DiscountApplication> applicationsForOrder(db::Executor& ex, const std::string& id) override {
        return stored.applicationsForOrder(ex, id);
    }
    std::vector<pricing_storage::AllocationWithParentDto> lineAllocationsWithParent(db::Executor& ex,
                                                                                   const std::string& id) override {
        ++allocationReads;
        return stored.lineAllocationsWithParent(ex, id);
    }
    int allocationReads = 0;
    StoredOrderDiscountSource stored;
};

class CountingRuleSource final : public DiscountRuleSource {
public:
    std::map<std::int64_t, pricing_storage::BxgyDiscountDto> bxgyByDiscountIds(db::Executor& ex,
                                                                              const std::vector<std::int64_t>& ids) override {
        ++ruleReads;
        return stored.bxgyByDiscountIds(ex, ids);
    }
    std::vector<LocalOrderDiscountRemoval> removalsForOrder(db::Executor& ex, const std::string& id) override {
        return stored.removalsForOrder(ex, id);
    }
    std::set<std::int64_t> automaticMembershipDiscountIds(db::Executor& ex) override {
        return stored.automaticMembershipDiscountIds(ex);
    }
    int ruleReads = 0;
    StoredDiscountRuleSource stored;
};

class ReadModelMappersTest : public db::daos::testing::DaoTest {
protected:
    void order(order_storage::OrderModel model) {
        run([&](db::Executor& ex) { db::daos::OrdersDao::upsert(ex, clock, model); });
    }
    void line(const order_storage::OrderableModel& model) {
        run([&](db::Executor& ex) { db::daos::OrderablesDao::create(ex, clock, model); });
    }
    std::vector<OrderableWithDetailsDto> lines(const std::string& orderId) {
        return run([&](db::Executor& ex) {
            return db::daos::OrderablesDao::getByOrderIdWithDetails<OrderableWithDetailsDto>(ex, *lineMapper, false, 1, orderId);
        });
    }
    OrderWithDetails build(const std::string& orderId) {
        return run([&](db::Executor& ex) { return db::daos::OrdersDao::getByIdWithDetails(ex, orderMapper, orderId, false, 1); });
    }
    // The statements one build sends.
    CountingExecutor countedBuild(const std::string& orderId) {
        return run([&](db::Executor& ex) {
            CountingExecutor counting(ex);
            db::daos::OrdersDao::getByIdWithDetails(counting, orderMapper, orderId, false, 1);
            return counting;
        });
    }

    std::shared_ptr<OrderableDetailsMapper> lineMapper = std::make_shared<OrderableDetailsMapper>(
        std::make_shared<StoredPriceListSwitchesSource>(), std::make_shared<NoScaleLabels>());
    std::shared_ptr<CountingDiscountSource> discounts = std::make_shared<CountingDiscountSource>();
    std::shared_ptr<CountingRuleSource> rules = std::make_shared<CountingRuleSource>();
    OrderDetailsMapper orderMapper{OrderDetailsMapper::Sources{
        .lines = std::make_shared<StoredOrderLineSource>(lineMapper),
        .customers = std::make_shared<StoredCustomerSource>(),
        .tables = std::make_shared<StoredTableSource>(),
        .payments = std::make_shared<StoredDeductiblePaymentsSource>(),
        .discounts = discounts,
        .rules = rules,
        .scale = std::make_shared<const OrderableQuantityScale>(nullptr),
        .packLines = std::make_shared<NoFixedQuantityPackLines>(),
        .switches = std::make_shared<StoredPriceListSwitchesSource>()}};
};

order_storage::OrderableModel named(order_storage::OrderableModel row, const std::string& productName) {
    row.productName = productName;
    return row;
}

TEST_F(ReadModelMappersTest, EachLineKeepsItsRecordOrAPlaceholderFromItsRowOrIsLeftOut) {
    seed(seedProduct(1, "Coffee beans"), seedVariant(10, 1, "250 g"),            //
         seedProduct(2, "Old tea", /*deleted=*/true), seedVariant(20, 2, "Box"),  //
         seedVariant(30, 3, "Orphan"),                                            // product 3 not stored
         seedFee(40, "Deposit", /*deleted=*/true),                                //
         seedDiscount(50, "SPRING", /*deleted=*/true),                            //
         seedAddon("a-60", "Oat milk", /*deleted=*/true),                         //
         db::ProductionMessagesCompanion::insert("m-70", std::optional<std::string>("Rush")),
         db::MenuItemsCompanion::insert(80, std::optional<std::string>("Burger")));
    order(seedOrder("o1"));
    struct Case {
        order_storage::OrderableModel row;
        std::optional<std::string> title;  // none: the line is left out
    };
    const std::vector<Case> cases = {
        {seedLine("v-live", "o1", OrderableTypeEnum::variant, "10", 1), "Coffee beans"},
        {seedLine("v-deleted-product", "o1", OrderableTypeEnum::variant, "20", 2), "Old tea"},
        {seedLine("v-no-product", "o1", OrderableTypeEnum::variant, "30", 3), std::nullopt},
        {seedLine("v-no-variant", "o1", OrderableTypeEnum::variant, "31", 4), std::nullopt},
        {seedLine("v-not-a-number", "o1", OrderableTypeEnum::variant, "1x", 5), std::nullopt},
        {seedLine("menu-item", "o1", OrderableTypeEnum::menuItem, "80", 6), "Burger"},
        {seedLine("menu-item-gone", "o1", OrderableTypeEnum::menuItem, "81", 7), std::nullopt},
        {seedLine("fee-deleted", "o1", OrderableTypeEnum::fee, "40", 8), "Deposit"},
        {named(seedLine("fee-gone", "o1", OrderableTypeEnum::fee, "41", 9), "Bag charge"), "Bag charge"},
        {named(seedLine("fee-no-id", "o1", OrderableTypeEnum::fee, std::nullopt, 10), "Service"), "Service"},
        {seedLine("discount-deleted", "o1", OrderableTypeEnum::discount, "50", 11), "SPRING"},
        {named(seedLine("discount-gone", "o1", OrderableTypeEnum::discount, "51", 12), "Staff 10%"), "Staff 10%"},
        {seedLine("addon-deleted", "o1", OrderableTypeEnum::addon, "a-60", 13), "Oat milk"},
        {named(seedLine("addon-gone", "o1", OrderableTypeEnum::addon, "a-61", 14), "Extra shot"), "Extra shot"},
        {seedLine("message", "o1", OrderableTypeEnum::productionMessage, "m-70", 15), "Rush"},
        {named(seedLine("message-gone", "o1", OrderableTypeEnum::productionMessage, "m-71", 16), "No ice"), "No ice"},
        {seedLine("tip", "o1", OrderableTypeEnum::tip, std::nullopt, 17), ""},
    };
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& c : cases) {
        line(c.row);
        if (c.title) expected.emplace_back(*c.row.id, *c.title);
    }

    const auto built = lines("o1");
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& l : built) got.emplace_back(l.id(), l.title());
    EXPECT_EQ(got, expected);

    const auto find = [&](const std::string& id) -> const OrderableWithDetailsDto& {
        return *std::find_if(built.begin(), built.end(), [&](const auto& l) { return l.id() == id; });
    };
    // Placeholders carry what the row stored.
    const auto* fee = find("fee-gone").as<OrderableFee>();
    ASSERT_TRUE(fee);
    EXPECT_EQ(fee->feeModel.id, 41);
    EXPECT_FALSE(fee->feeModel.name);
    const auto* discount = find("discount-gone").as<OrderableDiscount>();
    ASSERT_TRUE(discount);
    EXPECT_EQ(discount->discountModel.id, 51);
    const auto* addon = find("addon-gone").as<OrderableAddOn>();
    ASSERT_TRUE(addon);
    EXPECT_EQ(addon->addonGroupItem.id, "a-61");
    EXPECT_EQ(addon->addonGroupItem.price, 500);
    const auto* message = find("message-gone").as<OrderableProductionMessage>();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->productionMessageModel.id, "m-71");
    // Deleted records are the stored ones.
    EXPECT_EQ(find("discount-deleted").as<OrderableDiscount>()->discountModel.amount, 10);
    EXPECT_EQ(find("addon-deleted").as<OrderableAddOn>()->addonGroupItem.price, 50);
    EXPECT_EQ(find("v-deleted-product").as<OrderableVariant>()->variant.title, "Box");
}

TEST_F(ReadModelMappersTest, LinesOfDeletedAddOnsAndDiscountsStayInTheOrderAndItsTotals) {
    seed(seedDiscount(50, "SPRING", /*deleted=*/true), seedAddon("a-60", "Oat milk", /*deleted=*/true),
         db::MenuItemsCompanion::insert(80, std::optional<std::string>("Latte")));
    order(seedOrder("o1"));
    auto item = seedLine("latte", "o1", OrderableTypeEnum::menuItem, "80", 1);
    auto milk = seedLine("milk", "o1", OrderableTypeEnum::addon, "a-60", 2);
    milk.parentOrderableId = "latte";
    milk.totalAmount = 50;
    auto marker = seedLine("spring", "o1", OrderableTypeEnum::discount, "50", 3);
    marker.totalAmount = -55;
    line(item);
    line(milk);
    line(marker);

    const auto details = build("o1");
    std::int64_t total = 0;
    std::vector<std::string> ids;
    for (const auto& l : details.undeletedOrderItems()) {
        ids.push_back(l.id());
        total += l.orderable().totalAmount.value_or(0);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"latte", "milk", "spring"}));
    EXPECT_EQ(total, 500 + 50 - 55);
    ASSERT_EQ(details.getChildAddonsForItem("latte").size(), 1u);
}

TEST_F(ReadModelMappersTest, NoLinesReadNothingAndNeitherRulesNorAllocations) {
    const auto none = run([&](db::Executor& ex) {
        CountingExecutor counting(ex);
        auto out = lineMapper->mapToDetails(counting, true, 1, "o1", {});
        return std::make_pair(out.size(), counting.selects);
    });
    EXPECT_EQ(none, std::make_pair(std::size_t{0}, 0));

    order(seedOrder("empty"));
    const auto details = build("empty");
    EXPECT_TRUE(details.orderItems.empty());
    EXPECT_TRUE(details.bxgyContextByDiscountId.empty());
    EXPECT_TRUE(details.lineDiscountBreakdownByOrderableId.empty());
    EXPECT_TRUE(details.fixedQuantityLineIds.empty());
    EXPECT_EQ(discounts->allocationReads, 0);
    EXPECT_EQ(rules->ruleReads, 0);
}

TEST_F(ReadModelMappersTest, TheStatementsOfABuildDoNotGrowWithItsLines) {
    for (std::int64_t v = 1; v <= 30; ++v) seed(seedProduct(v, "P" + std::to_string(v)), seedVariant(100 + v, v, "V"));
    order(seedOrder("one"));
    line(seedLine("one-1", "one", OrderableTypeEnum::variant, "101", 1));
    order(seedOrder("same"));
    line(seedLine("same-1", "same", OrderableTypeEnum::variant, "101", 1));
    line(seedLine("same-2", "same", OrderableTypeEnum::variant, "101", 2));
    order(seedOrder("many"));
    for (std::int64_t v = 1; v <= 30; ++v) {
        line(seedLine("many-" + std::to_string(v), "many", OrderableTypeEnum::variant, std::to_string(100 + v), v));
    }

    const auto one = countedBuild("one");
    EXPECT_EQ(countedBuild("same").selects, one.selects);
    EXPECT_EQ(countedBuild("many").selects, one.selects);
    const auto variantReads = std::count_if(one.statements.begin(), one.statements.end(), [](const std::string& s) {
        return s.find("FROM variants") != std::string::npos || s.find("FROM \"variants\"") != std::string::npos;
    });
    EXPECT_GE(variantReads, 1);
    EXPECT_EQ(build("same").orderItems.size(), 2u);
}

TEST_F(ReadModelMappersTest, ALineOnAListThatRefusesDiscountsDoesNotTakeThem) {
    auto refusing = db::PriceListsCompanion::insert(db::daos::testing::id26("L1"), "Staff prices");
    refusing.canBeDiscounted = std::optional<bool>(false);
    auto taking = db::PriceListsCompanion::insert(db::daos::testing::id26("L2"), "Happy hour");
    taking.canBeDiscounted = std::optional<bool>(true);
    seed(seedProduct(1, "Beans"), seedVariant(10, 1, "1 kg"), refusing, taking,
         db::MenuItemsCompanion::insert(80, std::optional<std::string>("Soup")));
    order(seedOrder("o1"));
    struct Case {
        const char* id;
        OrderableTypeEnum type;
        const char* item;
        std::optional<std::string> priceListId;
        bool takesDiscounts;
    };
    const std::vector<Case> cases = {
        {"variant-no-list", OrderableTypeEnum::variant, "10", std::nullopt, true},
        {"variant-refusing", OrderableTypeEnum::variant, "10", db::daos::testing::id26("L1"), false},
        {"variant-taking", OrderableTypeEnum::variant, "10", db::daos::testing::id26("L2"), true},
        {"menu-item-refusing", OrderableTypeEnum::menuItem, "80", db::daos::testing::id26("L1"), false},
    };
    std::map<std::string, bool> expected;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto row = seedLine(cases[i].id, "o1", cases[i].type, cases[i].item, static_cast<std::int64_t>(i));
        row.priceListId = cases[i].priceListId;
        line(row);
        expected[cases[i].id] = cases[i].takesDiscounts;
    }
    std::map<std::string, bool> got;
    for (const auto& l : lines("o1")) {
        l.maybeMap([] {}, [&](const OrderableVariant& v) { got[l.id()] = v.listTakesDiscounts; },
                   [&](const OrderableMenuItem& m) { got[l.id()] = m.listTakesDiscounts; });
    }
    EXPECT_EQ(got, expected);
}

TEST_F(ReadModelMappersTest, ALineIsPaidOnlyThroughALiveLinkToAPaymentOfItsOrder) {
    seed(db::MenuItemsCompanion::insert(80, std::optional<std::string>("Soup")));
    order(seedOrder("o1"));
    for (const char* id : {"linked", "link-deleted", "other-order", "unlinked"}) {
        line(seedLine(id, "o1", OrderableTypeEnum::menuItem, "80", 1));
    }
    const auto payment = [](const std::string& id, const std::string& orderId) {
        auto t = db::TransactionsCompanion::insert(db::CurrencyEnum::euro, 100);
        t.id = id;
        t.transactionType = std::optional<db::TransactionTransactionTypeEnum>(db::TransactionTransactionTypeEnum::order);
        t.transactionId = std::optional<std::string>(orderId);
        return t;
    };
    auto deletedLink = db::TransactionOrderablesCompanion::insert("l2", "link-deleted", "p1", 1);
    deletedLink.deletedAt = std::optional<std::int64_t>(kSeedDeletedAt);
    seed(payment("p1", "o1"), payment("p2", "o2"), db::TransactionOrderablesCompanion::insert("l1", "linked", "p1", 1),
         deletedLink, db::TransactionOrderablesCompanion::insert("l3", "other-order", "p2", 1));

    std::map<std::string, bool> paid;
    for (const auto& l : lines("o1")) paid[l.id()] = l.isPaid();
    EXPECT_EQ(paid, (std::map<std::string, bool>{
                        {"linked", true}, {"link-deleted", false}, {"other-order", false}, {"unlinked", false}}));
}

TEST_F(ReadModelMappersTest, CustomerAndParkedByComeFromTheUsersTable) {
    seed(db::UsersCompanion::insert(std::string("u-1"), {}, std::optional<std::string>("Ada"),
                                    std::optional<std::string>("Lovelace")));
    struct Case {
        const char* order;
        std::optional<std::string> userId;
        std::optional<std::string> parkedBy;
        std::optional<std::string> customerName;
        UserResponse expectedParkedBy;
    };
    const std::vector<Case> cases = {
        {"never-parked", std::nullopt, std::nullopt, std::nullopt, UserResponse{}},
        {"unknown-staff", "nobody", "u-404", std::nullopt, UserResponse{.id = "u-404"}},
        {"known-staff", "u-1", "u-1", "Ada",
         UserResponse{.id = "u-1", .firstName = "Ada", .lastName = "Lovelace"}},
    };
    for (const auto& c : cases) {
        auto model = seedOrder(c.order);
        model.userId = c.userId;
        model.parkedByUserId = c.parkedBy;
        order(model);
        const auto details = build(c.order);
        EXPECT_EQ(details.parkedBy, c.expectedParkedBy) << c.order;
        EXPECT_EQ(details.customer ? details.customer->firstName : std::nullopt, c.customerName) << c.order;
    }
}

TEST_F(ReadModelMappersTest, TheTableComesWithItsGroupWhenStored) {
    seed(db::TableGroupsCompanion::insert("group-5", "Terrace", 3),
         db::TablesCompanion::insert("table-1", "T1", 4, db::TableStatusEnum::occupied, "group-5"));
    struct Case {
        const char* order;
        std::optional<std::string> tableId;
        std::optional<std::string> tableName;
        std::optional<std::string> groupName;
    };
    for (const auto& c : std::vector<Case>{{"no-table", std::nullopt, std::nullopt, std::nullopt},
                                           {"unknown-table", "table-9", std::nullopt, std::nullopt},
                                           {"grouped", "table-1", "T1", "Terrace"}}) {
        auto model = seedOrder(c.order);
        model.tableId = c.tableId;
        order(model);
        const auto details = build(c.order);
        EXPECT_EQ(details.table ? std::optional<std::string>(details.table->name) : std::nullopt, c.tableName) << c.order;
        EXPECT_EQ(details.tableGroup ? std::optional<std::string>(details.tableGroup->name) : std::nullopt, c.groupName)
            << c.order;
    }
}

TEST_F(ReadModelMappersTest, DeductiblePaymentsAreTheOrdersPaymentsByADeductibleMethodThatAreNoRefunds) {
    auto deductible = db::PaymentMethodsCompanion::insert(1);
    deductible.isDeductible = std::optional<bool>(true);
    auto plain = db::PaymentMethodsCompanion::insert(2);
    plain.isDeductible = std::optional<bool>(false);
    seed(deductible, plain);
    const auto payment = [](const std::string& id, const std::string& orderId, std::int64_t method,
                            std::optional<db::TransactionTypeEnum> type) {
        auto t = db::TransactionsCompanion::insert(db::CurrencyEnum::euro, 250);
        t.id = id;
        t.type = type;
        t.transactionType = std::optional<db::TransactionTransactionTypeEnum>(db::TransactionTransactionTypeEnum::order);
        t.transactionId = std::optional<std::string>(orderId);
        t.paymentMethodTypeId = std::optional<std::int64_t>(method);
        return t;
    };
    seed(payment("points", "o1", 1, std::nullopt), payment("voucher", "o1", 1, db::TransactionTypeEnum::purchase),
         payment("refund", "o1", 1, db::TransactionTypeEnum::refund),
         payment("adjustment", "o1", 1, db::TransactionTypeEnum::adjustment),
         payment("cash", "o1", 2, db::TransactionTypeEnum::purchase),
         payment("elsewhere", "o2", 1, db::TransactionTypeEnum::purchase));
    order(seedOrder("o1"));

    std::vector<std::string> ids;
    for (const auto& t : build("o1").deductibleTransactions) {
        ids.push_back(t.id.value_or(""));
        EXPECT_EQ(t.amount, 250);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"points", "voucher"}));
}

TEST_F(ReadModelMappersTest, OnlyDiscountedLinesGetABreakdownFromTheirAllocations) {
    seed(db::MenuItemsCompanion::insert(80, std::optional<std::string>("Pizza")));
    order(seedOrder("order-1"));
    auto discounted = seedLine("line-1", "order-1", OrderableTypeEnum::menuItem, "80", 1);
    discounted.quantity = 2;
    discounted.undiscountedTotal = 1000;
    discounted.totalAmount = 800;
    discounted.discountType = db::DiscountTypeEnum::percentage;
    discounted.discountAmount = 10;
    auto whole = seedLine("line-2", "order-1", OrderableTypeEnum::menuItem, "80", 2);
    whole.discountType = db::DiscountTypeEnum::percentage;
    whole.discountAmount = 10;
    line(discounted);
    line(whole);
    pricing_storage::testing::ApplicationSeed orderWide;
    orderWide.targetSelection = db::DiscountTargetSelectionEnum::all;
    seed(pricing_storage::testing::applicationRow("app-1", orderWide),
         pricing_storage::testing::allocationRow("al-1", "app-1", {.lineId = "line-1", .amount = 100}),
         pricing_storage::testing::allocationRow("al-2", "app-1", {.lineId = "line-2", .amount = 100}));

    const auto details = build("order-1");
    ASSERT_EQ(details.lineDiscountBreakdownByOrderableId.size(), 1u);
    ASSERT_TRUE(details.lineDiscountBreakdownByOrderableId.contains("line-1"));
    EXPECT_EQ(details.lineDiscountBreakdownByOrderableId.at("line-1").orderLevelMinor, 100);
    EXPECT_EQ(discounts->allocationReads, 1);
    ASSERT_EQ(details.discountApplications.size(), 1u);
    EXPECT_EQ(details.discountApplications.front().id, "app-1");
}

TEST_F(ReadModelMappersTest, AFailedReadFailsTheBuildAfterTheOtherReadsOfItsWave) {
    order(seedOrder("o1"));
    auto model = seedOrder("o1");
    model.userId = "u-1";
    order(model);
    const auto outcome = run([&](db::Executor& ex) {
        CountingExecutor counting(ex);
        counting.failing = "FROM users";
        std::string message;
        try {
            db::daos::OrdersDao::getByIdWithDetails(counting, orderMapper, "o1", false, 1);
        } catch (const ReadWaveError& e) {
            message = e.what();
        }
        const bool paymentsRead = std::any_of(counting.statements.begin(), counting.statements.end(),
                                              [](const std::string& s) { return s.find("payment_methods") != std::string::npos; });
        return std::make_pair(message, paymentsRead);
    });
    EXPECT_NE(outcome.first.find("customer: refused"), std::string::npos) << outcome.first;
    EXPECT_TRUE(outcome.second);
}

TEST_F(ReadModelMappersTest, AnOrderRowWithoutIdFailsBeforeAnyRead) {
    const auto outcome = run([&](db::Executor& ex) {
        CountingExecutor counting(ex);
        std::string message;
        try {
            orderMapper.mapToDetails(counting, false, 1, order_storage::OrderModel{});
        } catch (const std::invalid_argument& e) {
            message = e.what();
        }
        return std::make_pair(message, counting.selects);
    });
    EXPECT_EQ(outcome, std::make_pair(std::string("Order ID cannot be null!"), 0));
}

}  // namespace
}  // namespace brelo::ordering
