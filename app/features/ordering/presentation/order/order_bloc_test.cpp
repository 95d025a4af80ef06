// The sale state machine as the ordering registrations build it, over a real database file:
// run modes, the edit guard, the discount limit, the reconciliation pipeline, the order watch,
// a new sale and table assignment. Where a test needs a handler to wait, fail or count, one of
// its collaborators is a test stand-in; the handlers themselves are the real ones.
#include "app/features/ordering/data/reconciliation/sale_reconciliation.h"
#include "app/features/ordering/domain/collaborators/automatic_discount_reconciler.h"
#include "app/features/ordering/presentation/order/order_bloc.h"
#include "app/features/ordering/domain/collaborators/change_pack_parts_use_case.h"
#include "app/features/ordering/test_support/order_bloc_parts.h"
#include "app/features/ordering/test_support/whole_till_fixture.h"
#include "app/features/ordering/data/customer_pricing/customer_pricing_use_cases.h"
#include "app/features/ordering/data/line_edits/line_edit_use_cases.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"
#include "app/features/ordering/data/line_edits/reprice_order_lines_use_case.h"
#include "app/features/ordering/data/refunds/add_refund_from_gift_receipt_use_case.h"
#include "app/features/ordering/data/refunds/add_refund_from_past_order_use_case.h"
#include "app/features/ordering/data/refunds/release_digi_receipt_use_case.h"
#include "app/features/ordering/data/line_additions/add_product_variant_use_case.h"
#include "app/features/ordering/data/sale_hook_adapters.h"
#include "app/features/ordering/domain/collaborators/line_edit_collaborators.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/assign_table_to_order_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/presentation/order/customer_handlers.h"
#include "app/features/ordering/presentation/order/line_edit_handlers.h"
#include "app/features/ordering/presentation/order/refund_handlers.h"

#include "app/database/generated/tables_fiscal.h"
#include "app/database/generated/tables_orders.h"
#include "app/features/ordering/domain/collaborators/bxgy_reconcile_step.h"
#include "app/features/ordering/domain/collaborators/customer_display_cart.h"
#include "app/features/ordering/domain/collaborators/membership_reconcile_step.h"
#include "app/features/ordering/domain/collaborators/order_toasts.h"
#include "app/features/ordering/domain/collaborators/price_list_limits_step.h"
#include "app/features/ordering/domain/collaborators/sale_lifecycle.h"
#include "app/features/ordering/domain/collaborators/sale_pricing_customer.h"
#include "app/features/ordering/domain/collaborators/unsatisfied_discounts_step.h"
#include "app/features/ordering/domain/line_edits/apply_orderable_discount_use_case.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/totals/malta_vat.h"
#include "app/features/ordering/presentation/order/order_use_cases.h"
#include "app/features/ordering/registration_bloc.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/database/table.h"
#include "app/environment/environment.h"
#include "app/injection.h"
#include "app/injection/service_registry.h"
#include "app/injection/startup_services.h"
#include "app/storage/atomic_file_preferences_store.h"
#include "app/storage/preferences.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/key_value_store.h"
#include "testing/temp_dir.h"
#include "app/kernel/domain_exceptions.h"
#include "app/utils/log_sink.h"
#include "app/database/daos/sync/sync_meta_dao.h"
#include "testing/await_task.h"
#include "testing/process_events_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace brelo::ordering {
namespace {

using brelo::testing::processEventsFor;
using brelo::testing::processEventsUntil;
using namespace std::chrono_literals;

// A discount the test lets through when it opens the line's gate, or refuses or fails.
class GatedLineDiscount final : public ApplyOrderableDiscountUseCase {
public:
    QCoro::Task<OrderWithDetails> call(std::optional<DiscountAttribution>, std::optional<std::vector<CheckoutFieldDto>>,
                                       catalogue::PricingCustomer, CalculatedDiscountEntity, bool, bool, std::int64_t,
                                       std::optional<std::string>, std::string orderableId,
                                       std::optional<PriceChoice>) override {
        calls.push_back(orderableId);
        auto gate = gates[orderableId];
        if (gate) co_await gate->wait();
        if (auto failure = failures.find(orderableId); failure != failures.end()) std::rethrow_exception(failure->second);
        co_return OrderWithDetails{};
    }
    std::map<std::string, std::shared_ptr<OrderBlocGate>> gates;
    std::map<std::string, std::exception_ptr> failures;
    std::vector<std::string> calls;
};

// A cashier limit that asks for a manager while `over` is set, or fails.
class BlocTestGate final : public CashierDiscountGate {
public:
    QCoro::Task<CashierDiscountDecision> decide(DiscountAttribution attribution, CashierDiscountChange,
                                                std::string) override {
        ++asked;
        if (fails) throw std::runtime_error("limit store unreadable");
        if (over && !attribution.approvedByUserId) co_return CashierDiscountNeedsApproval{DiscountLimitResult{.bill = ++bills}};
        co_return CashierDiscountAllowed{attribution, std::nullopt};
    }
    QCoro::Task<void> record(db::DiscountLimitApproval) override { co_return; }
    bool over = false;
    bool fails = false;
    int asked = 0;
    std::int64_t bills = 1000;
};

// The reconciliation, recording each order it ran for and reporting the failures it is told to.
class RecordingReconciler final : public AutomaticDiscountReconciler {
public:
    QCoro::Task<ReconciliationReport> reconcile(std::string orderId, std::int64_t) override {
        ran.push_back(orderId);
        ReconciliationReport report;
        for (const auto& failure : failing) report.failures.push_back(std::make_exception_ptr(std::runtime_error(failure)));
        co_return report;
    }
    std::vector<std::string> ran;
    std::vector<std::string> failing;
};

class RecordingToasts final : public OrderToasts {
public:
    void show(const OrderToast& toast) override { shown.push_back(toast.title + "|" + toast.message); }
    std::vector<std::string> shown;
};

// Past-order refunds that run the test's body instead of writing.
class PastOrderRefundForTest final : public AddRefundFromPastOrderUseCase {
public:
    PastOrderRefundForTest() : AddRefundFromPastOrderUseCase(Collaborators{}) {}
    QCoro::Task<std::vector<OrderableModel>> call(std::string, bool, OrderWithDetails,
                                                  std::map<std::string, std::int64_t>,
                                                  std::string sourceOrderId) override {
        auto running = body(std::move(sourceOrderId));
        co_await std::move(running);
        co_return std::vector<OrderableModel>{};
    }
    std::function<QCoro::Task<void>(std::string)> body = [](std::string) -> QCoro::Task<void> { co_return; };
};

// Scale-receipt releases that run the test's body instead of calling the back office.
class ReleaseForTest final : public ReleaseDigiReceiptUseCase {
public:
    ReleaseForTest() : ReleaseDigiReceiptUseCase(nullptr, nullptr) {}
    QCoro::Task<void> call(std::string) override {
        body();
        co_return;
    }
    std::function<void()> body = [] {};
};

// The price-list limits of customer pricing, running the test's body with the customer priced.
class CustomerLimitsForTest final : public PriceListLimitsStep {
public:
    QCoro::Task<LimitSplitResult> call(std::int64_t, std::string,
                                       std::optional<catalogue::PricingCustomer> customer) override {
        auto running = body(customer ? customer->userId.value_or("none") : "none");
        co_await std::move(running);
        co_return LimitSplitResult{};
    }
    std::function<QCoro::Task<void>(std::string)> body;
};

// Toasts that count the reprice undos told the prices were not put back.
class UndoToastsForTest final : public OrderToasts {
public:
    explicit UndoToastsForTest(std::function<void()> undone) : _undone(std::move(undone)) {}
    void show(const OrderToast& toast) override {
        if (toast.title == "Prices not put back") _undone();
    }

private:
    std::function<void()> _undone;
};

// The till's whole registry over a database file in a folder of the test's own, for a
// stand-alone till 7 at location 3.
class OrderBlocTest : public ordering::testing::WholeTillFixture {
protected:
    void SetUp() override {
        WholeTillFixture::SetUp();
        errorsSeen = std::make_shared<std::vector<std::string>>();
    }

