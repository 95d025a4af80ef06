// Price-list limits: the windows of the variants asked about, a customer's usage rows, the
// settled lines of the till and of its replica orders that count against one window, and the
// price-list switches.

#include "app/features/pricing_storage/data/price_list_limits_dao.h"
#include "app/features/pricing_storage/data/price_list_limits_dao_contract.h"

#include "app/database/daos/test_support/dao_test.h"
#include "app/database/enum_support.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_pricing.h"
#include "app/database/generated/tables_replica.h"

#include "testing/await_task.h"
#include "testing/process_events_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo::pricing_storage {
namespace {

using db::daos::testing::id26;

const std::string kLimitList = id26("L1");
const std::string kOtherLimitList = id26("L2");
constexpr std::int64_t kLimitVariant = 10;
constexpr std::int64_t kLimitWindowStart = 1'767'225'600'000'000;  // 2026-01-01T00:00:00Z
constexpr std::int64_t kLimitWindowEnd = 1'769'903'999'000'000;    // 2026-01-31T23:59:59Z
constexpr std::int64_t kInLimitWindow = kLimitWindowStart + 86'400'000'000;
constexpr std::int64_t kAfterLimitWindow = kLimitWindowEnd + 86'400'000'000;

struct LimitOrderSeed {
    std::string id;
    std::optional<std::string> status = "COMPLETED";
    std::optional<std::string> paymentStatus = "PAID";
    std::optional<std::int64_t> createdAt = kInLimitWindow;
    bool replica = false;
    bool deleted = false;
    // The case's customer when absent.
    std::optional<std::string> user;
};

struct LimitLineSeed {
    std::string id;
    std::string orderId;
    std::optional<std::int64_t> quantity = 1;
    bool refund = false;
    std::optional<std::string> refunded;
    std::optional<std::string> list = kLimitList;
    db::OrderableTypeEnum type = db::OrderableTypeEnum::variant;
    std::string item = std::to_string(kLimitVariant);
    bool replica = false;
    bool deleted = false;
};

LimitedLineRow soldLimitLine(const std::string& id, const std::string& orderId, std::int64_t quantity = 1) {
    LimitedLineRow row;
    row.id = id;
    row.orderId = orderId;
    row.quantity = quantity;
    return row;
}

LimitedLineRow refundLimitLine(const std::string& id, const std::string& orderId, const std::string& soldLine,
                        std::int64_t quantity = -1) {
    LimitedLineRow row = soldLimitLine(id, orderId, quantity);
    row.isRefund = true;
    row.refundedOrderableId = soldLine;
    return row;
}

PriceListLimitWindow sampleLimitWindow(std::optional<std::int64_t> startsAt = kLimitWindowStart,
                                 std::optional<std::int64_t> endsAt = kLimitWindowEnd) {
    PriceListLimitWindow window;
    window.id = id26("W1");
    window.priceListId = kLimitList;
    window.variantId = kLimitVariant;
    window.maximumQuantity = 5;
    window.startsAt = startsAt;
    window.endsAt = endsAt;
    return window;
}

std::vector<LimitedLineRow> limitLinesById(std::vector<LimitedLineRow> rows) {
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return rows;
}

std::string describeLimitLines(const std::vector<LimitedLineRow>& rows) {
    std::string out;
    for (const auto& row : rows) out += "\n  " + row.toString();
    return out.empty() ? " (none)" : out;
}

class PriceListLimitsDaoTest : public db::daos::testing::DaoTest {
protected:
    // Codes the converters know are written through the typed API; any other text (a
    // lower-case status, "PARTIALLY_REFUNDED") is stored as it stands.
    void order(const LimitOrderSeed& given, const std::string& user) {
        const auto status =
            given.status ? db::matchEnum<db::OrderStatusEnum>(*given.status, db::CodeMatch::Exact) : std::nullopt;
        const auto payment = given.paymentStatus
                                 ? db::matchEnum<db::PaymentStatusEnum>(*given.paymentStatus, db::CodeMatch::Exact)
                                 : std::nullopt;
        const auto fill = [&](auto row) {
            row.status = status;
            row.paymentStatus = payment;
            row.userId = std::optional<std::string>(given.user.value_or(user));
            row.createdAt = given.createdAt;
            if (given.deleted) row.deletedAt = std::optional<std::int64_t>(kLimitWindowStart);
            seed(row);
        };
        if (given.replica) {
            fill(db::LocalSlaveOrdersCompanion::insert(given.id, db::OrderTypeEnum::order, db::SalesChannelEnum::pos,
                                                       db::CurrencyEnum::euro, 0, 0));
        } else {
            fill(db::OrdersCompanion::insert(given.id, db::OrderTypeEnum::order, db::SalesChannelEnum::pos,
                                             db::CurrencyEnum::euro, 0, 0));
        }
        const std::string table = given.replica ? "local_slave_orders" : "orders";
        for (const auto& [column, text, known] : {std::tuple{"status", given.status, status.has_value()},
                                                  std::tuple{"payment_status", given.paymentStatus, payment.has_value()}}) {
            if (!text || known) continue;
            const std::string update = "UPDATE " + table + " SET " + column + " = ?1 WHERE id = ?2";
            // A status text the order converters do not write.
            if (given.replica) {
                sql(update, {*text, given.id});
            } else {
                storeUnrepresentableValue(table, update, {*text, given.id});
            }
        }
    }

