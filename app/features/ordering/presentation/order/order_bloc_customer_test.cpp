// Changing a sale's customer and undoing the reprice, through the till's whole registry over a
// real database: the notices, the payment lock, the order of queued changes and the undo's
// refusals; and customer pricing's steps when one of them fails.

#include "app/features/ordering/data/membership/reconcile_membership_discount_use_case.h"
#include "app/features/ordering/data/reconciliation/sale_reconciliation.h"
#include "app/features/ordering/test_support/membership_step_reconciler.h"
#include "app/features/ordering/presentation/order/order_bloc.h"
#include "app/features/ordering/test_support/whole_till_fixture.h"

#include <typeinfo>

#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_payments.h"
#include "app/database/generated/tables_pricing.h"
#include "app/data/app_caches.h"
#include "app/features/ordering/data/customer_pricing/customer_pricing_use_cases.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/features/ordering/data/line_edits/line_edit_use_cases.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/repositories/payment_repository.h"
#include "app/features/ordering/domain/repositories/price_options_repository.h"
#include "app/features/ordering/data/line_edits/reprice_order_lines_use_case.h"
#include "app/features/ordering/data/price_list_limits/apply_price_list_limits_use_case.h"
#include "app/features/ordering/data/price_list_limits/limit_split_writer.h"
#include "app/features/ordering/domain/collaborators/membership_reconcile_step.h"
#include "app/features/ordering/domain/collaborators/order_toasts.h"
#include "app/features/ordering/domain/collaborators/price_list_limits_step.h"
#include "app/features/ordering/domain/collaborators/sale_pricing_customer.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/collaborators/unsatisfied_discounts_step.h"
#include "app/features/ordering/presentation/order/customer_handlers.h"
#include "app/features/ordering/registration_parts.h"
#include "app/features/ordering/test_support/order_bloc_parts.h"
#include "app/features/ordering/test_support/order_read_model_seed.h"
#include "app/features/ordering/test_support/table_rows_snapshot.h"
#include "app/kernel/domain_exceptions.h"
#include "app/features/pricing_storage/test_support/discount_application_seed.h"
#include "testing/process_events_until.h"
#include "testing/write_faults.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace brelo::ordering {
namespace {

using brelo::testing::processEventsFor;
using brelo::testing::processEventsUntil;
using namespace std::chrono_literals;

class CustomerToasts final : public OrderToasts {
public:
    void show(const OrderToast& toast) override { shown.push_back(toast); }
    std::vector<OrderToast> shown;
};

class CustomerMembershipCheck final : public MembershipChangeCheck {
public:
    QCoro::Task<bool> wouldChange(std::optional<catalogue::PricingCustomer> customer, std::string) override {
        asked.push_back(customer ? customer->userId.value_or("") : "<none>");
        co_return answer;
    }
    bool answer = false;
    std::vector<std::string> asked;
};

// Records each membership reconciliation; the first one waits for `gate` when it is set.
class CustomerMembershipStep final : public MembershipReconcileStep {
public:
    QCoro::Task<void> call(std::string orderId) override {
        calls.push_back(orderId);
        if (gate && calls.size() == 1) co_await gate->wait();
    }
    std::shared_ptr<OrderBlocGate> gate;
    std::vector<std::string> calls;
};

class CustomerBlocTest : public ordering::testing::WholeTillFixture {
protected:
    void SetUp() override {
        WholeTillFixture::SetUp();
        // The notices and the membership answers of these tests are their own; the registry's
        // are kept to be looked at.
        wiredMembershipCheck = customerMembershipChangeCheck(registry);
        wiredMembershipStep = registry.get<MembershipReconcileStep>();
        parts.emplace(registry);
        parts->collaborators.toasts = toasts;
        parts->collaborators.reconciliation = std::make_shared<ordering::testing::MembershipStepReconciler>(membershipStep);
        auto pricing = std::make_shared<ApplyCustomerPricingUseCase>(ApplyCustomerPricingUseCase::Collaborators{
            .reprice = registry.get<RepriceOrderLinesUseCase>(),
            .totals = registry.get<PersistOrderTotalsUseCase>(),
            .offers = nullptr,
            .membership = membershipStep,
            .unsatisfied = registry.get<UnsatisfiedDiscountsStep>(),
            .payments = registry.get<HasOrderPaymentsUseCase>(),
            .limits = registry.get<ApplyPriceListLimitsUseCase>(),
            .membershipChange = membershipCheck});
        parts->handlers.customer = std::make_shared<CustomerHandlers>(
            pricing, registry.get<RepriceOrderLinesUseCase>(), registry.get<PersistOrderTotalsUseCase>(), toasts);
        seed(testing::seedProduct(1, "Coffee"));
        seed(testing::seedVariant(10, 1, "Cup"));
        sql("UPDATE variants SET price_unit = 500 WHERE id = 10");
    }