    std::int64_t rowCount(const std::string& table) {
        return run([table](db::Executor& ex) {
            return db::readInteger(ex.runSelect("SELECT COUNT(*) FROM " + table, {}).values.at(0).at(0));
        });
    }
    std::int64_t nowMicros() const { return 1'700'000'000'000'000; }

    // A state machine whose states and errors are recorded: the registry's, or one built from
    // its parts when the test stood in for one of them.
    std::shared_ptr<OrderBloc> makeBloc() {
        auto bloc = _parts ? _parts->make() : registry.get<OrderBloc>();
        subscriptions.push_back(bloc->listen([this](const OrderState& state) { states.push_back(state); }));
        OrderBloc::Observer observer;
        observer.onError = [errors = errorsSeen](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                errors->push_back(e.what());
            }
        };
        bloc->setObserver(observer);
        blocs.push_back(bloc);
        return bloc;
    }

    void storeOrder(const std::string& id, db::PaymentStatusEnum payment = db::PaymentStatusEnum::notPaid,
                    std::optional<std::string> invoiceId = std::nullopt, std::optional<std::string> tableId = std::nullopt,
                    std::optional<std::string> customerId = std::nullopt) {
        db::Order row = pendingTillOrder(id, payment);
        row.placedById = "staff-1";
        row.invoiceId = std::move(invoiceId);
        row.tableId = std::move(tableId);
        row.userId = std::move(customerId);
        row.createdAt = nowMicros();
        seed(row);
    }
    void storeLine(const std::string& orderId, const std::string& lineId) {
        db::Orderable line;
        line.id = lineId;
        line.orderId = orderId;
        line.orderableType = db::OrderableTypeEnum::fee;  // read back without a catalogue row
        line.orderableId = "10";
        line.quantity = 1;
        line.unitPrice = 500;
        line.originalUnitPrice = 500;
        line.totalAmount = 500;
        line.createdAt = nowMicros();
        seed(line);
    }
    void storeInvoice(const std::string& id, const std::string& status, bool deleted = false) {
        db::Invoice invoice;
        invoice.id = id;
        invoice.status = status;
        if (deleted) invoice.deletedAt = nowMicros();
        seed(invoice);
    }

    // Watches the stored order until the state machine holds it.
    void holdOrder(OrderBloc& bloc, const std::string& orderId) {
        bloc.add(OrderWatch{orderId});
        ASSERT_TRUE(processEventsUntil([&] {
            return bloc.state().kind == OrderStateKind::orderFetchCompleted && bloc.state().model.order &&
                   bloc.state().model.order->order.id == orderId;
        }));
        states.clear();
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& state : states) {
            if (auto message = state.message()) out.push_back(*message);
        }
        return out;
    }

    OrderChangedOrderableDiscount lineDiscount(const std::string& lineId, bool typing, std::int64_t percent = 10) {
        OrderChangedOrderableDiscount edit;
        edit.orderableId = lineId;
        edit.details.quantity = 1;
        edit.details.originalUnitPrice = Money::fromInt(500);
        edit.details.unitPrice = Money::fromInt(500);
        edit.details.discountPercentage = percent;
        edit.details.discountEntity.quantity = 1;
        edit.details.discountEntity.originalUnitPrice = Money::fromInt(500);
        edit.details.discountEntity.discountPercentage = percent;
        edit.details.discountedTotalPrice = Money::fromInt(500 - 5 * percent);
        edit.attribution = DiscountAttribution{"cashier-1", std::nullopt};
        edit.isTyping = typing;
        return edit;
    }

