// Splitting and merging orders through the state machine the registry builds, over a real
// database file: what moves, what each refusal says, that a failure inside leaves every store
// as it was, and how the order discounts follow the lines.
#include "app/features/ordering/presentation/order/order_bloc.h"
#include "app/features/ordering/test_support/whole_till_fixture.h"

#include "app/database/daos/sync/sync_meta_dao.h"
#include "app/database/generated/tables_menus.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_pricing.h"
#include "app/database/table.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/data/discount/legacy_discount_dual_writer.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/data/split_merge/merge_orders_use_case.h"
#include "app/features/ordering/data/split_merge/split_merge_discounts.h"
#include "app/features/ordering/data/split_merge/split_order_use_case.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/discount_repository.h"
#include "app/features/ordering/domain/repositories/held_permissions_state.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/presentation/order/split_merge_handlers.h"
#include "testing/await_task.h"
#include "testing/process_events_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <map>
#include <regex>

namespace brelo::ordering {
namespace {

using brelo::testing::awaitTask;
using brelo::testing::processEventsFor;
using brelo::testing::processEventsUntil;
using namespace std::chrono_literals;

struct SplitMergeLine {
    std::string id;
    std::string orderId;
    std::int64_t quantity = 1;
    std::int64_t unitPrice = 500;
    std::int64_t menuItem = 10;
    std::optional<std::string> unit;
};

struct SplitMergeOrderSeed {
    std::string id;
    std::optional<std::string> tableId;
    std::optional<std::string> notes;
    std::optional<std::string> customer;
    std::optional<std::string> vatNumber;
    std::int64_t paid = 0;
    db::OrderStatusEnum status = db::OrderStatusEnum::pending;
    std::optional<std::int64_t> covers;
};

// Holds every permission it is given.
class SplitMergePermissions final : public HeldPermissionsState {
public:
    bool has(const std::string& key) const override { return held.contains(key); }
    std::set<std::string> held;
};

class SplitMergeBlocTest : public ordering::testing::WholeTillFixture {
protected:
    void SetUp() override {
        WholeTillFixture::SetUp();
        seed(db::MenuItemsCompanion::insert(10, std::optional<std::string>("Burger")));
        seed(db::MenuItemsCompanion::insert(11, std::optional<std::string>("Fries")));
        // The numbering counts as downloaded, so new orders can be written.
        run([](db::Executor& ex) { db::SyncMetaDao::setLastChangelogId(ex, 5); });
    }

    void sql(const std::string& statement, db::SqlArgs args = {}) {
        run([statement, args](db::Executor& ex) { ex.runCustom(statement, args); });
    }
    std::int64_t count(const std::string& statement, db::SqlArgs args = {}) {
        return run([statement, args](db::Executor& ex) {
            const db::Rows rows = ex.runSelect(statement, args);
            return std::get<std::int64_t>(rows.values.at(0).at(0));
        });
    }
    std::optional<std::string> text(const std::string& statement, db::SqlArgs args = {}) {
        return run([statement, args](db::Executor& ex) -> std::optional<std::string> {
            const db::Rows rows = ex.runSelect(statement, args);
            if (rows.values.empty()) return std::nullopt;
            const auto* value = std::get_if<std::string>(&rows.values.at(0).at(0));
            return value ? std::optional<std::string>(*value) : std::nullopt;
        });
    }

