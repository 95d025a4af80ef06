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
#include <string>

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
