// The targeted writes of "orders" and the watched order, on a real database file with the
// outbox capture on.

#include "app/database/daos/dao_support.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/order_storage/test_support/order_seed.h"
#include "app/kernel/money.h"

#include "testing/process_events_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brelo::db::daos {
namespace {

using testing::DaoTest;
using ::testing::ElementsAre;

constexpr std::int64_t orderEpoch = 1767000000000000;  // 2025-12-29, before the clock's now
// 2026-05-01T10:00:00Z and 2026-03-01T12:00:00Z.
constexpr std::int64_t mayFirstTenUtc = 1777629600000000;
constexpr std::int64_t marchFirstNoonUtc = 1772366400000000;

// An order with every column set (but `deleted_at`), each to a value no update writes.
Order fullOrder(const std::string& id) { return order_storage::test_support::fullOrderRow(id, orderEpoch); }

class OrdersDaoTest : public DaoTest {
protected:
    std::optional<Order> order(const std::string& id) {
        return run([id](Executor& ex) { return singleOrNone(select<OrdersTable>(ex, "\"id\" = ?1", {id})); });
    }
    // The stored text of one column of the order.
    SqlValue storedValue(const std::string& id, const std::string& column) {
        return run([&](Executor& ex) {
            const Rows rows = ex.runSelect("SELECT " + column + " FROM orders WHERE id = ?1", {id});
            return rows.values.at(0).at(0);
        });
    }
    std::vector<brelo::testing::CapturedChange> changesOf(const std::string& id) {
        std::vector<brelo::testing::CapturedChange> out;
        for (auto& change : outbox("orders")) {
            if (std::get<1>(change) == id) out.push_back(change);
        }
        return out;
    }
};

// One targeted update: how it is called and which columns it writes besides `updated_at`
// (which it stamps with the clock's now unless the case says otherwise).
struct OrderUpdateCase {
    const char* name;
    std::function<std::int64_t(Executor&, const Clock&, const std::string&)> write;
    std::function<void(Order&)> expect;
};

TEST_F(OrdersDaoTest, EachUpdateWritesOnlyItsColumnsAndUpdatedAt) {
    using S = std::optional<std::string>;
    using I = std::optional<std::int64_t>;
    const std::vector<OrderUpdateCase> cases = {
        {"note", [](auto& ex, auto& c, auto& id) { return OrdersDao::updateOrderNote(ex, c, id, S("new note")); },
         [](Order& o) { o.notes = "new note"; }},
        {"note cleared", [](auto& ex, auto& c, auto& id) { return OrdersDao::updateOrderNote(ex, c, id, S()); },
         [](Order& o) { o.notes.reset(); }},
        {"vat number", [](auto& ex, auto& c, auto& id) { return OrdersDao::updateOrderVat(ex, c, id, S("MT999")); },
         [](Order& o) { o.vatNumber = "MT999"; }},
        {"table", [](auto& ex, auto& c, auto& id) { return OrdersDao::updateOrderTableId(ex, c, id, S("table-2")); },
         [](Order& o) { o.tableId = "table-2"; }},
        {"covers", [](auto& ex, auto& c, auto& id) { return OrdersDao::updateOrderCovers(ex, c, id, I(6)); },
         [](Order& o) { o.peopleServed = 6; }},
        {"delivery type",
         [](auto& ex, auto& c, auto& id) { return OrdersDao::updateOrderDeliveryTypeId(ex, c, id, I(9)); },
         [](Order& o) { o.deliveryTypeId = 9; }},
        {"pickup time",
         [](auto& ex, auto& c, auto& id) { return OrdersDao::updateOrderPickupAt(ex, c, id, I(mayFirstTenUtc)); },
         [](Order& o) { o.dueAt = mayFirstTenUtc; }},
        {"customer removed", [](auto& ex, auto& c, auto& id) { return OrdersDao::updateCustomer(ex, c, id, S()); },
         [](Order& o) { o.userId.reset(); }},
        {"pre-bill printed",
         [](auto& ex, auto& c, auto& id) {
             return OrdersDao::updatePreBillPrintedAt(ex, c, id, "2026-03-01T12:00:00.123456Z");
         },
         [](Order& o) { o.preBillPrintedAt = marchFirstNoonUtc + 123456; }},
        {"two receipt ids",
         [](auto& ex, auto& c, auto& id) {
             return OrdersDao::updateDigiReceiptIds(ex, c, id, {"receipt-a", "receipt-b"});
         },
         [](Order& o) {
             o.digiReceiptId = "receipt-a";
             o.digiReceiptIds = std::vector<std::string>{"receipt-a", "receipt-b"};
         }},
        {"no receipt ids", [](auto& ex, auto& c, auto& id) { return OrdersDao::updateDigiReceiptIds(ex, c, id, {}); },
         [](Order& o) {
             o.digiReceiptId.reset();
             o.digiReceiptIds.reset();
         }},
        {"paid",
         [](auto& ex, auto& c, auto& id) {
             return OrdersDao::updateOrderPaymentStatus(ex, c, id, 950, PaymentStatusEnum::paid,
                                                        PaymentMethodEnum::cash, OrderStatusEnum::completed);
         },
         [](Order& o) {
             o.paidAmount = 950;
             o.paymentStatus = PaymentStatusEnum::paid;
             o.paymentType = PaymentMethodEnum::cash;
             o.status = OrderStatusEnum::completed;
         }},
        {"payment without method or status",
         [](auto& ex, auto& c, auto& id) {
             return OrdersDao::updateOrderPaymentStatus(ex, c, id, 0, PaymentStatusEnum::notPaid, std::nullopt,
                                                        std::nullopt);
         },
         [](Order& o) {
             o.paidAmount = 0;
             o.paymentStatus = PaymentStatusEnum::notPaid;
             o.paymentType.reset();
             o.status.reset();
         }},
        {"totals without VAT",
         [](auto& ex, auto& c, auto& id) { return OrdersDao::updateOrderTotal(ex, c, id, 2000, 1900, 30); },
         [](Order& o) {
             o.subTotal = 2000;
             o.totalAmount = 1900;
             o.loyaltyAmount = 30;
         }},
        {"totals with VAT",
         [](auto& ex, auto& c, auto& id) { return OrdersDao::updateOrderTotal(ex, c, id, 2000, 1900, 30, 360); },
         [](Order& o) {
             o.subTotal = 2000;
             o.totalAmount = 1900;
             o.loyaltyAmount = 30;
             o.vatTotal = 360;
         }},
        {"merge: customer only",
         [](auto& ex, auto& c, auto& id) { return OrdersDao::updateOrderFields(ex, c, id, S(), S("user-2"), S()); },
         [](Order& o) { o.userId = "user-2"; }},
        {"merge: all three",
         [](auto& ex, auto& c, auto& id) {
             return OrdersDao::updateOrderFields(ex, c, id, S("merged"), S("user-3"), S("MT333"));
         },
         [](Order& o) {
             o.notes = "merged";
             o.userId = "user-3";
             o.vatNumber = "MT333";
         }},
        {"park without note",
         [](auto& ex, auto& c, auto& id) { return OrdersDao::parkSale(ex, c, id, S(), S("parker-2"), 99); },
         [](Order& o) {
             o.status = OrderStatusEnum::parked;
             o.notes.reset();
             o.parkedByUserId = "parker-2";
             o.posLocationId = 99;
             o.parkedAt = o.updatedAt;
         }},
        {"unpark", [](auto& ex, auto& c, auto& id) { return OrdersDao::unParkSale(ex, c, id); },
         [](Order& o) {
             o.status = OrderStatusEnum::pending;
             o.parkedAt.reset();
         }},
        {"status at an offset time",
         [](auto& ex, auto& c, auto& id) {
             return OrdersDao::updateOrderStatus(ex, c, id, OrderStatusEnum::cancelled, "2026-05-01T12:00:00+02:00");
         },
         [](Order& o) {
             o.status = OrderStatusEnum::cancelled;
             o.updatedAt = mayFirstTenUtc;
         }},
        {"fulfilment status",
         [](auto& ex, auto& c, auto& id) {
             return OrdersDao::updateOrderFulfilmentStatus(ex, c, id, FulfilmentStatusEnum::fulfilled,
                                                           "2026-05-01T10:00:00Z");
         },
         [](Order& o) {
             o.fulfilmentStatus = FulfilmentStatusEnum::fulfilled;
             o.updatedAt = mayFirstTenUtc;
         }},
        {"invoice details without customer, empty notes and due time",
         [](auto& ex, auto& c, auto& id) {
             return OrdersDao::replaceInvoiceDetails(ex, c, id,
                                                     InvoiceDetails{.contactPersonId = "contact-2",
                                                                    .posLocationId = 21,
                                                                    .unitPriceIncludesVat = true,
                                                                    .shippingTotal = 400,
                                                                    .shippingVatId = std::nullopt,
                                                                    .shippingVatMinor = 72,
                                                                    .adjustment = 15,
                                                                    .adjustmentVatId = 8,
                                                                    .adjustmentVatMinor = std::nullopt});
         },
         [](Order& o) {
             o.contactPersonId = "contact-2";
             o.posLocationId = 21;
             o.unitPriceIncludesVat = true;
             o.shippingTotal = 400;
             o.shippingVatId.reset();
             o.shippingVatMinor = 72;
             o.adjustment = 15;
             o.adjustmentVatId = 8;
             o.adjustmentVatMinor.reset();
             o.notes.reset();
             o.dueAt.reset();
         }},
        {"invoice details with a customer without company",
         [](auto& ex, auto& c, auto& id) {
             return OrdersDao::replaceInvoiceDetails(
                 ex, c, id,
                 InvoiceDetails{.customer = InvoiceCustomer{.billingAddressId = "billing-2",
                                                            .email = "person@example.test",
                                                            .userId = "user-4"},
                                .contactPersonId = std::nullopt,
                                .posLocationId = 12,
                                .unitPriceIncludesVat = false,
                                .shippingTotal = 300,
                                .shippingVatId = 5,
                                .shippingVatMinor = 54,
                                .adjustment = -20,
                                .adjustmentVatId = 6,
                                .adjustmentVatMinor = -4,
                                .notes = "invoice note",
                                .dueAt = mayFirstTenUtc});
         },
         [](Order& o) {
             o.billingAddressId = "billing-2";
             o.companyId.reset();
             o.email = "person@example.test";
             o.userId = "user-4";
             o.vatNumber.reset();
             o.contactPersonId.reset();
             o.notes = "invoice note";
             o.dueAt = mayFirstTenUtc;
         }},
        {"invoice fields: order id only",
         [](auto& ex, auto& c, auto& id) { return OrdersDao::updateInvoiceFields(ex, c, S(), id, {}); },
         [](Order&) {}},
        {"invoice fields: billing address only",
         [](auto& ex, auto& c, auto& id) { return OrdersDao::updateInvoiceFields(ex, c, S("billing-3"), id, {}); },
         [](Order& o) { o.billingAddressId = "billing-3"; }},
        {"invoice fields: shipping with an empty VAT id",
         [](auto& ex, auto& c, auto& id) {
             return OrdersDao::updateInvoiceFields(ex, c, S(), id,
                                                   {.invoiceId = "invoice-2", .shippingTotal = 500,
                                                    .shippingVatMinor = 90});
         },
         [](Order& o) {
             o.invoiceId = "invoice-2";
             o.shippingTotal = 500;
             o.shippingVatId.reset();
             o.shippingVatMinor = 90;
         }},
        {"invoice fields: VAT ids without amounts keep the charges",
         [](auto& ex, auto& c, auto& id) {
             return OrdersDao::updateInvoiceFields(ex, c, S(), id,
                                                   {.shippingVatId = 77, .adjustmentVatId = 78, .notes = S()});
         },
         [](Order&) {}},
        {"invoice fields: every field",
         [](auto& ex, auto& c, auto& id) {
             return OrdersDao::updateInvoiceFields(ex, c, S("billing-4"), id,
                                                   {.invoiceId = "invoice-3",
                                                    .companyId = "company-2",
                                                    .userId = "user-5",
                                                    .contactPersonId = "contact-3",
                                                    .posLocationId = 31,
                                                    .unitPriceIncludesVat = true,
                                                    .shippingTotal = 1,
                                                    .shippingVatId = 2,
                                                    .shippingVatMinor = 3,
                                                    .adjustment = 4,
                                                    .adjustmentVatId = std::nullopt,
                                                    .adjustmentVatMinor = 6,
                                                    .notes = "n",
                                                    .vatNumber = "MT555",
                                                    .email = "e@example.test",
                                                    .dueAt = mayFirstTenUtc});
         },
         [](Order& o) {
             o.billingAddressId = "billing-4";
             o.invoiceId = "invoice-3";
             o.companyId = "company-2";
             o.userId = "user-5";
             o.contactPersonId = "contact-3";
             o.posLocationId = 31;
             o.unitPriceIncludesVat = true;
             o.shippingTotal = 1;
             o.shippingVatId = 2;
             o.shippingVatMinor = 3;
             o.adjustment = 4;
             o.adjustmentVatId.reset();
             o.adjustmentVatMinor = 6;
             o.notes = "n";
             o.vatNumber = "MT555";
             o.email = "e@example.test";
             o.dueAt = mayFirstTenUtc;
         }},
        {"removed",
         [](auto& ex, auto& c, auto& id) { return OrdersDao::remove(ex, c, id); },
         [](Order& o) {
             o.deletedAt = o.updatedAt;
             o.parentOrderId.reset();
         }},
        {"merged away",
         [](auto& ex, auto& c, auto& id) { return OrdersDao::remove(ex, c, id, S("survivor")); },
         [](Order& o) {
             o.deletedAt = o.updatedAt;
             o.parentOrderId = "survivor";
         }},
    };

    seed(fullOrder("bystander"));
    std::int64_t now = clock.nowMicros();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = std::string("order ") + c.name;
        seed(fullOrder(id));
        now += 1'000'000;
        clock.setNow(now);

        EXPECT_EQ(run([&](Executor& ex) { return c.write(ex, clock, id); }), 1);
        Order expected = fullOrder(id);
        expected.updatedAt = now;
        c.expect(expected);
        EXPECT_EQ(order(id), expected);

        const auto changes = changesOf(id);
        ASSERT_EQ(changes.size(), 2u);  // the seed's insert, then this update
        EXPECT_EQ(std::get<0>(changes[1]), "update");
        EXPECT_EQ(nlohmann::json::parse(std::get<2>(changes[1])).at("updated_at"), *expected.updatedAt);

        // An unknown id changes nothing.
        EXPECT_EQ(run([&](Executor& ex) { return c.write(ex, clock, "no such order"); }), 0);
        EXPECT_EQ(order("no such order"), std::nullopt);
    }
    EXPECT_EQ(order("bystander"), fullOrder("bystander"));
}