    void sql(const std::string& statement, db::SqlArgs args = {}) {
        run([statement, args](db::Executor& ex) { ex.runCustom(statement, args); });
    }

    std::shared_ptr<OrderBloc> makeBloc() {
        auto bloc = parts->make();
        subscriptions.push_back(bloc->listen([this](const OrderState& state) { states.push_back(state); }));
        OrderBloc::Observer observer;
        observer.onError = [this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                errors.push_back(e.what());
            }
        };
        bloc->setObserver(observer);
        blocs.push_back(bloc);
        return bloc;
    }

    void storeOrder(const std::string& id, std::optional<std::string> customerId = std::nullopt) {
        db::Order row = pendingTillOrder(id);
        row.userId = std::move(customerId);
        row.createdAt = 1'700'000'000'000'000;
        seed(row);
    }
    // A variant line of the sale at 500, on no price list.
    void storeLine(const std::string& id, const std::string& orderId = "o1") {
        db::Orderable line;
        line.id = id;
        line.orderId = orderId;
        line.orderableType = db::OrderableTypeEnum::variant;
        line.orderableId = "10";
        line.quantity = 1;
        line.unitPrice = 500;
        line.originalUnitPrice = 500;
        line.discountedUnitPrice = 500;
        line.totalAmount = 500;
        line.undiscountedTotal = 500;
        line.discountTotal = 0;
        line.unitCurrency = db::CurrencyEnum::euro;
        line.isRefund = 0;
        line.isProcessed = 0;
        line.course = 0;
        line.createdAt = 1'700'000'000'000'000 + static_cast<std::int64_t>(++_lineCount);
        seed(line);
    }
    // An automatic price list every customer gets, selling the variant at 400.
    void storeMembersList() {
        auto list = db::PriceListsCompanion::insert(kList, "Members");
        list.priority = 1;
        list.application = std::optional<std::string>("automatic");
        list.isActive = true;
        list.startsAt = std::optional<std::int64_t>(946'684'800'000'000);
        list.endsAt = std::optional<std::int64_t>(32'503'680'000'000'000);
        seed(list);
        auto entry = db::PriceIndexesCompanion::insert(1, kList, "variant", "10", 400, 400, 1);
        entry.salesChannel = std::optional<std::string>("POS");
        entry.validFrom = std::optional<std::string>("2000-01-01 00:00:00");
        entry.validTo = std::optional<std::string>("2999-01-01 00:00:00");
        seed(entry);
    }
    void storePayment(const std::string& orderId) {
        auto row = db::TransactionsCompanion::insert(db::CurrencyEnum::euro, 100);
        row.id = "t1";
        row.type = std::optional<db::TransactionTypeEnum>(db::TransactionTypeEnum::purchase);
        row.transactionType = std::optional<db::TransactionTransactionTypeEnum>(db::TransactionTransactionTypeEnum::order);
        row.transactionId = std::optional<std::string>(orderId);
        seed(row);
    }

    std::optional<OrderableModel> storedLine(const std::string& id) {
        return brelo::testing::awaitTask(registry.get<order_lines::OrderableRepository>()->getOrderableById(id));
    }
    std::optional<std::int64_t> storedTotal(const std::string& id) {
        const auto row = brelo::testing::awaitTask(registry.get<OrderRepository>()->getOrderById(id));
        return row ? row->totalAmount : std::nullopt;
    }

    void holdOrder(OrderBloc& bloc, const std::string& orderId) {
        bloc.add(OrderWatch{orderId});
        ASSERT_TRUE(processEventsUntil([&] {
            return bloc.state().kind == OrderStateKind::orderFetchCompleted && bloc.state().model.order &&
                   bloc.state().model.order->order.id == orderId;
        }));
        processEventsFor(20ms);
        states.clear();
    }
    std::vector<std::string> toastTexts() const {
        std::vector<std::string> out;
        for (const auto& t : toasts->shown) out.push_back(t.title + "|" + t.message);
        return out;
    }

    static inline const std::string kList = "0000000000000000000MEMBERS";
    std::shared_ptr<CustomerToasts> toasts = std::make_shared<CustomerToasts>();
    std::shared_ptr<CustomerMembershipCheck> membershipCheck = std::make_shared<CustomerMembershipCheck>();
    std::shared_ptr<CustomerMembershipStep> membershipStep = std::make_shared<CustomerMembershipStep>();
    std::shared_ptr<MembershipChangeCheck> wiredMembershipCheck;
    std::shared_ptr<MembershipReconcileStep> wiredMembershipStep;
    // The registry's parts with the notices and membership answers above.
    std::optional<ordering::testing::OrderBlocParts> parts;
    std::vector<std::string> errors;
    std::vector<OrderBloc::Subscription> subscriptions;
    std::size_t _lineCount = 0;
};

TEST_F(CustomerBlocTest, TheRegistryWiresLimitsAndCustomerPricing) {
    // The limits are the first step of the reconciliation the state holder runs as one job.
    EXPECT_NE(dynamic_cast<SaleReconciliation*>(orderBlocCollaborators(registry).reconciliation.get()), nullptr);
    EXPECT_TRUE(registry.get<RepriceOrderLinesUseCase>() && registry.get<HasOrderPaymentsUseCase>());
    ASSERT_TRUE(wiredMembershipCheck);
    EXPECT_NE(typeid(*wiredMembershipCheck), typeid(MembershipChangeCheck))
        << "the membership reconciliation answers, not the default that never changes";
    EXPECT_NE(dynamic_cast<ReconcileMembershipDiscountUseCase*>(wiredMembershipStep.get()), nullptr);
    EXPECT_TRUE(registry.get<ApplyCustomerPricingUseCase>());
    EXPECT_TRUE(registry.get<IsCustomerChangeAllowedUseCase>());
    EXPECT_TRUE(registry.get<LimitSplitWriter>());
}

TEST_F(CustomerBlocTest, ACustomerChangeRepricesShowsAnUndoableNoticeAndUndoPutsThePriceBack) {
    storeMembersList();
    storeOrder("o1");
    storeLine("l1");
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    // The customer feature writes the sale's customer before it tells the state machine.
    sql("UPDATE orders SET user_id = 'c1' WHERE id = 'o1'");
    bloc->add(UpdateCustomer{"c1"});
    ASSERT_TRUE(reach(OrderStateKind::updatedCustomer));
    const auto shown = std::find_if(states.begin(), states.end(),
                                    [](const OrderState& s) { return s.kind == OrderStateKind::updatedCustomer; });
    ASSERT_NE(shown, states.end());
    EXPECT_EQ(shown->model.order->order.userId, "c1");
    ASSERT_EQ(shown->model.order->orderItems.size(), 1u);
    EXPECT_EQ(shown->model.order->orderItems[0].orderable().unitPrice, 500) << "the customer shows before repricing";
    ASSERT_TRUE(processEventsUntil([&] { return !toasts->shown.empty(); }));
    processEventsFor(50ms);
    EXPECT_EQ(storedLine("l1")->unitPrice, 400);
    EXPECT_EQ(storedTotal("o1"), 400);
    EXPECT_EQ(membershipStep->calls, (std::vector<std::string>{"o1"}));
    const OrderToast notice = toasts->shown.front();
    EXPECT_EQ(notice.seconds, 8);
    ASSERT_EQ(notice.actionLabel, std::optional<std::string>("Undo"));

    notice.action();
    ASSERT_TRUE(reach(OrderStateKind::undidReprice));
    EXPECT_EQ(count(OrderStateKind::undoingReprice), 1u);
    EXPECT_EQ(storedLine("l1")->unitPrice, 500);
    EXPECT_EQ(storedLine("l1")->priceListId, std::nullopt);
    EXPECT_EQ(storedTotal("o1"), 500);
    EXPECT_TRUE(errors.empty()) << errors.front();

    // Tapped after the state machine was closed, the action does nothing.
    bloc->close();
    const std::size_t before = states.size();
    notice.action();
    processEventsFor(50ms);
    EXPECT_EQ(states.size(), before);
    EXPECT_EQ(storedLine("l1")->unitPrice, 500);
}

TEST_F(CustomerBlocTest, ALimitTheCustomerHasUsedUpMovesTheRepricedUnitsOnAndIsToldAfterTheReprice) {
    storeMembersList();
    sql("INSERT INTO price_list_limits (id, price_list_id, priceable_type, priceable_id, maximum_quantity)"
        " VALUES ('00000000000000000000LIMIT1', ?1, 'variant', '10', 0)",
        {kList});
    storeOrder("o1");
    storeLine("l1");
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    sql("UPDATE orders SET user_id = 'c1' WHERE id = 'o1'");
    bloc->add(UpdateCustomer{"c1"});
    ASSERT_TRUE(processEventsUntil([&] { return toasts->shown.size() >= 2; }));
    processEventsFor(50ms);
    ASSERT_EQ(toasts->shown.size(), 2u);
    EXPECT_EQ(toasts->shown[0].seconds, 8);
    EXPECT_EQ(toasts->shown[0].title, "Prices updated");
    EXPECT_EQ(toasts->shown[1].seconds, 6);
    EXPECT_EQ(toasts->shown[1].title, "Limit reached");
    EXPECT_TRUE(toasts->shown[1].message.ends_with(": 0 at Members, 1 at the normal price."))
        << toasts->shown[1].message;
    EXPECT_EQ(storedLine("l1")->unitPrice, 500) << "the limit moved the repriced unit back to the normal price";
    EXPECT_EQ(storedLine("l1")->priceListId, std::nullopt);
    EXPECT_EQ(storedTotal("o1"), 500);
}

TEST_F(CustomerBlocTest, APaymentLocksThePricesAndOnlyAMembershipChangeIsTold) {
    struct Case {
        bool membershipChanges;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        {true, {"Prices not changed|A payment has been taken, so prices were not changed for this customer."}},
        {false, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string orderId = "o" + std::to_string(++n);
        storeMembersList();
        storeOrder(orderId);
        storeLine("l" + orderId, orderId);
        storePayment(orderId);
        membershipCheck->answer = c.membershipChanges;
        toasts->shown.clear();
        auto bloc = makeBloc();
        holdOrder(*bloc, orderId);
        bloc->add(UpdateCustomer{"c1"});
        ASSERT_TRUE(reach(OrderStateKind::updatedCustomer));
        processEventsFor(100ms);
        EXPECT_EQ(storedLine("l" + orderId)->unitPrice, 500) << "nothing is repriced";
        EXPECT_TRUE(membershipStep->calls.empty()) << "no discount is touched";
        const auto texts = toastTexts();
        ASSERT_EQ(texts.size(), c.toasts.size());
        if (!texts.empty()) {
            EXPECT_EQ(texts.front().substr(0, 19), "Prices not changed|");
        }
        bloc->close();
        sql("DELETE FROM transactions");
        sql("DELETE FROM price_index");
        sql("DELETE FROM price_lists");
    }
    EXPECT_EQ(membershipCheck->asked, (std::vector<std::string>{"c1", "c1"}));
}

TEST_F(CustomerBlocTest, TwoQuickCustomerChangesArePricedOneAfterTheOther) {
    storeOrder("o1");
    storeLine("l1");
    membershipStep->gate = std::make_shared<OrderBlocGate>();
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(UpdateCustomer{"c1"});
    bloc->add(UpdateCustomer{"c2"});
    ASSERT_TRUE(processEventsUntil([&] { return membershipStep->calls.size() == 1; }));
    processEventsFor(50ms);
    EXPECT_EQ(count(OrderStateKind::updatedCustomer), 1u) << "the second change waits for the first's pricing";
    membershipStep->gate->open();
    ASSERT_TRUE(reach(OrderStateKind::updatedCustomer, 2));
    ASSERT_TRUE(processEventsUntil([&] { return membershipStep->calls.size() == 2; }));
    std::vector<std::string> shown;
    for (const auto& s : states) {
        if (s.kind == OrderStateKind::updatedCustomer) shown.push_back(s.model.order->order.userId.value_or(""));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"c1", "c2"}));
}