    void line(const LimitLineSeed& given) {
        const auto fill = [&](auto row) {
            row.orderableType = std::optional<db::OrderableTypeEnum>(given.type);
            row.orderableId = std::optional<std::string>(given.item);
            row.quantity = given.quantity;
            row.isRefund = std::int64_t{given.refund ? 1 : 0};
            row.refundedOrderableId = given.refunded;
            row.priceListId = given.list;
            if (given.deleted) row.deletedAt = std::optional<std::int64_t>(kLimitWindowStart);
            seed(row);
        };
        if (given.replica) {
            fill(db::LocalSlaveOrderablesCompanion::insert(given.id, given.orderId));
        } else {
            fill(db::OrderablesCompanion::insert(given.id, given.orderId));
        }
    }

    void priceList(const std::string& id, std::optional<std::int64_t> startsAt, std::optional<std::int64_t> endsAt,
                   std::optional<bool> canEarnLoyalty = std::nullopt,
                   std::optional<bool> canBeDiscounted = std::nullopt, bool live = true) {
        auto row = db::PriceListsCompanion::insert(id, "List");
        row.startsAt = startsAt;
        row.endsAt = endsAt;
        row.canEarnLoyalty = canEarnLoyalty;
        row.canBeDiscounted = canBeDiscounted;
        row.isActive = live;
        if (!live) row.deletedAt = std::optional<std::int64_t>(kLimitWindowStart);
        seed(row);
    }

    void limit(const std::string& id, const std::string& list, const std::string& type, const std::string& item) {
        seed(db::PriceListLimitsCompanion::insert(id, list, type, item, 3));
    }

