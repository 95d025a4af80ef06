// Refunds of a past order's lines and returns against gift receipts, through the use cases the
// registry builds (with the refund permission held where a case needs it), over a real
// database: what can be refunded, the refusals in their order with nothing written, the lines
// written, and the check before payment.

#include "app/data/database_module.h"
#include "app/database/daos/sync/sync_meta_dao.h"
#include "app/database/generated/tables_fiscal.h"
#include "app/database/generated/tables_menus.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_payments.h"
#include "app/features/ordering/data/refunds/add_refund_from_gift_receipt_use_case.h"
#include "app/features/ordering/data/refunds/add_refund_from_past_order_use_case.h"
#include "app/features/ordering/data/refunds/check_past_order_refunds_payable_use_case.h"
#include "app/features/ordering/data/refunds/load_refundable_past_order_lines_use_case.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/line_additions/line_addition_hooks.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/held_permissions_state.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/test_support/whole_till_fixture.h"
#include "app/kernel/domain_exceptions.h"
#include "app/utils/clock.h"
#include "testing/write_faults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using brelo::testing::awaitTask;
using db::OrderableTypeEnum;

constexpr std::int64_t kRefundBurger = 10;

class PastOrderRefundPermissionsHeld final : public HeldPermissionsState {
public:
    bool has(const std::string& key) const override { return held.contains(key); }
    std::set<std::string> held{"pos.order_item.refund"};
};

class PastOrderRefundGateClosed final : public SaleGate {
public:
    void assertSaleAllowed() const override { throw TillSessionRequiredException(); }
};

struct RefundPastLine {
    std::string id;
    OrderableTypeEnum type = OrderableTypeEnum::menuItem;
    std::int64_t quantity = 1;
    std::int64_t total = 0;
    std::int64_t vat = 0;
    std::optional<std::string> parent;
    std::int64_t isRefund = 0;
    std::optional<std::string> unit;  // sold by a measure when set
};

class PastOrderRefundsTest : public testing::WholeTillFixture {
protected:
    void SetUp() override {
        WholeTillFixture::SetUp();
        // The numbering is downloaded, so a sale's order row can be stored.
        run([](db::Executor& ex) { db::SyncMetaDao::setLastChangelogId(ex, 5); });
        auto burger = db::MenuItemsCompanion::insert(kRefundBurger);
        burger.name = std::optional<std::string>("Burger");
        seed(burger);
    }