    // What the state machines made from now on are built from.
    ordering::testing::OrderBlocParts& parts() {
        if (!_parts) _parts.emplace(registry);
        return *_parts;
    }
    // The line edits of the registry with the test's stand-ins for the parts it names.
    void standInLineEdits(std::shared_ptr<ApplyOrderableDiscountUseCase> discount,
                          std::shared_ptr<ChangePackPartsUseCase> packs, std::shared_ptr<OrderToasts> toasts) {
        _lineDiscount = discount ? std::move(discount) : _lineDiscount;
        _packChange = packs ? std::move(packs) : _packChange;
        _lineToasts = toasts ? std::move(toasts) : _lineToasts;
        parts().handlers.lineEdits = std::make_shared<LineEditHandlers>(
            registry.get<UpdateOrderableUseCase>(),
            _lineDiscount ? _lineDiscount : registry.get<ApplyOrderableDiscountUseCase>(),
            registry.get<DeleteOrderableUseCase>(), registry.get<order_lines::OrderableRepository>(),
            registry.get<UpdateOrderableNoteUseCase>(),
            _packChange ? _packChange : registry.get<ChangePackPartsUseCase>(), registry.get<PastOrderRefundLines>(),
            registry.get<FiscalReceiptSwitch>(), _lineToasts ? _lineToasts : registry.get<OrderToasts>(), log);
    }
    // The refunds of the registry with the test's past-order refunds and scale-receipt releases.
    void standInRefunds(std::shared_ptr<AddRefundFromPastOrderUseCase> pastOrder,
                        std::shared_ptr<ReleaseDigiReceiptUseCase> release) {
        parts().handlers.refunds = std::make_shared<RefundHandlers>(
            pastOrder, registry.get<AddRefundFromGiftReceiptUseCase>(), registry.get<AddProductVariantUseCase>(),
            release, registry.get<CalculateDiscountUseCase>(), registry.get<OrderRepository>(),
            registry.get<FiscalReceiptSwitch>(), log);
    }
    std::shared_ptr<GatedLineDiscount> standInLineDiscount() {
        auto discount = std::make_shared<GatedLineDiscount>();
        standInLineEdits(discount, nullptr, nullptr);
        return discount;
    }
    std::shared_ptr<BlocTestGate> standInLimit() {
        auto gate = std::make_shared<BlocTestGate>();
        parts().collaborators.discountGate = gate;
        return gate;
    }
    std::shared_ptr<PastOrderRefundForTest> standInPastOrderRefund() {
        auto refund = std::make_shared<PastOrderRefundForTest>();
        standInRefunds(refund, registry.get<ReleaseDigiReceiptUseCase>());
        return refund;
    }
    std::shared_ptr<ReleaseForTest> standInRelease() {
        auto release = std::make_shared<ReleaseForTest>();
        standInRefunds(registry.get<AddRefundFromPastOrderUseCase>(), release);
        return release;
    }

    std::vector<OrderBloc::Subscription> subscriptions;
    std::shared_ptr<std::vector<std::string>> errorsSeen;

private:
    std::optional<ordering::testing::OrderBlocParts> _parts;
    std::shared_ptr<ApplyOrderableDiscountUseCase> _lineDiscount;
    std::shared_ptr<ChangePackPartsUseCase> _packChange;
    std::shared_ptr<OrderToasts> _lineToasts;
};

// ---- wiring

TEST_F(OrderBlocTest, TheRegistryMakesANewStateMachinePerRequestOverSharedUseCases) {
    auto first = makeBloc();
    auto second = makeBloc();
    EXPECT_NE(first, second);
    EXPECT_EQ(registry.get<OrderUseCases>(), registry.get<OrderUseCases>());
    EXPECT_EQ(registry.get<SaleLifecycle>(), registry.get<SaleLifecycle>());
    const OrderBloc::Collaborators c = orderBlocCollaborators(registry);
    EXPECT_TRUE(registry.get<UpsertOrderUseCase>() && c.payloads &&
                registry.get<AssignTableToOrderUseCase>() && registry.get<PersistOrderTotalsUseCase>() &&
                c.discountGate);
    // The line edits register the line-discount use case, so its edits have a handler.
    const auto lineDiscount = registry.get<ApplyOrderableDiscountUseCase>();
    ASSERT_NE(lineDiscount, nullptr);
    EXPECT_NE(dynamic_cast<ApplyOrderableDiscountUseCaseImp*>(lineDiscount.get()), nullptr);
    // The automatic-discount reconciliation is its four steps as one job.
    EXPECT_NE(dynamic_cast<SaleReconciliation*>(c.reconciliation.get()), nullptr);
}

TEST_F(OrderBlocTest, EveryStateFeedsTheSalesPricingCustomerAndANewOrderObjectTheCustomerDisplay) {
    storeOrder("o1", db::PaymentStatusEnum::notPaid, std::nullopt, std::nullopt, "customer-1");
    auto pricing = registry.get<SalePricingCustomer>();
    int pricingChanges = 0;
    auto pricingListener = pricing->listen([&](const auto&) { ++pricingChanges; });
    int displayed = 0;
    auto displayListener = registry.get<CustomerDisplayCart>()->listen([&](const auto&) { ++displayed; });
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    EXPECT_EQ(pricing->value().userId, std::optional<std::string>("customer-1"));
    EXPECT_EQ(pricingChanges, 1);
    const int displayedAfterLoad = displayed;
    EXPECT_GE(displayedAfterLoad, 1);

    bloc->add(OrderPaid{"o1"});  // the same order object: the display is not told again
    ASSERT_TRUE(processEventsUntil([&] { return !states.empty(); }));
    EXPECT_EQ(displayed, displayedAfterLoad);
    EXPECT_EQ(pricingChanges, 1);
}

