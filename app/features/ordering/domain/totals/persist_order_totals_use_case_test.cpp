// Storing an order's totals: the platform orders left alone, the refusals that keep what was
// paid or redeemed, the net paid amount from the two payment reads, the figures written and
// the re-read after a pack line's VAT was restamped.

#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/ordering/domain/repositories/payment_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/test_support/fake_order_repositories.h"
#include "app/features/ordering/test_support/order_line_fixtures.h"
#include "app/features/ordering/test_support/order_read_model_seed.h"
#include "app/features/ordering/test_support/totals_fixtures.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/kernel/domain_exceptions.h"
#include "app/utils/clock.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/log_sink.h"
#include "app/injection/subsystem_registrations.h"

#include <qcoro/qcorotimer.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::ordering {

namespace {

using brelo::testing::awaitTask;
using db::OrderableTypeEnum;
using db::TransactionTypeEnum;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::amountRow;
using TotalsWrite = testing::FakeOrderRepository::TotalsWrite;

// Payments of an order as the fakes hand them out, with the calls made and, when asked, a
// pause before answering so that the order of starting and finishing shows.
class PersistFakePayments final : public PaymentRepository {
public:
    std::vector<TransactionsDto> payments;
    std::vector<TransactionModel> deductibles;
    std::vector<std::string> events;
    bool pause = false;
    bool failDeductibles = false;

    QCoro::Task<std::vector<TransactionsDto>> getTransactionsByOrder(std::string orderId) override {
        events.push_back("payments of " + orderId);
        if (pause) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        events.push_back("payments read");
        std::vector<TransactionsDto> answer = payments;  // a copy: co_return would move the member out
        co_return answer;
    }
    QCoro::Task<std::vector<TransactionModel>> getDeductibleTransactionsById(std::string orderId) override {
        events.push_back("deductibles of " + orderId);
        if (pause) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (failDeductibles) throw std::runtime_error("database is locked");
        events.push_back("deductibles read");
        std::vector<TransactionModel> answer = deductibles;
        co_return answer;
    }
};

class PersistFakeRestamp final : public RestampPackLineVatUseCase {
public:
    bool changed = false;
    int calls = 0;
    QCoro::Task<bool> call(const OrderWithDetails&) override {
        ++calls;
        co_return changed;
    }
    bool callIn(db::Executor&, const OrderWithDetails&) const override { return changed; }
};

TransactionsDto paymentOf(const std::string& id, std::int64_t amount, TransactionTypeEnum type = TransactionTypeEnum::purchase) {
    db::Transaction row;
    row.id = id;
    row.amount = amount;
    row.type = type;
    return TransactionsDto{.transaction = row};
}

std::shared_ptr<DeviceRoleState> persistDeviceRole() {
    auto role = std::make_shared<DeviceRoleState>(std::make_shared<GetDeviceRoleUseCase>(DeviceRoleInputs{}, nullptr));
    awaitTask(role->init(DeviceRecord::fromJson({{"id", 7}, {"store", {{"name", "S"}}}, {"location", {{"id", 3}}}})));
    return role;
}

// What a call ended in: the refusal's message and title, or none when it went through.
struct PersistOutcome {
    std::optional<std::string> refusal;
    std::optional<std::string> title;
};

class PersistOrderTotalsTest : public db::daos::testing::DaoTest {
protected:
    void SetUp() override {
        registry.registerInstance<AppDatabase>(testDatabase.shared());
        registry.registerInstance<Clock>(std::shared_ptr<Clock>(std::shared_ptr<Clock>{}, &clock));
        registry.registerInstance<ErrorReportSink>(std::make_shared<NullErrorReportSink>());
        registry.registerInstance<DeviceRoleState>(persistDeviceRole());
        registry.registerInstance<MeasurementUnitCacheState>(testing::unitCache({}));
        registry.registerInstance<VatCacheState>(vats);
        registry.registerInstance<LogSink>(std::make_shared<MemoryLogSink>());
        registerServices(context);
        order.order.id = "order-1";
        order.order.salesChannel = db::SalesChannelEnum::pos;
        order.order.paymentStatus = db::PaymentStatusEnum::notPaid;
    }

    PersistOrderTotalsUseCase useCase() {
        return PersistOrderTotalsUseCase(orders, registry.get<ConvertToOrderWithDetailsUseCase>(), payments, restamp,
                                         testing::totalsCalculatorOver(vats), vats);
    }

    void lines(std::vector<std::int64_t> grossAt18, bool refund = false) {
        order.orderItems.clear();
        int n = 0;
        for (const auto gross : grossAt18) {
            order.orderItems.push_back(testing::variantLine(
                amountRow("l" + std::to_string(++n), OrderableTypeEnum::variant, gross, 1, gross * 18 / 118, refund)));
        }
    }

