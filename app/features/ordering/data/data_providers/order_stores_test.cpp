// The order and line stores chosen by the till's role, as the service registry hands them
// out, over a real database file with the outbox capture on.

#include "app/database/connection.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/database/table.h"
#include "app/features/order_storage/data/local_split_cart_items_dao.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/test_support/order_store_fixture.h"
#include "testing/process_events_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace brelo::ordering {
namespace {

using brelo::testing::wait;
using testing::OrderStoreRegistryTest;

// 2026-01-01T12:00:00.123456Z.
constexpr std::int64_t kNoonMicros = 1'767'268'800'123'456;

OrderModel storeOrder(const std::string& id) {
    OrderModel order;
    order.id = id;
    order.orderType = db::OrderTypeEnum::order;
    order.salesChannel = db::SalesChannelEnum::pos;
    order.totalCurrency = db::CurrencyEnum::euro;
    return order;
}

OrderableModel storeLine(const std::string& id, const std::string& orderId, std::int64_t quantity = 1) {
    OrderableModel line;
    line.id = id;
    line.orderId = orderId;
    line.orderableType = db::OrderableTypeEnum::fee;
    line.quantity = quantity;
    line.unitPrice = 500;
    line.totalAmount = 500 * quantity;
    return line;
}

EmptyOrderRequest emptyOrder(const std::string& id) {
    EmptyOrderRequest request;
    request.id = id;
    request.orderType = db::OrderTypeEnum::order;
    request.salesChannel = db::SalesChannelEnum::pos;
    request.status = db::OrderStatusEnum::pending;
    request.paymentStatus = db::PaymentStatusEnum::notPaid;
    request.fulfilmentStatus = db::FulfilmentStatusEnum::unfulfilled;
    request.totalCurrency = db::CurrencyEnum::euro;
    request.placedBy = "staff-1";
    return request;
}

struct RoleCase {
    const char* name;
    DeviceRole role;
    const char* ordersTable;
    const char* linesTable;
    const char* otherOrdersTable;
    const char* otherLinesTable;
    const char* storeName;
};

class OrderStoresByRoleTest : public OrderStoreRegistryTest, public ::testing::WithParamInterface<RoleCase> {};

TEST_P(OrderStoresByRoleTest, EveryOrderAndLineWriteGoesToTheTablesOfTheRole) {
    const RoleCase& c = GetParam();
    registerTill(c.role);
    EXPECT_EQ(registry.get<DynamicOrderDataProvider>()->getProvider(), registry.get<OrderDataProvider>(c.storeName));
    EXPECT_EQ(registry.get<DynamicOrderableDataProvider>()->getProvider(),
              registry.get<OrderableDataProvider>(c.storeName));
    EXPECT_EQ(registry.get<OrderDataProvider>(), registry.get<OrderDataProvider>(c.storeName));
    EXPECT_EQ(registry.get<OrderableDataProvider>(), registry.get<OrderableDataProvider>(c.storeName));

    auto orders = registry.get<OrderRepository>();
    auto lines = registry.get<order_lines::OrderableRepository>();
    wait(orders->upsertEmptyOrder(emptyOrder("o1")));
    wait(lines->addTipToOrderables(order_lines::TipLineInput{.orderId = "o1", .amount = 150, .vatId = 1}));
    wait(lines->addOrderable(storeLine("fee-1", "o1", 2)));
    wait(orders->updateOrderNote("o1", std::string("window seat")));
    wait(orders->updateOrderStatus("o1", db::OrderStatusEnum::accepted));
    wait(lines->updateOrderableNote(std::string("no ice"), "fee-1"));

    EXPECT_EQ(rowCount(c.ordersTable), 1);
    EXPECT_EQ(rowCount(c.linesTable), 2);
    EXPECT_EQ(rowCount(c.otherOrdersTable), 0);
    EXPECT_EQ(rowCount(c.otherLinesTable), 0);
    if (c.role == DeviceRole::slave) {
        EXPECT_EQ(outboxCount("orders"), 0) << "the replica is not synchronised";
        EXPECT_EQ(outboxCount("orderables"), 0);
    } else {
        EXPECT_GE(outboxCount("orders"), 3);
        EXPECT_GE(outboxCount("orderables"), 3);
    }

    const auto stored = wait(orders->getOrderById("o1"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->notes, "window seat");
    EXPECT_EQ(stored->status, db::OrderStatusEnum::accepted);
    const auto fee = wait(lines->getOrderableById("fee-1"));
    ASSERT_TRUE(fee);
    EXPECT_EQ(fee->notes, "no ice");
    EXPECT_EQ(fee->posDeviceId, 7) << "stamped with this till's device id";

    // The read model reads the lines of the same store.
    const auto details = wait(orders->getOrderByIdWithDetails("o1", 3));
    EXPECT_EQ(details.orderItems.size(), 2u);
    const auto viaRegistryBuilder = wait(registry.get<OrderDataProvider>()->getOrderByIdWithDetails("o1", false, 3));
    EXPECT_EQ(viaRegistryBuilder.orderItems.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Roles, OrderStoresByRoleTest,
    ::testing::Values(RoleCase{"standalone", DeviceRole::standalone, "orders", "orderables", "local_slave_orders",
                               "local_slave_orderables", "Primary"},
                      RoleCase{"master", DeviceRole::master, "orders", "orderables", "local_slave_orders",
                               "local_slave_orderables", "Primary"},
                      RoleCase{"slave", DeviceRole::slave, "local_slave_orders", "local_slave_orderables", "orders",
                               "orderables", "Local"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderStoreRegistryTest, BeforeTheRoleIsKnownNothingIsReadOrWrittenAndTheNextLookupChoosesAgain) {
    registerTill(DeviceRole::slave, 7, /*initialise=*/false);
    EXPECT_THROW(registry.get<DynamicOrderDataProvider>()->getProvider(), DeviceRoleNotReadyError);
    EXPECT_THROW(registry.get<DynamicOrderableDataProvider>()->getProvider(), DeviceRoleNotReadyError);
    EXPECT_THROW(registry.get<OrderDataProvider>(), DeviceRoleNotReadyError);
    EXPECT_THROW(registry.get<OrderRepository>(), DeviceRoleNotReadyError);
    auto lines = registry.get<order_lines::OrderableRepository>();
    EXPECT_THROW(wait(lines->addOrderable(storeLine("fee-1", "o1"))), DeviceRoleNotReadyError);
    EXPECT_THROW(wait(lines->getOrderablesByOrderId("o1")), DeviceRoleNotReadyError);
    for (const char* table : {"orders", "orderables", "local_slave_orders", "local_slave_orderables"}) {
        EXPECT_EQ(rowCount(table), 0) << table;
    }

    nlohmann::ordered_json record = {{"id", 7}, {"store", {{"name", "S"}}}, {"location", {{"id", 3}}}};
    record["device_topology"] = {{"master_selection_strategy", "ip_address"},
                                 {"master_identifier", testing::kMasterAddress}};
    brelo::testing::awaitTask(roleState->init(DeviceRecord::fromJson(record)));
    EXPECT_EQ(registry.get<OrderDataProvider>(), registry.get<OrderDataProvider>("Local"));
    wait(lines->addOrderable(storeLine("fee-1", "o1")));
    EXPECT_EQ(rowCount("local_slave_orderables"), 1);
}

// The writes reserved to a satellite's replica, refused by the till's own stores.
struct RefusalCase {
    const char* name;
    std::function<void(const OrderDataProvider&, const OrderableDataProvider&)> call;
    const char* message;
};

class PrimaryRefusalTest : public OrderStoreRegistryTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PrimaryRefusalTest, RefusesWithItsMessageAndTouchesNothing) {
    registerTill(DeviceRole::master);
    const auto orders = registry.get<OrderDataProvider>("Primary");
    const auto lines = registry.get<OrderableDataProvider>("Primary");
    wait(orders->upsert(storeOrder("o1")));
    wait(lines->insertOrderable(storeLine("l1", "o1")));
    const auto ordersOutbox = outboxCount("orders");
    const auto linesOutbox = outboxCount("orderables");

    try {
        GetParam().call(*orders, *lines);
        ADD_FAILURE() << "not refused";
    } catch (const UnsupportedOperationError& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    EXPECT_EQ(rowCount("orders"), 1);
    EXPECT_EQ(rowCount("orderables"), 1);
    EXPECT_EQ(outboxCount("orders"), ordersOutbox);
    EXPECT_EQ(outboxCount("orderables"), linesOutbox);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, PrimaryRefusalTest,
    ::testing::Values(
        RefusalCase{"orders_upsert_multiple",
                    [](const OrderDataProvider& o, const OrderableDataProvider&) {
                        wait(o.upsertMultiple({storeOrder("o1"), storeOrder("o2")}));
                    },
                    "Upsert multiple is not permitted on the primary tables. It is only permitted on local tables."},
        RefusalCase{"orders_delete_by_ids",
                    [](const OrderDataProvider& o, const OrderableDataProvider&) { wait(o.deleteByIds({"o1"})); },
                    "deleteByIds is not permitted on this table"},
        RefusalCase{"orders_delete_all", [](const OrderDataProvider& o, const OrderableDataProvider&) { wait(o.deleteAll()); },
                    "Delete all is not permitted on the primary tables. It is only permitted on local tables."},
        RefusalCase{"lines_delete_all", [](const OrderDataProvider&, const OrderableDataProvider& l) { wait(l.deleteAll()); },
                    "Delete all is not permitted on the primary tables. It is only permitted on local tables."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderStoreRegistryTest, TheReplicaTakesBulkWritesAndHardDeletes) {
    registerTill(DeviceRole::slave);
    const auto orders = registry.get<OrderDataProvider>("Local");
    const auto lines = registry.get<OrderableDataProvider>("Local");
    auto withChannel = storeOrder("o2");
    withChannel.salesChannel = db::SalesChannelEnum::unknown;
    wait(orders->upsertMultiple({storeOrder("o1"), withChannel, storeOrder("o3")}));
    wait(lines->upsertMultiple({storeLine("l1", "o1"), storeLine("l2", "o1")}));
    EXPECT_EQ(rowCount("local_slave_orders"), 3);
    EXPECT_EQ(wait(orders->getOrderByOrderId("o2"))->salesChannel, db::SalesChannelEnum::unknown)
        << "the replica writes the model's channel as it is";
    EXPECT_EQ(wait(orders->deleteByIds({"o1", "o3", "missing"})), 2);
    EXPECT_EQ(rowCount("local_slave_orders"), 1);
    EXPECT_EQ(wait(orders->deleteAll()), 1);
    wait(lines->deleteAll());
    EXPECT_EQ(rowCount("local_slave_orders"), 0);
    EXPECT_EQ(rowCount("local_slave_orderables"), 0);
}

TEST_F(OrderStoreRegistryTest, AnOrderOfTheOtherStoreIsAbsent) {
    registerTill(DeviceRole::master);
    const auto primary = registry.get<OrderDataProvider>("Primary");
    const auto local = registry.get<OrderDataProvider>("Local");
    wait(primary->upsert(storeOrder("main-1")));
    wait(local->upsert(storeOrder("replica-1")));
    EXPECT_FALSE(wait(primary->getOrderByOrderId("replica-1")));
    EXPECT_FALSE(wait(local->getOrderByOrderId("main-1")));
    EXPECT_FALSE(wait(local->getOrderByOrderIdStrict("main-1")));
    EXPECT_TRUE(wait(primary->getOrderByOrderId("main-1")));
    EXPECT_TRUE(wait(local->getOrderByOrderId("replica-1")));
    EXPECT_THROW(wait(primary->getOrderByIdWithDetails("replica-1", false, 3)), db::daos::OrderNotFoundError);
}

TEST_F(OrderStoreRegistryTest, StatusStampsAreWholeMillisecondsInBothStores) {
    registerTill(DeviceRole::master);
    for (const char* name : {"Primary", "Local"}) {
        SCOPED_TRACE(name);
        const auto store = registry.get<OrderDataProvider>(name);
        wait(store->upsert(storeOrder("o1")));
        clock.setNow(kNoonMicros);
        EXPECT_EQ(wait(store->updateOrderStatus("o1", db::OrderStatusEnum::completed)), 1);
        auto stored = wait(store->getOrderByOrderId("o1"));
        EXPECT_EQ(stored->status, db::OrderStatusEnum::completed);
        EXPECT_EQ(stored->updatedAt->micros, 1'767'268'800'123'000);

        clock.setNow(kNoonMicros + 1'000'999);
        EXPECT_EQ(wait(store->updateOrderFulfilmentStatus("o1", db::FulfilmentStatusEnum::ready)), 1);
        wait(store->updatePreBillPrintedAt("o1", kNoonMicros));
        stored = wait(store->getOrderByOrderId("o1"));
        EXPECT_EQ(stored->updatedAt->micros, kNoonMicros + 1'000'999) << "the pre-bill stamp takes its own now";
        EXPECT_EQ(stored->preBillPrintedAt->micros, 1'767'268'800'123'000);
        EXPECT_EQ(stored->fulfilmentStatus, db::FulfilmentStatusEnum::ready);
    }
}

TEST_F(OrderStoreRegistryTest, TotalsNeedTheThreeAmountsAndDigiReceiptsClearWithAnEmptyList) {
    registerTill(DeviceRole::master);
    for (const char* name : {"Primary", "Local"}) {
        SCOPED_TRACE(name);
        const auto store = registry.get<OrderDataProvider>(name);
        auto order = storeOrder("o1");
        order.userId = "customer-1";
        order.vatNumber = "MT123";
        wait(store->upsert(order));
        OrderModel missingLoyalty;
        missingLoyalty.subTotal = 100;
        missingLoyalty.totalAmount = 100;
        EXPECT_THROW(wait(store->updateOrderTotal("o1", missingLoyalty)), std::invalid_argument);
        EXPECT_EQ(wait(store->getOrderByOrderId("o1"))->totalAmount, 0);

        wait(store->updateDigiReceiptIds("o1", {"r1", "r2"}));
        wait(store->updateDigiReceiptIds("o1", {}));
        wait(store->updateOrderFields(std::string("only a note"), "o1"));
        const auto stored = wait(store->getOrderByOrderId("o1"));
        EXPECT_FALSE(stored->digiReceiptId);
        EXPECT_FALSE(stored->digiReceiptIds);
        EXPECT_EQ(stored->notes, "only a note");
        EXPECT_EQ(stored->userId, "customer-1");
        EXPECT_EQ(stored->vatNumber, "MT123");
    }
}

class OrderWatchTest : public OrderStoreRegistryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OrderWatchTest, SendsAbsentThenOnlyRealChanges) {
    registerTill(DeviceRole::master);
    const auto store = registry.get<OrderDataProvider>(GetParam());
    std::vector<std::optional<OrderModel>> seen;
    auto handle = store->watchOrderById("o1", [&](const std::optional<OrderModel>& order) { seen.push_back(order); });
    const auto until = [&](std::size_t count) {
        ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return seen.size() >= count; })) << count;
    };
    until(1);
    EXPECT_EQ(seen.back(), std::nullopt);

    wait(store->upsert(storeOrder("o1")));
    until(2);
    ASSERT_TRUE(seen.back());
    EXPECT_EQ(seen.back()->id, "o1");

    // A change of another order runs the query again and finds the row as it was.
    const auto runs = database.watchRuns();
    wait(store->upsert(storeOrder("o2")));
    ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return database.watchRuns() > runs; }));
    wait(store->updateOrderNote("o1", std::string("changed")));
    until(3);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back()->notes, "changed");
}

INSTANTIATE_TEST_SUITE_P(Stores, OrderWatchTest, ::testing::Values("Primary", "Local"));

// The line updates and the split cart behave alike in both stores, but for the original unit
// price of the price form without one.
class LineStoreTest : public OrderStoreRegistryTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::shared_ptr<OrderableDataProvider> store() { return registry.get<OrderableDataProvider>(GetParam()); }
    OrderableModel line(const std::string& id) { return *wait(store()->getOrderableById(id)); }
};

