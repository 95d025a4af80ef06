// The whole-line writes of "orderables" (create, upsertMultiple, patch) and the line reads,
// on a real database file with the outbox capture on.

#include "app/database/daos/dao_support.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_pricing.h"
#include "app/features/order_storage/data/orderables_dao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::db::daos {
namespace {

using order_storage::OrderableModel;
using testing::DaoTest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

constexpr std::int64_t modelLineEpoch = 1767000000000000;  // before the clock's now

// A menu-item line model as the register builds it, every price given.
OrderableModel registerLine(const std::optional<std::string>& id, const std::string& orderId = "order-1") {
    OrderableModel m;
    m.id = id;
    m.orderId = orderId;
    m.salesChannel = SalesChannelEnum::wolt;
    m.orderableType = OrderableTypeEnum::menuItem;
    m.orderableId = "item-5";
    m.quantity = 2;
    m.unitCurrency = CurrencyEnum::euro;
    m.unitPrice = 450;
    m.originalUnitPrice = 500;
    m.discountedUnitPrice = 400;
    m.productName = "Flat white";
    m.vatId = 1;
    m.vatAmount = 69;
    m.totalCurrency = CurrencyEnum::euro;
    m.totalAmount = 800;
    m.undiscountedTotal = 900;
    m.discountTotal = 100;
    m.notes = "oat milk";
    m.isRefund = 0;
    m.isProcessed = 1;
    m.processedAt = MarkedTime::utcAt(modelLineEpoch + 1);
    m.addons = std::vector<std::string>{"12"};
    m.defaultAddons = std::vector<DefaultAddonSnapshot>{{"3", "Milk"}};
    m.posDeviceId = 7;
    m.createdAt = MarkedTime::utcAt(modelLineEpoch);
    m.updatedAt = MarkedTime::utcAt(modelLineEpoch + 2);
    return m;
}

class OrderableModelWritesTest : public DaoTest {
protected:
    std::optional<Orderable> storedLine(const std::string& id) {
        return run([id](Executor& ex) { return singleOrNone(select<OrderablesTable>(ex, "\"id\" = ?1", {id})); });
    }
    std::vector<std::string> storedIds() {
        return run([](Executor& ex) {
            std::vector<std::string> out;
            for (const auto& l : select<OrderablesTable>(ex, {}, {}, "rowid")) out.push_back(l.id);
            return out;
        });
    }
    std::int64_t create(const OrderableModel& m) {
        return run([&](Executor& ex) { return OrderablesDao::create(ex, clock, m); });
    }
    // The captured inserts of "orderables": their row ids, oldest first.
    std::vector<std::string> insertedIds() {
        std::vector<std::string> out;
        for (const auto& [operation, rowId, payload] : outbox("orderables")) {
            if (operation == "insert") out.push_back(rowId);
        }
        return out;
    }
};

// The stored row of a model: what toCompanion makes of each field.
struct CreateCase {
    const char* name;
    std::function<void(OrderableModel&)> change;  // of registerLine("line-1")
    std::function<void(Orderable&)> expect;       // of the row of the unchanged model
};

TEST_F(OrderableModelWritesTest, CreateStoresWhatTheModelSays) {
    const auto now = clock.nowMicros();
    const std::vector<CreateCase> cases = {
        {"every field given", [](OrderableModel&) {}, [](Orderable&) {}},
        {"null original and discounted prices take the unit price",
         [](OrderableModel& m) {
             m.originalUnitPrice.reset();
             m.discountedUnitPrice.reset();
         },
         [](Orderable& l) {
             l.originalUnitPrice = 450;
             l.discountedUnitPrice = 450;
         }},
        {"null flags store 0",
         [](OrderableModel& m) {
             m.isRefund.reset();
             m.isProcessed.reset();
         },
         [](Orderable& l) { l.isProcessed = 0; }},
        {"the unknown channel stores NULL", [](OrderableModel& m) { m.salesChannel = SalesChannelEnum::unknown; },
         [](Orderable& l) { l.salesChannel.reset(); }},
        {"null times store now",
         [](OrderableModel& m) {
             m.createdAt.reset();
             m.updatedAt.reset();
         },
         [now](Orderable& l) {
             l.createdAt = now;
             l.updatedAt = now;
         }},
        {"a local time is stored as its instant", [](OrderableModel& m) { m.createdAt = MarkedTime::localAt(modelLineEpoch); },
         [](Orderable&) {}},
        {"shipment, plan and groupable ids are not carried",
         [](OrderableModel& m) {
             m.shipmentId = 1;
             m.subscriptionPlanId = 2;
             m.groupableId = 3;
         },
         [](Orderable&) {}},
        {"null fields store NULL",
         [](OrderableModel& m) {
             m.notes.reset();
             m.addons.reset();
             m.defaultAddons.reset();
             m.processedAt.reset();
         },
         [](Orderable& l) {
             l.notes.reset();
             l.addons.reset();
             l.defaultAddons.reset();
             l.processedAt.reset();
         }},
    };
    Orderable base;
    base.id = "line-1";
    base.orderId = "order-1";
    base.salesChannel = SalesChannelEnum::wolt;
    base.orderableType = OrderableTypeEnum::menuItem;
    base.orderableId = "item-5";
    base.quantity = 2;
    base.unitCurrency = CurrencyEnum::euro;
    base.unitPrice = 450;
    base.originalUnitPrice = 500;
    base.discountedUnitPrice = 400;
    base.productName = "Flat white";
    base.vatId = 1;
    base.vatAmount = 69;
    base.totalCurrency = CurrencyEnum::euro;
    base.totalAmount = 800;
    base.undiscountedTotal = 900;
    base.discountTotal = 100;
    base.notes = "oat milk";
    base.isRefund = 0;
    base.isProcessed = 1;
    base.processedAt = modelLineEpoch + 1;
    base.addons = std::vector<std::string>{"12"};
    base.defaultAddons = std::vector<DefaultAddonSnapshot>{{"3", "Milk"}};
    base.posDeviceId = 7;
    base.createdAt = modelLineEpoch;
    base.updatedAt = modelLineEpoch + 2;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = "line-" + std::to_string(++n);
        OrderableModel model = registerLine(id);
        c.change(model);
        const std::int64_t rowId = create(model);
        Orderable expected = base;
        expected.id = id;
        c.expect(expected);
        EXPECT_EQ(storedLine(id), expected);
        EXPECT_EQ(rowId, run([&](Executor& ex) {
                      return readInteger(
                          ex.runSelect("SELECT rowid FROM orderables WHERE id = ?1", {id}).values.at(0).at(0));
                  }));
    }
    std::vector<std::string> expectedIds;
    for (int i = 1; i <= n; ++i) expectedIds.push_back("line-" + std::to_string(i));
    EXPECT_EQ(insertedIds(), expectedIds);
}