    PersistOutcome persist() {
        try {
            awaitTask(useCase().call(order));
        } catch (const PaidAmountViolationException& refusal) {
            return {refusal.message(), refusal.title()};
        }
        return {};
    }

    std::shared_ptr<VatCacheState> vats = testing::vatCacheOf();
    std::shared_ptr<testing::FakeOrderRepository> orders = std::make_shared<testing::FakeOrderRepository>();
    std::shared_ptr<PersistFakePayments> payments = std::make_shared<PersistFakePayments>();
    std::shared_ptr<PersistFakeRestamp> restamp = std::make_shared<PersistFakeRestamp>();
    ServiceRegistry registry;
    RegistrationContext context{registry};
    OrderWithDetails order;
};

TEST_F(PersistOrderTotalsTest, AnEditThatUndercutsWhatWasPaidOrRedeemedIsRefusedAndNothingIsStored) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> lines;
        bool refund;
        std::optional<std::int64_t> paidAmount;
        std::vector<TransactionsDto> payments;
        std::vector<std::int64_t> deductibles;
        std::string refusal;
    };
    const std::string redeemedTooMuch =
        "€15.00 has already been redeemed (points, voucher or on account) and cannot be reversed. This change would "
        "leave only €10.00 of items — less than was redeemed.";
    const std::vector<Case> cases = {
        {"1500 redeemed against items of 1000", {1000}, false, std::nullopt, {}, {1500}, redeemedTooMuch},
        {"2000 paid, the total edited to 1500", {1500}, false, 2000, {paymentOf("p1", 2000)}, {},
         PersistOrderTotalsUseCase::kBelowPaid},
        {"2000 paid and 500 refunded, the total edited to 1400", {1400}, false, 1500,
         {paymentOf("p1", 2000), paymentOf("p2", 500, TransactionTypeEnum::refund)}, {}, PersistOrderTotalsUseCase::kBelowPaid},
        {"1000 paid out on a refund now of 800", {800}, true, -1000, {paymentOf("p1", 1000, TransactionTypeEnum::refund)}, {},
         PersistOrderTotalsUseCase::kBelowPaidOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        orders->totalsWrites.clear();
        lines(c.lines, c.refund);
        order.order.paidAmount = c.paidAmount;
        order.deductibleTransactions.clear();
        payments->deductibles.clear();
        for (const auto amount : c.deductibles) {
            order.deductibleTransactions.push_back(testing::deductiblePayment(amount));
            payments->deductibles.push_back(testing::deductiblePayment(amount));
        }
        payments->payments = c.payments;
        const auto outcome = persist();
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_EQ(outcome.title, "Modification Not Allowed");
        EXPECT_THAT(orders->totalsWrites, IsEmpty());
    }
}

