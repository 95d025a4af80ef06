// Restaurant tables: the table model's JSON, the table writes and the grid reads, on a real
// database file with the outbox capture on.

#include "app/database/converters.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/database/enum_hooks.h"
#include "app/database/generated/tables_orders.h"
#include "app/features/order_storage/data/tables_dao.h"
#include "app/features/order_storage/domain/order_side_models.h"

#include "testing/process_events_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace brelo::db::daos {
namespace {

using order_storage::TableModel;
using testing::DaoTest;
using ::testing::ElementsAre;
using Json = nlohmann::ordered_json;

constexpr std::int64_t tableEpoch = 1767000000000000;  // before the clock's now

TableEntry gridTable(const std::string& id, const std::string& groupId, std::optional<std::int64_t> orderIndex,
                     std::optional<std::string> ongoingOrderId = std::nullopt) {
    TableEntry t;
    t.id = id;
    t.name = "Table " + id;
    t.seatingCapacity = 4;
    t.status = TableStatusEnum::occupied;
    t.type = TableTypeEnum::table;
    t.tableGroupId = groupId;
    t.ongoingOrderId = std::move(ongoingOrderId);
    t.createdAt = tableEpoch;
    t.orderIndex = orderIndex;
    return t;
}

TableGroupsCompanion gridGroup(const std::string& id, std::int64_t locationId, std::optional<std::int64_t> orderIndex,
                               std::optional<std::int64_t> deletedAt = std::nullopt) {
    return TableGroupsCompanion::insert(id, "Group " + id, locationId, {}, {}, deletedAt, orderIndex);
}

// An order of `tableId` created at `createdAt`, not paid and not fulfilled.
Order gridOrder(const std::string& id, std::optional<std::string> tableId, std::int64_t createdAt) {
    Order o;
    o.id = id;
    o.orderType = OrderTypeEnum::order;
    o.salesChannel = SalesChannelEnum::pos;
    o.totalCurrency = CurrencyEnum::euro;
    o.tableId = std::move(tableId);
    o.paymentStatus = PaymentStatusEnum::notPaid;
    o.fulfilmentStatus = FulfilmentStatusEnum::unfulfilled;
    o.createdAt = createdAt;
    return o;
}

Json tableJson() {
    return Json{{"id", "T1"},
                {"name", "Window"},
                {"seating_capacity", 4},
                {"status", "PRE_BILL"},
                {"table_group_id", "G1"},
                {"serving_status", nullptr},
                {"type", "trash"},
                {"ongoing_order_id", nullptr},
                {"order_index", 2},
                {"created_at", "2024-05-01T10:00:00Z"},
                {"updated_at", nullptr},
                {"deleted_at", nullptr}};
}

// ---- the model's JSON ----------------------------------------------------------------------

struct TableJsonCase {
    std::string name;
    std::function<void(Json&)> change;
    // The outcome: the status and type as text ("fails" when reading throws).
    std::string expected;
};
void PrintTo(const TableJsonCase& c, std::ostream* os) { *os << c.name; }

class TableModelJsonTest : public ::testing::TestWithParam<TableJsonCase> {};

TEST_P(TableModelJsonTest, ReadsCodesLeniently) {
    Json json = tableJson();
    GetParam().change(json);
    std::string outcome;
    try {
        const TableModel model = TableModel::fromJson(json);
        outcome = enumText(model.status) + " " + (model.type ? enumText(*model.type) : std::string("no type"));
    } catch (const std::invalid_argument&) {
        outcome = "fails";
    }
    EXPECT_EQ(outcome, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableModelJsonTest,
    ::testing::Values(TableJsonCase{"as written", [](Json&) {}, "TableStatusEnum.preBill TableTypeEnum.trash"},
                      TableJsonCase{"closed status", [](Json& j) { j["status"] = "CLOSED"; },
                                    "TableStatusEnum.unoccupied TableTypeEnum.trash"},
                      TableJsonCase{"lower-case status", [](Json& j) { j["status"] = "occupied"; },
                                    "TableStatusEnum.unoccupied TableTypeEnum.trash"},
                      TableJsonCase{"missing status", [](Json& j) { j.erase("status"); }, "fails"},
                      TableJsonCase{"null status", [](Json& j) { j["status"] = nullptr; }, "fails"},
                      TableJsonCase{"bar type", [](Json& j) { j["type"] = "bar"; },
                                    "TableStatusEnum.preBill TableTypeEnum.table"},
                      TableJsonCase{"missing type", [](Json& j) { j.erase("type"); },
                                    "TableStatusEnum.preBill no type"},
                      TableJsonCase{"missing name", [](Json& j) { j.erase("name"); }, "fails"},
                      TableJsonCase{"text seats", [](Json& j) { j["seating_capacity"] = "4"; }, "fails"}));

TEST(TableModelJson, TruncatesNumbersAndKeepsTimesAcrossARoundTrip) {
    Json json = tableJson();
    json["seating_capacity"] = 4.7;
    json["order_index"] = nullptr;
    const TableModel model = TableModel::fromJson(json);
    EXPECT_EQ(model.seatingCapacity, 4);
    EXPECT_EQ(model.orderIndex, std::nullopt);
    EXPECT_EQ(model.createdAt, MarkedTime::utcAt(1714557600000000));
    const Json written = model.toJson();
    EXPECT_EQ(written["status"], "PRE_BILL");
    EXPECT_EQ(written["created_at"], "2024-05-01T10:00:00.000Z");
    EXPECT_EQ(written["updated_at"], nullptr);
    EXPECT_EQ(TableModel::fromJson(written), model);

    // A row's microseconds survive the JSON form.
    TableEntry row = gridTable("T2", "G1", 3);
    row.updatedAt = tableEpoch + 123456;
    const TableModel fromRow = TableModel::fromTableEntry(row);
    EXPECT_EQ(TableModel::fromJson(fromRow.toJson()), fromRow);
}

TEST(TableNotFound, CarriesItsTexts) {
    const TableNotFoundException e("T1");
    EXPECT_EQ(e.title(), "Table Not Found");
    EXPECT_EQ(e.message(), "The selected table no longer exists. Please select another table.");
    EXPECT_STREQ(e.what(), "Table not found (id: T1)");
}

TEST(TablePendingOrders, FillsWhatTheOrderLacks) {
    order_storage::OrderModel order;
    order.id = "o1";
    const auto dto = order_storage::TablePendingOrdersDto::fromOrderModel(order);
    EXPECT_EQ(dto.posDeviceId, 0);
    EXPECT_EQ(dto.totalAmount, 0);
    EXPECT_EQ(dto.createdAt, MarkedTime::utcAt(0));
    EXPECT_EQ(dto.toJson()["createdAt"], "1970-01-01T00:00:00.000Z");
}

// ---- stored rows and writes ----------------------------------------------------------------

class TablesDaoTest : public DaoTest {};

TEST_F(TablesDaoTest, ReadsStoredCodesAndLogsAnUnknownType) {
    seed(gridGroup("G1", 1, 1));
    TableEntry preBill = gridTable("T1", "G1", 1);
    preBill.status = TableStatusEnum::preBill;
    seed(preBill);
    storeUnrepresentableValue("tables",
                              "INSERT INTO \"tables\" (\"id\", \"name\", \"seating_capacity\", \"status\", \"type\", "
                              "\"table_group_id\") VALUES ('T2', 'Bin', 1, 'OCCUPIED', 'TRASH', 'G1')",
                              {});  // an upper-case type the back office should never send
    std::vector<std::string> logged;
    auto previous = setConverterErrorLog([&](const std::string& m) { logged.push_back(m); });
    const auto trash = run([](Executor& ex) { return TablesWithTableGroupsDao::getById(ex, "T2"); });
    const auto first = run([](Executor& ex) { return TablesWithTableGroupsDao::getById(ex, "T1"); });
    setConverterErrorLog(std::move(previous));

    ASSERT_TRUE(trash.second.has_value());
    EXPECT_EQ(trash.second->type, std::nullopt);
    EXPECT_THAT(logged, ElementsAre("Invalid TableTypeEnum value from DB: TRASH"));
    ASSERT_TRUE(first.second.has_value());
    EXPECT_EQ(first.second->status, TableStatusEnum::preBill);
    EXPECT_EQ(TableModel::fromTableEntry(*first.second).toJson()["status"], "PRE_BILL");
    ASSERT_TRUE(first.first.has_value());
    EXPECT_EQ(first.first->id, "G1");
}

TEST_F(TablesDaoTest, EditWritesTheModelButNeverTheTypeAndStampsMissingTimes) {
    seed(gridGroup("G1", 1, 1), gridTable("T1", "G1", 1));
    const std::size_t captured = outbox("tables").size();
    TableModel model = TableModel::fromTableEntry(gridTable("T1", "G1", 5, "o9"));
    model.type = TableTypeEnum::trash;
    model.name = "Terrace";
    model.createdAt.reset();
    model.updatedAt = MarkedTime::utcAt(tableEpoch + 7);
    const TableEntry written = run([&](Executor& ex) { return TablesDao::edit(ex, clock, "T1", model); });

    EXPECT_EQ(written.name, "Terrace");
    EXPECT_EQ(written.type, TableTypeEnum::table);  // as stored
    EXPECT_EQ(written.ongoingOrderId, "o9");
    EXPECT_EQ(written.orderIndex, 5);
    EXPECT_EQ(written.createdAt, clock.nowMicros());
    EXPECT_EQ(written.updatedAt, tableEpoch + 7);
    const auto changes = outbox("tables");
    ASSERT_EQ(changes.size(), captured + 1);
    EXPECT_EQ(std::get<0>(changes.back()), "update");
    EXPECT_EQ(std::get<1>(changes.back()), "T1");
}

TEST_F(TablesDaoTest, WritesOfAnUnknownTableThrowAndWriteNothing) {
    seed(gridGroup("G1", 1, 1), gridTable("T1", "G1", 1));
    const auto captured = outbox("tables");
    const TableModel model = TableModel::fromTableEntry(gridTable("T9", "G1", 1));
    EXPECT_THROW(run([&](Executor& ex) { return TablesDao::edit(ex, clock, "T9", model); }), TableNotFoundException);
    EXPECT_THROW(run([&](Executor& ex) {
                     return TablesDao::updateTableStatus(ex, clock, "T9", std::nullopt, TableStatusEnum::occupied);
                 }),
                 TableNotFoundException);
    EXPECT_EQ(outbox("tables"), captured);
    const auto stored = run([](Executor& ex) { return select<TablesTable>(ex); });
    EXPECT_THAT(stored, ElementsAre(gridTable("T1", "G1", 1)));
}

TEST_F(TablesDaoTest, UpdateTableStatusSetsStatusOrderAndTimeOnly) {
    seed(gridGroup("G1", 1, 1), gridTable("T1", "G1", 1, "o1"));
    const std::size_t captured = outbox("tables").size();
    const TableEntry cleared = run([&](Executor& ex) {
        return TablesDao::updateTableStatus(ex, clock, "T1", std::nullopt, TableStatusEnum::unoccupied);
    });
    TableEntry expected = gridTable("T1", "G1", 1);
    expected.status = TableStatusEnum::unoccupied;
    expected.updatedAt = clock.nowMicros();
    EXPECT_EQ(cleared, expected);
    EXPECT_EQ(outbox("tables").size(), captured + 1);
}

// ---- the grid ------------------------------------------------------------------------------

// The group ids and, per group, the table ids of a grid.
std::vector<std::string> gridShape(const TableGrid& grid) {
    std::vector<std::string> out;
    for (const auto& [group, tables] : grid) {
        std::string line = group.id + ":";
        for (const auto& entry : tables) line += " " + entry.table.id;
        out.push_back(line);
    }
    return out;
}

TEST_F(TablesDaoTest, GridsOrderGroupsAndTablesWithEmptyIndexesFirstAndSkipDeletedOnes) {
    seed(gridGroup("G1", 1, 2), gridGroup("G2", 1, std::nullopt), gridGroup("G3", 2, 0),
         gridGroup("G4", 1, 1, tableEpoch));
    TableEntry deleted = gridTable("T5", "G1", 0);
    deleted.deletedAt = tableEpoch;
    seed(gridTable("T1", "G1", 2), gridTable("T2", "G1", std::nullopt), gridTable("T3", "G2", 1),
         gridTable("T4", "G3", 1), deleted, gridTable("T6", "G4", 1), gridTable("T7", "missing-group", 1));

    const auto live = run([](Executor& ex) { return TablesWithTableGroupsDao::getTableWithGroups(ex, 1, false); });
    EXPECT_THAT(gridShape(live), ElementsAre("G2: T3", "G1: T2 T1"));
    const auto watched = run([](Executor& ex) { return TablesWithTableGroupsDao::watchedTableWithGroups(ex, 1); });
    EXPECT_THAT(gridShape(watched), ElementsAre("G2: T3", "G1: T2 T1"));
    const auto trashed = run([](Executor& ex) { return TablesWithTableGroupsDao::getTableWithGroups(ex, 1, true); });
    EXPECT_THAT(gridShape(trashed), ElementsAre("G2: T3", "G4: T6", "G1: T2 T5 T1"));
}

TEST_F(TablesDaoTest, TheWatchedGridListsATablesOpenOrdersNewestFirst) {
    seed(gridGroup("G1", 1, 1), gridTable("T1", "G1", 1, "o-old"), gridTable("T2", "G1", 2));
    Order paid = gridOrder("o-paid", "T1", tableEpoch + 50);
    paid.paymentStatus = PaymentStatusEnum::paid;
    Order fulfilled = gridOrder("o-fulfilled", "T1", tableEpoch + 51);
    fulfilled.fulfilmentStatus = FulfilmentStatusEnum::fulfilled;
    Order deleted = gridOrder("o-deleted", "T1", tableEpoch + 52);
    deleted.deletedAt = tableEpoch;
    Order noPayment = gridOrder("o-no-payment-status", "T1", tableEpoch + 53);
    noPayment.paymentStatus.reset();
    Order noFulfilment = gridOrder("o-no-fulfilment-status", "T1", tableEpoch + 54);
    noFulfilment.fulfilmentStatus.reset();
    Order parked = gridOrder("o-parked", "T1", tableEpoch + 20);
    parked.status = OrderStatusEnum::parked;
    parked.parkedAt = tableEpoch;
    seed(gridOrder("o-old", "T1", tableEpoch + 10), gridOrder("o-new", "T1", tableEpoch + 30), parked, paid, fulfilled,
         deleted, noPayment, noFulfilment, gridOrder("o-other", "T2", tableEpoch));
    Orderable fired;
    fired.id = "l1";
    fired.orderId = "o-old";
    fired.course = 2;
    fired.firedAt = tableEpoch;
    Orderable later = fired;
    later.id = "l2";
    later.course = 3;
    later.firedAt.reset();  // not fired yet
    seed(fired, later);

    std::vector<TableGrid> seen;
    auto handle = TablesWithTableGroupsDao::watchTableWithGroups(database, 1,
                                                                 [&](const TableGrid& grid) { seen.push_back(grid); });
    ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return !seen.empty(); }));
    const TableGrid& grid = seen.back();
    ASSERT_THAT(gridShape(grid), ElementsAre("G1: T1 T2"));
    const auto& t1 = grid[0].second[0];
    ASSERT_TRUE(t1.order.has_value());
    EXPECT_EQ(t1.order->id, "o-old");
    std::vector<std::string> pending;
    for (const auto& order : t1.pendingOrders) pending.push_back(order.id);
    EXPECT_THAT(pending, ElementsAre("o-new", "o-parked", "o-old"));
    EXPECT_EQ(t1.nextCourse, 2);
    const auto& t2 = grid[0].second[1];
    EXPECT_EQ(t2.order, std::nullopt);
    EXPECT_EQ(t2.nextCourse, std::nullopt);
    ASSERT_EQ(t2.pendingOrders.size(), 1u);
    EXPECT_EQ(t2.pendingOrders[0].id, "o-other");

    // A line write runs the grid again.
    Orderable course4 = fired;
    course4.id = "l3";
    course4.course = 4;
    seed(course4);
    ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return seen.size() >= 2; }));
    EXPECT_EQ(seen.back()[0].second[0].nextCourse, 4);
}

}  // namespace
}  // namespace brelo::db::daos