// A line without id gets a new ULID in UUID form; ids made one after another sort in the
// order they were made.
TEST_F(OrderableModelWritesTest, ANewIdIsAUuidTextThatSortsInCreationOrder) {
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        create(registerLine(std::nullopt));
        ids = storedIds();
    }
    ASSERT_EQ(ids.size(), 3u);
    for (const auto& id : ids) {
        SCOPED_TRACE(id);
        ASSERT_EQ(id.size(), 36u);
        for (std::size_t i = 0; i < id.size(); ++i) {
            if (i == 8 || i == 13 || i == 18 || i == 23) {
                EXPECT_EQ(id[i], '-') << i + 1;
            } else {
                EXPECT_TRUE((id[i] >= '0' && id[i] <= '9') || (id[i] >= 'a' && id[i] <= 'f')) << i + 1;
            }
        }
    }
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 3u);
    EXPECT_EQ(insertedIds(), ids);
}

TEST_F(OrderableModelWritesTest, CreateRefusesAModelWithoutOrderAndAnExistingId) {
    OrderableModel orphan = registerLine("line-1");
    orphan.orderId.reset();
    EXPECT_THROW(create(orphan), std::invalid_argument);
    EXPECT_THAT(storedIds(), IsEmpty());

    create(registerLine("line-1"));
    OrderableModel again = registerLine("line-1");
    again.notes = "again";
    EXPECT_ANY_THROW(create(again));
    EXPECT_EQ(storedLine("line-1")->notes, "oat milk");
    EXPECT_EQ(insertedIds(), std::vector<std::string>{"line-1"});
}

