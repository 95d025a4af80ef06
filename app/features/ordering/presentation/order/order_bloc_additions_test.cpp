// Lines entering the sale through the state machine the registry builds, over a real database
// file with a small catalogue: the states of each handler, what is written, the line a new one
// replaces, the discount limit and its declined approval, the refusals and the publish.
#include "app/features/ordering/presentation/order/order_bloc.h"
#include "app/features/ordering/test_support/order_bloc_parts.h"
#include "app/features/ordering/test_support/whole_till_fixture.h"

#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/database/daos/sync/sync_meta_dao.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_menus.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/table.h"
#include "app/environment/environment.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/data/invoices/invoices_dao.h"
#include "app/features/ordering/data/line_additions/add_menu_item_use_case.h"
#include "app/features/ordering/data/line_additions/add_product_variant_use_case.h"
#include "app/features/ordering/data/line_additions/add_refund_fee_use_case.h"
#include "app/features/ordering/data/line_additions/add_tip_use_case.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"
#include "app/features/ordering/domain/collaborators/customer_display_cart.h"
#include "app/features/ordering/domain/collaborators/get_trash_table_id_use_case.h"
#include "app/features/ordering/domain/collaborators/membership_reconcile_step.h"
#include "app/features/ordering/test_support/membership_step_reconciler.h"
#include "app/features/ordering/domain/collaborators/sale_lifecycle.h"
#include "app/features/ordering/domain/collaborators/sale_pricing_customer.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/presentation/order/line_addition_handlers.h"
#include "app/features/device_storage/domain/production_message_model.h"
#include "app/injection.h"
#include "app/injection/service_registry.h"
#include "app/injection/startup_services.h"
#include "app/storage/atomic_file_preferences_store.h"
#include "app/storage/preferences.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/key_value_store.h"
#include "app/utils/log_sink.h"
#include "testing/await_task.h"
#include "testing/process_events_until.h"
#include "testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace brelo::ordering {
namespace {

using brelo::testing::awaitTask;
using brelo::testing::processEventsFor;
using brelo::testing::processEventsUntil;
using db::OrderableTypeEnum;
using namespace std::chrono_literals;

constexpr std::int64_t kAddBurger = 21;   // 900 at the full rate
constexpr std::int64_t kAddImport = 24;   // 300 at a rate that is not a Malta rate
constexpr std::int64_t kAddCola = 11;     // a product variant, 200
constexpr std::int64_t kAddFee = 7;       // a refund fee of 250 at the full rate

// A cashier limit that asks for a manager while `over` is set.
class AdditionsLimitGate final : public CashierDiscountGate {
public:
    QCoro::Task<CashierDiscountDecision> decide(DiscountAttribution attribution, CashierDiscountChange change,
                                                std::string) override {
        changes.push_back(std::move(change));
        if (over && !attribution.approvedByUserId) co_return CashierDiscountNeedsApproval{DiscountLimitResult{}};
        co_return CashierDiscountAllowed{attribution, std::nullopt};
    }
    QCoro::Task<void> record(db::DiscountLimitApproval) override { co_return; }
    bool over = false;
    std::vector<CashierDiscountChange> changes;
};

// The membership step of the reconciliation, counting its turns.
class AdditionsMembershipStep final : public MembershipReconcileStep {
public:
    QCoro::Task<void> call(std::string orderId) override {
        turns.push_back(orderId);
        co_return;
    }
    std::vector<std::string> turns;
};

class TrashTableNamed final : public GetTrashTableIdUseCase {
public:
    explicit TrashTableNamed(std::string id) : _id(std::move(id)) {}
    QCoro::Task<std::optional<std::string>> call() override { co_return _id; }

private:
    std::string _id;
};

// The till's whole registry over a database file in a folder of the test's own, for a
// stand-alone till 7 at location 3, with a small catalogue and its VAT rates.
class OrderBlocAdditionsTest : public ordering::testing::WholeTillFixture {
protected:
    void SetUp() override {
        WholeTillFixture::SetUp();
        errorsSeen = std::make_shared<std::vector<std::string>>();
        seedCatalogue();
    }

    void seedCatalogue() {
        seedVatRates({{1, "MT_18_F", 18}, {6, "MT_TIP_E", 0}, {9, "US_10", 10}});

        auto item = [](std::int64_t id, const char* name, std::int64_t price, std::int64_t vatId) {
            auto row = db::MenuItemsCompanion::insert(id);
            row.name = std::optional<std::string>(name);
            row.price = std::optional<std::int64_t>(price);
            row.vatId = std::optional<std::int64_t>(vatId);
            return row;
        };
        seed(item(kAddBurger, "Burger", 900, 1));
        seed(item(kAddImport, "Import", 300, 9));

        db::FeesCompanion fee;
        fee.id = kAddFee;
        fee.amount = std::optional<std::int64_t>(250);
        fee.vatRateId = std::optional<std::int64_t>(1);
        seed(fee);

        seedStockFreeVariant(100, "Drinks", kAddCola, "Cola", 200, 1);
    }

