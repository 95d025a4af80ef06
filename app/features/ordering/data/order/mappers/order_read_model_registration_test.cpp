// The two read-model builders as the service registry hands them out: a new one at each
// lookup, building from the registered database through the order read of the order storage.

#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/features/order_storage/data/local_slave_orderables_dao.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/ordering/data/order/mappers/order_details_mapper.h"
#include "app/features/ordering/data/order/mappers/orderable_details_mapper.h"
#include "app/features/ordering/test_support/order_line_fixtures.h"
#include "app/features/ordering/test_support/order_read_model_seed.h"
#include "app/features/ordering/test_support/order_store_fixture.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/injection/subsystem_registrations.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::ordering {

namespace {

using namespace brelo::ordering::testing;

class OrderReadModelRegistrationTest : public db::daos::testing::DaoTest {
protected:
    void SetUp() override {
        registry.registerInstance<AppDatabase>(testDatabase.shared());
        registry.registerInstance<Clock>(std::shared_ptr<Clock>(std::shared_ptr<Clock>{}, &clock));
        registry.registerInstance<DeviceRoleState>(roleState);
        registry.registerInstance<MeasurementUnitCacheState>(unitCache({}));
        registerServices(context);
    }
    std::shared_ptr<DeviceRoleState> roleState = tillOfRole(DeviceRole::standalone);
    ServiceRegistry registry;
    RegistrationContext context{registry};
};

TEST_F(OrderReadModelRegistrationTest, TheRegisteredBuilderReadsAnOrderFromTheDatabaseFile) {
    seed(seedProduct(1, "Coffee beans"), seedVariant(10, 1, "250 g"),
         db::UsersCompanion::insert(std::string("u-1"), {}, std::optional<std::string>("Ada")));
    auto order = seedOrder("o1");
    order.userId = "u-1";
    run([&](db::Executor& ex) {
        db::daos::OrdersDao::upsert(ex, clock, order);
        db::daos::OrderablesDao::create(ex, clock, seedLine("l1", "o1", db::OrderableTypeEnum::variant, "10", 1));
        db::daos::OrderablesDao::create(ex, clock, seedLine("l2", "o1", db::OrderableTypeEnum::tip, std::nullopt, 2));
    });

    const auto mapper = registry.get<OrderDetailsMapper>();
    ASSERT_TRUE(mapper);
    EXPECT_NE(mapper, registry.get<OrderDetailsMapper>());
    db::daos::OrderDetailsMapper<OrderWithDetails>& contract = *mapper;
    auto task = database.read(&db::daos::OrdersDao::getByIdWithDetails<OrderWithDetails>, std::ref(contract),
                              std::string("o1"), false, std::int64_t{1});
    const auto details = brelo::testing::wait(std::move(task));
    ASSERT_EQ(details.orderItems.size(), 2u);
    EXPECT_EQ(details.orderItems.front().title(), "Coffee beans");
    ASSERT_TRUE(details.customer);
    EXPECT_EQ(details.customer->firstName, "Ada");

    const auto lines = registry.get<OrderableDetailsMapper>();
    ASSERT_TRUE(lines);
    EXPECT_NE(lines, registry.get<OrderableDetailsMapper>());
    db::daos::OrderableDetailsMapper<OrderableWithDetailsDto>& lineContract = *lines;
    auto lineTask = database.read(&db::daos::OrderablesDao::getByOrderIdWithDetails<OrderableWithDetailsDto>,
                                  std::ref(lineContract), true, std::int64_t{1}, std::string("o1"));
    EXPECT_EQ(brelo::testing::wait(std::move(lineTask)).size(), 2u);
}

// One edit of a sale has the read model built several times; the builder hands out a kept
// one while nothing it read has changed, whichever builder object the registry made.
TEST_F(OrderReadModelRegistrationTest, AKeptReadModelIsServedOnlyWhileWhatItReadStandsStill) {
    seed(seedProduct(1, "Coffee beans"), seedVariant(10, 1, "250 g"),
         db::UsersCompanion::insert(std::string("u-1"), {}, std::optional<std::string>("Ada")),
         db::UsersCompanion::insert(std::string("u-2"), {}, std::optional<std::string>("Bo")),
         db::InventoryItemsCompanion::insert(db::daos::testing::id26("stock"), 10, 1, 12));
    auto order = seedOrder("o1");
    order.userId = "u-1";
    run([&](db::Executor& ex) {
        db::daos::OrdersDao::upsert(ex, clock, order);
        db::daos::OrderablesDao::create(ex, clock, seedLine("l1", "o1", db::OrderableTypeEnum::variant, "10", 1));
    });
    const auto readIn = [](db::Executor& ex, const std::shared_ptr<OrderDetailsMapper>& mapper, bool withStock) {
        return db::daos::OrdersDao::getByIdWithDetails<OrderWithDetails>(ex, *mapper, "o1", withStock, 1);
    };
    const auto read = [&](bool withStock) {
        const auto mapper = registry.get<OrderDetailsMapper>();  // a new builder each time
        return brelo::testing::wait(database.read(readIn, mapper, withStock));
    };
    const auto quantityOf = [](const OrderWithDetails& details) { return details.orderItems.at(0).orderable().quantity; };
    const auto stockOf = [](const OrderWithDetails& details) -> std::optional<std::int64_t> {
        const auto* variant = details.orderItems.at(0).as<OrderableVariant>();
        if (!variant || !variant->inventoryItem) return std::nullopt;
        return variant->inventoryItem->availableQuantity;
    };

    EXPECT_EQ(stockOf(read(true)), 12);
    const auto plain = read(false);
    EXPECT_EQ(stockOf(plain), std::nullopt) << "kept with stock, handed out without where not asked for";
    EXPECT_EQ(stockOf(read(true)), 12);

    // Only the order's own row changes: the row is the new one, the rest as it was.
    run([&](db::Executor& ex) { db::daos::OrdersDao::updateOrderNote(ex, clock, "o1", std::string("window seat")); });
    const auto noted = read(false);
    EXPECT_EQ(noted.order.notes, "window seat");
    EXPECT_EQ(noted.orderItems, plain.orderItems);

    // The row names another customer: read again.
    run([&](db::Executor& ex) { db::daos::OrdersDao::updateCustomer(ex, clock, "o1", std::string("u-2")); });
    const auto other = read(false);
    ASSERT_TRUE(other.customer);
    EXPECT_EQ(other.customer->firstName, "Bo");

    run([&](db::Executor& ex) { ex.runUpdate("UPDATE orderables SET quantity = 3 WHERE id = ?", {std::string("l1")}); });
    EXPECT_EQ(quantityOf(read(false)), 3);
    run([&](db::Executor& ex) { ex.runUpdate("UPDATE inventory_items SET available_quantity = 5 WHERE ulid = ?",
                                                 {db::daos::testing::id26("stock")}); });
    EXPECT_EQ(stockOf(read(true)), 5);

    // Read inside a transaction that is then rolled back: what it read is not served after.
    const auto mapper = registry.get<OrderDetailsMapper>();
    EXPECT_THROW(run([&](db::Executor& ex) {
                     db::transaction(ex, [&](db::Executor& tx) {
                         tx.runUpdate("UPDATE orderables SET quantity = 7 WHERE id = ?", {std::string("l1")});
                         EXPECT_EQ(quantityOf(readIn(tx, mapper, false)), 7);
                         throw std::runtime_error("undone");
                     });
                 }),
                 std::runtime_error);
    EXPECT_EQ(quantityOf(read(false)), 3);
}

// The lines' catalogue records are kept across the sale's own edits (which change none of
// them) and read again after any change of the catalogue. What belongs to the sale itself (a
// line's checkout fields) is read with every read model.
TEST_F(OrderReadModelRegistrationTest, TheLinesCatalogueRecordsOutliveTheSalesEditsButNoCatalogueChange) {
    seed(seedProduct(1, "Coffee beans"), seedVariant(10, 1, "250 g"));
    run([&](db::Executor& ex) {
        db::daos::OrdersDao::upsert(ex, clock, seedOrder("o1"));
        db::daos::OrderablesDao::create(ex, clock, seedLine("l1", "o1", db::OrderableTypeEnum::variant, "10", 1));
        ex.runCustom("INSERT INTO price_lists (id, name, is_active, can_be_discounted) VALUES (?1, 'Happy hour', 1, 1)",
                     {db::daos::testing::id26("list")});
        ex.runUpdate("UPDATE orderables SET price_list_id = ? WHERE id = 'l1'", {db::daos::testing::id26("list")});
        ex.runCustom("INSERT INTO checkout_fields (id, name) VALUES (5, 'Card number')", {});
    });
    const auto read = [&] {
        const auto mapper = registry.get<OrderDetailsMapper>();
        return brelo::testing::wait(database.read(
            [](db::Executor& ex, const std::shared_ptr<OrderDetailsMapper>& held) {
                return db::daos::OrdersDao::getByIdWithDetails<OrderWithDetails>(ex, *held, "o1", false, 1);
            },
            mapper));
    };
    const auto line = [](const OrderWithDetails& details) -> const OrderableVariant& {
        const auto* variant = details.orderItems.at(0).as<OrderableVariant>();
        if (!variant) throw std::runtime_error("not a variant line");
        return *variant;
    };

    struct Case {
        const char* name;
        std::function<void(db::Executor&)> change;
        std::function<bool(const OrderWithDetails&)> seen;
    };
    const std::vector<Case> cases{
        {"product renamed",
         [](db::Executor& ex) { ex.runUpdate("UPDATE products SET title = 'Decaf beans' WHERE id = 1", {}); },
         [](const OrderWithDetails& d) { return d.orderItems.at(0).title() == "Decaf beans"; }},
        {"a membership plan sells the variant",
         [](db::Executor& ex) {
             ex.runCustom("INSERT INTO membership_plans (id, name, status, enrollment_mode, variant_id)"
                          " VALUES (?1, 'Club', 'active', 'manual', 10)",
                          {db::daos::testing::id26("plan")});
         },
         [&](const OrderWithDetails& d) { return line(d).isMembership; }},
        {"the line's price list stops taking discounts",
         [](db::Executor& ex) {
             ex.runUpdate("UPDATE price_lists SET can_be_discounted = 0 WHERE id = ?", {db::daos::testing::id26("list")});
         },
         [&](const OrderWithDetails& d) { return !line(d).listTakesDiscounts; }},
        {"a checkout field is filled on the line",
         [](db::Executor& ex) {
             ex.runCustom("INSERT INTO orderables_checkout_fields (id, orderable_id, checkout_field_id, value)"
                          " VALUES (?1, 'l1', 5, '4242')",
                          {db::daos::testing::id26("field")});
         },
         [&](const OrderWithDetails& d) { return line(d).checkoutFields.size() == 1; }},
    };
    std::int64_t quantity = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.seen(read()));
        // An edit of the sale alone: its lines change, their catalogue records do not.
        ++quantity;
        run([&](db::Executor& ex) { ex.runUpdate("UPDATE orderables SET quantity = ? WHERE id = 'l1'", {quantity}); });
        const auto edited = read();
        EXPECT_EQ(edited.orderItems.at(0).orderable().quantity, quantity);
        EXPECT_FALSE(c.seen(edited));
        run(c.change);
        EXPECT_TRUE(c.seen(read()));
    }
}