TEST_F(PersistOrderTotalsTest, TotalsThatStillCoverWhatWasPaidAreStored) {
    struct Case {
        const char* name;
        std::int64_t line;
        bool refund;
        std::int64_t paidAmount;
        std::vector<TransactionsDto> payments;
        std::vector<std::int64_t> deductibles;
        std::int64_t storedTotal;
    };
    const std::vector<Case> cases = {
        {"1500 paid on 1500", 1500, false, 1500, {paymentOf("p1", 1500)}, {}, 1500},
        {"2000 paid less 500 refunded on 1500", 1500, false, 1500,
         {paymentOf("p1", 2000), paymentOf("p2", 500, TransactionTypeEnum::refund)}, {}, 1500},
        {"an adjustment is no payment", 1500, false, 1500,
         {paymentOf("p1", 1500), paymentOf("p2", 900, TransactionTypeEnum::adjustment)}, {}, 1500},
        {"points that paid 1000 of 2000 are not money paid", 2000, false, 2000,
         {paymentOf("p1", 1000), paymentOf("points", 1000)}, {1000}, 1000},
        {"one payment printed on two fiscal receipts is paid once", 1000, false, 1000,
         {paymentOf("p1", 1000), paymentOf("p1", 1000)}, {}, 1000},
        {"800 paid out on a refund of 800", 800, true, -800, {paymentOf("p1", 800, TransactionTypeEnum::refund)}, {}, -800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        orders->totalsWrites.clear();
        lines({c.line}, c.refund);
        order.order.paidAmount = c.paidAmount;
        order.deductibleTransactions.clear();
        payments->deductibles.clear();
        for (const auto amount : c.deductibles) {
            order.deductibleTransactions.push_back(testing::deductiblePayment(amount));
            payments->deductibles.push_back(testing::deductiblePayment(amount));
        }
        payments->payments = c.payments;
        EXPECT_EQ(persist().refusal, std::nullopt);
        ASSERT_EQ(orders->totalsWrites.size(), 1u);
        EXPECT_EQ(orders->totalsWrites.front().orderId, "order-1");
        EXPECT_EQ(orders->totalsWrites.front().totalAmount, c.storedTotal);
    }
}

TEST_F(PersistOrderTotalsTest, TheStoredFiguresAreTheSubTotalTotalVatWithChargesAndLoyaltyOfTheReadModel) {
    order.orderItems = {testing::variantLine(amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153)),
                        testing::variantLine(amountRow("b", OrderableTypeEnum::variant, 500, 2, 24)),
                        testing::variantLine(amountRow("r", OrderableTypeEnum::variant, 200, 1, 31, true))};
    order.order.invoiceId = "inv-1";
    order.order.shippingTotal = 500;
    order.order.shippingVatId = 1;
    order.order.shippingVatMinor = 76;

    order.order.totalAmount = 999;  // what the row held before this edit

    const auto stored = awaitTask(useCase().call(order));
    ASSERT_EQ(orders->totalsWrites.size(), 1u);
    const auto& write = orders->totalsWrites.front();
    EXPECT_EQ(write.totalAmount, 1800) << "1000 + 500 - 200 refunded + 500 shipping";
    EXPECT_EQ(write.vatTotal, 153 + 24 - 31 + 76) << "the lines' VAT with the refund taken off, and the shipping's";
    EXPECT_EQ(write.subTotal, 847 + 476 - 169) << "the lines without VAT, the refund taken off";
    EXPECT_EQ(write.loyaltyAmount, 1800) << "what the customer spent, shipping included";

    // The answer is the read model the totals came from, its row carrying the stored figures.
    EXPECT_EQ(stored.orderItems, order.orderItems);
    EXPECT_EQ(stored.order.totalAmount, std::optional<std::int64_t>(write.totalAmount));
    EXPECT_EQ(stored.order.subTotal, std::optional<std::int64_t>(write.subTotal));
    EXPECT_EQ(stored.order.vatTotal, std::optional<std::int64_t>(write.vatTotal));
    EXPECT_EQ(stored.order.loyaltyAmount, std::optional<std::int64_t>(write.loyaltyAmount));
    auto rest = stored;
    rest.order.totalAmount = order.order.totalAmount;
    rest.order.subTotal = order.order.subTotal;
    rest.order.vatTotal = order.order.vatTotal;
    rest.order.loyaltyAmount = order.order.loyaltyAmount;
    EXPECT_EQ(rest, order) << "nothing else of the read model changes";
}

TEST_F(PersistOrderTotalsTest, OrdersOfTheSalesPlatformsAreReturnedAsTheyWere) {
    lines({1000});
    order.order.paidAmount = 5000;
    order.deductibleTransactions = {testing::deductiblePayment(1500)};
    payments->payments = {paymentOf("p1", 5000)};
    for (const auto channel : {db::SalesChannelEnum::bolt, db::SalesChannelEnum::wolt, db::SalesChannelEnum::woocommerce,
                               db::SalesChannelEnum::unknown}) {
        SCOPED_TRACE(static_cast<int>(channel));
        order.order.salesChannel = channel;
        EXPECT_EQ(awaitTask(useCase().call(order)), order);
    }
    EXPECT_THAT(orders->totalsWrites, IsEmpty());
    EXPECT_THAT(payments->events, IsEmpty());
    EXPECT_EQ(restamp->calls, 0);

    order.order.salesChannel = std::nullopt;
    EXPECT_TRUE(persist().refusal) << "an order without a channel is checked like a till sale";
}

TEST_F(PersistOrderTotalsTest, AnOrderNeverPaidAndWithoutDeductiblePaymentsReadsNoTransactions) {
    lines({1000});
    for (const auto paid : {std::optional<std::int64_t>(), std::optional<std::int64_t>(0)}) {
        order.order.paidAmount = paid;
        EXPECT_EQ(persist().refusal, std::nullopt);
    }
    EXPECT_THAT(payments->events, IsEmpty());
    EXPECT_EQ(orders->totalsWrites.size(), 2u);

    order.deductibleTransactions = {testing::deductiblePayment(300)};
    payments->deductibles = {testing::deductiblePayment(300)};
    payments->payments = {paymentOf("points", 300)};
    EXPECT_EQ(persist().refusal, std::nullopt);
    EXPECT_THAT(payments->events, ElementsAre("payments of order-1", "payments read", "deductibles of order-1",
                                              "deductibles read"));
}

TEST_F(PersistOrderTotalsTest, BothPaymentReadsAreStartedBeforeEitherIsAwaited) {
    lines({1000});
    order.order.paidAmount = 1000;
    payments->payments = {paymentOf("p1", 1000)};
    payments->pause = true;
    EXPECT_EQ(persist().refusal, std::nullopt);
    ASSERT_EQ(payments->events.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(payments->events.begin(), payments->events.begin() + 2),
                ElementsAre("payments of order-1", "deductibles of order-1"));
}