TEST(SaleLifecycleTest, ASignalPublishedByAListenerWaitsUntilTheCurrentOneReachedEveryListener) {
    SaleLifecycle lifecycle;
    std::vector<std::string> heard;
    auto first = lifecycle.listen([&](const SaleLifecycleSignal& signal) {
        heard.push_back("first " + toString(signal));
        if (signal == SaleLifecycleSignal::newSaleStarted) lifecycle.paymentTaken(true, "o1");
    });
    auto second = lifecycle.listen([&](const SaleLifecycleSignal& signal) { heard.push_back("second " + toString(signal)); });
    lifecycle.newSaleStarted();
    EXPECT_EQ(heard, (std::vector<std::string>{"first SaleLifecycleSignal.newSaleStarted",
                                               "second SaleLifecycleSignal.newSaleStarted",
                                               "first SaleLifecycleSignal.paymentTaken",
                                               "second SaleLifecycleSignal.paymentTaken"}));
    EXPECT_EQ(lifecycle.paidOrderId(), std::optional<std::string>("o1"));
    EXPECT_TRUE(lifecycle.remainingAmountZero());
}

// ---- run modes

TEST_F(OrderBlocTest, AddsOfOneKindRunOneAtATimeInArrivalOrder) {
    std::vector<std::int64_t> started;
    std::map<std::int64_t, std::shared_ptr<OrderBlocGate>> gates;
    for (std::int64_t id : {1, 2, 3}) gates[id] = std::make_shared<OrderBlocGate>();
    // Past-order refunds stand in for every in-order kind: each waits at its gate.
    auto refund = standInPastOrderRefund();
    refund->body = [&](std::string sourceOrderId) -> QCoro::Task<void> {
        const std::int64_t id = std::stoll(sourceOrderId);
        started.push_back(id);
        auto gate = gates[id];
        co_await gate->wait();
    };
    storeOrder("o1");
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    for (std::int64_t id : {1, 2, 3}) bloc->add(OrderAddRefundFromPastOrder{.sourceOrderId = std::to_string(id)});
    processEventsFor(20ms);
    EXPECT_EQ(started, (std::vector<std::int64_t>{1}));
    gates[2]->open();  // the second may not overtake the first
    processEventsFor(20ms);
    EXPECT_EQ(started, (std::vector<std::int64_t>{1}));
    gates[1]->open();
    gates[3]->open();
    ASSERT_TRUE(processEventsUntil([&] { return started.size() == 3; }));
    EXPECT_EQ(started, (std::vector<std::int64_t>{1, 2, 3}));
}

// A pack change that records the lines it was asked for and waits at a gate.
class GatedPackChange final : public ChangePackPartsUseCase {
public:
    QCoro::Task<ChangedPackParts> call(ChangePackPartsRequest request) override {
        handled->push_back(request.packLineId);
        co_await gate->wait();
        throw std::runtime_error("not changed");
    }
    std::shared_ptr<std::vector<std::string>> handled = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<OrderBlocGate> gate = std::make_shared<OrderBlocGate>();
};

TEST_F(OrderBlocTest, ASecondPackChangeWhileTheFirstRunsIsIgnored) {
    auto change = std::make_shared<GatedPackChange>();
    standInLineEdits(nullptr, change, nullptr);
    const auto& handled = *change->handled;
    const auto& gate = change->gate;
    storeOrder("o1");
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(OrderChangedPackParts{.packLineId = "first"});
    bloc->add(OrderChangedPackParts{.packLineId = "second"});
    gate->open();
    processEventsFor(30ms);
    bloc->add(OrderChangedPackParts{.packLineId = "after"});
    processEventsFor(20ms);
    EXPECT_EQ(handled, (std::vector<std::string>{"first", "after"}));
}

TEST_F(OrderBlocTest, UndoingARepriceWaitsForTheCustomerChangeAndAFailedChangeDoesNotBlock) {
    std::vector<std::string> turns;
    auto customerGate = std::make_shared<OrderBlocGate>();
    // The customer change is its pricing run's price-list limits; the undo of another sale's
    // reprice is the notice that its prices were not put back.
    auto limits = std::make_shared<CustomerLimitsForTest>();
    limits->body = [&](std::string customerId) -> QCoro::Task<void> {
        turns.push_back("customer " + customerId + " starts");
        if (customerId == "c1") co_await customerGate->wait();
        turns.push_back("customer " + customerId + " ends");
        if (customerId == "c1") throw std::runtime_error("customer write failed");
    };
    auto pricing = std::make_shared<ApplyCustomerPricingUseCase>(ApplyCustomerPricingUseCase::Collaborators{
        .reprice = registry.get<RepriceOrderLinesUseCase>(),
        .totals = registry.get<PersistOrderTotalsUseCase>(),
        .offers = nullptr,
        .membership = registry.get<MembershipReconcileStep>(),
        .unsatisfied = registry.get<UnsatisfiedDiscountsStep>(),
        .payments = registry.get<HasOrderPaymentsUseCase>(),
        .limits = limits,
        .membershipChange = std::make_shared<MembershipChangeCheck>()});
    parts().handlers.customer = std::make_shared<CustomerHandlers>(
        pricing, registry.get<RepriceOrderLinesUseCase>(), registry.get<PersistOrderTotalsUseCase>(),
        std::make_shared<UndoToastsForTest>([&] { turns.push_back("undo"); }));
    storeOrder("o1");
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(UpdateCustomer{"c1"});
    bloc->add(UndoReprice{});
    processEventsFor(20ms);
    EXPECT_EQ(turns, (std::vector<std::string>{"customer c1 starts"})) << "the undo waits on the chain";
    customerGate->open();
    ASSERT_TRUE(processEventsUntil([&] { return turns.size() == 3; }));
    bloc->add(UpdateCustomer{"c2"});
    ASSERT_TRUE(processEventsUntil([&] { return turns.size() == 5; }));
    EXPECT_EQ(turns, (std::vector<std::string>{"customer c1 starts", "customer c1 ends", "undo", "customer c2 starts",
                                               "customer c2 ends"}));
    EXPECT_THAT(*errorsSeen, ::testing::ElementsAre("customer write failed"));
}