    void storeOrder(const std::string& id, std::optional<std::string> tableId = std::nullopt) {
        db::Order row = pendingTillOrder(id);
        row.placedById = "staff-1";
        row.tableId = std::move(tableId);
        row.createdAt = 1'700'000'000'000'000;
        seed(row);
    }
    // A burger line of this till.
    void storeBurgerLine(const std::string& orderId, const std::string& lineId, std::int64_t course,
                         bool processed = false) {
        db::Orderable line;
        line.id = lineId;
        line.orderId = orderId;
        line.orderableType = OrderableTypeEnum::menuItem;
        line.orderableId = std::to_string(kAddBurger);
        line.productName = "Burger";
        line.quantity = 1;
        line.unitPrice = 900;
        line.originalUnitPrice = 900;
        line.totalAmount = 900;
        line.undiscountedTotal = 900;
        line.vatId = 1;
        line.course = course;
        line.isProcessed = processed ? 1 : 0;
        line.posDeviceId = 7;
        line.createdAt = 1'700'000'000'000'000;
        seed(line);
    }

    std::vector<OrderableModel> linesOf(const std::string& orderId) {
        auto lines = registry.get<DynamicOrderableDataProvider>()->getProvider();
        return awaitTask(lines->getOrderablesByOrderId(orderId));
    }
    std::vector<OrderableModel> topLevelOf(const std::string& orderId, OrderableTypeEnum type) {
        std::vector<OrderableModel> out;
        for (auto& line : linesOf(orderId)) {
            if (line.orderableType == type && !line.parentOrderableId) out.push_back(line);
        }
        return out;
    }
    bool orderRowExists(const std::string& orderId) {
        return awaitTask(registry.get<OrderRepository>()->getOrderById(orderId)).has_value();
    }

    void watch(OrderBloc& bloc) {
        subscriptions.push_back(bloc.listen([this](const OrderState& state) { states.push_back(state); }));
        OrderBloc::Observer observer;
        observer.onError = [errors = errorsSeen](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                errors->push_back(e.what());
            }
        };
        observer.onEvent = [this](const OrderEvent& event) { events.emplace_back(factoryName(event)); };
        bloc.setObserver(observer);
    }
    // A state machine from the registry whose states, events and errors are recorded; built
    // from the registry's parts when the test stood in for one of them.
    std::shared_ptr<OrderBloc> makeBloc() {
        auto bloc = _parts ? _parts->make() : registry.get<OrderBloc>();
        watch(*bloc);
        blocs.push_back(bloc);
        return bloc;
    }
    // What the state machines made from now on are built from.
    ordering::testing::OrderBlocParts& parts() {
        if (!_parts) _parts.emplace(registry);
        return *_parts;
    }
    // The registry's collaborators with a trash table of the test's own.
    std::shared_ptr<OrderBloc> makeBlocWithTrashTable(const std::string& trashTableId) {
        ordering::testing::OrderBlocParts own(registry);
        own.collaborators.trashTable = std::make_shared<TrashTableNamed>(trashTableId);
        auto bloc = own.make();
        watch(*bloc);
        blocs.push_back(bloc);
        return bloc;
    }

    // Watches the stored order until the state machine holds it.
    void holdOrder(OrderBloc& bloc, const std::string& orderId) {
        bloc.add(OrderWatch{orderId});
        ASSERT_TRUE(processEventsUntil([&] {
            return bloc.state().kind == OrderStateKind::orderFetchCompleted && bloc.state().model.order &&
                   bloc.state().model.order->order.id == orderId;
        }));
        states.clear();
        events.clear();
    }
    // Sets the register's selected course through its handler.
    void selectCourse(OrderBloc& bloc, std::optional<std::int64_t> course) {
        bloc.add(UpdateSelectedCourse{course});
        ASSERT_TRUE(processEventsUntil([&] { return bloc.state().kind == OrderStateKind::selectedCourseUpdated; }));
        states.clear();
    }

