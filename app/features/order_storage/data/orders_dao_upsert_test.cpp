// The whole-order write of "orders" (upsert) and the order reads, on a real database file
// with the outbox capture on.

#include "app/database/daos/dao_support.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/database/enum_support.h"
#include "app/database/generated/tables_payments.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/order_storage/test_support/order_seed.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::db::daos {
namespace {

using order_storage::OrderableModel;
using order_storage::OrderModel;
using testing::DaoTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::int64_t upsertEpoch = 1767000000000000;  // 2025-12-29, before the clock's now

// An order with every column set, the two only the cloud sync writes included.
Order storedUpsertOrder(const std::string& id) {
    return order_storage::test_support::fullOrderRow(id, upsertEpoch, SalesChannelEnum::wolt);
}

// What the till sends for that order after a change: other values in every column it writes.
OrderModel changedUpsertModel(const std::string& id) {
    Order o = storedUpsertOrder(id);
    o.orderNo = "12-345678-10";
    o.salesChannel = SalesChannelEnum::pos;
    o.notes = "second note";
    o.subTotal = 2000;
    o.totalAmount = 1900;
    o.unitPriceIncludesVat = true;
    o.status = OrderStatusEnum::completed;
    o.digiReceiptIds = std::vector<std::string>{"digi-2"};
    o.updatedAt = upsertEpoch + 60;
    o.discountTotal.reset();
    o.receiptPrintedAt.reset();
    return OrderModel::fromOrder(o);
}

// The row the model writes when no row of its id was stored.
Order rowOfModel(const OrderModel& model) {
    Order o = storedUpsertOrder(*model.id);
    o.orderNo = model.orderNo;
    o.salesChannel = *model.salesChannel;
    o.notes = model.notes;
    o.subTotal = model.subTotal.value_or(0);
    o.totalAmount = model.totalAmount.value_or(0);
    o.unitPriceIncludesVat = model.unitPriceIncludesVat.value_or(true);
    o.status = model.status;
    o.digiReceiptIds = model.digiReceiptIds;
    o.updatedAt = model.updatedAt->micros;
    o.discountTotal.reset();
    o.receiptPrintedAt.reset();
    return o;
}

class OrdersUpsertTest : public DaoTest {
protected:
    std::optional<Order> storedOrder(const std::string& id) {
        return run([id](Executor& ex) { return OrdersDao::getById(ex, id); });
    }
    std::int64_t rowIdOf(const std::string& id) {
        return run([id](Executor& ex) {
            return readInteger(ex.runSelect("SELECT rowid FROM orders WHERE id = ?1", {id}).values.at(0).at(0));
        });
    }
    std::vector<brelo::testing::CapturedChange> changesOf(const std::string& id) {
        std::vector<brelo::testing::CapturedChange> out;
        for (auto& change : outbox("orders")) {
            if (std::get<1>(change) == id) out.push_back(change);
        }
        return out;
    }
    std::int64_t upsert(const OrderModel& model) {
        return run([&](Executor& ex) { return OrdersDao::upsert(ex, clock, model); });
    }
};

struct UpsertCase {
    const char* name;
    bool stored;                         // a row of the id is stored before
    std::function<void(OrderModel&)> change;  // of changedUpsertModel
    std::function<void(Order&)> expect;       // of the row the model writes
};

// Every column the model carries is written, nulls included, with the defaults of a replaced
// row; the two columns only the cloud sync writes stay as stored.
TEST_F(OrdersUpsertTest, WritesTheModelOverTheStoredRow) {
    const std::vector<UpsertCase> cases = {
        {"a new order", false, [](OrderModel&) {}, [](Order&) {}},
        {"null totals store 0", false,
         [](OrderModel& m) {
             m.subTotal.reset();
             m.totalAmount.reset();
         },
         [](Order&) {}},
        {"a null VAT flag stores 1 on a new order", false, [](OrderModel& m) { m.unitPriceIncludesVat.reset(); },
         [](Order&) {}},
        {"a null VAT flag stores 1 over a stored 0", true, [](OrderModel& m) { m.unitPriceIncludesVat.reset(); },
         [](Order&) {}},
        {"null notes clear the stored note", true, [](OrderModel& m) { m.notes.reset(); }, [](Order&) {}},
        {"a null update time stores now", true, [](OrderModel& m) { m.updatedAt.reset(); },
         [](Order&) {}},
        {"a changed order over the stored one", true, [](OrderModel&) {}, [](Order&) {}},
        {"an unknown channel keeps the stored one", true,
         [](OrderModel& m) { m.salesChannel = SalesChannelEnum::unknown; },
         [](Order& o) { o.salesChannel = SalesChannelEnum::wolt; }},
        {"an unknown channel of a new order is stored as such", false,
         [](OrderModel& m) { m.salesChannel = SalesChannelEnum::unknown; }, [](Order&) {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = "order-" + std::to_string(++n);
        if (c.stored) seed(storedUpsertOrder(id));
        // Another row written last, so SQLite's last insert row id is not this order's.
        seed(storedUpsertOrder(id + "-other"));
        OrderModel model = changedUpsertModel(id);
        c.change(model);
        const std::int64_t rowId = upsert(model);

        OrderModel written = model;
        if (!written.updatedAt) written.updatedAt = MarkedTime::utcAt(clock.nowMicros());
        Order expected = rowOfModel(written);
        if (c.stored) {
            // Only the cloud sync writes these two: a replaced row keeps them.
            expected.discountTotal = 50;
            expected.receiptPrintedAt = upsertEpoch + 3;
        }
        c.expect(expected);
        EXPECT_EQ(storedOrder(id), expected);
        EXPECT_EQ(rowId, rowIdOf(id));
        // The peers learn the row as it ended: the last captured change carries its channel.
        const auto changes = changesOf(id);
        ASSERT_FALSE(changes.empty());
        const auto payload = nlohmann::json::parse(std::get<2>(changes.back()));
        EXPECT_EQ(payload.at("sales_channel"), std::string(enumCode(expected.salesChannel)));
        EXPECT_EQ(payload.at("notes").is_null(), !expected.notes.has_value());
    }
}

TEST_F(OrdersUpsertTest, ANullRequiredFieldFailsNamingTheFirstAndWritesNothing) {
    const struct {
        const char* name;
        std::function<void(OrderModel&)> change;
        const char* message;
    } cases[] = {
        {"id", [](OrderModel& m) { m.id.reset(); }, "Order ID must not be null"},
        {"all four",
         [](OrderModel& m) {
             m.id.reset();
             m.orderType.reset();
             m.salesChannel.reset();
             m.totalCurrency.reset();
         },
         "Order ID must not be null"},
        {"type and currency",
         [](OrderModel& m) {
             m.orderType.reset();
             m.totalCurrency.reset();
         },
         "Order orderType must not be null"},
        {"channel", [](OrderModel& m) { m.salesChannel.reset(); }, "Order salesChannel must not be null"},
        {"currency", [](OrderModel& m) { m.totalCurrency.reset(); }, "Order totalCurrency must not be null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrderModel model = changedUpsertModel("o1");
        c.change(model);
        try {
            upsert(model);
            ADD_FAILURE() << "upsert returned";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(storedOrder("o1"), std::nullopt);
    EXPECT_THAT(outbox("orders"), IsEmpty());
}

// A failure while the stored channel is put back rolls back the replaced row with it.
TEST_F(OrdersUpsertTest, AFailureInsideTheUnknownChannelRepairRollsBackBothWrites) {
    seed(storedUpsertOrder("o1"));
    sql("CREATE TRIGGER refuse_wolt BEFORE UPDATE OF sales_channel ON orders "
        "WHEN NEW.sales_channel = 'WOLT' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    OrderModel model = changedUpsertModel("o1");
    model.salesChannel = SalesChannelEnum::unknown;
    EXPECT_ANY_THROW(upsert(model));
    EXPECT_EQ(storedOrder("o1"), storedUpsertOrder("o1"));
    EXPECT_EQ(changesOf("o1").size(), 1u);  // the seed only
}

TEST_F(OrdersUpsertTest, GetByIdFindsADeletedOrderAndNothingForAnUnknownId) {
    Order deleted = storedUpsertOrder("o1");
    deleted.deletedAt = upsertEpoch + 9;
    seed(deleted);
    EXPECT_EQ(storedOrder("o1"), deleted);
    EXPECT_EQ(storedOrder("nope"), std::nullopt);
}

struct FakeOrderDetails {
    std::string orderId;
    bool withStock = false;
    std::int64_t locationId = 0;
};

class FakeOrderDetailsMapper final : public OrderDetailsMapper<FakeOrderDetails> {
public:
    FakeOrderDetails mapToDetails(Executor&, bool withStock, std::int64_t locationId, const OrderModel& order) override {
        ++calls;
        seen = order;
        if (fail) throw std::runtime_error("mapper failed");
        return {order.id.value_or(""), withStock, locationId};
    }
    int calls = 0;
    bool fail = false;
    std::optional<OrderModel> seen;
};

TEST_F(OrdersUpsertTest, GetByIdWithDetailsHandsTheOrderModelToTheMapper) {
    seed(storedUpsertOrder("o1"));
    FakeOrderDetailsMapper mapper;
    const auto details = run([&](Executor& ex) { return OrdersDao::getByIdWithDetails(ex, mapper, "o1", true, 12); });
    EXPECT_EQ(details.orderId, "o1");
    EXPECT_TRUE(details.withStock);
    EXPECT_EQ(details.locationId, 12);
    EXPECT_EQ(mapper.seen, OrderModel::fromOrder(storedUpsertOrder("o1")));

    try {
        run([&](Executor& ex) { return OrdersDao::getByIdWithDetails(ex, mapper, "nope", false, 12); });
        ADD_FAILURE() << "no failure";
    } catch (const OrderNotFoundError& e) {
        EXPECT_STREQ(e.what(), "Order Not Found!");
    }
    EXPECT_EQ(mapper.calls, 1);

    mapper.fail = true;
    try {
        run([&](Executor& ex) { return OrdersDao::getByIdWithDetails(ex, mapper, "o1", false, 12); });
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "mapper failed");
    }
}

TEST_F(OrdersUpsertTest, RecentOrdersAreTheNewestLiveUnparkedOnesWithTheirCustomers) {
    User customer;
    customer.id = "user-1";
    customer.firstName = "Ada";
    seed(customer);
    const auto orderAt = [](const std::string& id, std::int64_t created, std::int64_t location,
                            const std::function<void(Order&)>& change = {}) {
        Order o = storedUpsertOrder(id);
        o.createdAt = created;
        o.posLocationId = location;
        o.parkedAt.reset();
        o.userId.reset();
        if (change) change(o);
        return o;
    };
    seed(orderAt("oldest", upsertEpoch + 1, 1),
         orderAt("with-customer", upsertEpoch + 2, 1, [](Order& o) { o.userId = "user-1"; }),
         orderAt("unknown-customer", upsertEpoch + 3, 2, [](Order& o) { o.userId = "user-9"; }),
         orderAt("parked", upsertEpoch + 4, 1, [](Order& o) { o.parkedAt = upsertEpoch; }),
         orderAt("deleted", upsertEpoch + 5, 1, [](Order& o) { o.deletedAt = upsertEpoch; }),
         orderAt("newest", upsertEpoch + 6, 2, [](Order& o) { o.paymentStatus = PaymentStatusEnum::paid; }));
    const auto ids = [&](std::int64_t limit, std::optional<std::int64_t> location) {
        std::vector<std::string> out;
        for (const auto& recent : run([&](Executor& ex) { return OrdersDao::getRecentOrders(ex, limit, location); })) {
            out.push_back(recent.order.id.value_or(""));
        }
        return out;
    };
    EXPECT_THAT(ids(30, std::nullopt), ElementsAre("newest", "unknown-customer", "with-customer", "oldest"));
    EXPECT_THAT(ids(2, std::nullopt), ElementsAre("newest", "unknown-customer"));
    EXPECT_THAT(ids(30, 1), ElementsAre("with-customer", "oldest"));

    const auto recent = run([&](Executor& ex) { return OrdersDao::getRecentOrders(ex, 30, 1); });
    ASSERT_EQ(recent.size(), 2u);
    ASSERT_TRUE(recent[0].customer.has_value());
    EXPECT_EQ(recent[0].customer->firstName, "Ada");
    EXPECT_EQ(recent[0].order, OrderModel::fromOrder(orderAt("with-customer", upsertEpoch + 2, 1,
                                                             [](Order& o) { o.userId = "user-1"; })));
    EXPECT_EQ(recent[1].customer, std::nullopt);
    const auto unknown = run([&](Executor& ex) { return OrdersDao::getRecentOrders(ex, 30, 2); });
    ASSERT_EQ(unknown.size(), 2u);
    EXPECT_EQ(unknown[1].customer, std::nullopt);  // a customer id without its row
}

TEST_F(OrdersUpsertTest, RecentOrderLinesAreTheLiveTopLevelItemsOldestFirst) {
    const auto lineOf = [](const std::string& id, const std::string& orderId, OrderableTypeEnum type,
                           std::int64_t created, const std::function<void(OrderablesCompanion&)>& change = {}) {
        auto l = OrderablesCompanion::insert(id, orderId);
        l.orderableType = std::optional<OrderableTypeEnum>(type);
        l.createdAt = std::optional<std::int64_t>(created);
        if (change) change(l);
        return l;
    };
    seed(lineOf("menu-item", "o1", OrderableTypeEnum::menuItem, upsertEpoch + 3),
         lineOf("variant", "o2", OrderableTypeEnum::variant, upsertEpoch + 1),
         lineOf("fee", "o1", OrderableTypeEnum::fee, upsertEpoch + 2),
         lineOf("addon-child", "o1", OrderableTypeEnum::variant, upsertEpoch + 4,
                [](auto& l) { l.parentOrderableId = std::optional<std::string>("menu-item"); }),
         lineOf("deleted", "o1", OrderableTypeEnum::variant, upsertEpoch + 5,
                [](auto& l) { l.deletedAt = std::optional<std::int64_t>(upsertEpoch); }),
         lineOf("other-order", "o3", OrderableTypeEnum::variant, upsertEpoch));
    const auto ids = [&](const std::vector<std::string>& orderIds) {
        std::vector<std::string> out;
        for (const auto& m : run([&](Executor& ex) { return OrdersDao::getRecentOrderLines(ex, orderIds); })) {
            out.push_back(m.id.value_or(""));
        }
        return out;
    };
    EXPECT_THAT(ids({"o1", "o2"}), ElementsAre("variant", "menu-item"));
    EXPECT_THAT(ids({}), IsEmpty());
}

// Orders of the table-service and parked-sale reads: each case lists the orders it returns.
TEST_F(OrdersUpsertTest, ParkedSalesAndTableOrders) {
    seed(TableGroupsCompanion::insert("group-5", "Terrace", 5), TableGroupsCompanion::insert("group-6", "Bar", 6),
         TablesCompanion::insert("table-1", "T1", 4, TableStatusEnum::occupied, "group-5"),
         TablesCompanion::insert("table-2", "T2", 2, TableStatusEnum::occupied, "group-6"),
         TablesCompanion::insert("table-3", "T3", 2, TableStatusEnum::occupied, "group-missing"));
    const auto orderOf = [](const std::string& id, std::int64_t created, const std::function<void(Order&)>& change) {
        Order o = storedUpsertOrder(id);
        o.createdAt = created;
        o.posLocationId = 5;
        o.tableId = "table-1";
        o.status = OrderStatusEnum::pending;
        o.paymentStatus = PaymentStatusEnum::notPaid;
        o.fulfilmentStatus = FulfilmentStatusEnum::unfulfilled;
        o.parkedAt.reset();
        change(o);
        return o;
    };
    seed(orderOf("open-old", upsertEpoch + 1, [](Order&) {}),
         orderOf("open-new", upsertEpoch + 2, [](Order&) {}),
         orderOf("paid", upsertEpoch + 3, [](Order& o) { o.paymentStatus = PaymentStatusEnum::paid; }),
         orderOf("fulfilled", upsertEpoch + 4, [](Order& o) { o.fulfilmentStatus = FulfilmentStatusEnum::fulfilled; }),
         orderOf("no-payment-status", upsertEpoch + 5, [](Order& o) { o.paymentStatus.reset(); }),
         orderOf("deleted", upsertEpoch + 6, [](Order& o) { o.deletedAt = upsertEpoch; }),
         orderOf("parked-early", upsertEpoch + 7,
                 [](Order& o) {
                     o.status = OrderStatusEnum::parked;
                     o.parkedAt = upsertEpoch + 10;
                 }),
         orderOf("parked-late", upsertEpoch + 8,
                 [](Order& o) {
                     o.status = OrderStatusEnum::parked;
                     o.parkedAt = upsertEpoch + 20;
                 }),
         orderOf("parked-deleted", upsertEpoch + 9,
                 [](Order& o) {
                     o.status = OrderStatusEnum::parked;
                     o.parkedAt = upsertEpoch + 30;
                     o.deletedAt = upsertEpoch;
                 }),
         orderOf("other-location", upsertEpoch + 10, [](Order& o) { o.tableId = "table-2"; }),
         orderOf("group-missing", upsertEpoch + 11, [](Order& o) { o.tableId = "table-3"; }),
         orderOf("table-missing", upsertEpoch + 12, [](Order& o) { o.tableId = "table-9"; }));
    const auto ids = [](const std::vector<Order>& orders) {
        std::vector<std::string> out;
        for (const auto& o : orders) out.push_back(o.id);
        return out;
    };
    EXPECT_THAT(ids(run([](Executor& ex) { return OrdersDao::getParkedSales(ex, 5); })),
                ElementsAre("parked-late", "parked-early"));
    EXPECT_THAT(ids(run([](Executor& ex) { return OrdersDao::getOrdersByTableId(ex, "table-1"); })),
                ElementsAre("open-new", "open-old"));
    EXPECT_THAT(ids(run([](Executor& ex) { return OrdersDao::getAllTableOrdersByLocation(ex, 5); })),
                ::testing::UnorderedElementsAre("open-old", "open-new", "parked-early", "parked-late"));
    EXPECT_THAT(ids(run([](Executor& ex) { return OrdersDao::getAllTableOrdersByLocation(ex, 5, true); })),
                ::testing::UnorderedElementsAre("open-old", "open-new", "deleted", "parked-early", "parked-late",
                                                "parked-deleted"));
}

TEST_F(OrdersUpsertTest, TableServicesCloseAtTheLatestPaymentOfAPaidOrder) {
    seed(TableGroupsCompanion::insert("group-5", "Terrace", 5),
         TablesCompanion::insert("table-1", "T1", 4, TableStatusEnum::occupied, "group-5"));
    const auto orderOf = [](const std::string& id, std::int64_t created, const std::function<void(Order&)>& change) {
        Order o = storedUpsertOrder(id);
        o.createdAt = created;
        o.updatedAt = upsertEpoch + 500;
        o.tableId = "table-1";
        o.totalAmount = 950;
        o.paymentStatus = PaymentStatusEnum::paid;
        o.parkedAt.reset();
        change(o);
        return o;
    };
    seed(orderOf("two-payments", upsertEpoch + 100, [](Order&) {}),
         orderOf("refund-only", upsertEpoch + 101, [](Order&) {}),
         orderOf("unpaid", upsertEpoch + 102, [](Order& o) { o.paymentStatus = PaymentStatusEnum::partiallyPaid; }),
         orderOf("at-the-end", upsertEpoch + 200, [](Order& o) { o.paymentStatus.reset(); }),
         orderOf("after-the-end", upsertEpoch + 201, [](Order&) {}),
         orderOf("before-the-start", upsertEpoch + 99, [](Order&) {}),
         orderOf("parked", upsertEpoch + 150, [](Order& o) { o.parkedAt = upsertEpoch; }));
    const auto payment = [](const std::string& id, const std::string& orderId, std::int64_t created,
                            std::optional<TransactionTypeEnum> type, std::optional<std::int64_t> deletedAt = {}) {
        auto t = TransactionsCompanion::insert(CurrencyEnum::euro, 100);
        t.id = id;
        t.type = type;
        t.transactionType = std::optional<TransactionTransactionTypeEnum>(TransactionTransactionTypeEnum::order);
        t.transactionId = std::optional<std::string>(orderId);
        t.createdAt = std::optional<std::int64_t>(created);
        t.deletedAt = deletedAt;
        return t;
    };
    seed(payment("p1", "two-payments", upsertEpoch + 300, std::nullopt),
         payment("p2", "two-payments", upsertEpoch + 400, TransactionTypeEnum::purchase),
         payment("p3", "two-payments", upsertEpoch + 450, TransactionTypeEnum::refund),
         payment("p4", "two-payments", upsertEpoch + 460, std::nullopt, upsertEpoch),
         payment("p5", "refund-only", upsertEpoch + 300, TransactionTypeEnum::refund));
    auto services = run([](Executor& ex) { return OrdersDao::getTableServices(ex, upsertEpoch + 100, 5, upsertEpoch + 200); });
    std::sort(services.begin(), services.end(), [](const auto& a, const auto& b) { return a.openedAt < b.openedAt; });
    EXPECT_THAT(services, ElementsAre(TableService{upsertEpoch + 400, upsertEpoch + 100, "table-1", 950},
                                      TableService{upsertEpoch + 500, upsertEpoch + 101, "table-1", 950},
                                      TableService{std::nullopt, upsertEpoch + 102, "table-1", std::nullopt},
                                      TableService{std::nullopt, upsertEpoch + 200, "table-1", std::nullopt}));
    EXPECT_THAT(run([](Executor& ex) { return OrdersDao::getTableServices(ex, upsertEpoch + 100, 6, upsertEpoch + 200); }),
                IsEmpty());
}

}  // namespace
}  // namespace brelo::db::daos