// ---- the edit guard

TEST_F(OrderBlocTest, APaidOrderRefusesGuardedEditsBeforeItsInvoiceIsReadButNotItsNote) {
    storeInvoice("inv-1", "SENT");
    storeOrder("o1", db::PaymentStatusEnum::paid, "inv-1");
    int ran = 0;
    standInPastOrderRefund()->body = [&](std::string) -> QCoro::Task<void> {
        ++ran;
        co_return;
    };
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(OrderAddRefundFromPastOrder{.sourceOrderId = "p4"});
    bloc->add(UpdateNote{"by the window"});
    // The note is not guarded: it is written although the order is paid.
    ASSERT_TRUE(processEventsUntil([&] {
        return std::any_of(states.begin(), states.end(),
                           [](const OrderState& s) { return s.kind == OrderStateKind::updatedOrderNote; });
    }));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Order is already paid."}));
}

TEST_F(OrderBlocTest, AnIssuedInvoiceRefusesEditsWhileADraftADeletedOrAMissingOneLetsThemThrough) {
    struct Case {
        std::string invoiceId;
        std::optional<std::string> status;
        bool deleted;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"inv-sent", "SENT", false, true},
        {"inv-draft", "DRAFT", false, false},
        {"inv-deleted", "SENT", true, false},
        {"inv-missing", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invoiceId);
        if (c.status) storeInvoice(c.invoiceId, *c.status, c.deleted);
        storeOrder("o-" + c.invoiceId, db::PaymentStatusEnum::notPaid, c.invoiceId);
        // An empty scale receipt goes straight back: its release shows the handler ran.
        bool ran = false;
        standInRelease()->body = [&] { ran = true; };
        auto bloc = makeBloc();
        holdOrder(*bloc, "o-" + c.invoiceId);
        bloc->add(OrderAddDigiReceipt{});
        ASSERT_TRUE(processEventsUntil([&] { return ran || !states.empty(); }));
        EXPECT_EQ(ran, !c.refused);
        if (c.refused) {
            EXPECT_EQ(messages(), (std::vector<std::string>{
                                      "This order has an issued invoice. Take payment instead — editing is not allowed "
                                      "once the invoice is issued."}));
        }
        bloc->close();
    }
}

TEST_F(OrderBlocTest, TheGuardTurnsTheListedRefusalsIntoStatesByTheirExactClass) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        OrderStateKind kind;  // orderInitial: reaches the error hook
        std::string message;
    };
    const std::vector<Case> cases = {
        {"till session", [] { throw TillSessionRequiredException(); }, OrderStateKind::permissionDenied,
         TillSessionRequiredException().message()},
        {"refund over processed", [] { throw RefundExceedsProcessedQuantityException::forQuantity(2); },
         OrderStateKind::permissionDenied, "Cannot refund more than the processed item quantity (2)."},
        {"refund denied", [] { throw RefundDeniedException(); }, OrderStateKind::permissionDenied,
         RefundDeniedException().message()},
        {"quantity cap", [] { throw OrderLineQuantityCapExceededException(5); }, OrderStateKind::permissionDenied,
         "Quantity cannot be more than 5."},
        {"expired gift receipt", [] { throw ExpiredGiftReceiptOverrideDeniedException(); },
         OrderStateKind::permissionDenied, ExpiredGiftReceiptOverrideDeniedException().message()},
        {"paid amount", [] { throw PaidAmountViolationException("Too much redeemed."); },
         OrderStateKind::permissionDenied, "Too much redeemed."},
        {"past order window", [] { throw PastOrderRefundWindowException(PastOrderRefundWindow::otherTill); },
         OrderStateKind::permissionDenied, "This sale was receipted on another till. Refund it on that till."},
        {"non-Malta VAT", [] { throw NonMaltaVatException("Not a Malta rate."); }, OrderStateKind::nonMaltaVatRefused,
         "Not a Malta rate."},
        {"unit price", [] { throw UnitPriceChangeDeniedException("No price change.", "l1"); },
         OrderStateKind::orderInitial, "UnitPriceChangeDeniedException: No price change. (orderableId: l1)"},
        {"plain failure", [] { throw std::runtime_error("disk full"); }, OrderStateKind::orderInitial, "disk full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        states.clear();
        errorsSeen->clear();
        // Without a sale the scale receipt goes straight back, and its release raises.
        standInRelease()->body = [&] { c.raise(); };
        auto bloc = makeBloc();
        bloc->add(OrderAddDigiReceipt{});
        ASSERT_TRUE(processEventsUntil([&] { return !states.empty() || !errorsSeen->empty(); }));
        if (c.kind == OrderStateKind::orderInitial) {
            EXPECT_TRUE(states.empty());
            EXPECT_THAT(*errorsSeen, ::testing::ElementsAre(c.message));
        } else {
            ASSERT_EQ(states.size(), 1u);
            EXPECT_EQ(states[0].kind, c.kind);
            EXPECT_EQ(states[0].message(), c.message);
            EXPECT_TRUE(errorsSeen->empty());
        }
        bloc->close();
    }
}

// ---- discount edits and the discount limit