    bool sawState(OrderStateKind kind) const {
        return std::any_of(states.begin(), states.end(), [&](const OrderState& s) { return s.kind == kind; });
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
    const OrderState* lastOf(OrderStateKind kind) const {
        for (auto it = states.rbegin(); it != states.rend(); ++it) {
            if (it->kind == kind) return &*it;
        }
        return nullptr;
    }
    // Lets queued work (publishing, watcher reloads) run out.
    void settle() { processEventsFor(50ms); }

    static OrderAddMenuItem burger(std::int64_t quantity = 1, std::int64_t itemId = kAddBurger,
                                   std::int64_t price = 900) {
        OrderAddMenuItem add;
        add.menuItemId = itemId;
        add.orderable.quantity = quantity;
        add.orderable.originalUnitPrice = Money::fromInt(price);
        add.orderable.unitPrice = Money::fromInt(price);
        return add;
    }
    static OrderAddProductVariant cola(std::int64_t quantity = 1) {
        OrderAddProductVariant add;
        add.productVariantId = kAddCola;
        add.orderable.quantity = quantity;
        add.orderable.originalUnitPrice = Money::fromInt(200);
        add.orderable.unitPrice = Money::fromInt(200);
        add.hasOrderableUnitPriceEditPermission = true;
        return add;
    }

    std::vector<OrderBloc::Subscription> subscriptions;
    std::vector<std::string> events;
    std::shared_ptr<std::vector<std::string>> errorsSeen;

private:
    std::optional<ordering::testing::OrderBlocParts> _parts;
};

// ---- wiring

TEST_F(OrderBlocAdditionsTest, TheRegistryFillsTheAdditionUseCasesSoTheirEventsHaveHandlers) {
    EXPECT_TRUE(registry.get<AddMenuItemUseCase>() && registry.get<AddProductVariantUseCase>() &&
                registry.get<AddRefundFeeUseCase>() && registry.get<AddTipUseCase>() &&
                registry.get<DeleteOrderableUseCase>() && registry.get<RemoveProcessedMenuItemUseCase>());
    EXPECT_TRUE(registry.get<LineAdditionHandlers>());
    auto bloc = makeBloc();
    // A kind that has its handler cannot be given another.
    EXPECT_ANY_THROW(bloc->plug<OrderAddMenuItem>([](const OrderAddMenuItem&, OrderBloc::Emitter&) -> QCoro::Task<void> {
        co_return;
    }));
    EXPECT_ANY_THROW(bloc->plug<OrderAddTipToOrder>(
        [](const OrderAddTipToOrder&, OrderBloc::Emitter&) -> QCoro::Task<void> { co_return; }));
}

// ---- menu items

TEST_F(OrderBlocAdditionsTest, TheFirstMenuItemOfANewSaleStoresTheOrderRowAndItsLineThenPublishesTheSale) {
    // The till has its numbering, so a new sale can be stored.
    awaitTask(database->write([](db::Executor& ex) { db::SyncMetaDao::setLastChangelogId(ex, 5); }));
    auto bloc = makeBloc();
    bloc->add(CreateEmptyOrder{.placedBy = "staff-1", .posDeviceId = 7, .posLocationId = 3});
    ASSERT_TRUE(processEventsUntil([&] { return bloc->state().kind == OrderStateKind::emptyOrderCreated; }));
    const std::string orderId = *bloc->state().model.order->order.id;
    ASSERT_FALSE(orderRowExists(orderId));
    states.clear();
    events.clear();

    bloc->add(burger(2));
    ASSERT_TRUE(processEventsUntil([&] { return sawState(OrderStateKind::orderMenuItemAdded); }))
        << ::testing::PrintToString(*errorsSeen);
    ASSERT_TRUE(processEventsUntil([&] { return std::ranges::count(events, "updated") > 0; }));
    EXPECT_EQ(handlerKinds(),
              (std::vector<OrderStateKind>{OrderStateKind::orderMenuItemAdding, OrderStateKind::orderMenuItemAdded}));
    EXPECT_EQ(lastOf(OrderStateKind::orderMenuItemAdded)->model.selectedCourse, 1);
    EXPECT_TRUE(orderRowExists(orderId));
    const auto lines = topLevelOf(orderId, OrderableTypeEnum::menuItem);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].quantity, 2);
    EXPECT_EQ(lines[0].totalAmount, 1800);
    EXPECT_EQ(lines[0].course, 1);
    // Published once the line is stored; the watcher then shows the saved sale.
    EXPECT_THAT(events, ::testing::IsSupersetOf({"syncOrder", "updated"}));
    ASSERT_TRUE(processEventsUntil([&] {
        return bloc->state().model.order && bloc->state().model.order->orderItems.size() == 1;
    }));
    EXPECT_TRUE(errorsSeen->empty());
}

