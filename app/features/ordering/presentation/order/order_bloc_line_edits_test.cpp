// Edits of lines already in the sale, through the state machine the registry builds, over a
// real database file: deleting, quantities, notes, courses, moving lines to another table,
// marking lines sent and stamping fired lines, with what each publishes to the other tills.
#include "app/features/ordering/presentation/order/order_bloc.h"
#include "app/features/ordering/domain/collaborators/change_pack_parts_use_case.h"
#include "app/features/ordering/test_support/whole_till_fixture.h"

#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/database/daos/sync/sync_meta_dao.h"
#include "app/database/generated/tables_menus.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/table.h"
#include "app/environment/environment.h"
#include "app/features/ordering/data/line_edits/line_edit_use_cases.h"
#include "app/features/ordering/data/line_edits/line_split_use_cases.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"
#include "app/features/ordering/domain/collaborators/line_edit_collaborators.h"
#include "app/features/ordering/domain/collaborators/order_toasts.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/presentation/order/line_edit_handlers.h"
#include "app/features/ordering/presentation/order/split_merge_handlers.h"
#include "app/features/ordering/data/split_merge/merge_orders_use_case.h"
#include "app/features/ordering/data/split_merge/split_order_use_case.h"
#include "app/features/ordering/domain/collaborators/table_occupancy.h"
#include "app/features/ordering/registration_bloc.h"
#include "app/features/ordering/test_support/order_bloc_parts.h"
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

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace brelo::ordering {
namespace {

using brelo::testing::processEventsFor;
using brelo::testing::processEventsUntil;
using namespace std::chrono_literals;

// Past-order refund lines named by the test.
class LineEditRefundLines final : public PastOrderRefundLines {
public:
    std::set<std::string> pastOrderRefundOrderableIds(const OrderWithDetails&) const override { return lines; }
    std::set<std::string> pastOrderRefundSourceLineIds(const OrderWithDetails&) const override { return tops; }
    std::set<std::string> lines;
    std::set<std::string> tops;
};

struct LineSeed {
    std::string id;
    std::string orderId = "o1";
    db::OrderableTypeEnum type = db::OrderableTypeEnum::fee;
    std::int64_t quantity = 1;
    std::int64_t course = 0;
    std::int64_t processed = 0;
    std::optional<std::string> parent;
    std::optional<std::string> compositionId;
};

// The till's whole registry over a database file of the test's own, for a stand-alone till 7
// at location 3.
class LineEditBlocTest : public ordering::testing::WholeTillFixture {
protected:
    void SetUp() override {
        WholeTillFixture::SetUp();
        // Menu-item lines are read back with their catalogue row.
        seed(db::MenuItemsCompanion::insert(10, std::optional<std::string>("Burger")));
    }

    void sql(const std::string& statement, db::SqlArgs args = {}) {
        run([statement, args](db::Executor& ex) { ex.runCustom(statement, args); });
    }

    void storeOrder(const std::string& id, std::optional<std::string> tableId = std::nullopt,
                    db::PaymentStatusEnum payment = db::PaymentStatusEnum::notPaid) {
        db::Order row = pendingTillOrder(id, payment);
        row.placedById = "staff-1";
        row.userId = "customer-1";
        row.notes = "window seat";
        row.tableId = std::move(tableId);
        row.createdAt = 1'700'000'000'000'000;
        seed(row);
    }
    void storeLine(const LineSeed& s) {
        db::Orderable line;
        line.id = s.id;
        line.orderId = s.orderId;
        line.orderableType = s.type;
        line.orderableId = "10";
        line.quantity = s.quantity;
        line.unitPrice = 500;
        line.originalUnitPrice = 500;
        line.discountedUnitPrice = 500;
        line.totalAmount = 500 * s.quantity;
        line.undiscountedTotal = 500 * s.quantity;
        line.discountTotal = 0;
        line.unitCurrency = db::CurrencyEnum::euro;
        line.isRefund = 0;
        line.isProcessed = s.processed;
        line.course = s.course;
        line.parentOrderableId = s.parent;
        line.compositionId = s.compositionId;
        line.createdAt = 1'700'000'000'000'000 + static_cast<std::int64_t>(++_lineCount);
        seed(line);
    }
    // A table of location 3, free or holding `ongoingOrderId`.
    void storeTable(const std::string& id, std::optional<std::string> ongoingOrderId = std::nullopt) {
        sql("INSERT OR IGNORE INTO table_groups (id, name, location_id) VALUES ('g1', 'Hall', 3)");
        sql("INSERT INTO tables (id, name, seating_capacity, status, type, table_group_id, ongoing_order_id)"
            " VALUES (?1, ?1, 4, ?2, 'table', 'g1', ?3)",
            {id, std::string(ongoingOrderId ? "OCCUPIED" : "UNOCCUPIED"),
             ongoingOrderId ? db::SqlValue(*ongoingOrderId) : db::SqlValue()});
    }

    std::optional<OrderableModel> storedLine(const std::string& id) {
        return brelo::testing::awaitTask(registry.get<order_lines::OrderableRepository>()->getOrderableById(id));
    }
    std::optional<OrderModel> storedOrder(const std::string& id) {
        return brelo::testing::awaitTask(registry.get<OrderRepository>()->getOrderById(id));
    }

    void holdOrder(OrderBloc& bloc, const std::string& orderId) {
        bloc.add(OrderWatch{orderId});
        ASSERT_TRUE(processEventsUntil([&] {
            return bloc.state().kind == OrderStateKind::orderFetchCompleted && bloc.state().model.order &&
                   bloc.state().model.order->order.id == orderId;
        }));
        processEventsFor(20ms);
        states.clear();
        published.clear();
    }
    const OrderableWithDetailsDto* modelLine(const OrderState& state, const std::string& id) const {
        if (!state.model.order) return nullptr;
        for (const auto& item : state.model.order->orderItems) {
            if (item.orderable().id == id) return &item;
        }
        return nullptr;
    }

    static CalculatedDiscountEntity quantityOf(std::int64_t quantity, std::optional<std::int64_t> fixedOff = std::nullopt) {
        DiscountEntity entity;
        entity.quantity = quantity;
        entity.originalUnitPrice = Money::fromInt(500);
        entity.unitPrice = Money::fromInt(500);
        if (fixedOff) entity.discountAmount = Money::fromInt(*fixedOff);
        return CalculateDiscountUseCase().call(entity);
    }

    // A state machine of the registry, or one whose line edits (and line transfers) take the
    // past-order refund lines and the fiscal-receipt switch the test stood in.
    std::shared_ptr<OrderBloc> makeBloc() {
        if (!_pastOrderRefundLines && !_fiscalReceipts) return WholeTillFixture::makeBloc();
        ordering::testing::OrderBlocParts parts(registry);
        const auto refunds = _pastOrderRefundLines ? _pastOrderRefundLines : registry.get<PastOrderRefundLines>();
        const auto fiscal = _fiscalReceipts ? _fiscalReceipts : registry.get<FiscalReceiptSwitch>();
        parts.handlers.lineEdits = std::make_shared<LineEditHandlers>(
            registry.get<UpdateOrderableUseCase>(), registry.get<ApplyOrderableDiscountUseCase>(),
            registry.get<DeleteOrderableUseCase>(), registry.get<order_lines::OrderableRepository>(),
            registry.get<UpdateOrderableNoteUseCase>(), registry.get<ChangePackPartsUseCase>(), refunds, fiscal,
            registry.get<OrderToasts>(), log);
        parts.handlers.splitMerge = std::make_shared<SplitMergeHandlers>(
            registry.get<SplitOrderUseCase>(), registry.get<MergeOrdersUseCase>(),
            registry.get<TransferOrderableUseCase>(), registry.get<OrderRepository>(), registry.get<TableOccupancy>(),
            refunds, log);
        auto bloc = parts.make();
        subscriptions.push_back(bloc->listen([this](const OrderState& state) { states.push_back(state); }));
        OrderBloc::Observer observer;
        observer.onEvent = [this](const OrderEvent& event) {
            if (const auto* updated = std::get_if<OrderBlocUpdated>(&event)) {
                published.push_back(updated->details.order.id.value_or(""));
            }
        };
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

    std::size_t _lineCount = 0;
    std::shared_ptr<PastOrderRefundLines> _pastOrderRefundLines;
    std::shared_ptr<FiscalReceiptSwitch> _fiscalReceipts;
};

// ---- wiring

TEST_F(LineEditBlocTest, TheRegistryHandsTheStateMachineTheLineEditUseCases) {
    EXPECT_NE(registry.get<DeleteOrderableUseCase>(), nullptr);
    EXPECT_NE(registry.get<UpdateOrderableUseCase>(), nullptr);
    EXPECT_NE(registry.get<UpdateOrderableNoteUseCase>(), nullptr);
    EXPECT_NE(registry.get<MoveOrderableToCourseUseCase>(), nullptr);
    EXPECT_NE(registry.get<TransferOrderableUseCase>(), nullptr);
    EXPECT_NE(registry.get<UpdateUnprocessedOrderables>(), nullptr);
    const auto fiscalReceipts = registry.get<FiscalReceiptSwitch>();
    ASSERT_NE(fiscalReceipts, nullptr);
    // No configuration is loaded: no fiscal receipts.
    EXPECT_FALSE(fiscalReceipts->isFiscalReceiptEnabled());
    // The pack use cases are not built: a named stand-in refuses every change, so a pack change
    // still has its handler.
    EXPECT_NE(dynamic_cast<PackPartsChangeNotBuilt*>(registry.get<ChangePackPartsUseCase>().get()), nullptr);
    auto bloc = makeBloc();
    EXPECT_NO_THROW(bloc->add(OrderChangedPackParts{}));
}

// ---- deleting

TEST_F(LineEditBlocTest, DeletingALineAlreadyGoneEndsWithoutALineAndPublishesNothing) {
    storeOrder("o1");
    storeLine({.id = "f1"});
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(OrderDeleteOrderable{"gone", true});
    ASSERT_TRUE(reach(OrderStateKind::orderItemDeleted));
    EXPECT_EQ(kinds(), std::vector<OrderStateKind>{OrderStateKind::orderItemDeleted});
    EXPECT_EQ(std::get<OrderStateItemDeleted>(states.back().fields).deletedOrderable, std::nullopt);
    EXPECT_TRUE(published.empty());
    EXPECT_TRUE(storedLine("f1"));
}

TEST_F(LineEditBlocTest, DeletingALineWritesReportsTheLineAndPublishesTheOrder) {
    storeOrder("o1");
    storeLine({.id = "f1"});
    storeLine({.id = "f2"});
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(OrderDeleteOrderable{"f1", false});
    ASSERT_TRUE(reach(OrderStateKind::orderItemDeleted));
    EXPECT_FALSE(storedLine("f1"));
    EXPECT_TRUE(storedLine("f2"));
    const OrderState* deleted = last(OrderStateKind::orderItemDeleted);
    ASSERT_NE(deleted, nullptr);
    const auto& line = std::get<OrderStateItemDeleted>(deleted->fields).deletedOrderable;
    ASSERT_TRUE(line);
    EXPECT_EQ(line->id, "f1");
    EXPECT_EQ(kinds().front(), OrderStateKind::orderItemDeleting);
    EXPECT_EQ(published, std::vector<std::string>{"o1"});
    EXPECT_EQ(storedOrder("o1")->totalAmount, 500);
}

TEST_F(LineEditBlocTest, AProcessedLineIsDeletedOnlyWithThePermissionAndRefundLinesFollowTheirRules) {
    struct Case {
        std::string line;
        bool permission;
        std::optional<std::string> denial;  // none: deleted
    };
    const std::vector<Case> cases{
        {"sent", false, "You do not have permission to remove processed items."},
        {"sent", true, std::nullopt},
        {"refund-child", true, "A refund from a past order can't be changed. Remove it and refund again."},
        {"refund-top", true, std::nullopt},
    };
    auto refunds = std::make_shared<LineEditRefundLines>();
    refunds->lines = {"refund-top", "refund-child"};
    refunds->tops = {"refund-top"};
    _pastOrderRefundLines = refunds;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line + (c.permission ? " with permission" : " without"));
        const std::string orderId = "o-" + std::to_string(_lineCount);
        storeOrder(orderId);
        storeLine({.id = c.line + orderId, .orderId = orderId, .processed = c.line == "sent" ? 1 : 0});
        refunds->lines = {"refund-top" + orderId, "refund-child" + orderId};
        refunds->tops = {"refund-top" + orderId};
        auto bloc = makeBloc();
        holdOrder(*bloc, orderId);
        bloc->add(OrderDeleteOrderable{c.line + orderId, c.permission});
        ASSERT_TRUE(reach(c.denial ? OrderStateKind::permissionDenied : OrderStateKind::orderItemDeleted));
        if (c.denial) {
            EXPECT_EQ(states.back().message(), c.denial);
            EXPECT_TRUE(storedLine(c.line + orderId));
            EXPECT_TRUE(published.empty());
        } else {
            EXPECT_FALSE(storedLine(c.line + orderId));
        }
        states.clear();
        published.clear();
    }
}

// ---- quantity

TEST_F(LineEditBlocTest, AQuantityChangeIsWrittenReconciledAndPublished) {
    storeOrder("o1");
    storeLine({.id = "f1"});
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    OrderChangedOrderableQuantity change;
    change.orderableId = "f1";
    change.details = quantityOf(3);
    bloc->add(change);
    ASSERT_TRUE(reach(OrderStateKind::orderItemUpdated)) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(kinds().front(), OrderStateKind::orderItemUpdating);
    EXPECT_EQ(storedLine("f1")->quantity, 3);
    EXPECT_EQ(storedOrder("o1")->totalAmount, 1500);
    EXPECT_EQ(published, std::vector<std::string>{"o1"});
}

TEST_F(LineEditBlocTest, QuantityRefusalsWriteNothing) {
    auto fiscal = std::make_shared<bool>(false);
    _fiscalReceipts = std::make_shared<FiscalReceiptSwitch>([fiscal] { return *fiscal; });
    struct Case {
        std::string name;
        std::int64_t quantity;
        bool fiscal;
        bool refundPermission;
        bool fixedDiscountOverTotal;
        std::optional<std::string> compositionId;
        std::optional<std::string> denial;  // none with no state: the zero-quantity warning
    };
    const std::vector<Case> cases{
        {"zero", 0, false, false, false, std::nullopt, std::nullopt},
        {"fixed discount over the total", 2, false, false, true, std::nullopt,
         "Cannot reduce quantity: the applied fixed discount would make the total negative."},
        {"refund under fiscal receipts without the right", -1, true, false, false, std::nullopt,
         "You do not have permission to refund items."},
        {"pack quantity", 2, false, false, false, "comp-1",
         "This pack's contents can't be checked against its list any more, so its quantity stays as it is. Add "
         "another pack as a new line."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string orderId = "o-" + std::to_string(_lineCount);
        storeOrder(orderId);
        storeLine({.id = "f" + orderId, .orderId = orderId, .compositionId = c.compositionId});
        *fiscal = c.fiscal;
        auto bloc = makeBloc();
        holdOrder(*bloc, orderId);
        OrderChangedOrderableQuantity change;
        change.orderableId = "f" + orderId;
        change.details = quantityOf(c.quantity, c.fixedDiscountOverTotal ? std::optional<std::int64_t>(5000) : std::nullopt);
        ASSERT_EQ(change.details.fixedDiscountExceedsTotal(), c.fixedDiscountOverTotal);
        change.hasRefundPermission = c.refundPermission;
        bloc->add(change);
        processEventsFor(80ms);
        if (c.denial) {
            EXPECT_EQ(kinds(), std::vector<OrderStateKind>{OrderStateKind::permissionDenied});
            if (!states.empty()) {
                EXPECT_EQ(states.back().message(), c.denial);
            }
        } else {
            EXPECT_TRUE(states.empty());
        }
        EXPECT_EQ(storedLine("f" + orderId)->quantity, 1);
        EXPECT_TRUE(published.empty());
        states.clear();
    }
}

TEST_F(LineEditBlocTest, ARefundUnderFiscalReceiptsPassesWithTheRight) {
    _fiscalReceipts = std::make_shared<FiscalReceiptSwitch>([] { return true; });
    storeOrder("o1");
    storeLine({.id = "f1", .quantity = 2});
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    OrderChangedOrderableQuantity change;
    change.orderableId = "f1";
    change.details = quantityOf(-1);
    change.hasRefundPermission = true;
    bloc->add(change);
    ASSERT_TRUE(processEventsUntil([&] { return !states.empty(); }));
    EXPECT_EQ(states.front().kind, OrderStateKind::orderItemUpdating);
}

// ---- note

TEST_F(LineEditBlocTest, ANoteIsWrittenShownAtOnceAndPublishedEvenOnAPaidOrder) {
    storeOrder("o1", std::nullopt, db::PaymentStatusEnum::paid);
    storeLine({.id = "f1"});
    storeLine({.id = "f2"});
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(UpdateOrderableNote{"f1", "no onions"});
    ASSERT_TRUE(reach(OrderStateKind::orderItemUpdated));
    EXPECT_EQ(storedLine("f1")->notes, "no onions");
    const OrderState* updated = last(OrderStateKind::orderItemUpdated);
    ASSERT_NE(updated, nullptr);
    ASSERT_NE(modelLine(*updated, "f1"), nullptr);
    EXPECT_EQ(modelLine(*updated, "f1")->orderable().notes, "no onions");
    EXPECT_EQ(modelLine(*updated, "f2")->orderable().notes, std::nullopt);
    EXPECT_EQ(published, std::vector<std::string>{"o1"});
}

// ---- courses

TEST_F(LineEditBlocTest, AddingACourseTwiceOpensOne) {
    storeOrder("o1");
    storeLine({.id = "m1", .type = db::OrderableTypeEnum::menuItem, .course = 1});
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(AddCourse{});
    processEventsFor(30ms);
    bloc->add(AddCourse{});
    processEventsFor(30ms);
    EXPECT_EQ(kinds(), (std::vector<OrderStateKind>{OrderStateKind::addingCourse, OrderStateKind::courseAdded,
                                                    OrderStateKind::addingCourse}));
    EXPECT_EQ(bloc->state().model.selectedCourse, 2);

    bloc->add(UpdateSelectedCourse{1});
    processEventsFor(20ms);
    EXPECT_EQ(bloc->state().kind, OrderStateKind::selectedCourseUpdated);
    EXPECT_EQ(bloc->state().model.selectedCourse, 1);
    EXPECT_TRUE(published.empty());
}

TEST_F(LineEditBlocTest, WithoutASaleNoCourseIsOpened) {
    auto bloc = makeBloc();
    bloc->add(AddCourse{});
    processEventsFor(30ms);
    EXPECT_TRUE(states.empty());
}

TEST_F(LineEditBlocTest, MovingALineToACourseMovesItsChildrenInTheShownOrder) {
    storeOrder("o1");
    storeLine({.id = "m1", .type = db::OrderableTypeEnum::menuItem, .course = 1});
    storeLine({.id = "a1", .type = db::OrderableTypeEnum::addon, .course = 1, .parent = "m1"});
    storeLine({.id = "m2", .type = db::OrderableTypeEnum::menuItem, .course = 1});
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(MoveOrderableToCourse{"m1", 3});
    ASSERT_TRUE(reach(OrderStateKind::orderableMovedToCourse)) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(storedLine("m1")->course, 3);
    const OrderState* moved = last(OrderStateKind::orderableMovedToCourse);
    ASSERT_NE(modelLine(*moved, "m1"), nullptr);
    EXPECT_EQ(modelLine(*moved, "m1")->orderable().course, 3);
    ASSERT_NE(modelLine(*moved, "a1"), nullptr);
    EXPECT_EQ(modelLine(*moved, "a1")->orderable().course, 3);
    EXPECT_EQ(modelLine(*moved, "m2")->orderable().course, 1);
    // The lines keep their places and kinds.
    std::vector<std::string> before, after;
    for (const auto& item : bloc->state().model.order->orderItems) after.push_back(item.orderable().id.value_or(""));
    for (const auto& item : moved->model.order->orderItems) before.push_back(item.orderable().id.value_or(""));
    EXPECT_EQ(before, after);
    EXPECT_TRUE(std::holds_alternative<OrderableMenuItem>(modelLine(*moved, "m1")->value()));
    EXPECT_EQ(published, std::vector<std::string>{"o1"});
}

TEST_F(LineEditBlocTest, MovingALineToCourseZeroIsADenialCarryingTheReason) {
    storeOrder("o1");
    storeLine({.id = "m1", .type = db::OrderableTypeEnum::menuItem, .course = 1});
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(MoveOrderableToCourse{"m1", 0});
    ASSERT_TRUE(reach(OrderStateKind::permissionDenied));
    ASSERT_TRUE(states.back().message());
    EXPECT_NE(states.back().message()->find("Cannot move items to course 0"), std::string::npos);
    EXPECT_EQ(storedLine("m1")->course, 1);
    EXPECT_TRUE(published.empty());
    EXPECT_TRUE(errors.empty());
}

// ---- moving lines to another table

TEST_F(LineEditBlocTest, TheLastLineMovedAwayDiscardsTheSalePublishesBothAndOpensTheTarget) {
    // The numbering counts as downloaded, so an order can be opened at the free table.
    run([](db::Executor& ex) { db::SyncMetaDao::setLastChangelogId(ex, 5); });
    storeOrder("o1");
    storeTable("t2");
    storeLine({.id = "f1"});
    auto bloc = makeBloc();
    std::vector<RetrieveOrderByTableId> opened;
    OrderBloc::Observer observer;
    observer.onEvent = [this, &opened](const OrderEvent& event) {
        if (const auto* updated = std::get_if<OrderBlocUpdated>(&event)) {
            published.push_back(updated->details.order.id.value_or(""));
        }
        if (const auto* retrieve = std::get_if<RetrieveOrderByTableId>(&event)) opened.push_back(*retrieve);
    };
    observer.onError = [this](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            errors.push_back(e.what());
        }
    };
    bloc->setObserver(observer);
    holdOrder(*bloc, "o1");
    bloc->add(TransferOrderable{"f1", "t2", 2});
    ASSERT_TRUE(reach(OrderStateKind::orderableTransferred)) << (errors.empty() ? "" : errors.front());
    ASSERT_TRUE(processEventsUntil([&] { return !opened.empty(); }));
    const std::string target = opened.front().orderId.value_or("");
    EXPECT_NE(target, "");
    EXPECT_NE(target, "o1");
    EXPECT_EQ(opened.front().targetTableId, "t2");
    EXPECT_TRUE(opened.front().targetTableIsOccupied);
    EXPECT_EQ(storedLine("f1")->orderId, target);
    const auto source = storedOrder("o1");
    EXPECT_TRUE(!source || source->deletedAt);
    // The target is published before the discarded source.
    EXPECT_EQ(published, (std::vector<std::string>{target, "o1"}));
    // The discarded sale is no longer followed; the table's order is opened instead.
    ASSERT_TRUE(processEventsUntil([&] { return bloc->watchedOrderId() == target; }));
}

TEST_F(LineEditBlocTest, MovingOneOfTwoLinesKeepsTheSaleAndPublishesBothOrders) {
    storeOrder("o1");
    storeOrder("o-table", "t1");
    storeTable("t1", "o-table");
    storeLine({.id = "f1"});
    storeLine({.id = "f2"});
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(TransferOrderable{"f1", "t1", std::nullopt});
    ASSERT_TRUE(reach(OrderStateKind::orderableTransferred));
    EXPECT_EQ(storedLine("f1")->orderId, "o-table");
    EXPECT_EQ(published, (std::vector<std::string>{"o-table", "o1"}));
    EXPECT_EQ(bloc->watchedOrderId(), std::optional<std::string>("o1"));
    EXPECT_FALSE(storedOrder("o1")->deletedAt);
}

TEST_F(LineEditBlocTest, AFailedMoveToATableIsADenialWithItsText) {
    storeOrder("o1");
    storeLine({.id = "f1"});
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(TransferOrderable{"gone", "t9", std::nullopt});
    ASSERT_TRUE(reach(OrderStateKind::permissionDenied));
    ASSERT_TRUE(states.back().message());
    EXPECT_FALSE(states.back().message()->empty());
    EXPECT_TRUE(published.empty());
    EXPECT_EQ(storedLine("f1")->orderId, "o1");
}

// ---- production

TEST_F(LineEditBlocTest, MarkingLinesOfTwoOrdersSentPublishesTheOtherOrderFirst) {
    // The current order sorts first, so a publication in the answer's order would fail here.
    storeOrder("a-current");
    storeOrder("b-other");
    storeLine({.id = "f1", .orderId = "a-current"});
    storeLine({.id = "f2", .orderId = "b-other"});
    auto bloc = makeBloc();
    holdOrder(*bloc, "a-current");
    bloc->add(UpdateOrderableToProcessed{{*storedLine("f1"), *storedLine("f2")}, std::nullopt});
    ASSERT_TRUE(reach(OrderStateKind::updatedOrderableToProcessed)) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(kinds().front(), OrderStateKind::updatingOrderableToProcessed);
    EXPECT_EQ(storedLine("f1")->isProcessed, 1);
    EXPECT_EQ(storedLine("f2")->isProcessed, 1);
    EXPECT_EQ(published, (std::vector<std::string>{"b-other", "a-current"}));
}

TEST_F(LineEditBlocTest, MarkingNoLinesDoesNothing) {
    storeOrder("o1");
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(UpdateOrderableToProcessed{{}, std::nullopt});
    processEventsFor(30ms);
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(published.empty());
}

TEST_F(LineEditBlocTest, FiredLinesAreStampedAndTheOrderPublished) {
    storeOrder("o1");
    storeLine({.id = "m1", .type = db::OrderableTypeEnum::menuItem, .course = 1});
    storeLine({.id = "m2", .type = db::OrderableTypeEnum::menuItem, .course = 2});
    auto bloc = makeBloc();
    holdOrder(*bloc, "o1");
    bloc->add(UpdateOrderablesFiredAt{{"m1"}});
    ASSERT_TRUE(reach(OrderStateKind::updatedOrderablesFiredAt));
    EXPECT_EQ(kinds().front(), OrderStateKind::updatingOrderablesFiredAt);
    EXPECT_TRUE(storedLine("m1")->firedAt);
    EXPECT_FALSE(storedLine("m2")->firedAt);
    EXPECT_EQ(published, std::vector<std::string>{"o1"});
}

}  // namespace
}  // namespace brelo::ordering