// On a satellite the builder the registry hands out reads the replica lines.
TEST_F(OrderReadModelRegistrationTest, OnASatelliteTheBuilderReadsTheReplicaLines) {
    brelo::testing::awaitTask(roleState->init(DeviceRecord::fromJson(
        {{"id", 7},
         {"store", {{"name", "S"}}},
         {"device_topology", {{"master_selection_strategy", "ip_address"}, {"master_identifier", kMasterAddress}}}})));
    ASSERT_EQ(roleState->role().role, DeviceRole::slave);
    run([&](db::Executor& ex) {
        db::daos::OrdersDao::upsert(ex, clock, seedOrder("o1"));
        db::daos::OrderablesDao::create(ex, clock, seedLine("main-line", "o1", db::OrderableTypeEnum::tip, std::nullopt, 1));
        db::daos::LocalSlaveOrderablesDao::create(ex, clock,
                                                 seedLine("replica-1", "o1", db::OrderableTypeEnum::tip, std::nullopt, 2));
        db::daos::LocalSlaveOrderablesDao::create(ex, clock,
                                                 seedLine("replica-2", "o1", db::OrderableTypeEnum::tip, std::nullopt, 3));
    });
    const auto mapper = registry.get<OrderDetailsMapper>();
    db::daos::OrderDetailsMapper<OrderWithDetails>& contract = *mapper;
    auto task = database.read(&db::daos::OrdersDao::getByIdWithDetails<OrderWithDetails>, std::ref(contract),
                              std::string("o1"), false, std::int64_t{1});
    const auto details = brelo::testing::wait(std::move(task));
    ASSERT_EQ(details.orderItems.size(), 2u);
    EXPECT_EQ(details.orderItems.front().orderable().id, "replica-1");
}

}  // namespace
}  // namespace brelo::ordering