TEST_F(OrdersDaoTest, ParkThenUnparkLeavesAPendingOrderWithItsParkingUser) {
    seed(fullOrder("o1"));
    run([&](Executor& ex) { return OrdersDao::parkSale(ex, clock, "o1", "for later", "parker-9", 5); });
    EXPECT_EQ(std::get<std::string>(storedValue("o1", "status")), "PARKED");
    EXPECT_EQ(std::get<std::int64_t>(storedValue("o1", "parked_at")), clock.nowMicros());

    run([&](Executor& ex) { return OrdersDao::unParkSale(ex, clock, "o1"); });
    EXPECT_EQ(std::get<std::string>(storedValue("o1", "status")), "PENDING");
    EXPECT_TRUE(isNull(storedValue("o1", "parked_at")));
    EXPECT_EQ(std::get<std::string>(storedValue("o1", "parked_by_user_id")), "parker-9");
    EXPECT_EQ(std::get<std::string>(storedValue("o1", "notes")), "for later");
}

TEST_F(OrdersDaoTest, ReceiptIdsAreStoredAsAJsonListOrBothNull) {
    seed(fullOrder("o1"));
    run([&](Executor& ex) { return OrdersDao::updateDigiReceiptIds(ex, clock, "o1", {"r2", "r1"}); });
    EXPECT_EQ(std::get<std::string>(storedValue("o1", "digi_receipt_id")), "r2");
    EXPECT_EQ(std::get<std::string>(storedValue("o1", "digi_receipt_ids")), R"(["r2","r1"])");

    run([&](Executor& ex) { return OrdersDao::updateDigiReceiptIds(ex, clock, "o1", {}); });
    EXPECT_TRUE(isNull(storedValue("o1", "digi_receipt_id")));
    EXPECT_TRUE(isNull(storedValue("o1", "digi_receipt_ids")));
}