    std::vector<LimitedLineRow> linesFor(const std::string& user, const PriceListLimitWindow& window = sampleLimitWindow(),
                                         const std::string& currentOrder = "current") {
        return limitLinesById(
            brelo::testing::wait(database.read(&PriceListLimitsDao::localLinesFor, currentOrder, window, user)));
    }
};

struct LimitLinesCase {
    const char* what;
    std::vector<LimitOrderSeed> orders;
    std::vector<LimitLineSeed> lines;
    std::vector<LimitedLineRow> expected;
};

TEST_F(PriceListLimitsDaoTest, LocalLinesCountTheCustomersSettledSalesOfTheWindowAndTheirRefunds) {
    const std::vector<LimitLinesCase> cases = {
        {"a sale in a settled order inside the window", {{"o1"}}, {{"s1", "o1", 2}}, {soldLimitLine("s1", "o1", 2)}},
        {"an order created exactly at the start", {{.id = "o1", .createdAt = kLimitWindowStart}}, {{"s1", "o1"}},
         {soldLimitLine("s1", "o1")}},
        {"an order created exactly at the end", {{.id = "o1", .createdAt = kLimitWindowEnd}}, {{"s1", "o1"}},
         {soldLimitLine("s1", "o1")}},
        {"a microsecond before the start or after the end: not counted",
         {{.id = "o1", .createdAt = kLimitWindowStart - 1}, {.id = "o2", .createdAt = kLimitWindowEnd + 1}},
         {{"s1", "o1"}, {"s2", "o2"}}, {}},
        {"an order without a creation time: not counted", {{.id = "o1", .createdAt = std::nullopt}}, {{"s1", "o1"}}, {}},
        {"open, parked and unpaid orders: not counted",
         {{.id = "o1", .status = "PENDING"},
          {.id = "o2", .status = "PARKED"},
          {.id = "o3", .paymentStatus = "NOT_PAID"},
          {.id = "o4", .paymentStatus = "PARTIALLY_PAID"},
          {.id = "o5", .paymentStatus = std::nullopt},
          {.id = "o6", .status = std::nullopt}},
         {{"s1", "o1"}, {"s2", "o2"}, {"s3", "o3"}, {"s4", "o4"}, {"s5", "o5"}, {"s6", "o6"}}, {}},
        {"the current order: not counted", {{"current"}}, {{"s1", "current"}}, {}},
        {"status and payment in any letter case, refunded and partially refunded orders count",
         {{.id = "o1", .status = "completed"},
          {.id = "o2", .paymentStatus = "paid"},
          {.id = "o3", .status = "REFUNDED", .paymentStatus = "PARTIALLY_REFUNDED"}},
         {{"s1", "o1"}, {"s2", "o2"}, {"s3", "o3"}}, {soldLimitLine("s1", "o1"), soldLimitLine("s2", "o2"), soldLimitLine("s3", "o3")}},
        {"deleted order or deleted line: not counted", {{.id = "o1", .deleted = true}, {"o2"}},
         {{"s1", "o1"}, {.id = "s2", .orderId = "o2", .deleted = true}}, {}},
        {"another list, no list, a menu item, another variant, another customer: not counted",
         {{"o1"}, {.id = "o2", .user = "someone-else"}},
         {{.id = "s1", .orderId = "o1", .list = kOtherLimitList},
          {.id = "s2", .orderId = "o1", .list = std::nullopt},
          {.id = "s3", .orderId = "o1", .type = db::OrderableTypeEnum::menuItem},
          {.id = "s4", .orderId = "o1", .item = "11"},
          {"s5", "o2"}},
         {}},
        {"a line without a quantity counts as 0", {{"o1"}}, {{.id = "s1", .orderId = "o1", .quantity = std::nullopt}},
         {soldLimitLine("s1", "o1", 0)}},
        {"a refund of a counted sale after the window is returned",
         {{"o1"}, {.id = "o2", .createdAt = kAfterLimitWindow}},
         {{"s1", "o1", 2}, {.id = "r1", .orderId = "o2", .quantity = -1, .refund = true, .refunded = "s1"}},
         {refundLimitLine("r1", "o2", "s1"), soldLimitLine("s1", "o1", 2)}},
        {"a refund of a counted sale on another list or item still follows its sale",
         {{"o1"}, {"o2"}},
         {{"s1", "o1"},
          {.id = "r1", .orderId = "o2", .quantity = -1, .refund = true, .refunded = "s1", .list = std::nullopt}},
         {refundLimitLine("r1", "o2", "s1"), soldLimitLine("s1", "o1")}},
        {"a refund in an unsettled order or in the current order: not returned",
         {{"o1"}, {.id = "o2", .status = "PENDING"}, {"current"}},
         {{"s1", "o1"},
          {.id = "r1", .orderId = "o2", .quantity = -1, .refund = true, .refunded = "s1"},
          {.id = "r2", .orderId = "current", .quantity = -1, .refund = true, .refunded = "s1"}},
         {soldLimitLine("s1", "o1")}},
        {"a deleted refund: not returned", {{"o1"}, {"o2"}},
         {{"s1", "o1"}, {.id = "r1", .orderId = "o2", .refund = true, .refunded = "s1", .deleted = true}},
         {soldLimitLine("s1", "o1")}},
        {"a refund of a sale not on this till, in the customer's settled order of the list and variant",
         {{.id = "o2", .createdAt = kAfterLimitWindow}, {.id = "o3", .user = "someone-else"}},
         {{.id = "r1", .orderId = "o2", .quantity = -1, .refund = true, .refunded = "elsewhere"},
          {.id = "r2", .orderId = "o3", .quantity = -1, .refund = true, .refunded = "elsewhere"},
          {.id = "r3", .orderId = "o2", .quantity = -1, .refund = true, .refunded = "elsewhere", .item = "11"}},
         {refundLimitLine("r1", "o2", "elsewhere")}},
        {"a refund of a sale on this till that does not count: not returned",
         {{.id = "o1", .createdAt = kAfterLimitWindow}, {"o2"}},
         {{"s1", "o1"}, {.id = "r1", .orderId = "o2", .quantity = -1, .refund = true, .refunded = "s1"}}, {}},
        {"a refund line without a refunded line: not returned", {{"o1"}},
         {{.id = "r1", .orderId = "o1", .quantity = -1, .refund = true}}, {}},
        {"a line held as replica and as local line is returned once, as the replica has it",
         {{"o1"}}, {{"s1", "o1", 1}, {.id = "s1", .orderId = "o1", .quantity = 3, .replica = true}},
         {soldLimitLine("s1", "o1", 3)}},
        {"a replica order hides the till's own copy: its status decides",
         {{.id = "o1", .status = "PENDING", .replica = true}, {"o1"}, {"o2"}, {.id = "o2", .replica = true}},
         {{"s1", "o1"}, {"s2", "o2"}}, {soldLimitLine("s2", "o2")}},
        {"a deleted replica line hides the till's live copy", {{"o1"}},
         {{"s1", "o1"}, {.id = "s1", .orderId = "o1", .replica = true, .deleted = true}}, {}},
        {"replica sales and refunds count like the till's own",
         {{.id = "o1", .replica = true}, {.id = "o2", .createdAt = kAfterLimitWindow, .replica = true}},
         {{.id = "s1", .orderId = "o1", .replica = true},
          {.id = "r1", .orderId = "o2", .quantity = -1, .refund = true, .refunded = "s1", .replica = true}},
         {refundLimitLine("r1", "o2", "s1"), soldLimitLine("s1", "o1")}},
    };
    int serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case its own customer and ids, so that the cases share nothing.
        const std::string tag = "c" + std::to_string(++serial) + "-";
        const std::string user = tag + "user";
        const auto scoped = [&](const std::string& id) { return id == "elsewhere" ? id : tag + id; };
        for (auto given : c.orders) {
            given.id = scoped(given.id);
            if (given.user) given.user = tag + *given.user;
            order(given, user);
        }
        for (auto given : c.lines) {
            given.id = scoped(given.id);
            given.orderId = scoped(given.orderId);
            if (given.refunded) given.refunded = scoped(*given.refunded);
            line(given);
        }
        auto expected = c.expected;
        for (auto& row : expected) {
            row.id = scoped(row.id);
            row.orderId = scoped(row.orderId);
            if (row.refundedOrderableId) row.refundedOrderableId = scoped(*row.refundedOrderableId);
        }
        expected = limitLinesById(expected);
        const auto lines = linesFor(user, sampleLimitWindow(), tag + "current");
        EXPECT_EQ(lines, expected) << "got:" << describeLimitLines(lines) << "\nwanted:" << describeLimitLines(expected);
    }
}

