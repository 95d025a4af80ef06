// The order queries: creating a sale's order row with its defaults, the reads by id, turning a
// stored row into the read model for this till, the null-on-failure and fallback reads of the
// line tree, and whether reads carry stock.

#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/test_support/fake_order_repositories.h"
#include "app/features/ordering/test_support/order_line_fixtures.h"
#include "app/features/ordering/test_support/order_read_model_seed.h"
#include "app/features/unified_configuration/domain/unified_configuration_document.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/utils/clock.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/log_sink.h"
#include "app/injection/subsystem_registrations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::ordering {

namespace {

using brelo::testing::awaitTask;
using db::OrderableTypeEnum;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::shared_ptr<DeviceRoleState> queriesDeviceRole() {
    auto role = std::make_shared<DeviceRoleState>(std::make_shared<GetDeviceRoleUseCase>(DeviceRoleInputs{}, nullptr));
    awaitTask(role->init(DeviceRecord::fromJson({{"id", 7}, {"store", {{"name", "S"}}}, {"location", {{"id", 3}}}})));
    return role;
}

// The configuration model of a document (the back office's "data" object).
std::shared_ptr<const unified_config::UnifiedConfigurationModel> configurationOf(const char* document) {
    auto result = unified_config::readConfigurationDocument(unified_config::Json::parse(document));
    EXPECT_THAT(result.failures, IsEmpty());
    return std::make_shared<const unified_config::UnifiedConfigurationModel>(std::move(result.model));
}

// The error text a task ends in, or "nothing refused".
template <typename T>
std::string failureOf(QCoro::Task<T> task) {
    try {
        awaitTask(std::move(task));
    } catch (const std::exception& e) {
        return e.what();
    }
    return "nothing refused";
}

std::vector<OrderTreeNode> treeOf(const std::string& lineId) {
    return {OrderTreeNode{.parent = testing::variantLine(testing::lineRow(lineId, OrderableTypeEnum::variant)), .children = {}}};
}

std::vector<std::string> parentIds(const std::vector<OrderTreeNode>& tree) {
    std::vector<std::string> ids;
    for (const auto& node : tree) ids.push_back(node.parent.orderable().id.value_or("?"));
    return ids;
}

class OrderQueriesTest : public db::daos::testing::DaoTest {
protected:
    void SetUp() override {
        registry.registerInstance<AppDatabase>(testDatabase.shared());
        registry.registerInstance<Clock>(std::shared_ptr<Clock>(std::shared_ptr<Clock>{}, &clock));
        registry.registerInstance<ErrorReportSink>(std::make_shared<NullErrorReportSink>());
        registry.registerInstance<DeviceRoleState>(queriesDeviceRole());
        registry.registerInstance<MeasurementUnitCacheState>(testing::unitCache({}));
        registry.registerInstance<LogSink>(log);
        registerServices(context);
    }

    // The use cases over the fake repositories (the registry's own ones use the real stores).
    std::shared_ptr<UpsertOrderUseCase> upsertOrder() { return std::make_shared<UpsertOrderUseCase>(orders); }
    std::shared_ptr<GetOrderByIdUseCase> orderById() { return std::make_shared<GetOrderByIdUseCase>(orders); }
    std::shared_ptr<GetOrderablesByOrderId> linesOfOrder() { return std::make_shared<GetOrderablesByOrderId>(orderables); }
    std::shared_ptr<GetOrderTreeByIdUseCase> orderTrees() {
        return std::make_shared<GetOrderTreeByIdUseCase>(orders, registry.get<DeviceRoleState>(),
                                                         registry.get<IncludeInventoryItemsProvider>(), log);
    }