    void storeOrder(const std::string& id, std::int64_t paidAmount = 1'000'000,
                    std::optional<std::string> invoiceId = std::nullopt) {
        db::Order row;
        row.id = id;
        row.orderType = db::OrderTypeEnum::order;
        row.salesChannel = db::SalesChannelEnum::pos;
        row.posDeviceId = 7;
        row.posLocationId = 3;
        row.paymentStatus = db::PaymentStatusEnum::paid;
        row.status = db::OrderStatusEnum::completed;
        row.fulfilmentStatus = db::FulfilmentStatusEnum::fulfilled;
        row.totalCurrency = db::CurrencyEnum::euro;
        row.subTotal = 0;
        row.totalAmount = 0;
        row.paidAmount = paidAmount;
        row.invoiceId = std::move(invoiceId);
        row.placedById = "staff-1";
        row.createdAt = 1'700'000'000'000'000;
        seed(row);
    }
    void storeLine(const std::string& orderId, const RefundPastLine& l) {
        db::Orderable line;
        line.id = l.id;
        line.orderId = orderId;
        line.orderableType = l.type;
        line.orderableId = std::to_string(kRefundBurger);
        line.productName = l.id;
        line.quantity = l.quantity;
        line.unitPrice = l.quantity ? l.total / l.quantity : l.total;
        line.originalUnitPrice = line.unitPrice;
        line.discountedUnitPrice = line.unitPrice;
        line.totalAmount = l.total;
        line.undiscountedTotal = l.total;
        line.vatAmount = l.vat;
        line.unitCurrency = db::CurrencyEnum::euro;
        line.isRefund = l.isRefund;
        line.isProcessed = 1;
        line.parentOrderableId = l.parent;
        if (l.unit) {
            line.quantityUnitId = *l.unit;
            line.quantityBaseUnitId = std::string("kg");
        }
        line.createdAt = 1'700'000'000'000'000 + static_cast<std::int64_t>(++_lineCount);
        seed(line);
    }
    // A payment of the order receipted by this till under the open Z (no Z series: Z 1).
    void storeReceiptedPayment(const std::string& orderId, std::int64_t zNumber = 1) {
        auto payment = db::TransactionsCompanion::insert(db::CurrencyEnum::euro, 1000);
        payment.id = "pay-" + orderId;
        payment.type = std::optional<db::TransactionTypeEnum>(db::TransactionTypeEnum::purchase);
        payment.transactionType = std::optional<db::TransactionTransactionTypeEnum>(db::TransactionTransactionTypeEnum::order);
        payment.transactionId = std::optional<std::string>(orderId);
        seed(payment);
        auto receipt = db::FiscalReceiptsCompanion::insert("fr-" + orderId);
        receipt.posDeviceId = std::optional<std::int64_t>(7);
        receipt.zReportNumber = std::optional<std::int64_t>(zNumber);
        seed(receipt);
        seed(db::TransactionFiscalReceiptsCompanion::insert("link-" + orderId, "pay-" + orderId, "fr-" + orderId));
    }
    void storeGiftReceipt(const std::string& id, const std::string& lineId, db::GiftReceiptStateEnum state,
                          const std::string& orderId = "past-1") {
        auto row = db::GiftReceiptsCompanion::insert("QZGR:" + id, orderId, lineId, 333, 56, "EUR");
        row.id = id;
        row.state = state;
        seed(row);
    }
    // The usual past order: a burger of 3 with an add-on of 3 and a free add-on, and a burger
    // sold by weight, paid and receipted here under the open Z.
    void storeUsualPastOrder() {
        storeOrder("past-1");
        storeLine("past-1", {.id = "l3", .quantity = 3, .total = 1000, .vat = 170});
        storeLine("past-1", {.id = "l3-addon", .type = OrderableTypeEnum::addon, .quantity = 3, .total = 300,
                             .parent = std::string("l3")});
        storeLine("past-1", {.id = "l3-free", .type = OrderableTypeEnum::addon, .quantity = 1, .total = 0,
                             .parent = std::string("l3")});
        storeLine("past-1", {.id = "weighed", .quantity = 350, .total = 700, .vat = 70, .unit = std::string("g")});
        storeReceiptedPayment("past-1");
    }

    std::vector<RefundablePastOrderLine> load(const std::string& orderId) {
        return awaitTask(registry.get<LoadRefundablePastOrderLinesUseCase>()->call(orderId));
    }
    std::map<std::string, std::tuple<std::int64_t, std::int64_t, std::int64_t>> quantitiesOf(const std::string& orderId) {
        std::map<std::string, std::tuple<std::int64_t, std::int64_t, std::int64_t>> out;
        for (const auto& line : load(orderId)) {
            out[*line.line().id] = {line.takenQuantity(), line.giftReceiptHeldQuantity(), line.refundableQuantity()};
        }
        return out;
    }

    // The sale on the register, held in memory until its first line.
    static OrderWithDetails emptySale(const std::string& id) {
        OrderWithDetails sale;
        sale.order.id = id;
        sale.order.salesChannel = db::SalesChannelEnum::pos;
        sale.order.paymentStatus = db::PaymentStatusEnum::notPaid;
        sale.order.status = db::OrderStatusEnum::pending;
        sale.order.fulfilmentStatus = db::FulfilmentStatusEnum::unfulfilled;
        sale.order.posDeviceId = 7;
        sale.order.posLocationId = 3;
        sale.order.placedById = "staff-1";
        sale.order.subTotal = 0;
        sale.order.totalAmount = 0;
        return sale;
    }
    OrderWithDetails storedSale(const std::string& id) {
        return awaitTask(registry.get<GetOrderTreeByIdUseCase>()->read(id));
    }
    std::vector<OrderableModel> linesOf(const std::string& orderId) {
        auto lines = registry.get<DynamicOrderableDataProvider>()->getProvider();
        return awaitTask(lines->getOrderablesByOrderId(orderId));
    }
    bool orderRowExists(const std::string& orderId) {
        return awaitTask(registry.get<OrderRepository>()->getOrderById(orderId)).has_value();
    }