TEST_F(OrderBlocAdditionsTest, AMenuItemGoesToTheSelectedCourseOrForCourseZeroToTheHighestCourseWithLines) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> selected;
        std::vector<std::int64_t> coursesWithLines;
        std::int64_t expected;
    };
    const std::vector<Case> cases = {
        {"none selected", std::nullopt, {2}, 1},
        {"course 0 with lines in 1 and 3", 0, {1, 3}, 3},
        {"course 0 without coursed lines", 0, {}, 1},
        {"course 2, empty", 2, {1}, 2},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string orderId = "course-" + std::to_string(++n);
        storeOrder(orderId);
        for (std::int64_t course : c.coursesWithLines) {
            storeBurgerLine(orderId, orderId + "-l" + std::to_string(course), course, /*processed=*/true);
        }
        auto bloc = makeBloc();
        holdOrder(*bloc, orderId);
        selectCourse(*bloc, c.selected);

        bloc->add(burger());
        ASSERT_TRUE(processEventsUntil([&] { return sawState(OrderStateKind::orderMenuItemAdded); }))
        << ::testing::PrintToString(*errorsSeen);
        EXPECT_EQ(lastOf(OrderStateKind::orderMenuItemAdded)->model.selectedCourse, c.expected);
        std::vector<std::int64_t> newLineCourses;
        for (const auto& line : topLevelOf(orderId, OrderableTypeEnum::menuItem)) {
            if (line.isProcessed == 0) newLineCourses.push_back(line.course.value_or(-1));
        }
        EXPECT_EQ(newLineCourses, (std::vector<std::int64_t>{c.expected}));
        bloc->close();
        settle();
        states.clear();
    }
}

TEST_F(OrderBlocAdditionsTest, AReplacedLineIsDeletedUnlessItWasSentMeanwhileOrIsGone) {
    struct Case {
        const char* name;
        bool stored;
        bool processed;
        bool deleted;
    };
    const std::vector<Case> cases = {
        {"unsent", true, false, true},
        {"sent to production", true, true, false},
        {"no longer stored", false, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string orderId = "replace-" + std::to_string(++n);
        const std::string oldLine = orderId + "-old";
        storeOrder(orderId);
        if (c.stored) storeBurgerLine(orderId, oldLine, 1, c.processed);
        auto bloc = makeBloc();
        holdOrder(*bloc, orderId);

        auto add = burger();
        add.note = "no onions";
        add.replacingOrderableId = oldLine;
        bloc->add(add);
        ASSERT_TRUE(processEventsUntil([&] { return sawState(OrderStateKind::orderMenuItemAdded); }))
        << ::testing::PrintToString(*errorsSeen);

        std::vector<OrderStateKind> expected{OrderStateKind::orderMenuItemAdding};
        if (c.deleted) expected.push_back(OrderStateKind::orderItemDeleted);
        expected.push_back(OrderStateKind::orderMenuItemAdded);
        EXPECT_EQ(handlerKinds(), expected);
        const auto lines = topLevelOf(orderId, OrderableTypeEnum::menuItem);
        const bool oldStays = std::ranges::any_of(lines, [&](const auto& line) { return line.id == oldLine; });
        EXPECT_EQ(oldStays, c.stored && !c.deleted);
        EXPECT_TRUE(std::ranges::any_of(lines, [](const auto& line) { return line.notes == "no onions"; }));
        if (c.deleted) {
            const auto* deleted = std::get_if<OrderStateItemDeleted>(&lastOf(OrderStateKind::orderItemDeleted)->fields);
            ASSERT_NE(deleted, nullptr);
            ASSERT_TRUE(deleted->deletedOrderable);
            EXPECT_EQ(deleted->deletedOrderable->id, oldLine);
        }
        bloc->close();
        settle();
        states.clear();
    }
}

TEST_F(OrderBlocAdditionsTest, AnItemOverTheLimitWritesNothingAndADeclinedApprovalAddsItAgainAtFullPrice) {
    auto gate = std::make_shared<AdditionsLimitGate>();
    gate->over = true;
    parts().collaborators.discountGate = gate;
    storeOrder("o1");
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");

    auto add = burger(1, kAddBurger, 900);
    add.miscPrice = 800;
    add.orderable.discountPercentage = 50;
    add.attribution = DiscountAttribution{"cashier-1", std::nullopt};
    add.replacingOrderableId = "r1";
    bloc->add(add);
    ASSERT_TRUE(processEventsUntil([&] { return sawState(OrderStateKind::discountApprovalRequired); }));
    settle();
    EXPECT_EQ(handlerKinds(), (std::vector<OrderStateKind>{OrderStateKind::orderMenuItemAdding,
                                                           OrderStateKind::discountApprovalRequired}));
    EXPECT_TRUE(linesOf("o1").empty());
    // The gate was shown the line at the typed price under its discount, and what it replaces.
    ASSERT_EQ(gate->changes.size(), 1u);
    const auto* newLine = std::get_if<CashierNewLine>(&gate->changes[0]);
    ASSERT_NE(newLine, nullptr);
    EXPECT_EQ(newLine->details.unitPrice, Money::fromInt(800));
    EXPECT_EQ(newLine->details.discountedTotalPrice, Money::fromInt(400));
    EXPECT_EQ(newLine->replacingOrderableId, std::optional<std::string>("r1"));

    ASSERT_NE(states.back().approvalRequest(), nullptr);
    auto request = std::make_shared<const DiscountApprovalRequest>(*states.back().approvalRequest());
    states.clear();
    bloc->add(OrderDeclineDiscountApproval{request});
    ASSERT_TRUE(processEventsUntil([&] { return std::ranges::count(events, "updated") > 0; }))
        << ::testing::PrintToString(*errorsSeen);
    EXPECT_EQ(handlerKinds(),
              (std::vector<OrderStateKind>{OrderStateKind::discountApprovalDeclined, OrderStateKind::orderMenuItemAdding,
                                           OrderStateKind::orderMenuItemAdded}));
    const auto lines = topLevelOf("o1", OrderableTypeEnum::menuItem);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].discountTotal.value_or(0), 0);
    EXPECT_EQ(lines[0].totalAmount, 900);
}