TEST_F(CustomerBlocTest, AnUndoForAnotherSaleChangesNothing) {
    storeOrder("o1");
    storeOrder("o2");
    storeLine("l1");
    auto bloc = makeBloc();
    holdOrder(*bloc, "o2");
    RepriceResult result = RepriceResult::none({}, "o1");
    result.lines.push_back(LineReprice{"l1", 1, 400, kList, 500, std::nullopt, std::nullopt, false, 100});
    bloc->add(UndoReprice{result});
    ASSERT_TRUE(processEventsUntil([&] { return !toasts->shown.empty(); }));
    processEventsFor(50ms);
    EXPECT_EQ(toastTexts(),
              (std::vector<std::string>{"Prices not put back|Open that sale again to change its prices."}));
    EXPECT_EQ(toasts->shown.front().seconds, 5);
    EXPECT_EQ(count(OrderStateKind::undoingReprice), 0u);
    EXPECT_EQ(storedLine("l1")->unitPrice, 500);
}

TEST_F(CustomerBlocTest, AnUndoWhoseLinesAllChangedSinceStoresNothing) {
    storeOrder("o1");
    storeLine("l1");
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    // The line was moved to 400 and has been edited since (it is at 500 again).
    RepriceResult result = RepriceResult::none({}, "o1");
    result.lines.push_back(LineReprice{"l1", 1, 450, std::nullopt, 400, kList, std::string("Members"), false, -50});
    bloc->add(UndoReprice{result});
    ASSERT_TRUE(reach(OrderStateKind::undidReprice));
    EXPECT_EQ(toastTexts(), (std::vector<std::string>{
                                "Prices not put back|The sale changed since, so its prices stay as they are."}));
    EXPECT_EQ(storedLine("l1")->unitPrice, 500);
    EXPECT_EQ(storedTotal("o1"), 0) << "no totals are stored";
}