    AddRefundFromPastOrderUseCase pastOrderRefunds(std::shared_ptr<const SaleGate> gate = std::make_shared<OpenSaleGate>()) {
        return AddRefundFromPastOrderUseCase({
            .load = registry.get<LoadRefundablePastOrderLinesUseCase>(),
            .lines = registry.get<order_lines::OrderableRepository>(),
            .persistTotals = registry.get<PersistOrderTotalsUseCase>(),
            .upsertOrder = registry.get<UpsertOrderUseCase>(),
            .saleGate = std::move(gate),
            .permissions = permissions,
            .clock = registry.get<Clock>(),
        });
    }
    AddRefundFromGiftReceiptUseCase giftReturns(std::shared_ptr<const SaleGate> gate = std::make_shared<OpenSaleGate>()) {
        return AddRefundFromGiftReceiptUseCase({
            .lines = registry.get<order_lines::OrderableRepository>(),
            .persistTotals = registry.get<PersistOrderTotalsUseCase>(),
            .upsertOrder = registry.get<UpsertOrderUseCase>(),
            .saleGate = std::move(gate),
            .permissions = permissions,
            .clock = registry.get<Clock>(),
        });
    }

    // The message of what `work` throws; empty when it does not throw.
    template <typename F>
    static std::string refusalOf(F&& work) {
        try {
            work();
        } catch (const UserVisibleException& e) {
            return e.message();
        } catch (const std::exception& e) {
            return std::string("plain: ") + e.what();
        }
        return {};
    }

    std::shared_ptr<PastOrderRefundPermissionsHeld> permissions = std::make_shared<PastOrderRefundPermissionsHeld>();
    std::size_t _lineCount = 0;
};

// ---- what can be refunded

TEST_F(PastOrderRefundsTest, ACandidateIsATopLineWithUnitsItsChildrenAndWhatIsTaken) {
    storeUsualPastOrder();
    const auto lines = load("past-1");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].line().id, "l3");
    EXPECT_EQ(lines[0].name(), "Burger");
    EXPECT_THAT(lines[0].childNames(), ::testing::SizeIs(2));
    EXPECT_EQ(lines[0].children()[0].id, "l3-addon");
    EXPECT_FALSE(lines[0].wholeLineOnly());
    EXPECT_EQ(lines[0].refundableQuantity(), 3);
    EXPECT_EQ(lines[1].line().id, "weighed");
    EXPECT_TRUE(lines[1].wholeLineOnly());
    EXPECT_EQ(lines[1].refundableQuantity(), 350);
}

TEST_F(PastOrderRefundsTest, GiftReceiptsTakeAndHoldUnitsUntilVoided) {
    storeUsualPastOrder();
    using Q = std::tuple<std::int64_t, std::int64_t, std::int64_t>;  // taken, held, refundable
    storeGiftReceipt("gr-1", "l3", db::GiftReceiptStateEnum::issued);
    EXPECT_EQ(quantitiesOf("past-1")["l3"], (Q{1, 1, 2}));
    run([](db::Executor& ex) {
        ex.runCustom("UPDATE gift_receipts SET state = 'RETURNED' WHERE id = 'gr-1'", {});
    });
    EXPECT_EQ(quantitiesOf("past-1")["l3"], (Q{1, 0, 2}));
    run([](db::Executor& ex) { ex.runCustom("UPDATE gift_receipts SET state = 'VOIDED' WHERE id = 'gr-1'", {}); });
    EXPECT_EQ(quantitiesOf("past-1")["l3"], (Q{0, 0, 3}));
    // A line sold by weight with anything taken has nothing left.
    storeGiftReceipt("gr-2", "weighed", db::GiftReceiptStateEnum::issued);
    EXPECT_EQ(quantitiesOf("past-1")["weighed"], (Q{1, 1, 0}));
}

