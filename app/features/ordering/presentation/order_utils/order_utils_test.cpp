// The seams of a sale over recording ports: resets, receipt presses, logging out after a sale
// and the close-out after a printed receipt.

#include "app/features/ordering/presentation/order_utils/order_utils.h"

#include "app/features/ordering/domain/collaborators/sale_lifecycle.h"
#include "app/features/ordering/presentation/order/order_event.h"
#include "app/features/ordering/presentation/ordering_content/ordering_content_bloc.h"
#include "app/features/ordering/test_support/recording_sale_ports.h"
#include "app/utils/log_sink.h"
#include "brelo_core/api_exception.h"
#include "testing/await_task.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brelo::ordering {
namespace {

using namespace brelo::ordering::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct SaleRig {
    std::shared_ptr<RecordingSalePorts> ports = std::make_shared<RecordingSalePorts>();
    std::shared_ptr<RecordingSalePresenter> presenter = std::make_shared<RecordingSalePresenter>();
    std::shared_ptr<OrderingContentBloc> controls = std::make_shared<OrderingContentBloc>();
    std::shared_ptr<SaleLifecycle> lifecycle = std::make_shared<SaleLifecycle>();
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    std::vector<CreateEmptyOrder> emptyOrders;
    std::vector<SaleLifecycleSignal> signals;
    SaleLifecycle::Subscription subscription =
        lifecycle->listen([this](const SaleLifecycleSignal& s) { signals.push_back(s); });
    SaleContext sale;

    SaleRig() {
        sale.ports = ports;
        sale.presenter = presenter;
        sale.orderingContent = controls;
        sale.saleLifecycle = lifecycle;
        sale.log = log;
        sale.createEmptyOrder = [this](const CreateEmptyOrder& e) { emptyOrders.push_back(e); };
    }
    ~SaleRig() { controls->close(); }
    void signIn() {
        ports->staff = SaleStaff{"staff-1", "Ada L."};
        ports->device = 7;
        ports->location = 3;
    }
};

OrderWithDetails saleOrder(std::string id = "o1") {
    OrderModel row;
    row.id = std::move(id);
    row.salesChannel = db::SalesChannelEnum::pos;
    return OrderWithDetails{.order = row};
}

TransactionEntity payment(std::string id, bool fiscalReceipt = false) {
    TransactionEntity t;
    t.id = std::move(id);
    if (fiscalReceipt) t.fiscalReceipt = db::FiscalReceipt{};
    return t;
}

TEST(OrderUtilsTest, ResetWithNobodySignedInClearsEverythingButCreatesNoOrder) {
    SaleRig rig;
    rig.controls->add(ordering_content::SetAllControlsEnabled{false});
    OrderUtils::resetForNewSale(rig.sale);
    EXPECT_THAT(rig.ports->calls,
                ElementsAre("clearPayOrder", "resetTableSelection", "clearPaymentDetails", "resetLoyaltyBalance",
                            "resetVatNumber", "clearWarranty", "clearCashbackSelection", "clearSplitItems",
                            "clearWarrantyFields", "showDefaultContent"));
    EXPECT_THAT(rig.signals, ElementsAre(SaleLifecycleSignal::newSaleStarted));
    EXPECT_TRUE(rig.emptyOrders.empty());
    EXPECT_TRUE(rig.log->contains("Creating Empty Order failed due to null user Id"));
    EXPECT_EQ(rig.controls->state().model, OrderingContentBlocModel{});
}

TEST(OrderUtilsTest, AnEmptyOrderNeedsStaffDeviceAndLocation) {
    struct Case {
        std::optional<std::int64_t> device;
        std::optional<std::int64_t> location;
        const char* logged;
    };
    const Case cases[] = {{std::nullopt, 3, "Creating Empty Order failed due to null device Id"},
                          {7, std::nullopt, "Creating Empty Order failed due to null location Id"}};
    for (const auto& c : cases) {
        SaleRig rig;
        rig.ports->staff = SaleStaff{"staff-1", "Ada"};
        rig.ports->device = c.device;
        rig.ports->location = c.location;
        OrderUtils::createEmptyOrder(rig.sale);
        EXPECT_TRUE(rig.emptyOrders.empty());
        EXPECT_TRUE(rig.log->contains(c.logged)) << c.logged;
    }
    SaleRig rig;
    rig.signIn();
    OrderUtils::createEmptyOrder(rig.sale);
    ASSERT_EQ(rig.emptyOrders.size(), 1u);
    EXPECT_EQ(rig.emptyOrders[0], (CreateEmptyOrder{"staff-1", 7, 3, std::nullopt}));
}

TEST(OrderUtilsTest, AnRchPressWithEveryPaymentReceiptedDoesNothing) {
    SaleRig rig;
    rig.signIn();
    rig.ports->receipt = SalePrinter{"rch", SalePrinterKind::rchPrintRt};
    rig.ports->printedTransactions = {"t2"};
    brelo::testing::awaitTask(OrderUtils::handlePrintReceiptPress(
        rig.sale, std::nullopt, std::nullopt, saleOrder(), std::vector{payment("t1", true), payment("t2")}));
    EXPECT_THAT(rig.ports->calls, IsEmpty());
}

TEST(OrderUtilsTest, AnRchPressPrintsOnlyThePendingPayments) {
    SaleRig rig;
    rig.signIn();
    rig.ports->receipt = SalePrinter{"rch", SalePrinterKind::rchPrintRt};
    brelo::testing::awaitTask(OrderUtils::handlePrintReceiptPress(
        rig.sale, std::nullopt, std::nullopt, saleOrder(), std::vector{payment("t1", true), payment("t2")}));
    EXPECT_THAT(rig.ports->calls, ElementsAre("markReceiptPrinted t2", "payOrderReceiptPrinted", "queueSaleReceipt"));
    ASSERT_EQ(rig.ports->receipts.size(), 1u);
    ASSERT_EQ(rig.ports->receipts[0].transactions.size(), 1u);
    EXPECT_EQ(rig.ports->receipts[0].transactions[0].id, "t2");
    EXPECT_EQ(rig.ports->receipts[0].issuedById, "staff-1");
    EXPECT_EQ(rig.ports->receipts[0].posUser, "Ada L.");
    EXPECT_FALSE(rig.ports->receipts[0].barcodeConfiguration);

    SaleRig none;
    none.ports->receipt = SalePrinter{"rch", SalePrinterKind::rchPrintRt};
    brelo::testing::awaitTask(
        OrderUtils::handlePrintReceiptPress(none.sale, std::nullopt, std::nullopt, saleOrder(), std::nullopt));
    EXPECT_THAT(none.ports->calls, ElementsAre("markReceiptPrinted", "payOrderReceiptPrinted", "queueSaleReceipt"))
        << "no transactions at all: marks nothing, still prints";
}

TEST(OrderUtilsTest, AnEscposPressWithFiscalReceiptsMarksEveryPayment) {
    SaleRig rig;
    rig.signIn();
    rig.ports->receipt = SalePrinter{"e", SalePrinterKind::escpos};
    rig.ports->fiscalReceipts = true;
    rig.ports->barcode = "bc-1";
    brelo::testing::awaitTask(OrderUtils::handlePrintReceiptPress(
        rig.sale, std::nullopt, std::nullopt, saleOrder(), std::vector{payment("t1", true), payment("t2")}));
    EXPECT_THAT(rig.ports->calls, ElementsAre("markReceiptPrinted t1 t2", "payOrderReceiptPrinted", "queueSaleReceipt"));
    EXPECT_EQ(rig.ports->receipts.at(0).barcodeConfiguration, "bc-1");
    EXPECT_EQ(rig.ports->receipts.at(0).transactions.size(), 2u);
}

TEST(OrderUtilsTest, AnEscposPressWithoutFiscalReceiptsQueuesOrHandsTheChoiceOver) {
    SaleRig plain;
    plain.signIn();
    plain.ports->receipt = SalePrinter{"e", SalePrinterKind::escpos};
    brelo::testing::awaitTask(
        OrderUtils::handlePrintReceiptPress(plain.sale, std::nullopt, std::nullopt, saleOrder(), std::nullopt));
    EXPECT_THAT(plain.ports->calls, ElementsAre("queueSaleReceipt"));

    SaleRig configured;
    configured.signIn();
    configured.ports->receipt = SalePrinter{"e", SalePrinterKind::escpos};
    configured.ports->barcodeConfigurations = true;
    brelo::testing::awaitTask(
        OrderUtils::handlePrintReceiptPress(configured.sale, std::nullopt, std::nullopt, saleOrder(), std::nullopt));
    EXPECT_THAT(configured.ports->calls, ElementsAre("fetchBarcodeConfigurations"));

    SaleRig noPrinter;
    noPrinter.signIn();
    brelo::testing::awaitTask(
        OrderUtils::handlePrintReceiptPress(noPrinter.sale, std::nullopt, std::nullopt, saleOrder(), std::nullopt));
    EXPECT_THAT(noPrinter.ports->calls, IsEmpty());
}

TEST(OrderUtilsTest, TheReceiptIsPrintedFromTheStoredOrderOrTheOneInHand) {
    SaleRig rig;
    rig.signIn();
    rig.ports->receipt = SalePrinter{"e", SalePrinterKind::escpos};
    auto stored = saleOrder();
    stored.order.orderNo = "stored";
    rig.ports->stored = stored;
    brelo::testing::awaitTask(
        OrderUtils::handlePrintReceiptPress(rig.sale, std::nullopt, std::nullopt, saleOrder(), std::nullopt));
    EXPECT_EQ(rig.ports->receipts.at(0).order.order.orderNo, "stored");

    SaleRig failing;
    failing.signIn();
    failing.ports->receipt = SalePrinter{"e", SalePrinterKind::escpos};
    failing.ports->reloadFails = true;
    brelo::testing::awaitTask(
        OrderUtils::handlePrintReceiptPress(failing.sale, std::nullopt, std::nullopt, saleOrder(), std::nullopt));
    EXPECT_EQ(failing.ports->receipts.at(0).order.order.orderNo, std::nullopt);
    EXPECT_TRUE(failing.log->contains("Failed to reload order for receipt print"));
}

TEST(OrderUtilsTest, ReprintNeedsAPrinterAndFiscalReceipts) {
    struct Case {
        const char* name;
        std::optional<SalePrinter> printer;
        bool fiscal;
        std::vector<std::string> ports;
        std::vector<std::string> presenter;
    };
    const std::vector<Case> cases = {
        {"no printer", std::nullopt, true, {}, {"toast Info: No receipt printer configured."}},
        {"ESC/POS without fiscal receipts", SalePrinter{"e", SalePrinterKind::escpos}, false, {},
         {"toast Info: Reprint is only available for fiscal receipts."}},
        {"ESC/POS with fiscal receipts", SalePrinter{"e", SalePrinterKind::escpos}, true, {"queuePrintLastBill o1"}, {}},
        {"RCH", SalePrinter{"r", SalePrinterKind::rchPrintRt}, false, {"queuePrintLastBill o1"}, {}},
    };
    for (const auto& c : cases) {
        SaleRig rig;
        rig.ports->receipt = c.printer;
        rig.ports->fiscalReceipts = c.fiscal;
        brelo::testing::awaitTask(OrderUtils::handleReprintReceiptPress(rig.sale, "o1"));
        EXPECT_EQ(rig.ports->calls, c.ports) << c.name;
        EXPECT_EQ(rig.presenter->calls, c.presenter) << c.name;
    }
}

TEST(OrderUtilsTest, OnlyA404ClearsTheCart) {
    for (const std::optional<int> status : {std::optional<int>(422), std::optional<int>()}) {
        SaleRig rig;
        OrderUtils::clearCartOn404(rig.sale, ApiErrorResult{.statusCode = status});
        OrderUtils::clearCartOn404(rig.sale, std::nullopt);
        EXPECT_THAT(rig.ports->calls, IsEmpty());
        EXPECT_THAT(rig.presenter->calls, IsEmpty());
    }
    SaleRig rig;
    OrderUtils::clearCartOn404(rig.sale, ApiErrorResult{.statusCode = 404});
    EXPECT_TRUE(rig.ports->called("clearPayOrder"));
    EXPECT_THAT(rig.presenter->calls, ElementsAre("goToRegister"));
}

TEST(SaleCloseoutTest, WhatPrintingTheReceiptDoesFollowsTheViewFlagAndTheLogoutMode) {
    struct Case {
        const char* name;
        std::optional<bool> keepView;
        LogoutModeConfig mode;
        bool closesOut;
        bool reset;
        bool signedOut;
        bool navigated;
    };
    const std::vector<Case> cases = {
        {"keeps the view, manual logout", true, LogoutModeConfig::manual, false, false, false, false},
        {"leaves the view, manual logout", false, LogoutModeConfig::manual, true, true, false, true},
        {"keeps the view, logout after sale", true, LogoutModeConfig::afterSale, true, true, true, false},
        {"leaves the view, logout after sale", false, LogoutModeConfig::afterSale, true, true, true, false},
        {"no configuration loaded, after inactivity", std::nullopt, LogoutModeConfig::afterInactivity, false, false,
         false, false},
        {"no configuration loaded, logout after sale", std::nullopt, LogoutModeConfig::afterSale, true, true, true, false},
    };
    for (const auto& c : cases) {
        SaleRig rig;
        rig.ports->keepOrderView = c.keepView;
        rig.ports->logout = c.mode;
        EXPECT_EQ(SaleCloseout::receiptPrintClosesOut(rig.sale), c.closesOut) << c.name;
        SaleCloseout::afterReceiptPrinted(rig.sale);
        EXPECT_EQ(rig.ports->called("clearPayOrder"), c.reset) << c.name;
        EXPECT_EQ(rig.ports->called("signOutAfterSale"), c.signedOut) << c.name;
        EXPECT_EQ(rig.presenter->called("navigateToDefault"), c.navigated) << c.name;
    }
}

TEST(SaleCloseoutTest, TheNewSaleButtonResetsAndReturnsToTheDefaultScreen) {
    SaleRig rig;
    rig.ports->keepOrderView = true;
    SaleCloseout::finish(rig.sale);
    EXPECT_TRUE(rig.ports->called("clearPayOrder"));
    EXPECT_FALSE(rig.ports->called("signOutAfterSale"));
    EXPECT_THAT(rig.presenter->calls, ElementsAre("navigateToDefault"));

    SaleRig inactivity;
    inactivity.ports->logout = LogoutModeConfig::afterInactivity;
    EXPECT_FALSE(OrderUtils::logoutAfterSale(inactivity.sale));
    EXPECT_THAT(inactivity.ports->calls, IsEmpty()) << "the sale is left untouched";
}

}  // namespace
}  // namespace brelo::ordering