    void storeOrder(const SplitMergeOrderSeed& s) {
        db::Order row;
        row.id = s.id;
        row.orderType = db::OrderTypeEnum::order;
        row.salesChannel = db::SalesChannelEnum::pos;
        row.posDeviceId = 7;
        row.posLocationId = 3;
        row.paymentStatus = s.paid > 0 ? db::PaymentStatusEnum::partiallyPaid : db::PaymentStatusEnum::notPaid;
        row.paidAmount = s.paid;
        row.status = s.status;
        row.fulfilmentStatus = db::FulfilmentStatusEnum::unfulfilled;
        row.totalCurrency = db::CurrencyEnum::euro;
        row.subTotal = 0;
        row.totalAmount = 0;
        row.placedById = "staff-1";
        row.userId = s.customer;
        row.vatNumber = s.vatNumber;
        row.notes = s.notes;
        row.tableId = s.tableId;
        row.peopleServed = s.covers;
        row.createdAt = 1'700'000'000'000'000;
        seed(row);
    }
    void storeLine(const SplitMergeLine& s) {
        db::Orderable line;
        line.id = s.id;
        line.orderId = s.orderId;
        line.orderableType = db::OrderableTypeEnum::menuItem;
        line.orderableId = std::to_string(s.menuItem);
        line.quantity = s.quantity;
        line.quantityUnitId = s.unit;
        line.unitPrice = s.unitPrice;
        line.originalUnitPrice = s.unitPrice;
        line.discountedUnitPrice = s.unitPrice;
        line.totalAmount = s.unitPrice * s.quantity;
        line.undiscountedTotal = s.unitPrice * s.quantity;
        line.discountTotal = 0;
        line.unitCurrency = db::CurrencyEnum::euro;
        line.isRefund = 0;
        line.isProcessed = 0;
        line.course = 1;
        line.createdAt = 1'700'000'000'000'000 + static_cast<std::int64_t>(++_lineCount);
        seed(line);
    }
    void storeTable(const std::string& id, std::optional<std::string> ongoingOrderId = std::nullopt) {
        sql("INSERT OR IGNORE INTO table_groups (id, name, location_id) VALUES ('g1', 'Hall', 3)");
        sql("INSERT INTO tables (id, name, seating_capacity, status, type, table_group_id, ongoing_order_id)"
            " VALUES (?1, ?1, 4, ?2, 'table', 'g1', ?3)",
            {id, std::string(ongoingOrderId ? "OCCUPIED" : "UNOCCUPIED"),
             ongoingOrderId ? db::SqlValue(*ongoingOrderId) : db::SqlValue()});
    }
    void storePayment(const std::string& id, const std::string& orderId, std::int64_t amount,
                      std::optional<std::string> option = std::nullopt, std::int64_t createdAt = 1'700'000'000'000'000) {
        sql("INSERT INTO transactions (id, type, payment_method, transaction_type, transaction_id, currency, amount,"
            " payment_option, created_at) VALUES (?1, 'PURCHASE', 'CARD', 'order', ?2, 'EUR', ?3, ?4, ?5)",
            {id, orderId, amount, option ? db::SqlValue(*option) : db::SqlValue(), createdAt});
    }
    // A catalogue discount offered at the till, with its marker line on the order.
    void storeDiscount(std::int64_t id, const std::string& type, std::int64_t amount, std::int64_t minimum = 0) {
        sql("INSERT INTO discounts (id, description, type, amount, minimum_amount, active, automatic, apply_on_blocks)"
            " VALUES (?1, ?2, ?3, ?4, ?5, 1, 0, 0)",
            {id, "Discount " + std::to_string(id), type, amount, minimum});
        sql("INSERT INTO discount_sales_channels (discount_id, sales_channel) VALUES (?1, 'POS')", {id});
    }
    void storeMarker(const std::string& id, const std::string& orderId, std::int64_t discountId) {
        db::Orderable line;
        line.id = id;
        line.orderId = orderId;
        line.orderableType = db::OrderableTypeEnum::discount;
        line.orderableId = std::to_string(discountId);
        line.quantity = 1;
        line.unitPrice = 0;
        line.totalAmount = 0;
        line.unitCurrency = db::CurrencyEnum::euro;
        line.isRefund = 0;
        line.createdAt = 1'700'000'000'000'000 + static_cast<std::int64_t>(++_lineCount);
        seed(line);
    }
    // The discount's application over the order's lines, as the discount engine writes it.
    void applyDiscount(std::int64_t discountId, const std::string& orderId) {
        const auto discount = awaitTask(registry.get<DiscountRepository>()->getDiscountById(discountId));
        ASSERT_TRUE(discount);
        pricing_storage::DiscountEligibilityResult all{{}, {10, 11}};
        ASSERT_TRUE(awaitTask(registry.get<LegacyDiscountDualWriter>()->apply(*discount, all, {}, orderId)));
    }
    void applyCustomFixed(const std::string& orderId, std::int64_t value, std::vector<DiscountTargetUnitDto> targets) {
        DiscountWriteRequestDto request({.orderId = orderId,
                                         .title = "Custom",
                                         .type = db::DiscountApplicationTypeEnum::manual,
                                         .valueType = db::DiscountTypeEnum::fixedAmount,
                                         .value = value,
                                         .targetSelection = db::DiscountTargetSelectionEnum::all,
                                         .allocationMethod = db::DiscountAllocationMethodEnum::across,
                                         .targets = std::move(targets),
                                         .code = "CUSTOM",
                                         .salesChannel = "POS",
                                         .attribution = DiscountAttribution{"issuer-1", "approver-2"}});
        awaitTask(registry.get<DiscountApplicationsWriter>()->apply(request));
    }