TEST_F(PastOrderRefundsTest, AnOrderWithoutCandidatesGivesAnEmptyList) {
    storeOrder("past-2");
    storeLine("past-2", {.id = "refund", .quantity = 1, .total = 500, .isRefund = 1});
    storeLine("past-2", {.id = "zero", .quantity = 0, .total = 0});
    storeLine("past-2", {.id = "disc", .type = OrderableTypeEnum::discount, .quantity = 1, .total = 0});
    storeLine("past-2", {.id = "msg", .type = OrderableTypeEnum::productionMessage, .quantity = 1});
    storeLine("past-2", {.id = "tip", .type = OrderableTypeEnum::tip, .quantity = 1, .total = 200});
    storeReceiptedPayment("past-2");
    EXPECT_THAT(load("past-2"), ::testing::IsEmpty());
}

TEST_F(PastOrderRefundsTest, LoadingRefusesInItsOrder) {
    storeOrder("invoiced", 1'000'000, std::string("inv-1"));
    storeOrder("unpaid", 0);
    storeLine("unpaid", {.id = "u1", .quantity = 1, .total = 900});
    storeOrder("discounted");
    storeLine("discounted", {.id = "d1", .quantity = 1, .total = 900});
    storeLine("discounted", {.id = "d-order", .type = OrderableTypeEnum::discount, .quantity = 1, .total = 100});
    storeOrder("no-payment");
    storeLine("no-payment", {.id = "n1", .quantity = 1, .total = 900});
    storeOrder("sealed");
    storeLine("sealed", {.id = "s1", .quantity = 1, .total = 900});
    storeReceiptedPayment("sealed", 0);
    // A deleted order is no longer refundable, however it was paid.
    storeOrder("deleted");
    storeLine("deleted", {.id = "x1", .quantity = 1, .total = 900});
    storeReceiptedPayment("deleted");
    run([](db::Executor& ex) { ex.runCustom("UPDATE orders SET deleted_at = 1 WHERE id = 'deleted'", {}); });
    const struct {
        const char* orderId;
        std::string message;
    } cases[] = {
        {"missing", "This order is no longer stored on this till."},
        {"deleted", "This order is no longer stored on this till."},
        {"invoiced",
         "This order belongs to an invoice, so it can't be refunded here. Refund it with a credit note in the admin."},
        {"unpaid", "Only a fully paid order can be refunded."},
        {"discounted",
         "This order has a whole-order discount the refund can't split, so it can't be refunded from the order."},
        {"no-payment", "This order has no payment, so there is nothing to refund."},
        {"sealed", "The Z for this sale is closed. Its items can no longer be refunded from the order."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusalOf([&] { load(c.orderId); }), c.message) << c.orderId;
    }
}

// ---- adding refunds to the sale

TEST_F(PastOrderRefundsTest, RefundsAreRefusedInTheirOrderWritingNothing) {
    storeUsualPastOrder();
    const auto sale = emptySale("sale-1");
    const std::string fewer = " has fewer items left to refund. Someone may have refunded it already. Open the order again.";
    const struct {
        const char* name;
        bool fiscal;
        bool permitted;
        bool gateOpen;
        std::string source;
        std::map<std::string, std::int64_t> quantities;
        std::string message;
    } cases[] = {
        {"not a fiscal till", false, false, false, "sale-1", {}, "Refunds from a past order are only available on EXO tills."},
        {"no permission", true, false, false, "sale-1", {}, "You don't have permission to refund items. Ask a manager to apply the refund."},
        {"same order", true, true, false, "sale-1", {}, "An order's items can't be refunded into the same order."},
        {"nothing picked", true, true, false, "past-1", {{"l3", 0}, {"weighed", -2}}, "Pick at least one item to refund."},
        {"till closed", true, true, false, "past-1", {{"l3", 1}}, "Open a till session on this device before starting a sale."},
        {"unknown line", true, true, true, "past-1", {{"l3", 1}, {"l3-addon", 1}}, "An item" + fewer},
        {"too many", true, true, true, "past-1", {{"l3", 4}}, "Burger" + fewer},
        {"part of a weighed line", true, true, true, "past-1", {{"l3", 1}, {"weighed", 100}},
         "Burger is sold by weight. It can only be refunded whole."},
        {"a past order that cannot be refunded", true, true, true, "missing", {{"l3", 1}},
         "This order is no longer stored on this till."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.permitted) {
            permissions->held = {"pos.order_item.refund"};
        } else {
            permissions->held.clear();
        }
        auto refunds = c.gateOpen ? pastOrderRefunds() : pastOrderRefunds(std::make_shared<PastOrderRefundGateClosed>());
        EXPECT_EQ(refusalOf([&] { awaitTask(refunds.call("sale-1", c.fiscal, sale, c.quantities, c.source)); }), c.message);
        EXPECT_THAT(linesOf("sale-1"), ::testing::IsEmpty());
        EXPECT_FALSE(orderRowExists("sale-1"));
    }
}

