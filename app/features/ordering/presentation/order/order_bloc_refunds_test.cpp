// Refunds and scale receipts through the state machine the registry builds, over a real
// database file: the states of each handler, what is written, the logged warnings, the
// release of scale receipts and the refusal to change a past-order refund.
#include "app/features/ordering/data/invoices/invoices_dao.h"
#include "app/features/ordering/presentation/order/order_bloc.h"
#include "app/features/ordering/test_support/whole_till_fixture.h"

#include "app/data/app_caches.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_fiscal.h"
#include "app/database/generated/tables_menus.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_payments.h"
#include "app/database/generated/tables_pricing.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/data/refunds/add_refund_from_gift_receipt_use_case.h"
#include "app/features/ordering/data/refunds/add_refund_from_past_order_use_case.h"
#include "app/features/ordering/data/refunds/load_refundable_past_order_lines_use_case.h"
#include "app/features/ordering/data/refunds/release_digi_receipt_use_case.h"
#include "app/features/ordering/domain/collaborators/get_trash_table_id_use_case.h"
#include "app/features/ordering/domain/collaborators/line_edit_collaborators.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/line_additions/line_addition_hooks.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/refunds/past_order_refund_lines.h"
#include "app/features/ordering/domain/repositories/held_permissions_state.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/data/lifecycle/lifecycle_use_cases.h"
#include "app/features/ordering/data/line_additions/add_product_variant_use_case.h"
#include "app/features/ordering/presentation/order/order_end_handlers.h"
#include "app/features/ordering/presentation/order/refund_handlers.h"
#include "app/features/ordering/test_support/order_bloc_parts.h"
#include "app/utils/clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace brelo::ordering {
namespace {

using brelo::testing::awaitTask;
using brelo::testing::processEventsFor;
using brelo::testing::processEventsUntil;
using db::OrderableTypeEnum;
using namespace std::chrono_literals;

constexpr std::int64_t kRefundBlocBurger = 10;
constexpr std::int64_t kRefundBlocCola = 11;

class RefundBlocPermissions final : public HeldPermissionsState {
public:
    bool has(const std::string& key) const override { return key == "pos.order_item.refund"; }
};

// Records the scale receipts given back instead of asking the back office.
class RefundBlocReleases final : public ReleaseDigiReceiptUseCase {
public:
    RefundBlocReleases() : ReleaseDigiReceiptUseCase(nullptr, nullptr) {}
    QCoro::Task<void> call(std::string receiptId) override {
        released.push_back(std::move(receiptId));
        co_return;
    }
    std::vector<std::string> released;
};

class RefundBlocTrashTable final : public GetTrashTableIdUseCase {
public:
    QCoro::Task<std::optional<std::string>> call() override { co_return std::string("table-trash"); }
};

class RefundBlocTest : public testing::WholeTillFixture {
protected:
    void SetUp() override {
        WholeTillFixture::SetUp();
        seedVatRates({{1, "MT_18_F", 18}});
        auto burger = db::MenuItemsCompanion::insert(kRefundBlocBurger);
        burger.name = std::optional<std::string>("Burger");
        seed(burger);
        seedStockFreeVariant(100, "Drinks", kRefundBlocCola, "Cola", 200, 1);
    }

    void storeOrder(const std::string& id, db::PaymentStatusEnum payment = db::PaymentStatusEnum::notPaid,
                    std::optional<std::string> tableId = std::nullopt) {
        db::Order row = pendingTillOrder(id, payment);
        row.paidAmount = payment == db::PaymentStatusEnum::paid ? 1'000'000 : 0;
        row.placedById = "staff-1";
        row.tableId = std::move(tableId);
        row.createdAt = 1'700'000'000'000'000;
        seed(row);
    }
    void storeBurger(const std::string& orderId, const std::string& id, std::int64_t quantity, std::int64_t total,
                     std::optional<std::string> parent = std::nullopt, std::optional<std::string> refundOf = std::nullopt,
                     std::optional<std::string> notes = std::nullopt) {
        db::Orderable line;
        line.id = id;
        line.orderId = orderId;
        line.orderableType = parent ? OrderableTypeEnum::addon : OrderableTypeEnum::menuItem;
        line.orderableId = std::to_string(kRefundBlocBurger);
        line.quantity = quantity;
        line.unitPrice = total / quantity;
        line.totalAmount = total;
        line.undiscountedTotal = total;
        line.unitCurrency = db::CurrencyEnum::euro;
        line.isRefund = refundOf ? 1 : 0;
        line.refundedOrderableId = refundOf;
        line.notes = notes;
        line.parentOrderableId = parent;
        line.createdAt = 1'700'000'000'000'000 + static_cast<std::int64_t>(++_lineCount);
        seed(line);
    }
    // A paid past order of a burger of 3, receipted here under the open Z.
    void storePastOrder() {
        storeOrder("past-1", db::PaymentStatusEnum::paid);
        storeBurger("past-1", "l3", 3, 1000);
        auto payment = db::TransactionsCompanion::insert(db::CurrencyEnum::euro, 1000);
        payment.id = "pay-1";
        payment.type = std::optional<db::TransactionTypeEnum>(db::TransactionTypeEnum::purchase);
        payment.transactionType = std::optional<db::TransactionTransactionTypeEnum>(db::TransactionTransactionTypeEnum::order);
        payment.transactionId = std::optional<std::string>("past-1");
        seed(payment);
        auto receipt = db::FiscalReceiptsCompanion::insert("fr-1");
        receipt.posDeviceId = std::optional<std::int64_t>(7);
        receipt.zReportNumber = std::optional<std::int64_t>(1);
        seed(receipt);
        seed(db::TransactionFiscalReceiptsCompanion::insert("link-1", "pay-1", "fr-1"));
    }