    // The live applications of a discount on an order (none: the custom order discounts).
    struct LiveApplication {
        std::int64_t value = 0;
        std::int64_t allocated = 0;
        std::string issuedBy;
        std::string approvedBy;
    };
    std::vector<LiveApplication> liveApplications(const std::string& orderId, std::optional<std::int64_t> discountId) {
        return run([orderId, discountId](db::Executor& ex) {
            const db::Rows rows = ex.runSelect(
                "SELECT a.value, (SELECT COALESCE(SUM(amount), 0) FROM discount_allocations AS l WHERE "
                "l.discount_application_id = a.id AND l.deleted_at IS NULL), COALESCE(a.issued_by_user_id, ''),"
                " COALESCE(a.approved_by_user_id, '') FROM discount_applications AS a WHERE a.discountable_id = ?1"
                " AND a.deleted_at IS NULL AND (a.discount_id IS ?2) ORDER BY a.created_at",
                {orderId, discountId ? db::SqlValue(*discountId) : db::SqlValue()});
            std::vector<LiveApplication> out;
            for (const auto& row : rows.values) {
                out.push_back({std::get<std::int64_t>(row[0]), std::get<std::int64_t>(row[1]),
                               std::get<std::string>(row[2]), std::get<std::string>(row[3])});
            }
            return out;
        });
    }
    std::vector<std::string> liveMarkers(const std::string& orderId) {
        return run([orderId](db::Executor& ex) {
            const db::Rows rows = ex.runSelect(
                "SELECT id FROM orderables WHERE order_id = ?1 AND orderable_type = 'discount' AND deleted_at IS NULL",
                {orderId});
            std::vector<std::string> out;
            for (const auto& row : rows.values) out.push_back(std::get<std::string>(row[0]));
            return out;
        });
    }

    std::optional<OrderModel> storedOrder(const std::string& id) {
        return awaitTask(registry.get<OrderRepository>()->getOrderById(id));
    }
    std::optional<OrderableModel> storedLine(const std::string& id) {
        return awaitTask(registry.get<order_lines::OrderableRepository>()->getOrderableById(id));
    }
    // Every row of the tables a split or merge writes, as text.
    std::string storeSnapshot() {
        return run([](db::Executor& ex) {
            std::string out;
            for (const char* statement :
                 {"SELECT id, order_id, quantity, total_amount, deleted_at FROM orderables ORDER BY id",
                  "SELECT id, notes, user_id, payment_status, paid_amount, total_amount, deleted_at FROM orders ORDER BY id",
                  "SELECT id, status, ongoing_order_id FROM tables ORDER BY id",
                  "SELECT id, transaction_id FROM transactions ORDER BY id",
                  "SELECT id, deleted_at FROM discount_applications ORDER BY id",
                  "SELECT id, amount, deleted_at FROM discount_allocations ORDER BY id"}) {
                for (const auto& row : ex.runSelect(statement, {}).values) {
                    for (const auto& value : row) {
                        if (const auto* t = std::get_if<std::string>(&value)) out += *t;
                        else if (const auto* i = std::get_if<std::int64_t>(&value)) out += std::to_string(*i);
                        else out += "null";
                        out += "|";
                    }
                    out += "\n";
                }
            }
            return out;
        });
    }

    void holdOrder(OrderBloc& bloc, const std::string& orderId) {
        bloc.add(OrderWatch{orderId});
        ASSERT_TRUE(processEventsUntil([&] {
            return bloc.state().kind == OrderStateKind::orderFetchCompleted && bloc.state().model.order &&
                   bloc.state().model.order->order.id == orderId;
        }));
        processEventsFor(20ms);
        states.clear();
        published.clear();
    }
    std::string deniedText() const {
        const OrderState* denied = last(OrderStateKind::permissionDenied);
        return denied ? std::get<OrderStateText>(denied->fields).value : std::string("<none>");
    }
    // Splits on the held order and answers the new order's id.
    std::string split(OrderBloc& bloc, std::map<std::string, std::int64_t> selection, const std::string& table = "t1") {
        bloc.add(SplitOrder{table, std::move(selection), "staff-2"});
        EXPECT_TRUE(reach(OrderStateKind::orderSplit)) << deniedText();
        const OrderState* done = last(OrderStateKind::orderSplit);
        return done ? std::get<OrderStateText>(done->fields).value : std::string();
    }