TEST_F(OrderBlocAdditionsTest, TheTrashTableRefusesMenuItemsAndVariantsWritingNothing) {
    const std::vector<std::pair<const char*, OrderEvent>> cases = {{"menu item", burger()}, {"variant", cola()}};
    int n = 0;
    for (const auto& [name, event] : cases) {
        SCOPED_TRACE(name);
        const std::string orderId = "trash-" + std::to_string(++n);
        storeOrder(orderId, "table-trash");
        auto bloc = makeBlocWithTrashTable("table-trash");
        holdOrder(*bloc, orderId);
        bloc->add(event);
        ASSERT_TRUE(processEventsUntil([&] { return !states.empty(); }));
        settle();
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0].kind, OrderStateKind::permissionDenied);
        EXPECT_EQ(states[0].message(), "Cannot add items to a trash table.");
        EXPECT_TRUE(linesOf(orderId).empty());
        bloc->close();
        states.clear();
    }
    // Another table of the same location takes items.
    storeOrder("table-5", "table-5");
    auto bloc = makeBlocWithTrashTable("table-trash");
    holdOrder(*bloc, "table-5");
    bloc->add(burger());
    ASSERT_TRUE(processEventsUntil([&] { return std::ranges::count(events, "updated") > 0; }))
        << ::testing::PrintToString(*errorsSeen);
    EXPECT_TRUE(sawState(OrderStateKind::orderMenuItemAdded));
    EXPECT_EQ(topLevelOf("table-5", OrderableTypeEnum::menuItem).size(), 1u);
}

TEST_F(OrderBlocAdditionsTest, WithoutAHeldOrderAMenuItemStopsAtItsBusyStateAndWritesNothing) {
    auto bloc = makeBloc();
    bloc->add(burger());
    ASSERT_TRUE(processEventsUntil([&] { return !states.empty(); }));
    settle();
    EXPECT_EQ(handlerKinds(), (std::vector<OrderStateKind>{OrderStateKind::orderMenuItemAdding}));
    EXPECT_TRUE(errorsSeen->empty());
}