TEST_F(PriceListLimitsDaoTest, AWindowOfAListNotStoredIsOpenSoEverySettledOrderCounts) {
    priceList(kLimitList, kLimitWindowStart, kLimitWindowEnd);
    limit(id26("W1"), kLimitList, "variant", "10");
    limit(id26("W2"), kOtherLimitList, "variant", "10");  // its list is not stored
    order({.id = "o-old", .createdAt = 0}, "u1");
    order({.id = "o-new", .createdAt = kAfterLimitWindow}, "u1");
    order({.id = "o-open", .status = "PENDING", .createdAt = kInLimitWindow}, "u1");
    for (const auto& list : {kLimitList, kOtherLimitList}) {
        line({.id = "old-" + list, .orderId = "o-old", .list = list});
        line({.id = "new-" + list, .orderId = "o-new", .list = list});
        line({.id = "open-" + list, .orderId = "o-open", .list = list});
    }

    auto windows = brelo::testing::wait(
        database.read(&PriceListLimitsDao::limitsForVariants, std::set<std::int64_t>{kLimitVariant}));
    std::sort(windows.begin(), windows.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1].priceListId, kOtherLimitList);
    EXPECT_FALSE(windows[1].startsAt.has_value());
    EXPECT_FALSE(windows[1].endsAt.has_value());

    EXPECT_EQ(linesFor("u1", windows[0]), std::vector<LimitedLineRow>{});
    EXPECT_EQ(linesFor("u1", windows[1]),
              (std::vector<LimitedLineRow>{soldLimitLine("new-" + kOtherLimitList, "o-new"),
                                           soldLimitLine("old-" + kOtherLimitList, "o-old")}));
}

