// The main road of a sale, through the sale state machine's events only, on a stand-alone
// till 12 over a real database file: a new sale, lines, a custom order discount, a line
// discount, the membership discount that follows the cart. After each step the order row's
// totals equal the read model's, every written row is in the outbox, the published sale
// equals the stored rows, the allocation audit finds nothing, and the file read again after
// closing it gives the same figures.

#include "app/data/device_role_state.h"
#include "app/database/daos/sync/sync_meta_dao.h"
#include "app/database/generated/tables_orders.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/data/order_discounts/order_discount_upkeep.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/totals/order_money_views.h"
#include "app/features/ordering/domain/totals/order_totals.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/presentation/order/order_bloc.h"
#include "app/features/ordering/test_support/order_discount_fixture.h"
#include "app/features/pricing_storage/data/discount_limit_approvals_dao.h"
#include "testing/process_events_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace brelo::ordering {
namespace {

using brelo::testing::awaitTask;
using brelo::testing::processEventsFor;
using brelo::testing::processEventsUntil;
using db::OrderableTypeEnum;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using namespace ordering::testing;

class SaleRoadTest : public OrderDiscountFixture {
protected:
    void SetUp() override {
        OrderDiscountFixture::SetUp();
        awaitTask(registry.get<DeviceRoleState>()->init(
            DeviceRecord::fromJson({{"id", 12}, {"store", {{"name", "S"}}}, {"location", {{"id", 3}}}})));
        run([](db::Executor& ex) { db::SyncMetaDao::setLastChangelogId(ex, 5); });
        sql("INSERT INTO sequences (id, token, prefix, number_min_length, created_at)"
            " VALUES ('seq-12', 'pos.order.order_number.12', '12-', 1, 1)");
        sql("INSERT INTO sequence_counters (id, sequence_id, current_value) VALUES ('cnt-12', 'seq-12', 0)");
        // Two automatic discounts of live plans on the steak; one plan sells the card.
        discount(10, {.amount = 1000, .automatic = 1});
        discount(11, {.type = db::DiscountTypeEnum::fixedAmount, .amount = 500, .automatic = 1});
        plan("PA", 10, kDiscCard);
        plan("PB", 11);

        bloc = registry.get<OrderBloc>();
        blocs.push_back(bloc);
        subscription = bloc->listen([this](const OrderState& state) { states.push_back(state); });
        OrderBloc::Observer observer;
        observer.onEvent = [this](const OrderEvent& event) {
            if (const auto* updated = std::get_if<OrderBlocUpdated>(&event)) published.push_back(updated->details);
        };
        observer.onError = [this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                errors.push_back(e.what());
            }
        };
        bloc->setObserver(observer);
    }

    std::string newSale() {
        states.clear();
        bloc->add(CreateEmptyOrder{.placedBy = "staff-1", .posDeviceId = 12, .posLocationId = 3});
        EXPECT_TRUE(processEventsUntil([&] { return saw(OrderStateKind::emptyOrderCreated); }));
        return *bloc->state().model.order->order.id;
    }
    bool saw(OrderStateKind kind) const {
        return std::any_of(states.begin(), states.end(), [&](const OrderState& s) { return s.kind == kind; });
    }
    // Sends the event and waits for its handler's last state, the sale published after the
    // automatic discounts were reconciled, and the watcher's reload.
    void send(OrderEvent event, OrderStateKind done, std::size_t linesShown) {
        states.clear();
        const std::size_t publishedBefore = published.size();
        bloc->add(std::move(event));
        ASSERT_TRUE(processEventsUntil([&] { return saw(done) || saw(OrderStateKind::permissionDenied); }))
            << ::testing::PrintToString(errors);
        ASSERT_FALSE(saw(OrderStateKind::permissionDenied)) << *states.back().message();
        const std::string orderId = *bloc->state().model.order->order.id;
        ASSERT_TRUE(processEventsUntil([&] {
            return published.size() > publishedBefore && published.back().order.id == orderId;
        }));
        ASSERT_TRUE(processEventsUntil([&] {
            const auto& order = bloc->state().model.order;
            return order && order->orderItems.size() == linesShown;
        }));
    }
    static OrderAddMenuItem menuItem(std::int64_t id, std::int64_t price) {
        OrderAddMenuItem add;
        add.menuItemId = id;
        add.orderable.quantity = 1;
        add.orderable.originalUnitPrice = Money::fromInt(price);
        add.orderable.unitPrice = Money::fromInt(price);
        return add;
    }
    static OrderAddProductVariant variant(std::int64_t id, std::int64_t price, std::int64_t quantity = 1) {
        OrderAddProductVariant add;
        add.productVariantId = id;
        add.orderable.quantity = quantity;
        add.orderable.originalUnitPrice = Money::fromInt(price);
        add.orderable.unitPrice = Money::fromInt(price);
        add.hasOrderableUnitPriceEditPermission = true;
        return add;
    }