TEST_F(PersistOrderTotalsTest, AFailedReadOrWriteReachesTheCallerWithNothingStored) {
    lines({1000});
    order.order.paidAmount = 1000;
    payments->payments = {paymentOf("p1", 1000)};
    payments->failDeductibles = true;
    payments->pause = true;
    EXPECT_THROW(
        {
            try {
                awaitTask(useCase().call(order));
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "database is locked");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_THAT(orders->totalsWrites, IsEmpty());

    payments->failDeductibles = false;
    orders->failTotalsWrite = true;
    EXPECT_THROW(awaitTask(useCase().call(order)), std::runtime_error);
}

class PersistStoredOrderTest : public PersistOrderTotalsTest {
protected:
    void SetUp() override {
        PersistOrderTotalsTest::SetUp();
        auto row = testing::seedOrder("o1");
        row.paymentStatus = db::PaymentStatusEnum::notPaid;
        orders->rows["o1"] = row;
        seed(testing::seedProduct(1, "Coffee beans"), testing::seedVariant(10, 1, "250 g"));
        run([&](db::Executor& ex) {
            db::daos::OrdersDao::upsert(ex, clock, row);
            db::daos::OrderablesDao::create(ex, clock, testing::seedLine("s1", "o1", OrderableTypeEnum::variant, "10", 1));
        });
        order.order = row;
        lines({2000});
    }
};

TEST_F(PersistStoredOrderTest, APackLineWhoseVatWasRestampedMakesTheOrderBeReadAgain) {
    awaitTask(useCase().call(order));
    ASSERT_EQ(orders->totalsWrites.size(), 1u);
    EXPECT_EQ(orders->totalsWrites.back().totalAmount, 2000) << "nothing restamped: the model given";

    restamp->changed = true;
    const auto stored = awaitTask(useCase().call(order));
    ASSERT_EQ(stored.orderItems.size(), 1u);
    EXPECT_EQ(stored.orderItems.front().orderable().id, "s1") << "the order as stored";
    ASSERT_EQ(orders->totalsWrites.size(), 2u);
    EXPECT_EQ(orders->totalsWrites.back(), (TotalsWrite{"o1", 420, 500, 80, 500}));
}

TEST_F(PersistStoredOrderTest, ByIdTheStoredOrderIsReadConvertedAndStored) {
    const auto stored = awaitTask(useCase().callByOrderId("o1"));
    ASSERT_EQ(stored.orderItems.size(), 1u);
    EXPECT_THAT(orders->totalsWrites, ElementsAre(TotalsWrite{"o1", 420, 500, 80, 500}));

    const auto refusal = [&](const std::string& id) -> std::string {
        try {
            awaitTask(useCase().callByOrderId(id));
        } catch (const std::exception& e) {
            return e.what();
        }
        return "nothing refused";
    };
    orders->rowReads.clear();
    EXPECT_EQ(refusal(""), "orderId cannot be empty");
    EXPECT_THAT(orders->rowReads, IsEmpty());
    EXPECT_EQ(refusal("o-404"), "Order not found: o-404");
    EXPECT_EQ(orders->totalsWrites.size(), 1u);
}

TEST_F(PersistStoredOrderTest, TheRegisteredUseCaseReadsThePaymentsOfTheDatabase) {
    auto payment = db::TransactionsCompanion::insert(db::CurrencyEnum::euro, 2000);
    payment.id = std::string("p1");
    payment.transactionType = std::optional<db::TransactionTransactionTypeEnum>(db::TransactionTransactionTypeEnum::order);
    payment.transactionId = std::optional<std::string>("o1");
    seed(payment);
    auto row = orders->rows["o1"];
    row.paidAmount = 2000;
    run([&](db::Executor& ex) { db::daos::OrdersDao::upsert(ex, clock, row); });
    const auto storedTotal = [&] {
        return run([](db::Executor& ex) { return db::daos::OrdersDao::getById(ex, "o1"); })->totalAmount;
    };
    const auto totalBefore = storedTotal();

    const auto persistTotals = registry.get<PersistOrderTotalsUseCase>();
    EXPECT_NE(persistTotals, registry.get<PersistOrderTotalsUseCase>());
    try {
        awaitTask(persistTotals->callByOrderId("o1"));
        ADD_FAILURE() << "2000 paid on items of 500 was stored";
    } catch (const PaidAmountViolationException& refusal) {
        EXPECT_EQ(refusal.message(), PersistOrderTotalsUseCase::kBelowPaid);
    }
    EXPECT_EQ(storedTotal(), totalBefore) << "nothing stored";
}

}  // namespace
}  // namespace brelo::ordering