TEST_F(OrderBlocAdditionsTest, AUseCaseRefusalIsAStateAndAValidationFailureLeavesTheBusyStateBothWritingNothing) {
    struct Case {
        const char* name;
        OrderAddMenuItem add;
        std::vector<OrderStateKind> kinds;
        std::string failure;  // a state's message, or the error the hook saw
    };
    const std::vector<Case> cases = {
        {"rate not of Malta", burger(1, kAddImport, 300),
         {OrderStateKind::orderMenuItemAdding, OrderStateKind::nonMaltaVatRefused}, ""},
        {"quantity 0", burger(0), {OrderStateKind::orderMenuItemAdding}, "quantity cannot be  0"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string orderId = "refused-" + std::to_string(++n);
        storeOrder(orderId);
        auto bloc = makeBloc();
        holdOrder(*bloc, orderId);
        errorsSeen->clear();
        bloc->add(c.add);
        ASSERT_TRUE(processEventsUntil(
            [&] { return states.size() >= c.kinds.size() && (c.failure.empty() || !errorsSeen->empty()); }));
        settle();
        EXPECT_EQ(handlerKinds(), c.kinds);
        if (c.failure.empty()) {
            EXPECT_TRUE(errorsSeen->empty());
        } else {
            EXPECT_THAT(*errorsSeen, ::testing::ElementsAre(::testing::HasSubstr(c.failure)));
        }
        EXPECT_TRUE(linesOf(orderId).empty());
        EXPECT_EQ(std::ranges::count(events, "syncOrder"), 0);
        bloc->close();
        states.clear();
        events.clear();
    }
}

// ---- product variants

TEST_F(OrderBlocAdditionsTest, AVariantIsAddedWithCourseZeroAndAPackChangeWithoutThePriceRightKeepsTheReplacedLine) {
    storeOrder("o1");
    storeBurgerLine("o1", "old", 2);
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    selectCourse(*bloc, 2);

    auto pack = cola();
    pack.hasOrderableUnitPriceEditPermission = false;
    pack.packPartTargets = std::map<std::int64_t, std::int64_t>{{kAddCola, 2}};
    pack.replacingOrderableId = "old";
    bloc->add(pack);
    ASSERT_TRUE(processEventsUntil([&] { return sawState(OrderStateKind::permissionDenied); }));
    settle();
    EXPECT_EQ(handlerKinds(),
              (std::vector<OrderStateKind>{OrderStateKind::orderItemVariantAdding, OrderStateKind::permissionDenied}));
    EXPECT_EQ(states.back().message(), "You do not have permission to change prices.");
    EXPECT_TRUE(topLevelOf("o1", OrderableTypeEnum::variant).empty());
    EXPECT_EQ(topLevelOf("o1", OrderableTypeEnum::menuItem).size(), 1u);

    states.clear();
    auto add = cola(3);
    add.replacingOrderableId = "old";
    bloc->add(add);
    ASSERT_TRUE(processEventsUntil([&] { return std::ranges::count(events, "updated") > 0; }));
    EXPECT_EQ(handlerKinds(), (std::vector<OrderStateKind>{OrderStateKind::orderItemVariantAdding,
                                                           OrderStateKind::orderItemDeleted,
                                                           OrderStateKind::orderItemVariantAdded}));
    EXPECT_EQ(lastOf(OrderStateKind::orderItemVariantAdded)->model.selectedCourse, 0);
    const auto variants = topLevelOf("o1", OrderableTypeEnum::variant);
    ASSERT_EQ(variants.size(), 1u);
    EXPECT_EQ(variants[0].quantity, 3);
    EXPECT_EQ(variants[0].totalAmount, 600);
    EXPECT_TRUE(topLevelOf("o1", OrderableTypeEnum::menuItem).empty());
}

// ---- voiding a line sent to production

TEST_F(OrderBlocAdditionsTest, AVoidOfASentLineWritesAPendingCopyWithNoDoneStateAndAVoidBeyondItIsRefused) {
    storeOrder("o1");
    storeBurgerLine("o1", "sent", 1, /*processed=*/true);
    auto steps = std::make_shared<AdditionsMembershipStep>();
    parts().collaborators.reconciliation = std::make_shared<testing::MembershipStepReconciler>(steps);
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");

    bloc->add(RemoveProcessedMenuItemRequested{"o1", "sent", true});
    ASSERT_TRUE(processEventsUntil([&] { return std::ranges::count(events, "syncOrder") == 1; }));
    EXPECT_EQ(handlerKinds(), (std::vector<OrderStateKind>{OrderStateKind::orderMenuItemAdding}));
    EXPECT_EQ(steps->turns, (std::vector<std::string>{"o1"}));
    const auto copies = [&] {
        std::vector<OrderableModel> out;
        for (const auto& line : linesOf("o1")) {
            if (line.isRefund == 1 && line.isProcessed == 0) out.push_back(line);
        }
        return out;
    };
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_EQ(copies()[0].notes, "sent");

    settle();
    states.clear();
    bloc->add(RemoveProcessedMenuItemRequested{"o1", "sent", true});
    ASSERT_TRUE(processEventsUntil([&] { return sawState(OrderStateKind::permissionDenied); }));
    EXPECT_EQ(handlerKinds(),
              (std::vector<OrderStateKind>{OrderStateKind::orderMenuItemAdding, OrderStateKind::permissionDenied}));
    EXPECT_EQ(states.back().message(), "Cannot refund more than the processed item quantity (1).");
    EXPECT_EQ(copies().size(), 1u);
    EXPECT_EQ(steps->turns.size(), 1u);
}

// ---- refund fees and tips

TEST_F(OrderBlocAdditionsTest, RefundFeesAndTipsNeedAHeldOrderAndOnlyTheFeeRunsTheDiscountReconciliation) {
    auto steps = std::make_shared<AdditionsMembershipStep>();
    parts().collaborators.reconciliation = std::make_shared<testing::MembershipStepReconciler>(steps);
    {
        auto orderless = makeBloc();
        orderless->add(OrderAddRefundFee{kAddFee});
        orderless->add(OrderAddTipToOrder{200});
        settle();
        EXPECT_TRUE(states.empty());
        EXPECT_TRUE(errorsSeen->empty());
        orderless->close();
    }

    storeOrder("o1");
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    selectCourse(*bloc, 2);
    bloc->add(OrderAddRefundFee{kAddFee});
    ASSERT_TRUE(processEventsUntil([&] { return sawState(OrderStateKind::orderRefundFeeAdded); }));
    EXPECT_EQ(handlerKinds(),
              (std::vector<OrderStateKind>{OrderStateKind::orderRefundFeeAdding, OrderStateKind::orderRefundFeeAdded}));
    EXPECT_EQ(lastOf(OrderStateKind::orderRefundFeeAdded)->model.selectedCourse, 0);
    EXPECT_EQ(steps->turns, (std::vector<std::string>{"o1"}));
    const auto fees = topLevelOf("o1", OrderableTypeEnum::fee);
    ASSERT_EQ(fees.size(), 1u);
    EXPECT_EQ(fees[0].isRefund, 1);
    EXPECT_EQ(fees[0].orderableId, std::to_string(kAddFee));

    settle();
    states.clear();
    bloc->add(OrderAddTipToOrder{200});
    ASSERT_TRUE(processEventsUntil([&] { return sawState(OrderStateKind::addedTipToOrder); }));
    EXPECT_EQ(handlerKinds(),
              (std::vector<OrderStateKind>{OrderStateKind::addingTipToOrder, OrderStateKind::addedTipToOrder}));
    const auto tips = topLevelOf("o1", OrderableTypeEnum::tip);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].totalAmount, 200);
    EXPECT_EQ(tips[0].vatId, 6);
    EXPECT_EQ(steps->turns.size(), 1u) << "a tip leaves the automatic discounts alone";

    settle();
    states.clear();
    bloc->add(OrderAddTipToOrder{0});
    ASSERT_TRUE(processEventsUntil([&] { return !errorsSeen->empty(); }));
    settle();
    EXPECT_EQ(handlerKinds(), (std::vector<OrderStateKind>{OrderStateKind::addingTipToOrder}));
    EXPECT_THAT(*errorsSeen, ::testing::ElementsAre(::testing::HasSubstr("tipAmount must be greater than 0")));
    EXPECT_EQ(topLevelOf("o1", OrderableTypeEnum::tip).size(), 1u);
}