    void watch(OrderBloc& bloc) {
        subscriptions.push_back(bloc.listen([this](const OrderState& state) { states.push_back(state); }));
        OrderBloc::Observer observer;
        observer.onError = [this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                errors.push_back(e.what());
            }
        };
        observer.onEvent = [this](const OrderEvent& event) {
            if (std::holds_alternative<OrderBlocUpdated>(event)) ++published;
        };
        bloc.setObserver(observer);
    }
    // A state machine whose scale receipts are given back to `releases`, with the test's
    // past-order refunds, fiscal-receipt switch and trash table where it set them.
    std::shared_ptr<OrderBloc> makeBloc(std::shared_ptr<GetTrashTableIdUseCase> trashTable = nullptr) {
        testing::OrderBlocParts parts(registry);
        if (trashTable) parts.collaborators.trashTable = std::move(trashTable);
        parts.handlers.refunds = std::make_shared<RefundHandlers>(
            pastOrderRefunds ? pastOrderRefunds : registry.get<AddRefundFromPastOrderUseCase>(),
            registry.get<AddRefundFromGiftReceiptUseCase>(), registry.get<AddProductVariantUseCase>(), releases,
            registry.get<CalculateDiscountUseCase>(), registry.get<OrderRepository>(),
            fiscalReceipts ? fiscalReceipts : registry.get<FiscalReceiptSwitch>(), log);
        parts.handlers.orderEnd = std::make_shared<OrderEndHandlers>(
            registry.get<CheckIfOrderIsCompletedUseCase>(), registry.get<PersistOrderTotalsUseCase>(),
            registry.get<DiscardOrderUseCase>(), releases);
        auto bloc = parts.make();
        watch(*bloc);
        blocs.push_back(bloc);
        return bloc;
    }
    void holdOrder(OrderBloc& bloc, const std::string& orderId) {
        bloc.add(OrderWatch{orderId});
        ASSERT_TRUE(processEventsUntil([&] {
            return bloc.state().kind == OrderStateKind::orderFetchCompleted && bloc.state().model.order &&
                   bloc.state().model.order->order.id == orderId;
        }));
        processEventsFor(20ms);
        states.clear();
        published = 0;
        log->clear();
    }
    // The states of the handlers, without the watcher's reloads.
    std::vector<OrderStateKind> handlerKinds() const {
        std::vector<OrderStateKind> out;
        for (const auto& state : states) {
            if (state.kind != OrderStateKind::orderFetchInProgress && state.kind != OrderStateKind::orderFetchCompleted) {
                out.push_back(state.kind);
            }
        }
        return out;
    }
    std::vector<OrderableModel> linesOf(const std::string& orderId) {
        auto lines = registry.get<DynamicOrderableDataProvider>()->getProvider();
        return awaitTask(lines->getOrderablesByOrderId(orderId));
    }
    std::vector<std::string> storedDigiIds(const std::string& orderId) {
        const auto row = awaitTask(registry.get<OrderRepository>()->getOrderById(orderId));
        return row ? row->digiReceiptIds.value_or(std::vector<std::string>{}) : std::vector<std::string>{};
    }
    std::vector<std::string> logged(LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& entry : log->entries()) {
            if (entry.level == level) out.push_back(entry.message);
        }
        return out;
    }

    static DigiReceiptLineDto digiLine(std::int64_t variantId, std::int64_t unitPrice,
                                       std::optional<std::int64_t> grams = std::nullopt) {
        DigiReceiptLineDto line;
        line.productVariantId = variantId;
        line.quantity = grams.value_or(1);
        line.unitPrice = unitPrice;
        line.weightGrams = grams;
        return line;
    }

    std::shared_ptr<AddRefundFromPastOrderUseCase> pastOrderRefunds;
    std::shared_ptr<FiscalReceiptSwitch> fiscalReceipts;
    std::shared_ptr<RefundBlocReleases> releases = std::make_shared<RefundBlocReleases>();
    std::vector<OrderBloc::Subscription> subscriptions;
    std::vector<std::string> errors;
    int published = 0;
    std::size_t _lineCount = 0;
};