// The update time of a status change is read as UTC when it says so, else as a local time of
// the clock's zone, and stored as the UTC instant.
TEST_F(OrdersDaoTest, StatusTimesAreStoredAsTheirUtcInstant) {
    clock.setLocalZone(QTimeZone(3 * 3600));
    const struct {
        const char* text;
        std::int64_t stored;
    } cases[] = {
        {"2026-05-01T12:00:00+02:00", mayFirstTenUtc},
        {"2026-05-01T05:30:00-04:30", mayFirstTenUtc},
        {"2026-05-01T10:00:00Z", mayFirstTenUtc},
        {"2026-05-01T10:00:00.5Z", mayFirstTenUtc + 500000},
        {"2026-05-01T10:00:00.000007Z", mayFirstTenUtc + 7},
        {"2026-05-01 10:00:00z", mayFirstTenUtc},
        {"2026-05-01T13:00:00", mayFirstTenUtc},
        {"2026-05-01T13:00", mayFirstTenUtc},
        {"2026-05-01", mayFirstTenUtc - 13 * 3600 * 1'000'000LL},
    };
    seed(fullOrder("o1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(run([&](Executor& ex) {
                      return OrdersDao::updateOrderStatus(ex, clock, "o1", OrderStatusEnum::ready, c.text);
                  }),
                  1);
        EXPECT_EQ(std::get<std::int64_t>(storedValue("o1", "updated_at")), c.stored);
    }
}