TEST_F(OrderableModelWritesTest, UpsertMultipleReplacesWholeRowsInOneGo) {
    Orderable stored;
    stored.id = "line-1";
    stored.orderId = "order-1";
    stored.shipmentId = 1;
    stored.subscriptionPlanId = 2;
    stored.groupableId = 3;
    stored.barcode = "4006381333931";
    seed(stored);
    OrderableModel parent = registerLine("line-1");
    OrderableModel child = registerLine("line-2");
    child.parentOrderableId = "line-1";
    run([&](Executor& ex) {
        OrderablesDao::upsertMultiple(ex, clock, {parent, child});
        return 0;
    });
    const auto replaced = storedLine("line-1");
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->shipmentId, std::nullopt);
    EXPECT_EQ(replaced->subscriptionPlanId, std::nullopt);
    EXPECT_EQ(replaced->groupableId, std::nullopt);
    EXPECT_EQ(replaced->barcode, std::nullopt);
    EXPECT_EQ(replaced->productName, "Flat white");
    EXPECT_EQ(storedLine("line-2")->parentOrderableId, "line-1");
    EXPECT_EQ(insertedIds(), (std::vector<std::string>{"line-1", "line-1", "line-2"}));

    run([&](Executor& ex) {
        OrderablesDao::upsertMultiple(ex, clock, {});
        return 0;
    });
    EXPECT_EQ(outbox("orderables").size(), 3u);
}