// ---- wiring

TEST_F(RefundBlocTest, TheRegistryHandsTheStateMachineTheRefundUseCases) {
    EXPECT_NE(registry.get<AddRefundFromPastOrderUseCase>(), nullptr);
    EXPECT_NE(registry.get<AddRefundFromGiftReceiptUseCase>(), nullptr);
    EXPECT_NE(dynamic_cast<HeldPastOrderRefundLines*>(registry.get<PastOrderRefundLines>().get()), nullptr);
    auto bloc = registry.get<OrderBloc>();
    blocs.push_back(bloc);
    EXPECT_ANY_THROW(bloc->plug<OrderAddRefundFromPastOrder>(
        [](const OrderAddRefundFromPastOrder&, OrderBloc::Emitter&) -> QCoro::Task<void> { co_return; }));
    EXPECT_ANY_THROW(bloc->plug<OrderAddDigiReceipt>(
        [](const OrderAddDigiReceipt&, OrderBloc::Emitter&) -> QCoro::Task<void> { co_return; }));
}

// ---- past-order refunds

TEST_F(RefundBlocTest, APastOrderRefundOnATillWithoutFiscalReceiptsIsRefusedByTheRegistrysUseCase) {
    storePastOrder();
    storeOrder("sale-1");
    storeBurger("sale-1", "s1", 1, 900);
    auto bloc = makeBloc();
    holdOrder(*bloc, "sale-1");
    bloc->add(OrderAddRefundFromPastOrder{.sourceOrderId = "past-1", .quantities = {{"l3", 1}}});
    ASSERT_TRUE(reach(OrderStateKind::permissionDenied));
    EXPECT_EQ(handlerKinds(), (std::vector<OrderStateKind>{OrderStateKind::addingRefundFromPastOrder,
                                                           OrderStateKind::permissionDenied}));
    EXPECT_EQ(last(OrderStateKind::permissionDenied)->message(),
              "Refunds from a past order are only available on EXO tills.");
    EXPECT_EQ(linesOf("sale-1").size(), 1u);
}

TEST_F(RefundBlocTest, APastOrderRefundIsWrittenPublishedAndLockedExceptItsTopLine) {
    storePastOrder();
    storeOrder("sale-1");
    storeBurger("sale-1", "s1", 1, 900);
    fiscalReceipts = std::make_shared<FiscalReceiptSwitch>([] { return true; });
    pastOrderRefunds = std::make_shared<AddRefundFromPastOrderUseCase>(AddRefundFromPastOrderUseCase::Collaborators{
        .load = registry.get<LoadRefundablePastOrderLinesUseCase>(),
        .lines = registry.get<order_lines::OrderableRepository>(),
        .persistTotals = registry.get<PersistOrderTotalsUseCase>(),
        .upsertOrder = registry.get<UpsertOrderUseCase>(),
        .saleGate = std::make_shared<OpenSaleGate>(),
        .permissions = std::make_shared<RefundBlocPermissions>(),
        .clock = registry.get<Clock>(),
    });
    auto bloc = makeBloc();
    holdOrder(*bloc, "sale-1");
    bloc->add(OrderAddRefundFromPastOrder{.sourceOrderId = "past-1", .quantities = {{"l3", 1}}});
    ASSERT_TRUE(reach(OrderStateKind::addedRefundFromPastOrder)) << ::testing::PrintToString(errors);
    ASSERT_TRUE(processEventsUntil([&] { return published > 0; }));
    EXPECT_EQ(handlerKinds(), (std::vector<OrderStateKind>{OrderStateKind::addingRefundFromPastOrder,
                                                           OrderStateKind::addedRefundFromPastOrder}));
    std::string refundId;
    for (const auto& line : linesOf("sale-1")) {
        if (line.refundedOrderableId == "l3") refundId = line.id.value_or("");
    }
    ASSERT_FALSE(refundId.empty());

    // A line under the refund cannot be removed; the refund itself can.
    storeBurger("sale-1", "under-refund", 1, 100, refundId);
    bloc->close();
    bloc = makeBloc();
    holdOrder(*bloc, "sale-1");
    bloc->add(OrderDeleteOrderable{.orderableId = "under-refund", .hasPermission = true});
    ASSERT_TRUE(reach(OrderStateKind::permissionDenied));
    EXPECT_EQ(last(OrderStateKind::permissionDenied)->message(),
              "A refund from a past order can't be changed. Remove it and refund again.");
    states.clear();
    bloc->add(OrderDeleteOrderable{.orderableId = refundId, .hasPermission = true});
    ASSERT_TRUE(reach(OrderStateKind::orderItemDeleted));
    EXPECT_EQ(last(OrderStateKind::permissionDenied), nullptr);
}