// The lines of an order are kept between reads while nothing they come from changes: each
// read still answers what is stored, live lines and all lines apart.
TEST_P(LineStoreTest, TheLinesOfAnOrderAreReadAsStoredAfterEachChange) {
    registerTill(DeviceRole::master);
    const auto ids = [&](bool withTrashed) {
        std::vector<std::string> out;
        for (const auto& row : wait(store()->getOrderablesByOrderId("o1", withTrashed))) out.push_back(*row.id);
        return out;
    };
    wait(store()->insertOrderable(storeLine("l1", "o1", 1)));
    wait(store()->insertOrderable(storeLine("l2", "o1", 1)));
    EXPECT_THAT(ids(false), ::testing::ElementsAre("l1", "l2"));
    wait(store()->deleteOrderable("l2"));
    EXPECT_THAT(ids(false), ::testing::ElementsAre("l1"));
    EXPECT_THAT(ids(true), ::testing::ElementsAre("l1", "l2"));
    EXPECT_THAT(ids(false), ::testing::ElementsAre("l1"));
    wait(store()->updateOrderable(OrderableUpdate{.id = "l1", .quantity = 4, .totalAmount = 2000, .vatAmount = 305}));
    EXPECT_EQ(wait(store()->getOrderablesByOrderId("o1", false)).at(0).quantity, 4);
}