TEST_F(OrderBlocTest, DiscountEditsAreCountedFromTheirAddUntilTheirEndWhetherTheyFailOrAreRefused) {
    storeOrder("o1");
    storeLine("o1", "l1");
    storeLine("o1", "l2");
    storeLine("o1", "l3");
    auto discount = standInLineDiscount();
    discount->gates["l1"] = std::make_shared<OrderBlocGate>();
    discount->failures["l1"] = std::make_exception_ptr(std::runtime_error("line store locked"));
    discount->failures["l2"] = std::make_exception_ptr(PriceListTakesNoDiscountException("l2"));
    auto limit = standInLimit();
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    limit->over = true;
    bloc->add(lineDiscount("l3", true));  // held until the entry ends
    ASSERT_TRUE(processEventsUntil([&] { return bloc->hasHeldDiscountApproval(); }));
    limit->over = false;

    bloc->add(lineDiscount("l1", false));
    bloc->add(lineDiscount("l2", false));
    EXPECT_EQ(bloc->pendingDiscountEdits(), 2) << "the queued edit counts too";
    bloc->add(OrderFinishDiscountEntry{});
    processEventsFor(20ms);
    EXPECT_EQ(bloc->pendingDiscountEdits(), 2);
    EXPECT_TRUE(bloc->hasHeldDiscountApproval()) << "the finish waits for the edits";

    discount->gates["l1"]->open();
    ASSERT_TRUE(processEventsUntil([&] {
        return !states.empty() && states.back().kind == OrderStateKind::discountApprovalRequired;
    }));
    EXPECT_EQ(bloc->pendingDiscountEdits(), 0);
    EXPECT_THAT(*errorsSeen, ::testing::ElementsAre("line store locked"));
    EXPECT_THAT(messages(), ::testing::ElementsAre("This item is on a price list that takes no discount."));
    EXPECT_EQ(discount->calls, (std::vector<std::string>{"l1", "l2"}));
}

// An edit that ends at once (no sale is held) ends inside `add`; it must not leave a count
// behind that would keep a finish waiting for ever.
TEST_F(OrderBlocTest, AnEditThatEndsAtOnceLeavesNoPendingCount) {
    auto discount = standInLineDiscount();
    auto bloc = makeBloc();
    bloc->add(lineDiscount("l1", false));
    bloc->add(lineDiscount("l2", false));
    EXPECT_EQ(bloc->pendingDiscountEdits(), 0);
    EXPECT_TRUE(discount->calls.empty());
}

// Closing drops a queued edit; a finish that waits for it must still end, or the holder it
// keeps alive would never be freed.
TEST_F(OrderBlocTest, ClosingReleasesAFinishThatWaitsForDroppedEdits) {
    storeOrder("o1");
    storeLine("o1", "l1");
    auto discount = standInLineDiscount();
    discount->gates["l1"] = std::make_shared<OrderBlocGate>();
    std::weak_ptr<OrderBloc> watched;
    {
        auto bloc = makeBloc();
        watched = bloc;
        holdOrder(*bloc, "o1");
        bloc->add(lineDiscount("l1", false));
        bloc->add(lineDiscount("l1", false));  // queued behind the first
        bloc->add(OrderFinishDiscountEntry{});
        processEventsFor(20ms);
        bloc->close();
        blocs.clear();
        subscriptions.clear();
    }
    discount->gates["l1"]->open();
    EXPECT_TRUE(processEventsUntil([&] { return watched.expired(); }, 5s));
}

TEST_F(OrderBlocTest, ATypedDiscountOverTheLimitIsHeldUntilTheEntryEndsThenAskedOnceWithTheNewestRequest) {
    storeOrder("o1");
    storeLine("o1", "l1");
    storeLine("o1", "l2");
    auto discount = standInLineDiscount();
    auto limit = standInLimit();
    limit->over = true;
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");

    bloc->add(lineDiscount("l2", true, 20));
    bloc->add(lineDiscount("l1", true, 10));
    bloc->add(lineDiscount("l1", true, 15));
    ASSERT_TRUE(processEventsUntil([&] { return bloc->pendingDiscountEdits() == 0; }));
    EXPECT_TRUE(states.empty()) << "nothing is shown while the cashier types";
    EXPECT_TRUE(bloc->hasHeldDiscountApproval());

    bloc->add(OrderFinishDiscountEntry{});
    ASSERT_TRUE(processEventsUntil([&] { return states.size() == 2; }));
    std::vector<std::string> released;
    for (const auto& state : states) {
        ASSERT_EQ(state.kind, OrderStateKind::discountApprovalRequired);
        const auto& edit = std::get<OrderChangedOrderableDiscount>(state.approvalRequest()->event);
        released.push_back(edit.orderableId + "@" + std::to_string(edit.details.discountPercentage));
    }
    EXPECT_EQ(released, (std::vector<std::string>{"l2@20", "l1@15"}));
    EXPECT_FALSE(bloc->hasHeldDiscountApproval());
    EXPECT_TRUE(discount->calls.empty());
}

TEST_F(OrderBlocTest, AHeldRequestOfADeletedLineOrOfAnotherSaleIsDroppedSilently) {
    storeOrder("o1");
    storeLine("o1", "l1");
    standInLineDiscount();
    auto limit = standInLimit();
    limit->over = true;
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(lineDiscount("gone", true));  // a line the sale no longer has
    bloc->add(lineDiscount("l1", true));
    ASSERT_TRUE(processEventsUntil([&] { return bloc->pendingDiscountEdits() == 0; }));

    bloc->add(OrderFinishDiscountEntry{"gone"});
    processEventsFor(30ms);
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(bloc->hasHeldDiscountApproval()) << "the other line's request is still held";

    bloc->add(CreateEmptyOrder{"staff-1", 7, 3, std::nullopt});  // another sale is current now
    ASSERT_TRUE(processEventsUntil([&] { return bloc->watchedOrderId() != std::optional<std::string>("o1"); }));
    states.clear();
    bloc->add(OrderFinishDiscountEntry{});
    processEventsFor(30ms);
    EXPECT_TRUE(states.empty());
    EXPECT_FALSE(bloc->hasHeldDiscountApproval());
}