    std::size_t _lineCount = 0;
};

// ---- wiring

TEST_F(SplitMergeBlocTest, TheRegistryHandsTheStateMachineTheSplitAndMergeUseCases) {
    EXPECT_NE(registry.get<SplitOrderUseCase>(), nullptr);
    EXPECT_NE(registry.get<MergeOrdersUseCase>(), nullptr);
    EXPECT_NE(registry.get<SplitMergeHandlers>(), nullptr);
    EXPECT_NE(registry.get<ValidateOrderMergeEligibilityUseCase>(), nullptr);
    EXPECT_NE(registry.get<ResolveDiscountForMarkerUseCase>(), nullptr);
    EXPECT_NE(registry.get<ReapplyFixedDiscountOnOrderUseCase>(), nullptr);
    EXPECT_NE(registry.get<CopyDiscountOnSplitUseCase>(), nullptr);
    EXPECT_NE(registry.get<ReapplyDiscountsForMergedOrderUseCase>(), nullptr);
    // One reapplier for the whole till.
    EXPECT_EQ(registry.get<CustomOrderDiscountReapplier>(), registry.get<CustomOrderDiscountReapplier>());
}

// ---- splitting

TEST_F(SplitMergeBlocTest, SplittingMovesPartOfALineAndWholeLinesToANewOrderOnTheTable) {
    storeTable("t1", "o1");
    storeOrder({.id = "o1", .tableId = "t1", .notes = "window seat", .customer = "customer-1", .covers = 4});
    storeLine({.id = "l1", .orderId = "o1", .quantity = 5});
    storeLine({.id = "l2", .orderId = "o1", .quantity = 1, .menuItem = 11});
    storeLine({.id = "l3", .orderId = "o1", .quantity = 2});
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");

    const std::string newId = split(*bloc, {{"l1", 3}, {"l2", 1}});
    ASSERT_FALSE(newId.empty());
    EXPECT_TRUE(std::regex_match(newId, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    EXPECT_EQ(kinds().front(), OrderStateKind::splittingOrder);

    EXPECT_EQ(storedLine("l1")->quantity, 2);
    EXPECT_EQ(storedLine("l1")->orderId, "o1");
    EXPECT_EQ(storedLine("l2")->orderId, newId);
    EXPECT_EQ(storedLine("l3")->orderId, "o1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM orderables WHERE order_id = ?1 AND quantity = 3 AND orderable_id = '10'",
                    {newId}),
              1);

    const auto created = storedOrder(newId);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->tableId, "t1");
    EXPECT_EQ(created->notes, "window seat");
    EXPECT_EQ(created->peopleServed, 4);
    EXPECT_EQ(created->userId, "customer-1");
    EXPECT_EQ(created->placedById, "staff-2");
    EXPECT_EQ(created->paymentStatus, db::PaymentStatusEnum::notPaid);
    EXPECT_EQ(created->status, db::OrderStatusEnum::pending);
    EXPECT_EQ(created->totalAmount, 3 * 500 + 500);
    EXPECT_EQ(storedOrder("o1")->totalAmount, 2 * 500 + 2 * 500);
    EXPECT_EQ(text("SELECT ongoing_order_id FROM tables WHERE id = 't1'"), newId);
    // Both orders went out to the other tills.
    EXPECT_NE(std::find(published.begin(), published.end(), "o1"), published.end());
    EXPECT_NE(std::find(published.begin(), published.end(), newId), published.end());
}

TEST_F(SplitMergeBlocTest, EveryRefusedSplitSaysWhyAndChangesNothing) {
    struct Case {
        std::string name;
        std::map<std::string, std::int64_t> selection;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"nothing selected", {}, "No items selected to split"},
        {"zero", {{"l1", 0}}, "Invalid argument(s): Quantity to split must be greater than 0 for orderable l1"},
        {"above the line", {{"l1", 9}}, "Invalid argument(s): Quantity to split (9) exceeds current quantity (5) for orderable l1"},
        {"everything", {{"l1", 5}, {"l2", 1}}, "Bad state: Cannot split: source order would be left with no items"},
        {"a dish by weight in part", {{"l2", 1}, {"w1", 500}},
         "This dish is sold by weight or volume, so it can only be moved as a whole line."},
        // The first line is split off before the missing one is met: it is undone.
        {"a missing line after a split", {{"l1", 2}, {"zz", 1}}, "Bad state: Orderable with id zz not found"},
    };
    storeTable("t1", "o1");
    storeOrder({.id = "o1", .tableId = "t1", .notes = "n"});
    storeLine({.id = "l1", .orderId = "o1", .quantity = 5});
    storeLine({.id = "l2", .orderId = "o1", .quantity = 1, .menuItem = 11});
    storeLine({.id = "w1", .orderId = "o2", .quantity = 1000, .unitPrice = 2, .unit = "kg"});
    storeOrder({.id = "o2"});
    const std::string before = storeSnapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bloc = makeBloc();
        holdOrder(*bloc, "o1");
        // The weighed dish sits on the same order for its case only.
        if (c.name == "a dish by weight in part") sql("UPDATE orderables SET order_id = 'o1' WHERE id = 'w1'");
        const std::string withCase = storeSnapshot();
        bloc->add(SplitOrder{"t1", c.selection, "staff-2"});
        ASSERT_TRUE(reach(OrderStateKind::permissionDenied));
        EXPECT_EQ(deniedText(), c.message);
        EXPECT_EQ(last(OrderStateKind::orderSplit), nullptr);
        EXPECT_EQ(storeSnapshot(), withCase);
        EXPECT_EQ(bloc->state().model.order->order.id, "o1");
        sql("UPDATE orderables SET order_id = 'o2' WHERE id = 'w1'");
        states.clear();
    }
    EXPECT_EQ(storeSnapshot(), before);
}