// One line the batch cannot take, before anything is written or in the middle of the
// writes, leaves every line as it was.
TEST_F(OrderableModelWritesTest, UpsertMultipleWritesAllLinesOrNone) {
    seed(OrderablesCompanion::insert("line-1", "order-1"));
    OrderableModel orphan = registerLine("line-3");
    orphan.orderId.reset();
    const auto upsertAll = [&](const std::vector<OrderableModel>& lines) {
        run([&](Executor& ex) {
            OrderablesDao::upsertMultiple(ex, clock, lines);
            return 0;
        });
    };
    EXPECT_THROW(upsertAll({registerLine("line-1"), registerLine("line-2"), orphan}), std::invalid_argument);

    sql("CREATE TRIGGER refuse_line_3 BEFORE INSERT ON orderables "
        "WHEN NEW.id = 'line-3' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_ANY_THROW(upsertAll({registerLine("line-1"), registerLine("line-2"), registerLine("line-3")}));

    EXPECT_THAT(storedIds(), ElementsAre("line-1"));
    EXPECT_EQ(storedLine("line-1")->productName, std::nullopt);
    EXPECT_EQ(outbox("orderables").size(), 1u);  // the seed only
}

TEST_F(OrderableModelWritesTest, PatchWritesQuantityTotalsNoteAndRefundFlag) {
    Orderable stored;
    stored.id = "line-1";
    stored.orderId = "order-1";
    stored.quantityUnitId = "kg";
    stored.quantityBaseUnitId = "g";
    stored.quantityUnitFactor = 1000.0;
    stored.quantityPrecision = 3;
    stored.unitId = 4;
    stored.unitPrice = 450;
    stored.discountId = 7;
    stored.isRefund = 1;
    stored.isProcessed = 1;
    stored.notes = "stored note";
    stored.updatedAt = modelLineEpoch;
    const struct {
        const char* name;
        OrderablePatch patch;
        std::function<void(Orderable&)> expect;  // besides the totals and updated_at
    } cases[] = {
        {"a discounted total",
         {.isRefund = true, .notes = "half", .quantity = 2, .totalAmount = 800, .undiscountedTotal = 1000, .vatAmount = 9},
         [](Orderable& l) {
             l.notes = "half";
             l.isRefund = 1;
         }},
        {"no discount, no refund flag, no note",
         {.quantity = 2, .totalAmount = 800, .undiscountedTotal = 800, .vatAmount = 9},
         [](Orderable& l) {
             l.notes.reset();
             l.isRefund = 0;
         }},
        {"a quantity unit given without its unit id",
         {.isRefund = false,
          .notes = "",
          .quantity = 2,
          .totalAmount = 800,
          .undiscountedTotal = 800,
          .vatAmount = 9,
          .quantityUnit = OrderableQuantityUnit{.quantityUnitId = "l", .quantityUnitFactor = 0.5}},
         [](Orderable& l) {
             l.notes = "";
             l.isRefund = 0;
             l.quantityUnitId = "l";
             l.quantityBaseUnitId.reset();
             l.quantityUnitFactor = 0.5;
             l.quantityPrecision.reset();
             l.unitId.reset();
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stored.id = "line-" + std::to_string(++n);
        seed(stored);
        EXPECT_EQ(run([&](Executor& ex) { return OrderablesDao::patch(ex, clock, stored.id, c.patch); }), 1);
        Orderable expected = stored;
        expected.quantity = c.patch.quantity;
        expected.totalAmount = c.patch.totalAmount;
        expected.undiscountedTotal = c.patch.undiscountedTotal;
        expected.discountTotal = c.patch.undiscountedTotal - c.patch.totalAmount;
        expected.vatAmount = c.patch.vatAmount;
        expected.updatedAt = clock.nowMicros();
        c.expect(expected);
        EXPECT_EQ(storedLine(stored.id), expected);
    }
    EXPECT_EQ(storedLine("line-1")->discountTotal, 200);
    EXPECT_EQ(run([&](Executor& ex) {
                  return OrderablesDao::patch(ex, clock, "nope", {.quantity = 1, .totalAmount = 1, .undiscountedTotal = 1});
              }),
              0);
}

// ---- reads -------------------------------------------------------------------------------

class OrderableReadsTest : public OrderableModelWritesTest {
protected:
    // A line of `orderId` created at epoch + `created`.
    static OrderablesCompanion readLine(const std::string& id, std::int64_t created,
                                        const std::function<void(OrderablesCompanion&)>& change = {},
                                        const std::string& orderId = "order-1") {
        auto l = OrderablesCompanion::insert(id, orderId);
        l.orderableType = std::optional<OrderableTypeEnum>(OrderableTypeEnum::variant);
        l.createdAt = std::optional<std::int64_t>(modelLineEpoch + created);
        if (change) change(l);
        return l;
    }
    static std::function<void(OrderablesCompanion&)> childOf(const std::string& parent,
                                                             const std::function<void(OrderablesCompanion&)>& more = {}) {
        return [parent, more](OrderablesCompanion& l) {
            l.parentOrderableId = std::optional<std::string>(parent);
            if (more) more(l);
        };
    }
    static void deleted(OrderablesCompanion& l) { l.deletedAt = std::optional<std::int64_t>(modelLineEpoch); }
    static void refund(OrderablesCompanion& l) { l.isRefund = std::int64_t{1}; }
    static std::vector<std::string> idsOf(const std::vector<Orderable>& lines) {
        std::vector<std::string> out;
        for (const auto& l : lines) out.push_back(l.id);
        return out;
    }
};

// The line and its live descendants, walked through deleted lines; refund lines on request.
TEST_F(OrderableReadsTest, GetWithChildrenWalksTheWholeTreeOnce) {
    const struct {
        const char* name;
        std::set<std::string> deletedIds;
        std::string start;
        bool withRefund;
        std::vector<std::string> expected;
    } cases[] = {
        {"without refunds", {}, "top", false, {"top", "middle", "bottom", "fee"}},
        {"with refunds", {}, "top", true, {"top", "middle", "refund", "bottom", "fee"}},
        {"a deleted middle line", {"middle"}, "top", false, {"top", "bottom", "fee"}},
        {"a deleted start line", {"top"}, "top", false, {"middle", "bottom", "fee"}},
        {"from the middle", {}, "middle", true, {"middle", "bottom"}},
        {"a cycle of parent links", {}, "cycle-a", true, {"cycle-a", "cycle-b"}},
        {"an unknown line", {}, "nope", true, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a tree of its own, under ids that carry the case's number.
        const std::string p = std::to_string(++n) + "-";
        const auto mark = [&](const std::string& id, std::function<void(OrderablesCompanion&)> change) {
            return [&c, id, change](OrderablesCompanion& l) {
                if (change) change(l);
                if (c.deletedIds.count(id)) deleted(l);
            };
        };
        seed(readLine(p + "top", 1, mark("top", {})),
             readLine(p + "middle", 2, mark("middle", childOf(p + "top"))),
             readLine(p + "refund", 3, mark("refund", childOf(p + "top", refund))),
             readLine(p + "bottom", 4, mark("bottom", childOf(p + "middle"))),
             readLine(p + "fee", 5, mark("fee", childOf(p + "top"))),
             readLine(p + "other", 6, mark("other", {})),
             readLine(p + "cycle-a", 7, mark("cycle-a", childOf(p + "cycle-b"))),
             readLine(p + "cycle-b", 8, mark("cycle-b", childOf(p + "cycle-a"))));
        std::vector<std::string> expected;
        for (const auto& id : c.expected) expected.push_back(p + id);
        EXPECT_EQ(idsOf(run([&](Executor& ex) { return OrderablesDao::getWithChildren(ex, p + c.start, c.withRefund); })),
                  expected);
    }
}

TEST_F(OrderableReadsTest, LinesOfAnOrderAndOfAParent) {
    seed(readLine("second", 2), readLine("first", 1), readLine("gone", 3, deleted),
         readLine("addon", 4, childOf("first", [](auto& l) { l.orderableType = std::optional<OrderableTypeEnum>(OrderableTypeEnum::addon); })),
         readLine("fee", 5, childOf("first", [](auto& l) { l.orderableType = std::optional<OrderableTypeEnum>(OrderableTypeEnum::fee); })),
         readLine("gone-addon", 6,
                  childOf("first", [](auto& l) {
                      l.orderableType = std::optional<OrderableTypeEnum>(OrderableTypeEnum::addon);
                      deleted(l);
                  })),
         readLine("elsewhere", 0, {}, "order-2"));
    EXPECT_THAT(idsOf(run([](Executor& ex) { return OrderablesDao::getByOrderId(ex, "order-1"); })),
                ElementsAre("first", "second", "addon", "fee"));
    EXPECT_THAT(idsOf(run([](Executor& ex) { return OrderablesDao::getByOrderId(ex, "order-1", true); })),
                ElementsAre("first", "second", "gone", "addon", "fee", "gone-addon"));
    EXPECT_THAT(idsOf(run([](Executor& ex) { return OrderablesDao::getByOrderIds(ex, {"order-1", "order-2"}); })),
                UnorderedElementsAre("first", "second", "gone", "addon", "fee", "gone-addon", "elsewhere"));
    EXPECT_THAT(idsOf(run([](Executor& ex) { return OrderablesDao::getByOrderIds(ex, {}); })), IsEmpty());
    EXPECT_THAT(idsOf(run([](Executor& ex) { return OrderablesDao::getByParentOrderableId(ex, "first"); })),
                UnorderedElementsAre("addon", "fee"));
    EXPECT_THAT(idsOf(run([](Executor& ex) { return OrderablesDao::getAddonOrderablesByParentOrderableId(ex, "first"); })),
                ElementsAre("addon"));
    EXPECT_TRUE(run([](Executor& ex) { return OrderablesDao::getById(ex, "first"); }).has_value());
    EXPECT_FALSE(run([](Executor& ex) { return OrderablesDao::getById(ex, "gone"); }).has_value());
}

TEST_F(OrderableReadsTest, RefundsOfSourceLinesByLinkOrByNote) {
    Order deletedOrder;
    deletedOrder.id = "deleted-order";
    deletedOrder.orderType = OrderTypeEnum::refund;
    deletedOrder.salesChannel = SalesChannelEnum::pos;
    deletedOrder.totalCurrency = CurrencyEnum::euro;
    deletedOrder.deletedAt = modelLineEpoch;
    seed(deletedOrder);
    const auto refundOf = [](std::optional<std::string> link, std::optional<std::string> note,
                             std::optional<std::int64_t> quantity = 1) {
        return [link, note, quantity](OrderablesCompanion& l) {
            refund(l);
            l.refundedOrderableId = link;
            l.notes = note;
            l.quantity = quantity;
        };
    };
    seed(readLine("by-link", 1, refundOf("src-1", "whatever")),
         readLine("by-note", 2, refundOf(std::nullopt, "src-2", std::nullopt)),
         readLine("link-elsewhere", 3, refundOf("src-9", "src-1")),
         readLine("deleted", 4, [&](auto& l) {
             refundOf("src-1", std::nullopt)(l);
             deleted(l);
         }),
         readLine("of-deleted-order", 5, refundOf("src-1", std::nullopt), "deleted-order"),
         readLine("not-refund", 6, [](auto& l) { l.refundedOrderableId = std::optional<std::string>("src-1"); }));
    auto found = run([](Executor& ex) { return OrderablesDao::getRefundsOfSourceLines(ex, {"src-1", "src-2"}); });
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    EXPECT_THAT(found, ElementsAre(OrderableRefund{"by-link", "whatever", 1, "src-1"},
                                   OrderableRefund{"by-note", "src-2", 0, "src-2"},
                                   OrderableRefund{"link-elsewhere", "src-1", 1, "src-1"}));
    EXPECT_THAT(run([](Executor& ex) { return OrderablesDao::getRefundsOfSourceLines(ex, {}); }), IsEmpty());
}

TEST_F(OrderableReadsTest, LastRefundFeeLineIsTheNewestLiveOne) {
    const auto fee = [](OrderablesCompanion& l) { l.orderableType = std::optional<OrderableTypeEnum>(OrderableTypeEnum::fee); };
    seed(readLine("older-refund-fee", 1, [&](auto& l) { fee(l); refund(l); }),
         readLine("newer-refund-fee", 2, [&](auto& l) { fee(l); refund(l); }),
         readLine("refund-variant", 3, refund), readLine("plain-fee", 4, fee),
         readLine("deleted-refund-fee", 5, [&](auto& l) { fee(l); refund(l); deleted(l); }));
    const auto last = run([](Executor& ex) { return OrderablesDao::getLastRefundOrderedItem(ex, "order-1"); });
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, "newer-refund-fee");
    EXPECT_FALSE(run([](Executor& ex) { return OrderablesDao::getLastRefundOrderedItem(ex, "order-2"); }));
}

TEST_F(OrderableReadsTest, LoyaltyDataOfTheOrdersActiveDiscountLines) {
    auto active = DiscountsCompanion::insert(7);
    active.active = std::optional<bool>(true);
    active.applyOnBlocks = std::optional<bool>(true);
    active.maximumAmount = std::optional<std::int64_t>(500);
    auto inactive = DiscountsCompanion::insert(8);
    inactive.active = std::optional<bool>(false);
    seed(active, inactive);
    const auto discountLine = [](const char* discountId, const std::function<void(OrderablesCompanion&)>& more = {}) {
        return [discountId, more](OrderablesCompanion& l) {
            l.orderableType = std::optional<OrderableTypeEnum>(OrderableTypeEnum::discount);
            l.orderableId = std::optional<std::string>(discountId);
            if (more) more(l);
        };
    };
    seed(readLine("live", 1, discountLine("7")), readLine("refund", 2, discountLine("7", refund)),
         readLine("deleted", 3, discountLine("7", deleted)), readLine("inactive", 4, discountLine("8")),
         readLine("missing", 5, discountLine("9")), readLine("again", 6, discountLine("7")));
    const auto data = run([](Executor& ex) { return OrderablesDao::getLoyaltyDiscountData(ex, "order-1"); });
    order_storage::LoyaltyDiscountDataResult expected;
    expected.discountId = 7;
    expected.applyOnBlocks = 1;
    expected.maximumAmount = 500;
    EXPECT_THAT(data, ElementsAre(expected, expected));
}

struct FakeLineDetails {
    std::string id;
    bool withStock = false;
    std::int64_t locationId = 0;
    std::string orderId;
};

class FakeLineDetailsMapper final : public OrderableDetailsMapper<FakeLineDetails> {
public:
    std::vector<FakeLineDetails> mapToDetails(Executor&, bool withStock, std::int64_t locationId, const std::string& orderId,
                                              const std::vector<OrderableModel>& lines) override {
        ++calls;
        seen = lines;
        if (fail) throw std::runtime_error("mapper failed");
        std::vector<FakeLineDetails> out;
        for (const auto& l : lines) out.push_back({l.id.value_or(""), withStock, locationId, orderId});
        return out;
    }
    int calls = 0;
    bool fail = false;
    std::vector<OrderableModel> seen;
};

TEST_F(OrderableReadsTest, LinesWithDetailsGoThroughTheMapperAsModels) {
    seed(readLine("second", 2), readLine("first", 1), readLine("gone", 3, deleted));
    FakeLineDetailsMapper mapper;
    const auto details = run([&](Executor& ex) {
        return OrderablesDao::getByOrderIdWithDetails(ex, mapper, true, 12, std::string("order-1"));
    });
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0].id, "first");
    EXPECT_EQ(details[1].id, "second");
    EXPECT_TRUE(details[0].withStock);
    EXPECT_EQ(details[0].locationId, 12);
    EXPECT_EQ(details[0].orderId, "order-1");
    const auto rows = run([](Executor& ex) { return OrderablesDao::getByOrderId(ex, "order-1"); });
    ASSERT_EQ(mapper.seen.size(), 2u);
    EXPECT_EQ(mapper.seen[0], OrderableModel::fromOrderable(rows[0]));

    EXPECT_THAT(run([&](Executor& ex) {
                    return OrderablesDao::getByOrderIdWithDetails(ex, mapper, false, 12, std::string("order-9"));
                }),
                IsEmpty());
    EXPECT_EQ(mapper.calls, 1);  // no lines: the mapper is not asked

    mapper.fail = true;
    EXPECT_THROW(run([&](Executor& ex) {
                     return OrderablesDao::getByOrderIdWithDetails(ex, mapper, false, 12, std::string("order-1"));
                 }),
                 std::runtime_error);
}

}  // namespace
}  // namespace brelo::db::daos