TEST_F(RefundBlocTest, WithoutAHeldOrderRefundsAndReturnsOnlyLogAWarning) {
    auto bloc = makeBloc();
    bloc->add(OrderAddRefundFromPastOrder{.sourceOrderId = "past-1", .quantities = {{"l3", 1}}});
    bloc->add(OrderAddRefundFromGiftReceipt{.giftReceiptId = "gr-1", .currency = "EUR"});
    ASSERT_TRUE(processEventsUntil([&] { return logged(LogLevel::warning).size() == 2; }));
    processEventsFor(50ms);
    EXPECT_EQ(handlerKinds(), (std::vector<OrderStateKind>{OrderStateKind::addingRefundFromGiftReceipt}));
    EXPECT_THAT(logged(LogLevel::warning),
                ::testing::UnorderedElementsAre(
                    "OrderBloc :: addRefundFromPastOrder with no active order — refund lines skipped.",
                    "OrderBloc :: addRefundFromGiftReceipt with no active order — refund line skipped (empty-order "
                    "creation at modal open may have failed)."));
}

// ---- gift-receipt returns

TEST_F(RefundBlocTest, AGiftReceiptAlreadyReturnedInTheSaleOnlyLogsAWarning) {
    storeOrder("sale-1");
    storeBurger("sale-1", "ret-1", 1, 333, std::nullopt, std::string("sold-1"), std::string("gift_receipt_return:gr-1:0"));
    auto bloc = makeBloc();
    holdOrder(*bloc, "sale-1");
    OrderAddRefundFromGiftReceipt event;
    event.giftReceiptId = "gr-1";
    event.currency = "EUR";
    event.unitValuePaid = 333;
    event.sourceOrderable.id = "sold-1";
    event.sourceOrderable.orderableType = OrderableTypeEnum::menuItem;
    event.sourceOrderable.orderableId = std::to_string(kRefundBlocBurger);
    bloc->add(event);
    ASSERT_TRUE(processEventsUntil([&] { return !logged(LogLevel::warning).empty(); }));
    processEventsFor(50ms);
    EXPECT_EQ(handlerKinds(), (std::vector<OrderStateKind>{OrderStateKind::addingRefundFromGiftReceipt}));
    EXPECT_THAT(logged(LogLevel::warning),
                ::testing::ElementsAre("OrderBloc :: addRefundFromGiftReceipt skipped — gift receipt gr-1 is already "
                                       "being returned on order sale-1."));
    EXPECT_EQ(linesOf("sale-1").size(), 1u);

    // Another receipt is returned and published.
    event.giftReceiptId = "gr-2";
    bloc->add(event);
    ASSERT_TRUE(reach(OrderStateKind::addedRefundFromGiftReceipt)) << ::testing::PrintToString(errors);
    ASSERT_TRUE(processEventsUntil([&] { return published > 0; }));
    EXPECT_EQ(linesOf("sale-1").size(), 2u);
}

// ---- scale receipts