TEST_F(SplitMergeBlocTest, ASplitWithoutAHeldOrderIsRefused) {
    auto bloc = makeBloc();
    bloc->add(SplitOrder{"t1", {{"l1", 1}}, "staff-2"});
    ASSERT_TRUE(reach(OrderStateKind::permissionDenied));
    EXPECT_EQ(deniedText(), "No active order to split");
}

TEST_F(SplitMergeBlocTest, SplittingOffTheUnpaidLinesLeavesThePaidRestCompletedAndTheTableToTheNewOrder) {
    storeTable("t1", "o1");
    storeOrder({.id = "o1", .tableId = "t1", .paid = 500});
    storeLine({.id = "l1", .orderId = "o1"});
    storeLine({.id = "l2", .orderId = "o1"});
    storePayment("p1", "o1", 500);
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    const std::string newId = split(*bloc, {{"l2", 1}});
    const auto source = storedOrder("o1");
    EXPECT_EQ(source->paymentStatus, db::PaymentStatusEnum::paid);
    EXPECT_EQ(source->status, db::OrderStatusEnum::completed);
    EXPECT_EQ(source->fulfilmentStatus, db::FulfilmentStatusEnum::fulfilled);
    EXPECT_EQ(source->paidAmount, 500);
    EXPECT_EQ(text("SELECT ongoing_order_id FROM tables WHERE id = 't1'"), newId);
}

// ---- merging