// ---- two state machines on one sale

// Each holds the sale as it was before either wrote; the later write finds the line changed and
// is planned again over the sale as stored, so neither quantity is lost.
TEST_F(OrderBlocAdditionsTest, TwoStateMachinesAddingToOneLineBothCount) {
    storeOrder("o1");
    storeBurgerLine("o1", "l1", 1);
    auto first = makeBloc();
    auto second = makeBloc();
    holdOrder(*first, "o1");
    holdOrder(*second, "o1");

    first->add(burger(2));
    second->add(burger(2));
    ASSERT_TRUE(processEventsUntil([&] { return std::ranges::count_if(states, [](const OrderState& s) {
                                                    return s.kind == OrderStateKind::orderMenuItemAdded;
                                                }) == 2; }))
        << ::testing::PrintToString(*errorsSeen);
    settle();
    const auto lines = topLevelOf("o1", OrderableTypeEnum::menuItem);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].quantity, 5);
    EXPECT_EQ(lines[0].totalAmount, 4500);
    EXPECT_EQ(awaitTask(registry.get<OrderRepository>()->getOrderById("o1"))->totalAmount, 4500);
    EXPECT_TRUE(errorsSeen->empty()) << ::testing::PrintToString(*errorsSeen);
}

// ---- a failed edit

