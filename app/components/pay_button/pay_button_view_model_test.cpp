#include "app/components/pay_button/pay_button_view_model.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

namespace brelo {
namespace {

class FakePayButtonSale final : public PayButtonSaleState {
public:
    PayButtonFacts current() const override { return facts; }
    void setListener(std::function<void()> onChange) override { listener = std::move(onChange); }
    void update(const std::function<void(PayButtonFacts&)>& change) {
        change(facts);
        if (listener) listener();
    }
    PayButtonFacts facts;
    std::function<void()> listener;
};

class FakePayCheckout final : public PayButtonCheckout {
public:
    QCoro::Task<bool> refuseFiscalChargesPayment(const PayButtonFacts&) override {
        ++chargeChecks;
        co_return refuseCharges;
    }
    std::vector<std::string> fiscalCapBreaches(const PayButtonFacts&) override { return breaches; }
    QCoro::Task<bool> confirmFiscalCap(std::vector<std::string>) override {
        ++capQuestions;
        co_return confirmCap;
    }
    void prepareLoyaltyBalance(const std::string& orderId) override { loyaltyFor.push_back(orderId); }
    void openPayScreen() override { ++payScreens; }

    bool refuseCharges = false;
    std::vector<std::string> breaches;
    bool confirmCap = true;
    int chargeChecks = 0, capQuestions = 0, payScreens = 0;
    std::vector<std::string> loyaltyFor;
};

PayButtonFacts payableSale() {
    PayButtonFacts f;
    f.hasOrder = true;
    f.orderId = "order-1";
    f.lineCount = 2;
    f.totalMinor = 1250;
    f.totalText = "€12.50";
    return f;
}

class PayButtonTest : public ::testing::Test {
protected:
    static std::shared_ptr<FakePayButtonSale> payableFakeSale() {
        auto fake = std::make_shared<FakePayButtonSale>();
        fake->facts = payableSale();
        return fake;
    }
    PayButtonTest() {
        QObject::connect(&vm, &PayButtonViewModel::pressed, [this] { ++pressed; });
        QObject::connect(&vm, &PayButtonViewModel::changed, [this] { ++rebuilds; });
    }
    std::shared_ptr<FakePayButtonSale> sale = payableFakeSale();
    std::shared_ptr<FakePayCheckout> checkout = std::make_shared<FakePayCheckout>();
    PayButtonViewModel vm{sale, checkout};
    int pressed = 0, rebuilds = 0;
};

TEST_F(PayButtonTest, APayableSaleShowsPayWithItsTotalAndOpensThePayScreen) {
    EXPECT_EQ(vm.caption(), "Pay");
    EXPECT_EQ(vm.amountText(), "€12.50");
    EXPECT_TRUE(vm.payEnabled());
    testing::awaitTask(vm.handleTap());
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(checkout->loyaltyFor, std::vector<std::string>{"order-1"});
    EXPECT_EQ(checkout->payScreens, 1);
    EXPECT_EQ(checkout->chargeChecks, 0);
}

TEST_F(PayButtonTest, ANegativeTotalIsARefundDisabledWithoutARefundMethod) {
    sale->update([](PayButtonFacts& f) {
        f.totalMinor = -450;
        f.totalText = "-€4.50";
    });
    EXPECT_EQ(vm.caption(), "Refund");
    EXPECT_EQ(vm.amountText(), "-€4.50");
    EXPECT_TRUE(vm.payEnabled());
    sale->update([](PayButtonFacts& f) { f.refundPayoutAllowed = false; });
    EXPECT_FALSE(vm.payEnabled());
    testing::awaitTask(vm.handleTap());
    EXPECT_EQ(checkout->payScreens, 0);
}

TEST_F(PayButtonTest, TheSaleBlocksPayWhenEmptyBusyCancelledOrAbsent) {
    struct Case {
        const char* name;
        std::function<void(PayButtonFacts&)> change;
    };
    const Case cases[] = {
        {"no lines", [](PayButtonFacts& f) { f.lineCount = 0; }},
        {"busy", [](PayButtonFacts& f) { f.enablePay = false; }},
        {"cancelled", [](PayButtonFacts& f) { f.cancelledOrDeleted = true; }},
        {"no order", [](PayButtonFacts& f) { f = PayButtonFacts{}; }},
    };
    for (const Case& c : cases) {
        PayButtonFacts f = payableSale();
        c.change(f);
        EXPECT_TRUE(payActionBlocked(f)) << c.name;
    }
    // An empty sale still shows "Pay" with its total.
    sale->update([](PayButtonFacts& f) {
        f.lineCount = 0;
        f.totalMinor = 0;
        f.totalText = "€0.00";
    });
    EXPECT_EQ(vm.caption(), "Pay");
    EXPECT_EQ(vm.amountText(), "€0.00");
    EXPECT_FALSE(vm.payEnabled());
}

TEST_F(PayButtonTest, AFreeLineRebuildsTheButtonButUnshownFactsDoNot) {
    sale->update([](PayButtonFacts& f) { f.lineCount = 3; });
    EXPECT_EQ(rebuilds, 1);
    sale->update([](PayButtonFacts& f) { f.hasCharges = true; });
    EXPECT_EQ(rebuilds, 1);
    sale->update([](PayButtonFacts& f) { f.offline = true; });
    EXPECT_EQ(rebuilds, 2);
}

TEST_F(PayButtonTest, ASatellitePaysOnlyWithItsSwitchOnAndWhileOnline) {
    struct Case {
        std::optional<bool> switchOn;
        bool offline;
        bool enabled;
    };
    for (const Case& c : {Case{std::nullopt, false, false}, Case{false, false, false}, Case{true, false, true},
                          Case{true, true, false}}) {
        PayButtonFacts f = payableSale();
        f.satellite = true;
        f.slavePaymentEnabled = c.switchOn;
        f.offline = c.offline;
        EXPECT_EQ(!payActionBlocked(f), c.enabled) << c.switchOn.value_or(false) << " offline " << c.offline;
    }
    // A till that is no satellite ignores the switch and the connectivity.
    PayButtonFacts standalone = payableSale();
    standalone.offline = true;
    EXPECT_FALSE(payActionBlocked(standalone));
}

TEST_F(PayButtonTest, ACancelledFiscalCapConfirmationOpensNothing) {
    checkout->breaches = {"Receipt total over 5000.00"};
    checkout->confirmCap = false;
    testing::awaitTask(vm.handleTap());
    EXPECT_EQ(checkout->capQuestions, 1);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(checkout->payScreens, 0);
    EXPECT_TRUE(checkout->loyaltyFor.empty());

    checkout->confirmCap = true;
    testing::awaitTask(vm.handleTap());
    EXPECT_EQ(checkout->payScreens, 1);
}

TEST_F(PayButtonTest, ChargesThatCannotBePrintedFiscallyStopThePress) {
    sale->update([](PayButtonFacts& f) { f.hasCharges = true; });
    checkout->refuseCharges = true;
    testing::awaitTask(vm.handleTap());
    EXPECT_EQ(checkout->chargeChecks, 1);
    EXPECT_EQ(checkout->payScreens, 0);
    EXPECT_EQ(pressed, 0);
}

TEST(PayButtonStandIn, TheDefaultSaleIsEmptyAndDisabled) {
    PayButtonViewModel vm;
    EXPECT_FALSE(vm.payEnabled());
    EXPECT_EQ(vm.caption(), "Pay");
    EXPECT_EQ(vm.amountText(), "");
}

}  // namespace
}  // namespace brelo