TEST_F(OrdersDaoTest, AMalformedTimeFailsBeforeAnythingIsWritten) {
    seed(fullOrder("o1"));
    const char* texts[] = {"",
                           "yesterday",
                           "01/05/2026",
                           "2026-13-01T10:00:00Z",
                           "2026-02-30T10:00:00Z",
                           "2026-05-01T25:00:00Z",
                           "2026-05-01T10:00:00+2",
                           "2026-05-01T10:00:00 Z",
                           "2026-05-01T10:00:00Z trailing"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(run([&](Executor& ex) {
                         return OrdersDao::updateOrderStatus(ex, clock, "o1", OrderStatusEnum::ready, text);
                     }),
                     FormatError);
        EXPECT_THROW(run([&](Executor& ex) {
                         return OrdersDao::updateOrderFulfilmentStatus(ex, clock, "o1",
                                                                       FulfilmentStatusEnum::fulfilled, text);
                     }),
                     FormatError);
        EXPECT_THROW(run([&](Executor& ex) { return OrdersDao::updatePreBillPrintedAt(ex, clock, "o1", text); }),
                     FormatError);
    }
    EXPECT_EQ(order("o1"), fullOrder("o1"));
    EXPECT_EQ(changesOf("o1").size(), 1u);  // the seed only
}