// Customer pricing with a reprice that fails: the limits, the totals and the reconciliations
// still run, and the failure reaches the error callback alone.
class FailingPriceOptions final : public PriceOptionsRepository {
public:
    QCoro::Task<std::vector<pricing_storage::VariantPriceOption>> optionsFor(catalogue::PricingCustomer,
                                                                               std::int64_t, std::int64_t,
                                                                               db::PriceableTypeEnum,
                                                                               std::optional<std::int64_t>) override {
        throw std::runtime_error("price options unreadable");
        co_return {};
    }
};

class FixedLimitsStep final : public PriceListLimitsStep {
public:
    QCoro::Task<LimitSplitResult> call(std::int64_t, std::string, std::optional<catalogue::PricingCustomer>) override {
        co_return LimitSplitResult{{LimitSplit{"Cup", 1, 0, false, std::string("Members"), std::nullopt}}, false, true};
    }
};

TEST_F(CustomerBlocTest, AFailedRepriceStillAppliesLimitsTotalsAndReconciliations) {
    storeOrder("o1");
    storeLine("l1");
    auto reprice = std::make_shared<RepriceOrderLinesUseCase>(RepriceOrderLinesUseCase::Collaborators{
        .orders = registry.get<OrderRepository>(),
        .lines = registry.get<DynamicOrderableDataProvider>(),
        .options = std::make_shared<FailingPriceOptions>(),
        .payments = registry.get<PaymentRepository>(),
        .calculate = registry.get<CalculateDiscountUseCase>(),
        .manualDiscounts = registry.get<ManualLineDiscountSyncer>(),
        .clearDiscounts = registry.get<ClearDiscountsForOrderUseCase>(),
        .vats = registry.get<VatCacheState>(),
        .priceWriter = registry.get<LinePriceWriter>()});
    ApplyCustomerPricingUseCase pricing(ApplyCustomerPricingUseCase::Collaborators{
        .reprice = reprice,
        .totals = registry.get<PersistOrderTotalsUseCase>(),
        .offers = nullptr,
        .membership = membershipStep,
        .unsatisfied = nullptr,
        .payments = registry.get<HasOrderPaymentsUseCase>(),
        .limits = std::make_shared<FixedLimitsStep>(),
        .membershipChange = membershipCheck});
    std::vector<std::string> failures;
    const auto onError = [&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            failures.push_back(e.what());
        }
    };
    catalogue::PricingCustomer customer;
    customer.userId = "c1";
    const RepriceResult result = brelo::testing::awaitTask(pricing.call(3, onError, "o1", customer));
    EXPECT_TRUE(result.lines.empty());
    EXPECT_EQ(result.customer, customer);
    ASSERT_EQ(result.limits.splits.size(), 1u);
    EXPECT_EQ(failures, (std::vector<std::string>{"price options unreadable"}));
    EXPECT_EQ(storedTotal("o1"), 500) << "the totals were stored";
    EXPECT_EQ(membershipStep->calls, (std::vector<std::string>{"o1"}));
}