// A write that fails leaves the state machine where it was before the edit, with the failure
// reported, never in the edit's busy state; for every kind of line edit.
TEST_F(OrderBlocAdditionsTest, AFailedEditLeavesTheBusyStateAndReportsTheFailure) {
    storeOrder("o1");
    storeBurgerLine("o1", "l1", 1);
    storeBurgerLine("o1", "l2", 1);
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    // Storing the order's totals, the last write of every edit, fails.
    run(+[](db::Executor& ex) {
        ex.runUpdate("CREATE TRIGGER totals_fail BEFORE UPDATE OF total_amount ON orders "
                     "BEGIN SELECT RAISE(ABORT, 'injected fault'); END",
                     {});
    });
    OrderChangedOrderableQuantity three;
    three.orderableId = "l1";
    DiscountEntity entity;
    entity.quantity = 3;
    entity.originalUnitPrice = Money::fromInt(900);
    entity.unitPrice = Money::fromInt(900);
    three.details = CalculateDiscountUseCase().call(entity);
    struct Case {
        const char* name;
        OrderEvent event;
        OrderStateKind busy;
    };
    const Case cases[] = {
        {"a menu item", burger(2), OrderStateKind::orderMenuItemAdding},
        {"a variant", cola(1), OrderStateKind::orderItemVariantAdding},
        {"a quantity", three, OrderStateKind::orderItemUpdating},
        {"a delete", OrderDeleteOrderable{"l2", true}, OrderStateKind::orderItemDeleting},
    };
    for (const auto& c : cases) {
        states.clear();
        errorsSeen->clear();
        bloc->add(c.event);
        ASSERT_TRUE(processEventsUntil([&] { return !errorsSeen->empty(); })) << c.name;
        settle();
        EXPECT_NE(errorsSeen->front().find("injected fault"), std::string::npos) << c.name << ": " << errorsSeen->front();
        EXPECT_TRUE(sawState(c.busy)) << c.name;
        EXPECT_FALSE(isBusyKind(bloc->state().kind)) << c.name << ": left in " << factoryName(bloc->state().kind);
        EXPECT_EQ(bloc->state().kind, OrderStateKind::orderFetchCompleted) << c.name;
    }
    const auto lines = topLevelOf("o1", OrderableTypeEnum::menuItem);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].quantity, 1);
    EXPECT_EQ(lines[1].quantity, 1);
}

// ---- production messages and pack changes

TEST_F(OrderBlocAdditionsTest, AProductionMessageIsAddedOnceAndASecondIsRefusedWithoutLeavingTheStateBusy) {
    storeOrder("o1");
    storeBurgerLine("o1", "l1", 1);
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");

    bloc->add(OrderAddProductionMessage{"m1", "Rare"});
    ASSERT_TRUE(processEventsUntil([&] { return sawState(OrderStateKind::addedProductionMessage); }))
        << ::testing::PrintToString(*errorsSeen);
    settle();
    EXPECT_EQ(handlerKinds(), (std::vector<OrderStateKind>{OrderStateKind::addingProductionMessage,
                                                           OrderStateKind::addedProductionMessage}));
    const auto messages = topLevelOf("o1", OrderableTypeEnum::productionMessage);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].orderableId, "m1");
    EXPECT_EQ(messages[0].productName, "Rare");
    EXPECT_TRUE(std::ranges::count(events, "syncOrder") > 0);

    states.clear();
    bloc->add(OrderAddProductionMessage{"m1", "Rare"});
    ASSERT_TRUE(processEventsUntil([&] { return !errorsSeen->empty(); }));
    settle();
    EXPECT_NE(errorsSeen->front().find("Production message already added to this order"), std::string::npos);
    EXPECT_FALSE(isBusyKind(bloc->state().kind)) << factoryName(bloc->state().kind);
    EXPECT_EQ(topLevelOf("o1", OrderableTypeEnum::productionMessage).size(), 1u);
}

// Changing a pack's parts is refused until packs can be changed on the till: the state machine
// shows the failure state, never stays busy, and the log names the line.
TEST_F(OrderBlocAdditionsTest, APackChangeEndsInItsFailureStateWhilePacksCannotBeChanged) {
    auto idle = makeBloc();
    idle->add(OrderChangedPackParts{.packLineId = "p1"});
    ASSERT_TRUE(processEventsUntil([&] { return idle->state().kind == OrderStateKind::packPartsChangeFailed; }));
    EXPECT_EQ(idle->state().message(), "No sale is open.");

    storeOrder("o1");
    storeBurgerLine("o1", "l1", 1);
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(OrderChangedPackParts{.packLineId = "l1"});
    ASSERT_TRUE(processEventsUntil([&] { return bloc->state().kind == OrderStateKind::packPartsChangeFailed; }));
    EXPECT_EQ(handlerKinds(), (std::vector<OrderStateKind>{OrderStateKind::packPartsChanging,
                                                           OrderStateKind::packPartsChangeFailed}));
    EXPECT_EQ(bloc->state().message(), "The pack could not be changed. Try again.");
    EXPECT_TRUE(log->contains("Failed to change the parts of pack line l1"));
}

}  // namespace
}  // namespace brelo::ordering