TEST_F(PastOrderRefundsTest, RefundedUnitsGetTheirShareAndLeaveTheOrder) {
    storeUsualPastOrder();
    auto refunds = pastOrderRefunds();
    const auto first = awaitTask(refunds.call("sale-1", true, emptySale("sale-1"), {{"l3", 1}}, "past-1"));
    ASSERT_EQ(first.size(), 2u) << "the line and its add-on of 3; the free add-on of 1 has nothing to refund yet";
    EXPECT_EQ(first[0].refundedOrderableId, "l3");
    EXPECT_EQ(first[0].totalAmount, 333);
    EXPECT_EQ(first[0].vatAmount, 56);
    EXPECT_EQ(first[0].unitPrice, 333);
    EXPECT_EQ(first[1].refundedOrderableId, "l3-addon");
    EXPECT_EQ(first[1].parentOrderableId, first[0].id);
    EXPECT_EQ(first[1].quantity, 1);
    EXPECT_EQ(first[1].totalAmount, 100);
    EXPECT_TRUE(orderRowExists("sale-1")) << "the sale's order row is stored with its first line";
    EXPECT_EQ(linesOf("sale-1").size(), 2u);
    EXPECT_EQ(quantitiesOf("past-1")["l3"], (std::tuple<std::int64_t, std::int64_t, std::int64_t>{1, 0, 2}));

    const auto rest = awaitTask(refunds.call("sale-1", true, storedSale("sale-1"), {{"l3", 2}}, "past-1"));
    ASSERT_EQ(rest.size(), 3u) << "the free add-on's one unit goes with the last units";
    EXPECT_EQ(rest[2].refundedOrderableId, "l3-free");
    EXPECT_EQ(rest[2].quantity, 1);
    EXPECT_EQ(rest[0].totalAmount, 667);
    EXPECT_EQ(rest[0].vatAmount, 114);
    EXPECT_EQ(rest[0].unitPrice, 334);
    EXPECT_EQ(refusalOf([&] { awaitTask(refunds.call("sale-1", true, storedSale("sale-1"), {{"l3", 1}}, "past-1")); }),
              "Burger has fewer items left to refund. Someone may have refunded it already. Open the order again.");
    EXPECT_EQ(linesOf("sale-1").size(), 5u);
}

TEST_F(PastOrderRefundsTest, TheSaleCanBePaidOnlyWhileItsSourcesStayRefundable) {
    storeUsualPastOrder();
    auto refunds = pastOrderRefunds();
    awaitTask(refunds.call("sale-1", true, emptySale("sale-1"), {{"weighed", 350}}, "past-1"));
    auto payable = registry.get<CheckPastOrderRefundsPayableUseCase>();
    EXPECT_EQ(awaitTask(payable->call(storedSale("sale-1"))), std::nullopt);
    EXPECT_EQ(awaitTask(payable->call(emptySale("sale-2"))), std::nullopt) << "no past-order refund: nothing to check";

    // The Z of the sale closes: its receipt is now under the previous Z.
    run([](db::Executor& ex) { ex.runCustom("UPDATE fiscal_receipts SET z_report_number = 0", {}); });
    EXPECT_EQ(awaitTask(payable->call(storedSale("sale-1"))),
              "The Z for this sale is closed. Its items can no longer be refunded from the order.");
    // The refunded line is gone.
    run([](db::Executor& ex) { ex.runCustom("UPDATE orderables SET deleted_at = 1 WHERE id = 'weighed'", {}); });
    EXPECT_EQ(awaitTask(payable->call(storedSale("sale-1"))),
              "This till's Z could not be read, so the refund was stopped. Try again.");
}

// ---- gift-receipt returns