TEST_F(OrderBlocTest, TheDiscountLimitIsAskedOnlyWithAnAttributionAndAFailureRefusesTheEdit) {
    storeOrder("o1");
    storeLine("o1", "l1");
    auto discount = standInLineDiscount();
    auto limit = standInLimit();
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");

    auto unattributed = lineDiscount("l1", false);
    unattributed.attribution.reset();
    bloc->add(unattributed);
    ASSERT_TRUE(processEventsUntil([&] { return discount->calls.size() == 1; }));
    EXPECT_EQ(limit->asked, 0);

    limit->fails = true;
    states.clear();
    bloc->add(lineDiscount("l1", false));
    ASSERT_TRUE(processEventsUntil([&] { return !states.empty(); }));
    EXPECT_EQ(messages(), (std::vector<std::string>{"Could not check the discount limit. Try again."}));
    EXPECT_EQ(discount->calls.size(), 1u);
    EXPECT_THAT(*errorsSeen, ::testing::ElementsAre("limit store unreadable"));
}

TEST_F(OrderBlocTest, ANegativeLineTotalIsRefusedBeforeTheLimitAndAZeroQuantityOnlyWarns) {
    storeOrder("o1");
    storeLine("o1", "l1");
    auto discount = standInLineDiscount();
    auto limit = standInLimit();
    auto toasts = std::make_shared<RecordingToasts>();
    // The toasts are a collaborator of the line edits; build the state machine with them.
    standInLineEdits(nullptr, nullptr, toasts);
    auto own = makeBloc();
    holdOrder(*own, "o1");

    auto negative = lineDiscount("l1", false);
    negative.details.discountEntity.discountPercentage.reset();
    negative.details.discountEntity.discountAmount = Money::fromInt(900);
    negative.details.discountedTotalPrice = Money::fromInt(-400);
    own->add(negative);
    ASSERT_TRUE(processEventsUntil([&] { return !states.empty(); }));
    EXPECT_EQ(messages(), (std::vector<std::string>{"Cannot apply discount: it would make the line total negative."}));
    EXPECT_EQ(limit->asked, 0);

    states.clear();
    auto zero = lineDiscount("l1", false);
    zero.details.quantity = 0;
    own->add(zero);
    ASSERT_TRUE(processEventsUntil([&] { return own->pendingDiscountEdits() == 0; }));
    processEventsFor(10ms);
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(toasts->shown, (std::vector<std::string>{"Warning!|Quantity cannot be zero"}));
    EXPECT_TRUE(discount->calls.empty());
}

// ---- the reconciliation pipeline

// The steps' order and a failing step not stopping the next are the reconciliation's own (see
// its tests); the state holder runs it once per edit and reports each step's failure.
TEST_F(OrderBlocTest, TheReconciliationRunsAfterAnEditAndEachFailingStepIsReported) {
    storeOrder("o1");
    storeLine("o1", "l1");
    standInLineDiscount();
    auto reconciler = std::make_shared<RecordingReconciler>();
    reconciler->failing = {"offers:o1 failed"};
    OrderBloc::Collaborators& c = parts().collaborators;
    c.reconciliation = reconciler;
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");

    bloc->add(lineDiscount("l1", false));
    ASSERT_TRUE(processEventsUntil([&] {
        return !states.empty() && states.back().kind == OrderStateKind::orderItemUpdated;
    }));
    EXPECT_EQ(reconciler->ran, (std::vector<std::string>{"o1"}));
    EXPECT_THAT(*errorsSeen, ::testing::ElementsAre("offers:o1 failed"));
    EXPECT_EQ(kinds(), (std::vector<OrderStateKind>{OrderStateKind::orderItemUpdating, OrderStateKind::orderItemUpdated}));

    reconciler->ran.clear();
    brelo::testing::awaitTask(bloc->reconcileAutomaticDiscounts(std::string()));
    brelo::testing::awaitTask(bloc->reconcileAutomaticDiscounts(std::nullopt));
    EXPECT_TRUE(reconciler->ran.empty()) << "nothing runs without an order id";
}

// ---- watching, a new sale and tables

TEST_F(OrderBlocTest, WatchingTheSameOrderKeepsOneListenerAndAnotherOrderReplacesIt) {
    storeOrder("o1");
    storeOrder("o2");
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    const int stopsBefore = log->count("Stopping the order listener");
    bloc->add(OrderWatch{"o1"});
    processEventsFor(20ms);
    EXPECT_EQ(log->count("Stopping the order listener"), stopsBefore);
    EXPECT_EQ(log->count("Listening to order o1"), 1);

    bloc->add(OrderWatch{"o2"});
    EXPECT_EQ(log->count("Stopping the order listener"), stopsBefore + 1);
    EXPECT_EQ(bloc->watchedOrderId(), std::optional<std::string>("o2"));
    EXPECT_EQ(log->count("Listening to order o2"), 1);
    processEventsFor(50ms);  // the first read of o2's row: watching alone does not replace the sale
    EXPECT_EQ(bloc->state().model.order->order.id, std::optional<std::string>("o1"));
    states.clear();

    // A late row of the order no longer watched is ignored.
    bloc->add(OrderStreamUpdated{"o1", OrderModel{.id = std::string("o1")}});
    processEventsFor(30ms);
    EXPECT_TRUE(states.empty());
}

TEST_F(OrderBlocTest, ABurstOfRowChangesEndsInOneReloadOfTheLast) {
    storeOrder("o1");
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    for (int i = 0; i < 3; ++i) bloc->add(OrderStreamUpdated{"o1", OrderModel{.id = std::string("o1")}});
    ASSERT_TRUE(processEventsUntil([&] {
        return !states.empty() && states.back().kind == OrderStateKind::orderFetchCompleted;
    }));
    processEventsFor(30ms);
    const auto seen = kinds();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), OrderStateKind::orderFetchCompleted), 1);
    EXPECT_EQ(states.back().model.selectedCourse, 1);
}