// The repriced lines, the cashier's order discount the reprice clears and the totals they make
// are stored in one transaction: a fault at any of its writes (the totals' update of `orders`
// among them) leaves the lines, the discounts and their outbox entries as they were, with the
// totals of those lines; a fault after it (the store of the totals that ends every run) leaves
// the new prices with their own totals. Never lines with the totals of other lines.
TEST_F(CustomerBlocTest, AFaultAtAnyWriteOfARepriceNeverLeavesTheLinesAndTheTotalsApart) {
    storeMembersList();
    ApplyCustomerPricingUseCase pricing(ApplyCustomerPricingUseCase::Collaborators{
        .reprice = registry.get<RepriceOrderLinesUseCase>(),
        .totals = registry.get<PersistOrderTotalsUseCase>(),
        .offers = nullptr,
        .membership = nullptr,
        .unsatisfied = nullptr,
        .payments = registry.get<HasOrderPaymentsUseCase>(),
        .limits = nullptr,
        .membershipChange = membershipCheck});
    // Everything but the order row and its own outbox entries, which the closing store of the
    // totals writes again whatever the reprice came to.
    const auto lineRows = [this] {
        return run([](db::Executor& ex) {
            auto rows = testing::tableRowsSnapshot(ex, {"orderables", "discount_applications", "discount_allocations"});
            for (const auto& row :
                 ex.runSelect("SELECT id, row_id, operation, payload FROM sync_outbox WHERE target_table <> 'orders'"
                              " ORDER BY id",
                              {})
                     .values) {
                std::string text = "sync_outbox";
                for (const auto& value : row) text += "|" + std::get<std::string>(value);
                rows.push_back(text);
            }
            return rows;
        });
    };
    const brelo::testing::SqlRunner sqlRunner = [this](const std::string& statement, const db::SqlArgs& args) {
        sql(statement, args);
    };
    struct Case {
        const char* name;
        std::string orderId;
        bool cashierDiscount;
    };
    const Case cases[] = {
        {"a line moved to the customer's price", "f1", false},
        {"the same, taking the cashier's order discount with it", "f2", true},
    };
    brelo::testing::armWriteFaults(
        sqlRunner, {"UPDATE ON orders", "INSERT ON orderables", "UPDATE ON orderables", "DELETE ON orderables",
                    "INSERT ON discount_applications", "UPDATE ON discount_applications",
                    "DELETE ON discount_applications", "INSERT ON discount_allocations",
                    "UPDATE ON discount_allocations", "DELETE ON discount_allocations"});
    catalogue::PricingCustomer customer;
    customer.userId = "c1";
    for (const auto& c : cases) {
        brelo::testing::setWriteFaultBudget(sqlRunner, 1000000);
        const std::string lineId = c.orderId + "-l";
        storeOrder(c.orderId, std::string("c1"));
        storeLine(lineId, c.orderId);
        if (c.cashierDiscount) {
            sql("INSERT INTO discount_applications (id, discountable_type, discountable_id, title, code, type,"
                " value_type, value, target_type, target_selection, allocation_method, total_allocated_amount)"
                " VALUES (?1, 'order', ?2, 'Custom', 'CUSTOM', 'manual', 'FIXED_AMOUNT', 100, 'line_item', 'all',"
                " 'across', 100)",
                {c.orderId + "-custom", c.orderId});
        }
        brelo::testing::awaitTask(registry.get<PersistOrderTotalsUseCase>()->callByOrderId(c.orderId));
        const auto totalBefore = storedTotal(c.orderId);
        ASSERT_EQ(totalBefore, 500) << c.name;
        const auto before = lineRows();
        int faults = 0;
        bool repriced = false;
        for (int budget = 0; budget < 200 && !repriced; ++budget) {
            brelo::testing::setWriteFaultBudget(sqlRunner, budget);
            std::vector<std::string> failures;
            const auto onError = [&failures](std::exception_ptr error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    failures.push_back(e.what());
                }
            };
            try {
                brelo::testing::awaitTask(pricing.call(3, onError, c.orderId, customer));
            } catch (const std::exception& e) {
                failures.push_back(e.what());
            }
            brelo::testing::setWriteFaultBudget(sqlRunner, 1000000);
            repriced = storedLine(lineId)->unitPrice == 400;
            if (failures.empty()) {
                EXPECT_TRUE(repriced) << c.name;
                break;
            }
            ++faults;
            for (const auto& failure : failures) {
                EXPECT_NE(failure.find("injected fault"), std::string::npos) << c.name << ": " << failure;
            }
            if (!repriced) {
                ASSERT_EQ(lineRows(), before) << c.name << ", fault at write " << budget;
                ASSERT_EQ(storedTotal(c.orderId), totalBefore) << c.name << ", fault at write " << budget;
            }
        }
        ASSERT_TRUE(repriced) << c.name;
        EXPECT_EQ(storedTotal(c.orderId), 400) << c.name << ": the new prices are stored with their totals";
        // The line and then the totals: two writes at the least.
        EXPECT_GE(faults, 2) << c.name;
    }
}