TEST_F(PastOrderRefundsTest, AGiftReceiptReturnIsOneUnitAtTheReceiptsValue) {
    OrderableModel sold;
    sold.id = "sold-1";
    sold.orderId = "past-9";
    sold.orderableType = OrderableTypeEnum::menuItem;
    sold.orderableId = std::to_string(kRefundBurger);
    sold.quantity = 3;
    sold.unitPrice = 400;
    sold.totalAmount = 1000;
    sold.vatAmount = 170;
    sold.discountType = db::DiscountTypeEnum::percentage;
    sold.discountAmount = 10;
    sold.isProcessed = 1;
    sold.notes = "extra cheese";
    OrderableModel addon;
    addon.id = "sold-addon";
    addon.parentOrderableId = "sold-1";
    addon.orderableType = OrderableTypeEnum::addon;
    addon.orderableId = "a-1";
    addon.quantity = 3;
    addon.unitPrice = 50;
    addon.totalAmount = 150;
    addon.vatAmount = 8;

    GiftReceiptReturnRequest request;
    request.currency = "EUR";
    request.orderId = "sale-1";
    request.giftReceiptId = "gr-9";
    request.sourceOrderable = sold;
    request.sourceChildren = {addon};
    request.unitValuePaid = 333;
    request.unitVatAmount = 56;

    auto returns = giftReturns();
    const auto id = awaitTask(returns.call(request, emptySale("sale-1")));
    ASSERT_TRUE(id.has_value());
    const auto lines = linesOf("sale-1");
    ASSERT_EQ(lines.size(), 2u);
    const auto& line = lines[0].id == *id ? lines[0] : lines[1];
    const auto& child = lines[0].id == *id ? lines[1] : lines[0];
    EXPECT_EQ(line.quantity, 1);
    EXPECT_EQ(line.totalAmount, 333);
    EXPECT_EQ(line.unitPrice, 333);
    EXPECT_EQ(line.vatAmount, 56);
    EXPECT_EQ(line.notes, "gift_receipt_return:gr-9:0");
    EXPECT_EQ(line.isRefund, 1);
    EXPECT_EQ(line.refundedOrderableId, "sold-1");
    EXPECT_EQ(line.isProcessed, 0);
    EXPECT_EQ(line.discountType, std::nullopt);
    EXPECT_EQ(child.parentOrderableId, *id);
    EXPECT_EQ(child.quantity, 1);
    EXPECT_EQ(child.totalAmount, 50);
    EXPECT_EQ(child.refundedOrderableId, "sold-addon");
    EXPECT_EQ(child.notes, std::nullopt);

    // The same receipt again: nothing more is written.
    EXPECT_EQ(awaitTask(returns.call(request, storedSale("sale-1"))), std::nullopt);
    EXPECT_EQ(linesOf("sale-1").size(), 2u);
}