TEST_F(SplitMergeBlocTest, MergingJoinsNotesTakesTheFirstCustomerAndClosesEachSourceOnce) {
    storeOrder({.id = "t", .notes = " A "});
    storeOrder({.id = "s1", .notes = "B", .customer = "customer-9", .vatNumber = "MT123"});
    storeOrder({.id = "s2", .customer = "customer-8"});
    storeLine({.id = "lt", .orderId = "t"});
    storeLine({.id = "l1", .orderId = "s1"});
    storeLine({.id = "l2", .orderId = "s2", .quantity = 2});
    auto bloc = makeBloc();
    holdOrder(*bloc, "s1");
    bloc->add(MergeOrder{{"s1", "s1", "t", " ", "s2"}, "t", "staff-1", std::nullopt, std::nullopt, std::nullopt});
    ASSERT_TRUE(reach(OrderStateKind::orderReplaced)) << errors.size();

    const auto target = storedOrder("t");
    EXPECT_EQ(target->notes, "A / B");
    EXPECT_EQ(target->userId, "customer-9");
    EXPECT_EQ(target->vatNumber, "MT123");
    EXPECT_EQ(target->totalAmount, 4 * 500);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orderables WHERE order_id = 't'"), 3);
    const auto first = storedOrder("s1");
    EXPECT_TRUE(first->deletedAt);
    EXPECT_EQ(first->parentOrderId, "t");
    EXPECT_EQ(first->notes, "## ORDER MERGED ## Target Order ID: t ## Note: B");
    EXPECT_EQ(storedOrder("s2")->notes, "## ORDER MERGED ## Target Order ID: t ## ");
    EXPECT_TRUE(storedOrder("s2")->deletedAt);

    const std::vector<OrderStateKind> expected = {OrderStateKind::mergingOrder, OrderStateKind::mergedOrder,
                                                  OrderStateKind::orderReplaced};
    std::vector<OrderStateKind> seen;
    for (const auto kind : kinds()) {
        if (std::find(expected.begin(), expected.end(), kind) != expected.end()) seen.push_back(kind);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(bloc->state().model.order->order.id, "t");
    EXPECT_EQ(bloc->watchedOrderId(), std::optional<std::string>("t"));
    // The sources as sent (repeats and blanks too), then the target.
    ASSERT_GE(published.size(), 3u);
    EXPECT_EQ(published.back(), "t");
}

TEST_F(SplitMergeBlocTest, MergingMovesTheSourcesPaymentsAndLeavesTheTargetPartlyPaid) {
    storeOrder({.id = "t"});
    storeOrder({.id = "s", .paid = 600});
    storeLine({.id = "lt", .orderId = "t", .quantity = 2});
    storeLine({.id = "ls", .orderId = "s", .quantity = 2});
    storePayment("p1", "s", 600);
    auto bloc = makeBloc();
    bloc->add(MergeOrder{{"s"}, "t", "staff-1", std::nullopt, std::nullopt, std::nullopt});
    ASSERT_TRUE(reach(OrderStateKind::orderReplaced));
    EXPECT_EQ(text("SELECT transaction_id FROM transactions WHERE id = 'p1'"), "t");
    const auto target = storedOrder("t");
    EXPECT_EQ(target->totalAmount, 2000);
    EXPECT_EQ(target->paidAmount, 600);
    EXPECT_EQ(target->paymentStatus, db::PaymentStatusEnum::partiallyPaid);
    EXPECT_EQ(target->paymentType, db::PaymentMethodEnum::card);
    EXPECT_TRUE(log->contains("MergeOrdersUseCase: Merge completed. target=t sources=[s] total=2000 payments=600"));
}

TEST_F(SplitMergeBlocTest, MergingOnlyTheTargetChangesNothingAndStillOpensIt) {
    storeOrder({.id = "t", .notes = "A"});
    storeLine({.id = "lt", .orderId = "t"});
    auto bloc = makeBloc();
    const std::string before = storeSnapshot();
    bloc->add(MergeOrder{{"t"}, "t", "staff-1", std::nullopt, std::nullopt, std::nullopt});
    ASSERT_TRUE(reach(OrderStateKind::orderReplaced));
    EXPECT_EQ(storeSnapshot(), before);
    EXPECT_EQ(bloc->state().model.order->order.id, "t");
    EXPECT_TRUE(log->contains("MergeOrdersUseCase: No valid sources after sanitization. target=t"));
}

TEST_F(SplitMergeBlocTest, ARefusedMergeLeavesEveryOrderAsItWasAndFollowsThePreviousOrderAgain) {
    struct Case {
        std::string name;
        std::function<void()> arrange;
        std::string reported;
    };
    const std::vector<Case> cases = {
        {"split kinds mixed",
         [this] {
             storePayment("p1", "t", 100, "SPLIT_ITEMS");
             storePayment("p2", "s", 100, "SPLIT_AMOUNT");
         },
         "Cannot merge orders with different split bill types (Split Items and Split Amount)."},
        {"payments above the merged total",
         [this] {
             storePayment("p1", "t", 1000);
             storePayment("p2", "s", 1000);
         },
         "exceed"},
        {"a deleted source",
         [this] { sql("UPDATE orders SET deleted_at = 1 WHERE id = 's'"); },
         "Merge failed: source s is cancelled/soft-deleted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM transactions");
        sql("DELETE FROM orderables");
        sql("DELETE FROM orders");
        storeOrder({.id = "t", .notes = "A"});
        storeOrder({.id = "s", .notes = "B"});
        storeLine({.id = "lt", .orderId = "t", .quantity = 2});
        storeLine({.id = "ls", .orderId = "s"});
        c.arrange();
        auto bloc = makeBloc();
        holdOrder(*bloc, "s");
        errors.clear();
        const std::string before = storeSnapshot();
        bloc->add(MergeOrder{{"s"}, "t", "staff-1", std::nullopt, std::nullopt, std::nullopt});
        ASSERT_TRUE(reach(OrderStateKind::mergeOrderFailed));
        EXPECT_EQ(storeSnapshot(), before);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find(c.reported), std::string::npos) << errors.back();
        EXPECT_EQ(bloc->watchedOrderId(), std::optional<std::string>("s"));
        states.clear();
    }
}

TEST_F(SplitMergeBlocTest, MergingAParkedSaleWithoutTheRightIsDeniedWithItsMessage) {
    storeOrder({.id = "t"});
    storeOrder({.id = "s", .status = db::OrderStatusEnum::parked});
    storeLine({.id = "ls", .orderId = "s"});
    auto bloc = makeBloc();
    const std::string before = storeSnapshot();
    bloc->add(MergeOrder{{"s"}, "t", "staff-1", std::nullopt, std::nullopt, std::nullopt});
    ASSERT_TRUE(reach(OrderStateKind::permissionDenied));
    EXPECT_EQ(deniedText(), "You don't have permission to open parked sales. Ask a manager to open it.");
    EXPECT_EQ(storeSnapshot(), before);
}