TEST_F(OrdersDaoTest, DeleteByIdsIsAlwaysRefused) {
    seed(fullOrder("o1"));
    for (const auto& ids : {std::vector<std::string>{}, std::vector<std::string>{"o1"}}) {
        try {
            run([&](Executor& ex) { return OrdersDao::deleteByIds(ex, ids); });
            ADD_FAILURE() << "deleteByIds returned";
        } catch (const UnsupportedOperationError& e) {
            EXPECT_STREQ(e.what(), "deleteByIds is not permitted on this table");
        }
    }
    EXPECT_EQ(order("o1"), fullOrder("o1"));
}

TEST_F(OrdersDaoTest, WatchByIdSendsTheRowOnlyWhenItChanges) {
    std::vector<std::optional<Order>> seen;
    auto handle = OrdersDao::watchById(database, "o1", [&](const std::optional<Order>& row) { seen.push_back(row); });
    const auto until = [&](std::size_t count) {
        ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return seen.size() >= count; })) << count;
    };
    until(1);
    EXPECT_EQ(seen.back(), std::nullopt);

    seed(fullOrder("o1"));
    until(2);
    EXPECT_EQ(seen.back(), fullOrder("o1"));

    // Writes that leave the row as it is: the same status at the same time, another order,
    // a line of the order. Each of the first three runs the query again, which finds the row
    // unchanged.
    const auto afterRerun = [&](const std::function<void()>& write) {
        const auto runs = database.watchRuns();
        write();
        ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return database.watchRuns() > runs; }));
    };
    afterRerun([&] {
        run([&](Executor& ex) {
            return OrdersDao::updateOrderStatus(ex, clock, "o1", OrderStatusEnum::accepted,
                                                "2025-12-29T09:20:00.000006Z");
        });
    });
    afterRerun([&] { seed(fullOrder("o2")); });
    afterRerun([&] { run([&](Executor& ex) { return OrdersDao::updateOrderNote(ex, clock, "o2", "other"); }); });
    seed(OrderablesCompanion::insert("line-1", "o1"));

    run([&](Executor& ex) { return OrdersDao::updateOrderNote(ex, clock, "o1", "changed"); });
    until(3);
    brelo::testing::processEventsFor(std::chrono::milliseconds(20));
    Order changed = fullOrder("o1");
    changed.notes = "changed";
    changed.updatedAt = clock.nowMicros();
    EXPECT_THAT(seen, ElementsAre(std::nullopt, fullOrder("o1"), changed));
}

}  // namespace
}  // namespace brelo::db::daos