TEST_F(OrderBlocTest, ANewSaleIsHeldInMemoryAnnouncedOnceAndWatched) {
    auto bloc = makeBloc();
    std::vector<SaleLifecycleSignal> signals;
    auto lifecycle = registry.get<SaleLifecycle>();
    auto listening = lifecycle->listen([&](const SaleLifecycleSignal& signal) { signals.push_back(signal); });
    int displayed = 0;
    auto display = registry.get<CustomerDisplayCart>()->listen([&](const auto&) { ++displayed; });

    bloc->add(CreateEmptyOrder{"staff-1", 7, 3, std::nullopt});
    ASSERT_TRUE(processEventsUntil([&] { return bloc->watchedOrderId().has_value(); }));
    EXPECT_EQ(kinds(), (std::vector<OrderStateKind>{OrderStateKind::emptyOrderCreating, OrderStateKind::emptyOrderCreated}));
    const auto& sale = states.back().model.order;
    ASSERT_TRUE(sale);
    EXPECT_THAT(*sale->order.id, ::testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
    EXPECT_EQ(sale->order.placedById, "staff-1");
    EXPECT_EQ(sale->order.paymentStatus, db::PaymentStatusEnum::notPaid);
    EXPECT_EQ(states.back().model.selectedCourse, std::nullopt);
    EXPECT_EQ(signals, (std::vector<SaleLifecycleSignal>{SaleLifecycleSignal::newSaleStarted}));
    EXPECT_EQ(bloc->watchedOrderId(), sale->order.id);
    EXPECT_EQ(rowCount("orders"), 0) << "nothing is stored";
    EXPECT_EQ(displayed, 1) << "the customer display got the new order object once";
}

TEST_F(OrderBlocTest, ATableGivenToAnUnsavedSaleStoresTheSaleWithIt) {
    run([](db::Executor& ex) { db::SyncMetaDao::setLastChangelogId(ex, 5); });  // numbering downloaded
    auto bloc = makeBloc();
    bloc->add(CreateEmptyOrder{"staff-1", 7, 3, std::nullopt});
    ASSERT_TRUE(processEventsUntil([&] { return bloc->watchedOrderId().has_value(); }));
    const std::string id = *bloc->watchedOrderId();
    bloc->add(UpdateTableId{"t-5"});
    ASSERT_TRUE(processEventsUntil([&] {
        return std::any_of(states.begin(), states.end(),
                           [](const OrderState& state) { return state.kind == OrderStateKind::updatedTableId; });
    }));
    const auto stored = brelo::testing::awaitTask(registry.get<OrderRepository>()->getOrderById(id));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->tableId, std::optional<std::string>("t-5"));
}

TEST_F(OrderBlocTest, AStoredOrderIsMovedToTheTableAndTheHeldSaleShowsIt) {
    storeOrder("o1", db::PaymentStatusEnum::notPaid, std::nullopt, std::string("t-1"));
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(UpdateTableId{"t-2"});
    ASSERT_TRUE(processEventsUntil([&] {
        return std::any_of(states.begin(), states.end(),
                           [](const OrderState& state) { return state.kind == OrderStateKind::updatedTableId; });
    }));
    const auto updated = std::find_if(states.begin(), states.end(), [](const OrderState& state) {
        return state.kind == OrderStateKind::updatedTableId;
    });
    EXPECT_EQ(updated->model.order->order.tableId, std::optional<std::string>("t-2"));
    EXPECT_EQ(brelo::testing::awaitTask(registry.get<OrderRepository>()->getOrderById("o1"))->tableId,
              std::optional<std::string>("t-2"));
}

TEST_F(OrderBlocTest, AnInvoicedOrderWithoutTableCannotBeGivenOne) {
    storeOrder("o1", db::PaymentStatusEnum::notPaid, "inv-1");
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(UpdateTableId{"t-5"});
    ASSERT_TRUE(processEventsUntil([&] { return !errorsSeen->empty(); }));
    EXPECT_THAT(errorsSeen->front(), ::testing::HasSubstr("This order has an invoice, so a table cannot be assigned to it."));
    EXPECT_EQ(brelo::testing::awaitTask(registry.get<OrderRepository>()->getOrderById("o1"))->tableId, std::nullopt);
}

TEST_F(OrderBlocTest, PublishingAVanishedOrderSendsNothingAndOneWithoutDiscountsSendsEmptyLists) {
    storeOrder("o1");
    storeLine("o1", "l1");
    auto bloc = makeBloc();
    std::vector<SyncOrderJobPayload> sent;
    OrderBloc::Observer observer;
    observer.onEvent = [&](const OrderEvent& event) {
        if (const auto* updated = std::get_if<OrderBlocUpdated>(&event)) sent.push_back(updated->details);
    };
    bloc->setObserver(observer);

    brelo::testing::awaitTask(bloc->sendToMaster("nowhere"));
    EXPECT_TRUE(sent.empty());
    brelo::testing::awaitTask(bloc->sendToMaster("o1"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].order.id, std::optional<std::string>("o1"));
    ASSERT_EQ(sent[0].orderables.size(), 1u);
    EXPECT_TRUE(sent[0].discountApplications.empty());
    EXPECT_TRUE(sent[0].discountAllocations.empty());
    EXPECT_TRUE(sent[0].discountLimitApprovals.empty());
}

TEST_F(OrderBlocTest, APaidSaleIsAnnouncedAndPublished) {
    storeOrder("o1", db::PaymentStatusEnum::paid);
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    std::vector<std::string> published;
    OrderBloc::Observer observer;
    observer.onEvent = [&](const OrderEvent& event) {
        if (const auto* updated = std::get_if<OrderBlocUpdated>(&event)) published.push_back(*updated->details.order.id);
    };
    bloc->setObserver(observer);
    bloc->add(OrderPaid{"o1"});
    ASSERT_TRUE(processEventsUntil([&] { return !published.empty(); }));
    EXPECT_EQ(kinds(), (std::vector<OrderStateKind>{OrderStateKind::paidSuccessfully}));
    EXPECT_EQ(published, (std::vector<std::string>{"o1"}));
}

}  // namespace
}  // namespace brelo::ordering