// ---- discounts across a split

TEST_F(SplitMergeBlocTest, APercentageDiscountIsCopiedToTheSplitOffOrder) {
    storeDiscount(5, "PERCENTAGE", 1000);
    storeOrder({.id = "o1"});
    storeLine({.id = "l1", .orderId = "o1", .unitPrice = 1000});
    storeLine({.id = "l2", .orderId = "o1", .unitPrice = 1000});
    storeMarker("m1", "o1", 5);
    applyDiscount(5, "o1");
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    const std::string newId = split(*bloc, {{"l2", 1}});

    const auto copied = liveMarkers(newId);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_NE(copied.front(), "m1");
    EXPECT_TRUE(std::regex_match(copied.front(), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    const auto onNew = liveApplications(newId, 5);
    ASSERT_EQ(onNew.size(), 1u);
    EXPECT_EQ(onNew.front().value, 1000);
    EXPECT_EQ(onNew.front().allocated, 100);
    EXPECT_EQ(liveMarkers("o1"), std::vector<std::string>{"m1"});
    EXPECT_EQ(liveApplications("o1", 5).size(), 1u);
    EXPECT_EQ(storedOrder(newId)->totalAmount, 900);
}

TEST_F(SplitMergeBlocTest, ACopiedDiscountThatCoversNoMovedLineIsTakenOffTheNewOrder) {
    storeDiscount(5, "PERCENTAGE", 1000);
    sql("INSERT INTO discount_exclusions (discount_id, excludable_type, excludable_id) VALUES (5, 'menu_item', '11')");
    storeOrder({.id = "o1"});
    storeLine({.id = "l1", .orderId = "o1", .unitPrice = 1000});
    storeLine({.id = "l2", .orderId = "o1", .unitPrice = 1000, .menuItem = 11});
    storeMarker("m1", "o1", 5);
    applyDiscount(5, "o1");
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    const std::string newId = split(*bloc, {{"l2", 1}});
    EXPECT_TRUE(liveMarkers(newId).empty());
    EXPECT_TRUE(liveApplications(newId, 5).empty());
    EXPECT_EQ(storedOrder(newId)->totalAmount, 1000);
}

TEST_F(SplitMergeBlocTest, AFixedDiscountIsSpreadAnewOnBothOrdersOrGoesBelowItsMinimum) {
    struct Case {
        std::string name;
        std::int64_t minimum;
        std::int64_t allocatedOnEach;  // 0: gone from both
    };
    for (const Case& c : {Case{"minimum 0", 0, 500}, Case{"minimum 30.00 on two orders of 20.00", 3000, 0}}) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM discounts");
        sql("DELETE FROM discount_sales_channels");
        storeDiscount(6, "FIXED_AMOUNT", 500, c.minimum);
        const std::string orderId = "o-" + std::to_string(c.minimum);
        storeOrder({.id = orderId});
        storeLine({.id = orderId + "-l1", .orderId = orderId, .quantity = 2, .unitPrice = 1000});
        storeLine({.id = orderId + "-l2", .orderId = orderId, .quantity = 2, .unitPrice = 1000});
        storeMarker(orderId + "-m", orderId, 6);
        applyDiscount(6, orderId);
        auto bloc = makeBloc();
        holdOrder(*bloc, orderId);
        const std::string newId = split(*bloc, {{orderId + "-l2", 2}});
        for (const auto& id : {orderId, newId}) {
            SCOPED_TRACE(id);
            const auto applications = liveApplications(id, 6);
            if (c.allocatedOnEach == 0) {
                EXPECT_TRUE(applications.empty());
                EXPECT_TRUE(liveMarkers(id).empty());
                EXPECT_EQ(storedOrder(id)->totalAmount, 2000);
            } else {
                ASSERT_EQ(applications.size(), 1u);
                EXPECT_EQ(applications.front().allocated, c.allocatedOnEach);
                EXPECT_EQ(liveMarkers(id).size(), 1u);
                EXPECT_EQ(storedOrder(id)->totalAmount, 2000 - c.allocatedOnEach);
            }
        }
        states.clear();
    }
}

TEST_F(SplitMergeBlocTest, ACustomFixedDiscountIsCarriedByBothOrdersWithTheSameStaff) {
    storeOrder({.id = "o1"});
    storeLine({.id = "l1", .orderId = "o1", .unitPrice = 1000});
    storeLine({.id = "l2", .orderId = "o1", .unitPrice = 1000});
    applyCustomFixed("o1", 300, {{"l1", 150}, {"l2", 150}});
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    const std::string newId = split(*bloc, {{"l2", 1}});
    for (const auto& id : {std::string("o1"), newId}) {
        SCOPED_TRACE(id);
        const auto custom = liveApplications(id, std::nullopt);
        ASSERT_EQ(custom.size(), 1u);
        EXPECT_EQ(custom.front().value, 300);
        EXPECT_EQ(custom.front().allocated, 300);
        EXPECT_EQ(custom.front().issuedBy, "issuer-1");
        EXPECT_EQ(custom.front().approvedBy, "approver-2");
        EXPECT_EQ(storedOrder(id)->totalAmount, 700);
    }
}

TEST_F(SplitMergeBlocTest, ACashiersLineDiscountFollowsItsLineWhenTheWholeLineMoves) {
    storeOrder({.id = "o1"});
    storeLine({.id = "l1", .orderId = "o1", .unitPrice = 1000});
    storeLine({.id = "l2", .orderId = "o1", .unitPrice = 1000});
    DiscountEntity entity;
    entity.quantity = 1;
    entity.originalUnitPrice = Money::fromInt(1000);
    entity.unitPrice = Money::fromInt(1000);
    entity.discountPercentage = 20;
    awaitTask(registry.get<ManualLineDiscountSyncer>()->applyManualEdit(
        DiscountAttribution{"issuer-1", std::nullopt}, CalculateDiscountUseCase().call(entity), "o1", "l2"));
    ASSERT_EQ(liveApplications("o1", std::nullopt).size(), 1u);
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    const std::string newId = split(*bloc, {{"l2", 1}});
    const auto followed = liveApplications(newId, std::nullopt);
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(followed.front().allocated, 200);
    EXPECT_TRUE(liveApplications("o1", std::nullopt).empty());
    EXPECT_EQ(storedOrder(newId)->totalAmount, 800);
    EXPECT_EQ(storedOrder("o1")->totalAmount, 1000);
}

// ---- discounts across a merge

TEST_F(SplitMergeBlocTest, MergingTwoOrdersWithPredefinedDiscountsTakesBothOff) {
    storeDiscount(5, "PERCENTAGE", 1000);
    storeDiscount(6, "PERCENTAGE", 500);
    storeOrder({.id = "t"});
    storeOrder({.id = "s"});
    storeLine({.id = "lt", .orderId = "t", .unitPrice = 1000});
    storeLine({.id = "ls", .orderId = "s", .unitPrice = 1000});
    storeMarker("mt", "t", 5);
    storeMarker("ms", "s", 6);
    applyDiscount(5, "t");
    applyDiscount(6, "s");
    auto bloc = makeBloc();
    bloc->add(MergeOrder{{"s"}, "t", "staff-1", std::nullopt, std::nullopt, std::nullopt});
    ASSERT_TRUE(reach(OrderStateKind::orderReplaced));
    EXPECT_TRUE(liveMarkers("t").empty());
    EXPECT_TRUE(liveApplications("t", 5).empty());
    EXPECT_EQ(storedOrder("t")->totalAmount, 2000);
}

TEST_F(SplitMergeBlocTest, MergingIntoAnOrderWithOnePercentageDiscountSpreadsItOverEveryLine) {
    storeDiscount(5, "PERCENTAGE", 1000);
    storeOrder({.id = "t"});
    storeOrder({.id = "s"});
    storeLine({.id = "lt", .orderId = "t", .unitPrice = 1000});
    storeLine({.id = "ls", .orderId = "s", .unitPrice = 2000});
    storeMarker("mt", "t", 5);
    applyDiscount(5, "t");
    ASSERT_EQ(liveApplications("t", 5).front().allocated, 100);
    auto bloc = makeBloc();
    bloc->add(MergeOrder{{"s"}, "t", "staff-1", std::nullopt, std::nullopt, std::nullopt});
    ASSERT_TRUE(reach(OrderStateKind::orderReplaced));
    const auto applications = liveApplications("t", 5);
    ASSERT_EQ(applications.size(), 1u);
    EXPECT_EQ(applications.front().allocated, 300);
    EXPECT_EQ(storedOrder("t")->totalAmount, 2700);
}

}  // namespace
}  // namespace brelo::ordering