TEST_F(RefundBlocTest, AScaleReceiptKeepsTheLinesThatCouldBeAddedAndRecordsItself) {
    storeOrder("sale-1");
    auto bloc = makeBloc();
    holdOrder(*bloc, "sale-1");
    DigiReceiptDto receipt;
    receipt.id = "digi-1";
    // A line the scale sent without a variant cannot be added.
    receipt.lines = {digiLine(kRefundBlocCola, 250), digiLine(-1, 100), digiLine(kRefundBlocCola, 1200, 350)};
    bloc->add(OrderAddDigiReceipt{receipt});
    ASSERT_TRUE(reach(OrderStateKind::addedDigiReceipt)) << ::testing::PrintToString(errors);
    ASSERT_TRUE(processEventsUntil([&] { return published > 0; }));
    const auto* added = last(OrderStateKind::addedDigiReceipt);
    EXPECT_EQ(std::get<OrderStateDigiCounts>(added->fields), (OrderStateDigiCounts{2, 1}));
    EXPECT_EQ(storedDigiIds("sale-1"), (std::vector<std::string>{"digi-1"}));
    EXPECT_THAT(releases->released, ::testing::IsEmpty());
    const auto errorsLogged = logged(LogLevel::error);
    ASSERT_EQ(errorsLogged.size(), 1u);
    EXPECT_THAT(errorsLogged[0], ::testing::StartsWith("OrderBloc :: DIGI receipt digi-1 line for variant -1 could not be added: "));
    std::vector<std::int64_t> quantities;
    for (const auto& line : linesOf("sale-1")) quantities.push_back(line.quantity.value_or(0));
    std::sort(quantities.begin(), quantities.end());
    EXPECT_EQ(quantities, (std::vector<std::int64_t>{1, 350})) << "the weighed line holds its 350 g";

    // The same receipt again is refused and adds nothing.
    bloc->close();
    bloc = makeBloc();
    holdOrder(*bloc, "sale-1");
    bloc->add(OrderAddDigiReceipt{receipt});
    ASSERT_TRUE(reach(OrderStateKind::digiReceiptRefused));
    EXPECT_EQ(std::get<OrderStateDigiRefused>(last(OrderStateKind::digiReceiptRefused)->fields).reason,
              DigiReceiptRefusal::alreadyOnThisOrder);
    EXPECT_EQ(linesOf("sale-1").size(), 2u);
    EXPECT_THAT(releases->released, ::testing::IsEmpty()) << "a receipt on this order is not given back";
}

TEST_F(RefundBlocTest, AScaleReceiptWithNothingAddedIsGivenBack) {
    const struct {
        const char* name;
        std::vector<DigiReceiptLineDto> lines;
        OrderStateDigiCounts counts;
    } cases[] = {
        {"every line fails", {digiLine(-1, 100), digiLine(-2, 100)}, {0, 2}},
        {"no lines", {}, {0, 0}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string orderId = "sale-" + std::to_string(++n);
        storeOrder(orderId);
        releases->released.clear();
        auto bloc = makeBloc();
        holdOrder(*bloc, orderId);
        DigiReceiptDto receipt;
        receipt.id = "digi-" + orderId;
        receipt.lines = c.lines;
        bloc->add(OrderAddDigiReceipt{receipt});
        ASSERT_TRUE(reach(OrderStateKind::addedDigiReceipt));
        EXPECT_EQ(std::get<OrderStateDigiCounts>(last(OrderStateKind::addedDigiReceipt)->fields), c.counts);
        EXPECT_EQ(releases->released, (std::vector<std::string>{receipt.id}));
        EXPECT_THAT(storedDigiIds(orderId), ::testing::IsEmpty());
        EXPECT_EQ(published, 0);
        bloc->close();
        states.clear();
    }
}

TEST_F(RefundBlocTest, AScaleReceiptOnTheTrashTableOrWithoutAnOrderIsGivenBack) {
    storeOrder("trash-order", db::PaymentStatusEnum::notPaid, std::string("table-trash"));
    auto bloc = makeBloc(std::make_shared<RefundBlocTrashTable>());
    holdOrder(*bloc, "trash-order");
    DigiReceiptDto receipt;
    receipt.id = "digi-t";
    receipt.lines = {digiLine(kRefundBlocCola, 250)};
    bloc->add(OrderAddDigiReceipt{receipt});
    ASSERT_TRUE(reach(OrderStateKind::permissionDenied));
    EXPECT_EQ(handlerKinds(), (std::vector<OrderStateKind>{OrderStateKind::permissionDenied}));
    EXPECT_EQ(last(OrderStateKind::permissionDenied)->message(), "Cannot add items to a trash table.");
    EXPECT_EQ(releases->released, (std::vector<std::string>{"digi-t"}));
    EXPECT_THAT(linesOf("trash-order"), ::testing::IsEmpty());

    releases->released.clear();
    auto idle = makeBloc();
    receipt.id = "digi-n";
    idle->add(OrderAddDigiReceipt{receipt});
    ASSERT_TRUE(processEventsUntil([&] { return !releases->released.empty(); }));
    EXPECT_EQ(releases->released, (std::vector<std::string>{"digi-n"}));
    EXPECT_THAT(logged(LogLevel::warning),
                ::testing::Contains("OrderBloc :: addDigiReceipt with no active order — receipt digi-n not added."));
}

}  // namespace
}  // namespace brelo::ordering