    std::shared_ptr<testing::FakeOrderRepository> orders = std::make_shared<testing::FakeOrderRepository>();
    std::shared_ptr<testing::FakeOrderableRepository> orderables = std::make_shared<testing::FakeOrderableRepository>();
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    ServiceRegistry registry;
    RegistrationContext context{registry};
};

// ---- UpsertOrderUseCase

TEST_F(OrderQueriesTest, AnOrderRowIsRefusedWithoutAnIdOrAPlacingUserBeforeStorageIsTouched) {
    const auto upsert = upsertOrder();
    OrderWithDetails withoutPlacer;
    withoutPlacer.order.id = "o1";
    struct Case {
        std::string id;
        UpsertOrderParams params;
        const char* refusal;
    };
    const std::vector<Case> cases = {
        {"", UpsertOrderParams{.placedBy = "u1"}, "id cannot be empty"},
        {"o1", UpsertOrderParams{}, "placedById cannot be empty for order"},
        {"o1", UpsertOrderParams{.orderWithDetails = withoutPlacer}, "placedById cannot be empty for order"},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf(upsert->call(c.id, c.params)), c.refusal);
    EXPECT_THAT(orders->emptyOrderRequests, IsEmpty());
}

TEST_F(OrderQueriesTest, ANewOrderRowTakesTheSaleDefaultsAndWhatTheHeldSaleKnows) {
    OrderWithDetails held;
    held.order.id = "o1";
    held.order.placedById = "u-held";
    held.order.notes = "no onions";
    held.order.posDeviceId = 7;
    held.order.posLocationId = 3;
    held.order.peopleServed = 4;
    held.order.tableId = "t-9";
    held.order.userId = "customer-1";
    held.order.deliveryTypeId = 2;

    const auto row = awaitTask(upsertOrder()->call(
        "o1", UpsertOrderParams{.notes = "given note", .orderWithDetails = held, .tableId = "t-1"}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->id, "o1");
    ASSERT_EQ(orders->emptyOrderRequests.size(), 1u);
    const auto& request = orders->emptyOrderRequests.front();
    EXPECT_EQ(request.placedBy, "u-held");
    EXPECT_EQ(request.notes, "given note") << "what is given wins";
    EXPECT_EQ(request.tableId, "t-1");
    EXPECT_EQ(request.customerId, "customer-1");
    EXPECT_EQ(request.posDeviceId, 7);
    EXPECT_EQ(request.posLocationId, 3);
    EXPECT_EQ(request.peopleServed, 4);
    EXPECT_EQ(request.deliveryTypeId, 2);
    EXPECT_EQ(request.orderType, db::OrderTypeEnum::order);
    EXPECT_EQ(request.paymentStatus, db::PaymentStatusEnum::notPaid);
    EXPECT_EQ(request.salesChannel, db::SalesChannelEnum::pos);
    EXPECT_EQ(request.status, db::OrderStatusEnum::pending);
    EXPECT_EQ(request.totalCurrency, db::CurrencyEnum::euro);
    EXPECT_EQ(request.fulfilmentStatus, db::FulfilmentStatusEnum::unfulfilled);

    awaitTask(upsertOrder()->call(
        "o2", UpsertOrderParams{.placedBy = "u-given", .status = db::OrderStatusEnum::parked}));
    const auto& bare = orders->emptyOrderRequests.back();
    EXPECT_EQ(bare.placedBy, "u-given");
    EXPECT_EQ(bare.status, db::OrderStatusEnum::parked);
    EXPECT_EQ(bare.deliveryTypeId, std::nullopt) << "no held sale, no delivery type";
    EXPECT_EQ(bare.customerId, std::nullopt);
}

// ---- reads by id

TEST_F(OrderQueriesTest, ReadsByIdRefuseAnEmptyIdAndTheLinesIncludeDeletedOnes) {
    auto row = testing::seedOrder("o1");
    orders->rows["o1"] = row;
    auto live = testing::lineRow("live", OrderableTypeEnum::variant);
    auto deleted = testing::lineRow("deleted", OrderableTypeEnum::variant);
    deleted.deletedAt = MarkedTime::utcAt(testing::kSeedDeletedAt);
    orderables->lines = {live, deleted};

    EXPECT_EQ(failureOf(orderById()->call("")), "Order ID cannot be empty");
    EXPECT_EQ(failureOf(linesOfOrder()->call("")), "Order ID cannot be empty");
    EXPECT_THAT(orders->rowReads, IsEmpty());
    EXPECT_THAT(orderables->linesReads, IsEmpty());

    EXPECT_EQ(awaitTask(orderById()->call("o1")), row);
    EXPECT_EQ(awaitTask(orderById()->call("o2")), std::nullopt);
    const auto lines = awaitTask(linesOfOrder()->call("o1"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.back().id, "deleted");
}

// ---- ConvertToOrderWithDetailsUseCase

TEST_F(OrderQueriesTest, ARowMissingItsIdChannelOrPaymentStatusIsNotConverted) {
    OrderModel complete = testing::seedOrder("o1");
    complete.paymentStatus = db::PaymentStatusEnum::notPaid;
    auto without = [&](auto field) {
        OrderModel row = complete;
        row.*field = std::nullopt;
        return row;
    };
    OrderModel nothing;
    const auto convert = registry.get<ConvertToOrderWithDetailsUseCase>();
    EXPECT_EQ(failureOf(convert->call(nothing)), "Order id cannot be null") << "the id is asked first";
    EXPECT_EQ(failureOf(convert->call(without(&OrderModel::id))), "Order id cannot be null");
    EXPECT_EQ(failureOf(convert->call(without(&OrderModel::salesChannel))), "Sales channel cannot be null");
    EXPECT_EQ(failureOf(convert->call(without(&OrderModel::paymentStatus))), "Payment status cannot be null");
}

TEST_F(OrderQueriesTest, AStoredRowBecomesItsReadModelWithTheStockOfThisTillsLocation) {
    seed(testing::seedProduct(1, "Coffee beans"), testing::seedVariant(10, 1, "250 g"),
         db::InventoryItemsCompanion::insert(db::daos::testing::id26("here"), 10, 3, 12),
         db::InventoryItemsCompanion::insert(db::daos::testing::id26("there"), 10, 4, 99));
    auto row = testing::seedOrder("o1");
    row.paymentStatus = db::PaymentStatusEnum::notPaid;
    run([&](db::Executor& ex) {
        db::daos::OrdersDao::upsert(ex, clock, row);
        db::daos::OrderablesDao::create(ex, clock, testing::seedLine("l1", "o1", OrderableTypeEnum::variant, "10", 1));
    });

    const auto details = awaitTask(registry.get<ConvertToOrderWithDetailsUseCase>()->call(row));
    EXPECT_EQ(details.order.id, "o1");
    ASSERT_EQ(details.orderItems.size(), 1u);
    const auto* variant = details.orderItems.front().as<OrderableVariant>();
    ASSERT_TRUE(variant);
    ASSERT_TRUE(variant->inventoryItem) << "always read with stock";
    EXPECT_EQ(variant->inventoryItem->availableQuantity, 12) << "the stock of location 3";
}

// ---- GetOrderTreeByIdUseCase

TEST_F(OrderQueriesTest, TheReadModelIsReadForThisTillAndAFailureGivesNoneWithALogLine) {
    const auto trees = orderTrees();
    EXPECT_EQ(awaitTask(trees->detailsOrNull("")), std::nullopt);
    EXPECT_THAT(orders->detailsReads, IsEmpty()) << "an empty id reads nothing";

    EXPECT_EQ(awaitTask(trees->detailsOrNull("o-404")), std::nullopt);
    ASSERT_EQ(log->entries().size(), 1u);
    EXPECT_EQ(log->entries().front().level, LogLevel::error);
    EXPECT_EQ(log->entries().front().message, "GetOrderTreeByIdUseCase: failed to load order o-404");
    EXPECT_EQ(log->entries().front().errorText, "Order Not Found!");

    OrderWithDetails held;
    held.order.id = "o1";
    held.orderItems = {testing::variantLine(testing::lineRow("a", OrderableTypeEnum::variant))};
    orders->details = held;
    EXPECT_EQ(awaitTask(trees->detailsOrNull("o1")), held);
    EXPECT_THAT(parentIds(awaitTask(trees->call("o1"))), ElementsAre("a"));
    ASSERT_FALSE(orders->detailsReads.empty());
    EXPECT_EQ(orders->detailsReads.back().orderId, "o1");
    EXPECT_EQ(orders->detailsReads.back().locationId, 3);
    EXPECT_FALSE(orders->detailsReads.back().includeInventoryItems) << "no configuration is loaded";
}

TEST_F(OrderQueriesTest, TheTreeFallsBackToTheOneInMemoryWhenTheReadGivesNothingUseful) {
    const auto trees = orderTrees();
    const auto memory = treeOf("in-memory");
    OrderWithDetails stored;
    stored.order.id = "o1";
    stored.orderItems = {testing::variantLine(testing::lineRow("stored", OrderableTypeEnum::variant))};
    OrderWithDetails empty;
    empty.order.id = "o1";

    struct Case {
        const char* name;
        std::optional<std::string> id;
        std::optional<OrderWithDetails> read;
        bool refresh;
        const char* firstParent;
    };
    const std::vector<Case> cases = {
        {"no id", std::nullopt, stored, true, "in-memory"},
        {"an empty id", std::string(), stored, true, "in-memory"},
        {"the read tree", std::string("o1"), stored, true, "stored"},
        {"a read without lines", std::string("o1"), empty, true, "in-memory"},
        {"a failed read", std::string("o1"), std::nullopt, true, "in-memory"},
        {"no refresh asked", std::string("o1"), stored, false, "in-memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        orders->details = c.read;
        EXPECT_THAT(parentIds(awaitTask(trees->refreshedOrFallback(c.id, memory, c.refresh))), ElementsAre(c.firstParent));
    }
    EXPECT_EQ(orders->detailsReads.size(), 3u) << "only the cases with an id and a refresh read";
    ASSERT_EQ(log->entries().size(), 1u);
    EXPECT_EQ(log->entries().front().message,
              "GetOrderTreeByIdUseCase: failed to refresh order o1, falling back to in-memory tree");
}

// ---- IncludeInventoryItemsProvider

TEST(IncludeInventoryItemsProviderTest, StockIsReadOnlyWhenTheCartShowsIt) {
    struct Case {
        const char* name;
        const char* document;
        bool included;
    };
    const std::vector<Case> cases = {
        {"no line item settings", R"({"pos": {"register": {"cart": {"initial_fraction": 0.4}}}})", false},
        {"stock hidden", R"({"pos": {"register": {"cart": {"line_item": {"stock": {"is_visible": false}}}}}})", false},
        {"stock shown", R"({"pos": {"register": {"cart": {"line_item": {"stock": {"is_visible": true}}}}}})", true},
    };
    std::shared_ptr<const unified_config::UnifiedConfigurationModel> current;
    IncludeInventoryItemsProvider provider([&] { return current; });
    EXPECT_FALSE(provider.value()) << "no configuration loaded";
    for (const auto& c : cases) {
        current = configurationOf(c.document);
        EXPECT_EQ(provider.value(), c.included) << c.name;
    }
    current = nullptr;
    EXPECT_FALSE(provider.value()) << "read anew at every call";
}

TEST_F(OrderQueriesTest, TheRegisteredEntriesAreNewUseCasesOverOneStockSwitch) {
    EXPECT_NE(registry.get<UpsertOrderUseCase>(), registry.get<UpsertOrderUseCase>());
    EXPECT_NE(registry.get<GetOrderTreeByIdUseCase>(), registry.get<GetOrderTreeByIdUseCase>());
    EXPECT_NE(registry.get<ConvertToOrderWithDetailsUseCase>(), registry.get<ConvertToOrderWithDetailsUseCase>());
    EXPECT_EQ(registry.get<IncludeInventoryItemsProvider>(), registry.get<IncludeInventoryItemsProvider>());
    EXPECT_FALSE(registry.get<IncludeInventoryItemsProvider>()->value()) << "no configuration is registered";
    EXPECT_FALSE(awaitTask(registry.get<RestampPackLineVatUseCase>()->call(OrderWithDetails{})));
}

}  // namespace
}  // namespace brelo::ordering