    SyncOrderJobPayload stored(const std::string& orderId) {
        SyncOrderJobPayload payload;
        payload.order = *orderRow(orderId);
        payload.orderables = awaitTask(registry.get<GetOrderablesByOrderId>()->call(orderId));
        std::shared_ptr<const DiscountApplicationsDataProvider> apps =
            registry.get<DynamicDiscountApplicationsDataProvider>()->getProvider();
        std::shared_ptr<const DiscountAllocationsDataProvider> allocations =
            registry.get<DynamicDiscountAllocationsDataProvider>()->getProvider();
        run([&](db::Executor& ex) {
            payload.discountApplications = apps->getForOrderWithTrashed(ex, orderId);
            std::vector<std::string> ids;
            for (const auto& a : payload.discountApplications) ids.push_back(a.id);
            payload.discountAllocations = allocations->getForApplicationIdsWithTrashed(ex, ids);
            payload.discountLimitApprovals = pricing_storage::DiscountLimitApprovalsDao::getForOrder(ex, orderId);
        });
        return payload;
    }
    bool inOutbox(const std::string& table, const std::string& rowId) {
        return run([table, rowId](db::Executor& ex) {
            return ex.runSelect("SELECT 1 FROM sync_outbox WHERE target_table = ?1 AND row_id = ?2", {table, rowId})
                       .size() > 0;
        });
    }
    // The checks that hold after every step.
    void checkSale(const std::string& orderId) {
        SCOPED_TRACE(orderId);
        const auto readModel = awaitTask(registry.get<OrderRepository>()->getOrderByIdWithDetails(orderId, 3, false));
        const auto totals =
            OrderMoneyViews(readModel, *registry.get<OrderTotalsCalculator>(), *registry.get<VatCacheState>()).totals();
        const auto row = orderRow(orderId);
        EXPECT_EQ(row->totalAmount, totals.total);
        EXPECT_EQ(row->subTotal, totals.subTotal);

        const auto payload = stored(orderId);
        EXPECT_TRUE(inOutbox("orders", orderId));
        for (const auto& line : payload.orderables) EXPECT_TRUE(inOutbox("orderables", *line.id)) << *line.id;
        for (const auto& a : payload.discountApplications) EXPECT_TRUE(inOutbox("discount_applications", a.id));
        for (const auto& a : payload.discountAllocations) EXPECT_TRUE(inOutbox("discount_allocations", a.id));
        EXPECT_TRUE(processEventsUntil([&] { return !published.empty() && published.back() == payload; }))
            << "published: " << (published.empty() ? std::string("nothing") : published.back().toString())
            << "\nstored: " << payload.toString();

        EXPECT_THAT(awaitTask(registry.get<AuditOrderDiscountAllocationsUseCase>()->call(orderId)), IsEmpty());

        database->closeConnection();
        EXPECT_EQ(orderRow(orderId)->totalAmount, row->totalAmount);
        EXPECT_EQ(stored(orderId), payload);
    }
    std::vector<std::pair<std::string, std::int64_t>> allocationsOf(const std::string& orderId) {
        std::vector<std::pair<std::string, std::int64_t>> out;
        for (const auto& applied : applicationsOf(orderId)) {
            for (const auto& allocation : applied.allocations) {
                const auto line = lineOf(allocation.first);
                out.emplace_back(line->orderableId.value_or(""), allocation.second);
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<OrderableModel> saleLines(const std::string& orderId) {
        auto all = linesOf(orderId);
        std::erase_if(all, [](const OrderableModel& line) {
            return line.deletedAt || line.orderableType == OrderableTypeEnum::discount || line.parentOrderableId;
        });
        return all;
    }

    std::shared_ptr<OrderBloc> bloc;
    OrderBloc::Subscription subscription;
    std::vector<OrderState> states;
    std::vector<SyncOrderJobPayload> published;
    std::vector<std::string> errors;
};

TEST_F(SaleRoadTest, ASaleFromTheFirstLineToTheMembershipDiscount) {
    // A new sale stores nothing.
    const std::string first = newSale();
    EXPECT_FALSE(orderRow(first));
    EXPECT_THAT(linesOf(first), IsEmpty());

    send(menuItem(kDiscBurger, 1000), OrderStateKind::orderMenuItemAdded, 1);
    send(variant(kDiscWater, 500), OrderStateKind::orderItemVariantAdded, 2);
    ASSERT_TRUE(orderRow(first));
    EXPECT_EQ(orderRow(first)->orderNo, "12-1");
    EXPECT_EQ(orderRow(first)->totalAmount, 1500);
    EXPECT_EQ(orderRow(first)->vatTotal, 177);
    checkSale(first);

    OrderApplyCustomDiscount custom;
    custom.value = 1000;
    custom.hasPermission = true;
    send(custom, OrderStateKind::orderDiscountAdded, 2);
    EXPECT_THAT(allocationsOf(first), ElementsAre(Pair("1", 100), Pair("20", 50)));
    for (const auto& line : saleLines(first)) {
        if (line.orderableId == std::to_string(kDiscBurger)) {
            EXPECT_EQ(line.totalAmount, 900);
            EXPECT_EQ(line.vatAmount, 137);
        } else {
            EXPECT_EQ(line.totalAmount, 450);
            EXPECT_EQ(line.vatAmount, 21);
        }
    }
    EXPECT_EQ(orderRow(first)->totalAmount, 1350);
    EXPECT_EQ(orderRow(first)->vatTotal, 158);
    EXPECT_EQ(orderRow(first)->subTotal, 1192);
    checkSale(first);

    // A line discount of 10 % on three cookies.
    const std::string second = newSale();
    send(variant(kDiscCookie, 250, 3), OrderStateKind::orderItemVariantAdded, 1);
    const auto cookie = saleLines(second).at(0);
    DiscountEntity entity;
    entity.quantity = 3;
    entity.originalUnitPrice = Money::fromInt(250);
    entity.unitPrice = Money::fromInt(250);
    entity.discountPercentage = 10;
    OrderChangedOrderableDiscount lineDiscount;
    lineDiscount.orderableId = *cookie.id;
    lineDiscount.details = CalculateDiscountUseCase().call(entity);
    send(lineDiscount, OrderStateKind::orderItemUpdated, 1);
    const auto discounted = saleLines(second);
    ASSERT_EQ(discounted.size(), 1u);
    EXPECT_EQ(discounted[0].totalAmount, 675);
    EXPECT_EQ(discounted[0].discountedUnitPrice, 225);
    EXPECT_EQ(discounted[0].vatAmount, 103);
    const auto manual = applicationsOf(second);
    ASSERT_EQ(manual.size(), 1u);
    EXPECT_EQ(manual[0].application.title, "Manual 10%");
    EXPECT_THAT(manual[0].allocations, ElementsAre(Pair(*cookie.id, 75)));
    checkSale(second);

    // The card makes the buyer a member: the membership discount follows the steaks.
    const std::string third = newSale();
    send(variant(kDiscCard, 0), OrderStateKind::orderItemVariantAdded, 1);
    send(menuItem(kDiscSteak, 2000), OrderStateKind::orderMenuItemAdded, 2);
    send(menuItem(kDiscSteak, 2000), OrderStateKind::orderMenuItemAdded, 2);
    auto steakLine = [&] {
        for (const auto& line : saleLines(third)) {
            if (line.orderableType == OrderableTypeEnum::menuItem) return line;
        }
        return OrderableModel{};
    };
    EXPECT_EQ(steakLine().quantity, 2);
    EXPECT_EQ(steakLine().totalAmount, 3500);
    EXPECT_EQ(steakLine().vatAmount, 534);
    ASSERT_EQ(applicationsOf(third).size(), 1u);
    EXPECT_EQ(applicationsOf(third)[0].application.discountId, 11);
    checkSale(third);

    send(menuItem(kDiscSteak, 2000), OrderStateKind::orderMenuItemAdded, 2);
    EXPECT_EQ(steakLine().quantity, 3);
    EXPECT_EQ(steakLine().totalAmount, 5400);
    EXPECT_EQ(steakLine().vatAmount, 824);
    ASSERT_EQ(applicationsOf(third).size(), 1u);
    EXPECT_EQ(applicationsOf(third)[0].application.discountId, 10);
    EXPECT_THAT(applicationsOf(third)[0].allocations, ElementsAre(Pair(steakLine().id.value_or(""), 600)));
    checkSale(third);
    EXPECT_THAT(errors, IsEmpty());
}

}  // namespace
}  // namespace brelo::ordering