// The till's own line store keeps a sale's lines and brings them up to date from the rows
// written since: after every kind of change, in this connection or another, each read
// answers exactly what a fresh read of the table does, live lines and all lines apart.
TEST_F(OrderStoreRegistryTest, AKeptReadOfTheLinesFollowsEveryChangeOfTheTable) {
    registerTill(DeviceRole::master);
    const auto store = registry.get<OrderableDataProvider>("Primary");
    const auto line = [](const std::string& id, const std::string& orderId, std::int64_t createdAt) {
        auto model = storeLine(id, orderId);
        model.createdAt = MarkedTime::utcAt(kNoonMicros + createdAt);
        return model;
    };
    const auto fresh = [&](bool withTrashed) {
        return run([withTrashed](db::Executor& ex) {
            std::vector<OrderableModel> out;
            for (const auto& row : db::daos::OrderablesDao::getByOrderId(ex, "o1", withTrashed)) {
                out.push_back(OrderableModel::fromOrderable(row));
            }
            return out;
        });
    };
    const auto quantity = [&](const std::string& id, std::int64_t value) {
        run([&](db::Executor& ex) { ex.runUpdate("UPDATE orderables SET quantity = ? WHERE id = ?", {value, id}); });
    };
    for (const auto& [id, at] : std::vector<std::pair<std::string, std::int64_t>>{{"a", 10}, {"b", 20}, {"c", 30}}) {
        wait(store->insertOrderable(line(id, "o1", at)));
    }
    wait(store->insertOrderable(line("x", "o2", 15)));

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Step> steps{
        {"nothing", [] {}},
        {"a line's quantity", [&] { quantity("b", 3); }},
        {"a new newest line", [&] { wait(store->insertOrderable(line("d", "o1", 40))); }},
        {"a new line older than all", [&] { wait(store->insertOrderable(line("e", "o1", 5))); }},
        {"a line deleted (kept with the deleted ones)", [&] { wait(store->deleteOrderable("c")); }},
        {"a line removed from the table",
         [&] { run([](db::Executor& ex) { ex.runDelete("DELETE FROM orderables WHERE id = ?", {std::string("a")}); }); }},
        {"a line moved to another sale",
         [&] {
             run([](db::Executor& ex) {
                 ex.runUpdate("UPDATE orderables SET order_id = 'o2' WHERE id = ?", {std::string("d")});
             });
         }},
        {"a line moved in from another sale",
         [&] {
             run([](db::Executor& ex) {
                 ex.runUpdate("UPDATE orderables SET order_id = 'o1' WHERE id = ?", {std::string("x")});
             });
         }},
        {"a line's time, which orders the lines",
         [&] {
             run([](db::Executor& ex) {
                 ex.runUpdate("UPDATE orderables SET created_at = ? WHERE id = ?", {kNoonMicros + 1, std::string("b")});
             });
         }},
        {"only the order's row", [&] { wait(registry.get<OrderDataProvider>("Primary")->upsert(storeOrder("o1"))); }},
        {"a line replaced under its own id",
         [&] {
             run([&](db::Executor& ex) {
                 auto replaced = db::daos::OrderablesDao::toCompanion(clock, line("e", "o1", 5));
                 replaced.quantity = std::optional<std::int64_t>(9);
                 db::insert(ex, replaced, db::InsertMode::InsertOrReplace);
             });
         }},
        {"a change rolled back",
         [&] {
             EXPECT_THROW(wait(database.transaction({}, [](db::Executor& tx) {
                              tx.runUpdate("UPDATE orderables SET quantity = 77 WHERE id = ?", {std::string("b")});
                              throw std::runtime_error("undone");
                          })),
                          std::runtime_error);
         }},
        {"many lines at once",
         [&] {
             run([&](db::Executor& ex) {
                 for (int i = 0; i < 80; ++i) {
                     db::daos::OrderablesDao::create(ex, clock, line("m" + std::to_string(i), "o1", 100 + i));
                 }
             });
         }},
        {"a commit by another connection",
         [&] {
             db::Connection other(testDatabase.path());
             other.open();
             other.execute("UPDATE orderables SET quantity = 5 WHERE id = 'b'", {});
             other.close();
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        for (const bool withTrashed : {false, true}) {
            const auto expected = fresh(withTrashed);
            EXPECT_EQ(wait(store->getOrderablesByOrderId("o1", withTrashed)), expected) << "withTrashed " << withTrashed;
            EXPECT_EQ(wait(store->getOrderablesByOrderId("o1", withTrashed)), expected) << "read again";
        }
    }
}

TEST_P(LineStoreTest, UpdateFormsWriteTheirColumns) {
    registerTill(DeviceRole::master);
    const bool primary = std::string(GetParam()) == "Primary";
    auto discounted = storeLine("l1", "o1", 2);
    discounted.discountId = 4;
    discounted.discountType = db::DiscountTypeEnum::percentage;
    discounted.discountAmount = 10;
    discounted.discountPrecision = 2;
    discounted.notes = "old";
    discounted.originalUnitPrice = 600;
    wait(store()->insertOrderable(discounted));

    // Plain form: quantity, total and VAT only.
    wait(store()->updateOrderable(OrderableUpdate{.id = "l1", .quantity = 3, .totalAmount = 1350, .vatAmount = 206}));
    auto l1 = line("l1");
    EXPECT_EQ(l1.quantity, 3);
    EXPECT_EQ(l1.undiscountedTotal, 1350);
    EXPECT_EQ(l1.discountTotal, 0);
    EXPECT_EQ(l1.notes, "");
    EXPECT_EQ(l1.unitPrice, 500) << "prices stay";
    EXPECT_EQ(l1.discountType, db::DiscountTypeEnum::percentage) << "discount columns stay";

    // Price form without an original unit price.
    wait(store()->updateOrderable(OrderableUpdate{
        .id = "l1", .quantity = 3, .totalAmount = 1200, .vatAmount = 180, .unitPrice = 400, .undiscountedTotal = 1200}));
    l1 = line("l1");
    EXPECT_EQ(l1.unitPrice, 400);
    EXPECT_EQ(l1.discountedUnitPrice, 400);
    EXPECT_EQ(l1.originalUnitPrice, primary ? std::optional<std::int64_t>(400) : std::nullopt);
    EXPECT_EQ(l1.discountAmount, 10) << "the price form leaves the discount";

    // Discount form.
    wait(store()->updateOrderable(OrderableUpdate{.id = "l1",
                                                  .quantity = 3,
                                                  .totalAmount = 1080,
                                                  .vatAmount = 160,
                                                  .unitPrice = 400,
                                                  .originalUnitPrice = 450,
                                                  .discountAmount = 1000,
                                                  .discountPrecision = 2,
                                                  .discountType = db::DiscountTypeEnum::percentage,
                                                  .discountedUnitPrice = 360,
                                                  .undiscountedTotal = 1200,
                                                  .note = std::string("promo")}));
    l1 = line("l1");
    EXPECT_EQ(l1.originalUnitPrice, 450);
    EXPECT_EQ(l1.discountAmount, 1000);
    EXPECT_EQ(l1.discountTotal, 120);
    EXPECT_EQ(l1.notes, "promo");
    EXPECT_EQ(l1.discountId, 4) << "the discount id is never written";

    // Taking the discount off: precision 2 and no refund whatever is passed.
    wait(store()->removeDiscountFromOrderable(RemoveLineDiscount{.discountAmount = 1000,
                                                                 .discountPrecision = 4,
                                                                 .discountType = db::DiscountTypeEnum::fixedAmount,
                                                                 .discountedUnitPrice = 400,
                                                                 .note = std::string(),
                                                                 .id = "l1",
                                                                 .originalUnitPrice = 450,
                                                                 .quantity = 3,
                                                                 .total = 1200,
                                                                 .undiscountedTotal = 1200,
                                                                 .unitPrice = 400,
                                                                 .vatAmount = 180}));
    l1 = line("l1");
    EXPECT_EQ(l1.discountPrecision, 2);
    EXPECT_EQ(l1.isRefund, 0);
    EXPECT_FALSE(l1.discountType);
    EXPECT_FALSE(l1.discountAmount);
    EXPECT_EQ(l1.discountTotal, 0);

    // A fee line rewritten with its unit.
    wait(store()->updateFeeLine(FeeLineUpdate{.isRefund = true,
                                              .id = "l1",
                                              .quantity = 2500,
                                              .quantityBaseUnitId = std::string("g"),
                                              .quantityPrecision = 3,
                                              .quantityUnitFactor = 1000.0,
                                              .quantityUnitId = std::string("kg"),
                                              .total = 900,
                                              .vatAmount = 100}));
    l1 = line("l1");
    EXPECT_EQ(l1.isRefund, 1);
    EXPECT_EQ(l1.undiscountedTotal, 900);
    EXPECT_EQ(l1.discountTotal, 0);
    EXPECT_EQ(l1.quantityUnitId, "kg");
    EXPECT_EQ(l1.quantityUnitFactor, 1000.0);
    EXPECT_EQ(l1.notes, "");
}

TEST_P(LineStoreTest, AProcessedLineKeepsItsFirstTimeAndEmptyIdListsAnswerZero) {
    registerTill(DeviceRole::master);
    wait(store()->insertOrderable(storeLine("l1", "o1")));
    wait(store()->insertOrderable(storeLine("l2", "o1")));
    const std::int64_t first = clock.nowMicros();
    EXPECT_EQ(wait(store()->updateOrderablesAsProcessed({"l1"})), 1);
    clock.advance(std::chrono::seconds(5));
    EXPECT_EQ(wait(store()->updateOrderablesAsProcessed({"l1", "l2"})), 1) << "only the newly processed line counts";
    EXPECT_EQ(line("l1").processedAt->micros, first);
    EXPECT_EQ(line("l2").processedAt->micros, first + 5'000'000);
    EXPECT_EQ(wait(store()->updateOrderablesCourseByIds(3, {})), 0);
    EXPECT_EQ(wait(store()->updateOrderablesOrderIdByIds({}, "o2")), 0);

    EXPECT_EQ(wait(store()->deleteOrderable("l1")), 1);
    EXPECT_FALSE(wait(store()->getOrderableById("l1")));
    EXPECT_EQ(wait(store()->getOrderablesByOrderId("o1")).size(), 1u);
    EXPECT_EQ(wait(store()->getOrderablesByOrderId("o1", true)).size(), 2u);
    EXPECT_EQ(wait(store()->bxgySetQuantityAndRestore("l1", 2, 500, 450, 80)), 1);
    EXPECT_EQ(wait(store()->getOrderablesByOrderId("o1")).size(), 2u) << "restored";
}

TEST_P(LineStoreTest, TheSplitCartCountsWholeUnitsAndReconcilesToTheLine) {
    registerTill(DeviceRole::master);
    wait(store()->insertOrderable(storeLine("l1", "o1", 4)));
    run([&](db::Executor& ex) { db::daos::LocalSplitCartItemsDao::addToCart(ex, clock, "c1", "o1", "l1", 2.6); });

    const auto cart = wait(store()->getSplitCart("o1"));
    ASSERT_EQ(cart.size(), 1u);
    EXPECT_DOUBLE_EQ(cart.front().quantity, 2.6);
    const auto leftover = wait(store()->getSplitLeftover("o1"));
    ASSERT_EQ(leftover.size(), 1u);
    EXPECT_EQ(leftover.front().leftoverQuantity, 2);

    wait(store()->updateOrderable(OrderableUpdate{.id = "l1", .quantity = 2, .totalAmount = 1000, .vatAmount = 0}));
    EXPECT_EQ(wait(store()->reconcileSplitCart("o1")), 1);
    const auto clamped = wait(store()->getSplitCart("o1"));
    ASSERT_EQ(clamped.size(), 1u);
    EXPECT_DOUBLE_EQ(clamped.front().quantity, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Stores, LineStoreTest, ::testing::Values("Primary", "Local"));

}  // namespace
}  // namespace brelo::ordering