// The payments as read before a payment was taken: none.
class NoPaymentsYet final : public PaymentRepository {
public:
    QCoro::Task<std::vector<TransactionsDto>> getTransactionsByOrder(std::string) override { co_return {}; }
    QCoro::Task<std::vector<TransactionModel>> getDeductibleTransactionsById(std::string) override { co_return {}; }
};

// Points redeemed on the sale after the payment check: the reprice's totals would fall below
// them, so its lines stay as they were and the refusal reaches the caller, as a refusal of the
// totals always does, once the totals of the sale as it stands are stored.
TEST_F(CustomerBlocTest, RefusedTotalsLeaveTheRepricedLinesAsTheyWereAndReachTheCaller) {
    storeMembersList();
    storeOrder("o1", std::string("c1"));
    storeLine("l1");
    seed(db::PaymentMethodsCompanion::insert(1, {}, std::optional<std::string>("Points"), {}, {},
                                             std::optional<bool>(true)));
    auto points = db::TransactionsCompanion::insert(db::CurrencyEnum::euro, 450);
    points.id = "points";
    points.type = std::optional<db::TransactionTypeEnum>(db::TransactionTypeEnum::purchase);
    points.transactionType = std::optional<db::TransactionTransactionTypeEnum>(db::TransactionTransactionTypeEnum::order);
    points.transactionId = std::optional<std::string>("o1");
    points.paymentMethodTypeId = std::optional<std::int64_t>(1);
    seed(points);
    const auto notYetPaid = std::make_shared<NoPaymentsYet>();
    auto reprice = std::make_shared<RepriceOrderLinesUseCase>(RepriceOrderLinesUseCase::Collaborators{
        .orders = registry.get<OrderRepository>(),
        .lines = registry.get<DynamicOrderableDataProvider>(),
        .options = registry.get<PriceOptionsRepository>(),
        .payments = notYetPaid,
        .calculate = registry.get<CalculateDiscountUseCase>(),
        .manualDiscounts = registry.get<ManualLineDiscountSyncer>(),
        .clearDiscounts = registry.get<ClearDiscountsForOrderUseCase>(),
        .vats = registry.get<VatCacheState>(),
        .priceWriter = registry.get<LinePriceWriter>()});
    ApplyCustomerPricingUseCase pricing(ApplyCustomerPricingUseCase::Collaborators{
        .reprice = reprice,
        .totals = registry.get<PersistOrderTotalsUseCase>(),
        .offers = nullptr,
        .membership = membershipStep,
        .unsatisfied = nullptr,
        .payments = std::make_shared<HasOrderPaymentsUseCase>(notYetPaid),
        .limits = nullptr,
        .membershipChange = membershipCheck});
    std::vector<std::string> failures;
    const auto onError = [&failures](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            failures.push_back(e.what());
        }
    };
    catalogue::PricingCustomer customer;
    customer.userId = "c1";
    EXPECT_THROW(brelo::testing::awaitTask(pricing.call(3, onError, "o1", customer)), PaidAmountViolationException);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(storedLine("l1")->unitPrice, 500);
    EXPECT_EQ(storedLine("l1")->priceListId, std::nullopt);
    EXPECT_EQ(storedTotal("o1"), 500 - 450) << "the totals of the lines as they stand, less the points";
    EXPECT_TRUE(membershipStep->calls.empty()) << "no reconciliation after refused totals";
}