TEST_F(PastOrderRefundsTest, GiftReceiptReturnsAreRefusedBeforeAnythingIsWritten) {
    GiftReceiptReturnRequest request;
    request.currency = "EUR";
    request.orderId = "sale-1";
    request.giftReceiptId = "gr-9";
    request.sourceOrderable.id = "sold-1";
    request.sourceOrderable.orderableType = OrderableTypeEnum::menuItem;
    request.sourceOrderable.orderableId = std::to_string(kRefundBurger);
    request.unitValuePaid = 333;
    const struct {
        const char* name;
        std::set<std::string> held;
        bool fiscal;
        bool acceptExpired;
        std::string currency;
        bool gateOpen;
        std::string message;
    } cases[] = {
        {"fiscal till without the refund right", {}, true, false, "EUR", true,
         "You don't have permission to refund items. Ask a manager to apply the refund."},
        {"expired without the override", {"pos.order_item.refund"}, true, true, "EUR", true,
         "This gift receipt has expired, and you don't have permission to accept an expired gift receipt. Ask a "
         "manager to take the return."},
        {"till closed", {}, false, false, "EUR", false, "Open a till session on this device before starting a sale."},
        {"another currency", {}, false, false, "USD", true, "plain: Invalid json value: USD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        permissions->held = c.held;
        auto asked = request;
        asked.isFiscalReceiptEnabled = c.fiscal;
        asked.acceptExpired = c.acceptExpired;
        asked.currency = c.currency;
        auto returns = c.gateOpen ? giftReturns() : giftReturns(std::make_shared<PastOrderRefundGateClosed>());
        EXPECT_EQ(refusalOf([&] { awaitTask(returns.call(asked, emptySale("sale-1"))); }), c.message);
        EXPECT_THAT(linesOf("sale-1"), ::testing::IsEmpty());
    }
    // With the override an expired receipt is taken, marked as accepted.
    permissions->held = {"pos.gift_receipt.expired.override"};
    auto accepted = request;
    accepted.acceptExpired = true;
    auto returns = giftReturns();
    ASSERT_TRUE(awaitTask(returns.call(accepted, emptySale("sale-1"))).has_value());
    EXPECT_EQ(linesOf("sale-1").at(0).notes, "gift_receipt_return:gr-9:1");
}

// ---- one transaction per refund

// A fault forced at the n-th write of a refund or a gift receipt's return (n = 0, 1, … until it
// gets through) leaves the sale as it was: the order row of a sale not stored yet, the refund
// rows and the sale's totals (an update of `orders`) are written together or not at all.
TEST_F(PastOrderRefundsTest, AFailureAtAnyWriteOfARefundLeavesTheSaleAsItWas) {
    storeUsualPastOrder();
    // The return of one burger of the past order, with its add-on, against the gift receipt.
    const auto giftReturn = [this](const std::string& giftReceiptId, const OrderWithDetails& sale) {
        GiftReceiptReturnRequest request;
        request.currency = "EUR";
        request.orderId = sale.order.id.value_or("");
        request.giftReceiptId = giftReceiptId;
        request.sourceOrderable.id = "l3";
        request.sourceOrderable.orderId = "past-1";
        request.sourceOrderable.orderableType = OrderableTypeEnum::menuItem;
        request.sourceOrderable.orderableId = std::to_string(kRefundBurger);
        OrderableModel addon;
        addon.id = "l3-addon";
        addon.orderableType = OrderableTypeEnum::addon;
        addon.orderableId = "a-1";
        addon.unitPrice = 100;
        addon.vatAmount = 15;
        request.sourceChildren = {addon};
        request.unitValuePaid = 333;
        request.unitVatAmount = 56;
        auto returns = giftReturns();
        return awaitTask(returns.call(request, sale));
    };
    const auto refund = [this](const OrderWithDetails& sale, std::map<std::string, std::int64_t> quantities) {
        auto refunds = pastOrderRefunds();
        return awaitTask(refunds.call(sale.order.id.value_or(""), true, sale, std::move(quantities), "past-1"));
    };
    struct Case {
        const char* name;
        std::function<void()> before;  // what the sale holds already
        std::function<void()> change;
        int leastWrites;  // the transaction's writes, at the least
    };
    const Case cases[] = {
        {"a past order's burger with its add-on refunded into a sale not stored yet", [] {},
         [&] { refund(emptySale("r1"), {{"l3", 1}}); }, 4},
        {"the weighed line refunded into a stored sale", [&] { refund(emptySale("r2"), {{"l3", 1}}); },
         [&] { refund(storedSale("r2"), {{"weighed", 350}}); }, 2},
        {"a gift receipt's return into a sale not stored yet", [] {}, [&] { giftReturn("gr-1", emptySale("g1")); }, 4},
        {"a second gift receipt's return into the stored sale", [&] { giftReturn("gr-2", emptySale("g2")); },
         [&] { giftReturn("gr-3", storedSale("g2")); }, 3},
    };
    // Each case on its own: a fault that gets through ends that case only.
    for (const auto& c : cases) {
        c.before();
        brelo::testing::expectEachWriteFaultLeavesTheTables(
            *database, {.name = c.name, .edit = c.change, .leastWrites = c.leastWrites});
    }
    // What got through: the refunds and returns are in the sales' stored totals.
    const auto total = [this](const std::string& orderId) { return storedSale(orderId).order.totalAmount; };
    EXPECT_EQ(total("r1"), -433);
    EXPECT_EQ(total("r2"), -1133);
    EXPECT_EQ(total("g1"), -433);
    EXPECT_EQ(total("g2"), -866);
}

}  // namespace
}  // namespace brelo::ordering