TEST_F(PriceListLimitsDaoTest, LimitWindowsOfTheVariantsAskedAboutCarryTheirListsRun) {
    const std::string kEnded = id26("L3");
    priceList(kLimitList, kLimitWindowStart, kLimitWindowEnd);
    priceList(kEnded, std::nullopt, kLimitWindowStart, std::nullopt, std::nullopt, false);
    limit(id26("W1"), kLimitList, "variant", "10");
    limit(id26("W2"), kEnded, "variant", "11");  // inactive, deleted list: still read
    limit(id26("W3"), kLimitList, "restaurant_menu_item", "10");
    limit(id26("W4"), kLimitList, "variant", "12");  // not asked about

    auto windows = brelo::testing::wait(
        database.read(&PriceListLimitsDao::limitsForVariants, std::set<std::int64_t>{10, 11, 13}));
    std::sort(windows.begin(), windows.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    PriceListLimitWindow first = sampleLimitWindow();
    first.maximumQuantity = 3;
    PriceListLimitWindow second;
    second.id = id26("W2");
    second.priceListId = kEnded;
    second.variantId = 11;
    second.maximumQuantity = 3;
    second.endsAt = kLimitWindowStart;
    EXPECT_EQ(windows, (std::vector<PriceListLimitWindow>{first, second}));
}

TEST_F(PriceListLimitsDaoTest, UsagesAreTheCustomersRowsOfTheLimitsAskedAbout) {
    seed(db::PriceListLimitUsagesCompanion::insert(id26("U1"), id26("W1"), "u1", 2, R"({"o1":2})"),
         db::PriceListLimitUsagesCompanion::insert(id26("U2"), id26("W2"), "u1", 1, "{}"),
         db::PriceListLimitUsagesCompanion::insert(id26("U3"), id26("W1"), "u2", 4, "{}"),
         db::PriceListLimitUsagesCompanion::insert(id26("U4"), id26("W3"), "u1", 4, "{}"));

    auto usages = brelo::testing::wait(database.read(&PriceListLimitsDao::usagesFor,
                                                     std::set<std::string>{id26("W1"), id26("W2")}, std::string("u1")));
    std::sort(usages.begin(), usages.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    ASSERT_EQ(usages.size(), 2u);
    EXPECT_EQ(usages[0].id, id26("U1"));
    EXPECT_EQ(usages[0].quantity, 2);
    EXPECT_EQ(usages[0].countedOrders, R"({"o1":2})");
    EXPECT_EQ(usages[1].id, id26("U2"));
}

TEST_F(PriceListLimitsDaoTest, SwitchesHoldTheListsSwitchedOffWhateverTheirState) {
    priceList(id26("A"), std::nullopt, std::nullopt, false, true);
    priceList(id26("B"), std::nullopt, std::nullopt, true, false);
    priceList(id26("C"), std::nullopt, std::nullopt, false, false, false);  // inactive and deleted
    priceList(id26("D"), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    priceList(id26("E"), kLimitWindowStart, kLimitWindowStart, true, true);  // ended long ago

    const auto switches = brelo::testing::wait(database.read(&PriceListLimitsDao::priceListSwitches));
    EXPECT_EQ(switches.nonEarning(), (std::set<std::string>{id26("A"), id26("C")}));
    EXPECT_EQ(switches.nonDiscountable(), (std::set<std::string>{id26("B"), id26("C")}));

    struct TakesCase {
        const char* what;
        std::optional<std::string> list;
        bool takes;
    };
    for (const auto& c : std::vector<TakesCase>{{"no list", std::nullopt, true},
                                                {"can_be_discounted NULL", id26("D"), true},
                                                {"can_be_discounted true, no loyalty", id26("A"), true},
                                                {"can_be_discounted false", id26("B"), false},
                                                {"list not stored", id26("Z"), true}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(switches.takesDiscounts(c.list), c.takes);
    }
}

// The contract answers an empty set at once and sends the rest to the database; the watch
// follows writes to the price lists.
TEST_F(PriceListLimitsDaoTest, TheContractReadsThroughTheDatabaseAndWatchesTheSwitches) {
    DatabasePriceListLimitsDao dao(testDatabase.shared());
    EXPECT_TRUE(brelo::testing::wait(dao.limitsForVariants({})).empty());
    EXPECT_TRUE(brelo::testing::wait(dao.usagesFor({}, "u1")).empty());

    order({"o1"}, "u1");
    line({"s1", "o1", 4});
    EXPECT_EQ(brelo::testing::wait(dao.localLinesFor("current", sampleLimitWindow(), "u1")),
              std::vector<LimitedLineRow>{soldLimitLine("s1", "o1", 4)});

    std::vector<PriceListSwitches> seen;
    auto handle = dao.watchPriceListSwitches([&](const PriceListSwitches& s) { seen.push_back(s); });
    ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen[0], PriceListSwitches());
    priceList(id26("A"), std::nullopt, std::nullopt, std::nullopt, false);
    ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1], PriceListSwitches({}, {id26("A")}));
    EXPECT_EQ(brelo::testing::wait(dao.priceListSwitches()), seen[1]);
}

}  // namespace
}  // namespace brelo::pricing_storage