TEST_F(CustomerBlocTest, APaidSaleMayChangeItsCustomerOnlyWhenNoDiscountStopsHolding) {
    // Discount 3 holds for members of plan P; "member" is one.
    sql("INSERT INTO discount_requisites (id, discount_id, requisite_type, requisite_id, group_no)"
        " VALUES (1, 3, 'membership_plan', 'plan-P', 1)");
    seed(db::MembershipsCompanion::insert("00000000000000000000000MM1", "member", "plan-P", "active"));
    const auto application = [](const std::string& id, const std::string& orderId, db::DiscountTypeEnum type) {
        pricing_storage::testing::ApplicationSeed given;
        given.orderId = orderId;
        given.discountId = 3;
        given.type = db::DiscountApplicationTypeEnum::automatic;
        given.valueType = type;
        return pricing_storage::testing::applicationRow(id, given);
    };
    storeOrder("paid", "member");
    storePayment("paid");
    seed(application("0000000000000000000000APP1", "paid", db::DiscountTypeEnum::percentage));
    storeOrder("unpaid", "member");
    seed(application("0000000000000000000000APP2", "unpaid", db::DiscountTypeEnum::percentage));
    storeOrder("offer", "member");
    auto offerPayment = db::TransactionsCompanion::insert(db::CurrencyEnum::euro, 100);
    offerPayment.id = "t2";
    offerPayment.transactionType =
        std::optional<db::TransactionTransactionTypeEnum>(db::TransactionTransactionTypeEnum::order);
    offerPayment.transactionId = std::optional<std::string>("offer");
    seed(offerPayment);
    seed(application("0000000000000000000000APP3", "offer", db::DiscountTypeEnum::buyXGetY));

    struct Case {
        const char* name;
        std::optional<std::string> customer;
        std::string orderId;
        bool allowed;
    };
    const Case cases[] = {
        {"a new customer the discount does not hold for", std::string("stranger"), "paid", false},
        {"clearing the customer", std::nullopt, "paid", false},
        {"another member", std::string("member"), "paid", true},
        {"no payment yet", std::string("stranger"), "unpaid", true},
        {"only an offer", std::string("stranger"), "offer", true},
        {"no such order", std::string("stranger"), "missing", true},
    };
    auto check = registry.get<IsCustomerChangeAllowedUseCase>();
    for (const auto& c : cases) {
        EXPECT_EQ(brelo::testing::awaitTask(check->call(c.customer, c.orderId)), c.allowed) << c.name;
    }
}

TEST(SalePricingCustomerUpdate, OnlyARealChangeNotifies) {
    SalePricingCustomer holder;
    std::vector<std::string> heard;
    auto subscription = holder.listen([&](const catalogue::PricingCustomer& c) { heard.push_back(c.userId.value_or("")); });
    catalogue::PricingCustomer same;
    holder.update(same);
    catalogue::PricingCustomer other;
    other.userId = "c1";
    holder.update(other);
    holder.update(other);
    EXPECT_EQ(heard, (std::vector<std::string>{"c1"}));
}

}  // namespace
}  // namespace brelo::ordering
