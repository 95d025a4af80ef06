// Discounts on the whole sale through the state machine the registry builds, over a real
// database file: predefined and custom order discounts, removing the custom one, switching
// an automatic discount off and on, and which held approvals count as on the open bill.
#include "app/features/ordering/presentation/order/order_bloc.h"
#include "app/features/ordering/test_support/order_discount_fixture.h"

#include "app/features/order_storage/data/local_order_discount_removals_dao.h"
#include "app/features/ordering/domain/collaborators/membership_reconcile_step.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/payment_repository.h"
#include "app/features/ordering/data/order_discounts/add_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_eligibility.h"
#include "app/features/ordering/presentation/order/order_discount_handlers.h"
#include "app/features/ordering/test_support/order_bloc_parts.h"
#include "app/kernel/domain_exceptions.h"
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
using namespace ordering::testing;
using namespace std::chrono_literals;

class OrderDiscountPermissions final : public PermissionsRepository {
public:
    QCoro::Task<std::set<std::string>> userIdsWithPermission(std::string) override {
        // A copy: g++ 12 moves a member named in co_return.
        std::set<std::string> copy = holders;
        co_return copy;
    }
    std::set<std::string> holders;
};

// A gate that asks a manager for every custom order discount.
class OrderDiscountApprovalGate final : public CashierDiscountGate {
public:
    QCoro::Task<CashierDiscountDecision> decide(DiscountAttribution, CashierDiscountChange, std::string) override {
        co_return CashierDiscountNeedsApproval{};
    }
    QCoro::Task<void> record(db::DiscountLimitApproval) override { co_return; }
};

class OrderBlocOrderDiscountsTest : public OrderDiscountFixture {
protected:
    void SetUp() override {
        OrderDiscountFixture::SetUp();
        storeOrder("o1", std::string("customer-1"));
        store({line("b1", "o1", OrderableTypeEnum::menuItem, kDiscBurger, 1, 1000),
               line("w1", "o1", OrderableTypeEnum::variant, kDiscWater, 1, 500, 2, 5)});
    }

    // The registry's state machine, or one built from its parts when the test stood in for one.
    std::shared_ptr<OrderBloc> makeBloc() {
        auto bloc = _parts ? _parts->make() : registry.get<OrderBloc>();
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
        bloc->add(OrderWatch{"o1"});
        EXPECT_TRUE(processEventsUntil([&] {
            return bloc->state().kind == OrderStateKind::orderFetchCompleted && bloc->state().model.order;
        }));
        states.clear();
        return bloc;
    }
    OrderBlocParts& parts() {
        if (!_parts) _parts.emplace(registry);
        return *_parts;
    }
    std::optional<OrderBlocParts> _parts;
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
    bool ended(std::initializer_list<OrderStateKind> kinds) {
        return processEventsUntil([&] {
            return std::any_of(states.begin(), states.end(), [&](const OrderState& s) {
                return std::find(kinds.begin(), kinds.end(), s.kind) != kinds.end();
            });
        });
    }

    std::vector<OrderBloc::Subscription> subscriptions;
    std::vector<std::string> errors;
};

TEST_F(OrderBlocOrderDiscountsTest, APredefinedDiscountIsCheckedThenAdded) {
    discount(1, {.amount = 1000});
    discount(2, {.amount = 1000});
    plan("P", std::nullopt);
    requiresPlan(2, "P");
    discount(3, {.amount = 1000, .minimumAmount = 5000});
    discount(4, {.amount = 1000});
    targetNothing(4);
    struct Case {
        const char* name;
        OrderAddDiscount event;
        std::vector<OrderStateKind> kinds;
        std::optional<std::string> message;
        std::vector<std::string> markers;
    };
    const std::vector<Case> cases{
        {"no permission", {1, false, std::nullopt}, {OrderStateKind::permissionDenied},
         "You do not have permission to add discount.", {}},
        {"requisites not met", {2, true, std::nullopt}, {OrderStateKind::permissionDenied},
         "This discount is not applicable to the current order.", {}},
        {"below the minimum spend", {3, true, std::nullopt}, {OrderStateKind::permissionDenied},
         "The order is below this discount's minimum spend.", {}},
        {"no line can take it", {4, true, std::nullopt},
         {OrderStateKind::orderDiscountAdding, OrderStateKind::permissionDenied},
         "No item in this order can take this discount.", {}},
        {"added", {1, true, std::string("staff-1")},
         {OrderStateKind::orderDiscountAdding, OrderStateKind::orderDiscountAdded}, std::nullopt, {"1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bloc = makeBloc();
        bloc->add(c.event);
        ASSERT_TRUE(ended({OrderStateKind::permissionDenied, OrderStateKind::orderDiscountAdded,
                           OrderStateKind::orderDiscountFailed}));
        EXPECT_EQ(handlerKinds(), c.kinds);
        if (c.message) {
            EXPECT_EQ(lastOf(OrderStateKind::permissionDenied)->message(), c.message);
        }
        std::vector<std::string> markers;
        for (const auto& marker : markersOf("o1")) markers.push_back(marker.orderableId.value_or(""));
        EXPECT_EQ(markers, c.markers);
        bloc->close();
        processEventsFor(30ms);
        states.clear();
    }
    const auto added = applicationsOf("o1");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].application.issuedByUserId, "staff-1");
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(OrderBlocOrderDiscountsTest, ACustomDiscountWithABlankReasonIsTitledCustomDiscountAndCanBeRemoved) {
    auto bloc = makeBloc();
    OrderApplyCustomDiscount apply;
    apply.value = 1000;
    apply.reason = "   ";
    apply.hasPermission = true;
    bloc->add(apply);
    ASSERT_TRUE(ended({OrderStateKind::orderDiscountAdded, OrderStateKind::orderDiscountFailed}));
    EXPECT_EQ(handlerKinds(),
              (std::vector<OrderStateKind>{OrderStateKind::orderDiscountAdding, OrderStateKind::orderDiscountAdded}));
    ASSERT_EQ(applicationsOf("o1").size(), 1u);
    EXPECT_EQ(applicationsOf("o1")[0].application.title, "Custom discount");
    EXPECT_EQ(orderRow("o1")->totalAmount, 1350);
    states.clear();

    bloc->add(OrderRemoveCustomDiscount{false});
    ASSERT_TRUE(ended({OrderStateKind::permissionDenied}));
    EXPECT_EQ(lastOf(OrderStateKind::permissionDenied)->message(), "You do not have permission to remove discount.");
    states.clear();
    bloc->add(OrderRemoveCustomDiscount{true});
    ASSERT_TRUE(ended({OrderStateKind::orderDiscountAdded, OrderStateKind::orderDiscountFailed}));
    EXPECT_EQ(handlerKinds(),
              (std::vector<OrderStateKind>{OrderStateKind::orderDiscountAdding, OrderStateKind::orderDiscountAdded}));
    EXPECT_THAT(applicationsOf("o1"), IsEmpty());
    EXPECT_EQ(orderRow("o1")->totalAmount, 1500);
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(OrderBlocOrderDiscountsTest, ACustomDiscountOverTheLimitAsksForApprovalWithoutWriting) {
    parts().collaborators.discountGate = std::make_shared<OrderDiscountApprovalGate>();
    auto bloc = makeBloc();
    OrderApplyCustomDiscount apply;
    apply.value = 5000;
    apply.hasPermission = true;
    apply.attribution = DiscountAttribution{"staff-1", std::nullopt};
    bloc->add(apply);
    ASSERT_TRUE(ended({OrderStateKind::discountApprovalRequired}));
    EXPECT_EQ(handlerKinds(), (std::vector<OrderStateKind>{OrderStateKind::discountApprovalRequired}));
    EXPECT_THAT(applicationsOf("o1"), IsEmpty());

    // Declined: nothing is applied.
    auto request =
        std::make_shared<const DiscountApprovalRequest>(*lastOf(OrderStateKind::discountApprovalRequired)->approvalRequest());
    states.clear();
    bloc->add(OrderDeclineDiscountApproval{request});
    processEventsFor(50ms);
    EXPECT_EQ(handlerKinds(), (std::vector<OrderStateKind>{OrderStateKind::discountApprovalDeclined}));
    EXPECT_THAT(applicationsOf("o1"), IsEmpty());
}

TEST_F(OrderBlocOrderDiscountsTest, SwitchingTheMembershipDiscountOffAndOnForThisSale) {
    discount(11, {.type = db::DiscountTypeEnum::fixedAmount, .amount = 500, .automatic = 1});
    plan("PB", 11);
    membership("customer-1", "PB");
    awaitTask(registry.get<MembershipReconcileStep>()->call("o1"));
    ASSERT_EQ(applicationsOf("o1").size(), 1u);

    auto permissions = std::make_shared<OrderDiscountPermissions>();
    auto guard = std::make_shared<AutomaticDiscountChangeGuard>(permissions, registry.get<PaymentRepository>());
    auto removals = registry.get<order_storage::LocalOrderDiscountRemovalsDaoContract>();
    parts().handlers.orderDiscounts = std::make_shared<OrderDiscountHandlers>(
        registry.get<AddDiscountUseCase>(), registry.get<CheckDiscountRequisitesUseCase>(),
        registry.get<CheckDiscountMinimumSpendUseCase>(), registry.get<RemoveCustomOrderDiscountUseCase>(),
        std::make_shared<RemoveAutomaticDiscountUseCase>(guard, removals),
        std::make_shared<RestoreAutomaticDiscountUseCase>(guard, removals));
    auto bloc = makeBloc();

    // Without the permission the refusal's own message is shown and nothing is recorded.
    bloc->add(OrderRemoveAutomaticDiscount{11, db::AutomaticDiscountKind::membership, std::string("staff-1"), "Members"});
    ASSERT_TRUE(ended({OrderStateKind::permissionDenied, OrderStateKind::removedAutomaticDiscount}));
    EXPECT_EQ(handlerKinds(), (std::vector<OrderStateKind>{OrderStateKind::removingAutomaticDiscount,
                                                           OrderStateKind::permissionDenied}));
    EXPECT_EQ(lastOf(OrderStateKind::permissionDenied)->message(),
              AutomaticDiscountChangeRefusedException::noPermission().message());
    EXPECT_THAT(awaitTask(removals->getForOrder("o1")), IsEmpty());

    permissions->holders = {"staff-1"};
    states.clear();
    bloc->add(OrderRemoveAutomaticDiscount{11, db::AutomaticDiscountKind::membership, std::string("staff-1"), "Members"});
    ASSERT_TRUE(ended({OrderStateKind::permissionDenied, OrderStateKind::removedAutomaticDiscount}));
    EXPECT_EQ(handlerKinds(), (std::vector<OrderStateKind>{OrderStateKind::removingAutomaticDiscount,
                                                           OrderStateKind::removedAutomaticDiscount}));
    EXPECT_THAT(applicationsOf("o1"), IsEmpty());
    // The state carries the order as reloaded after the reconciliation.
    EXPECT_EQ(lastOf(OrderStateKind::removedAutomaticDiscount)->model.order->order.totalAmount, 1500);

    states.clear();
    bloc->add(OrderRestoreAutomaticDiscount{11, std::string("staff-1")});
    ASSERT_TRUE(ended({OrderStateKind::permissionDenied, OrderStateKind::restoredAutomaticDiscount}));
    if (const auto* denied = lastOf(OrderStateKind::permissionDenied)) ADD_FAILURE() << *denied->message();
    EXPECT_EQ(handlerKinds(), (std::vector<OrderStateKind>{OrderStateKind::restoringAutomaticDiscount,
                                                           OrderStateKind::restoredAutomaticDiscount}));
    EXPECT_EQ(applicationsOf("o1").size(), 1u);
    EXPECT_EQ(lastOf(OrderStateKind::restoredAutomaticDiscount)->model.order->order.totalAmount, 1000);

    // Once a payment is taken the discount stays as it is.
    sql("INSERT INTO transactions (id, currency, amount, transaction_type, transaction_id) VALUES ('t1', 'EUR', 100, 'order', 'o1')");
    states.clear();
    bloc->add(OrderRemoveAutomaticDiscount{11, db::AutomaticDiscountKind::membership, std::string("staff-1"), "Members"});
    ASSERT_TRUE(ended({OrderStateKind::permissionDenied, OrderStateKind::removedAutomaticDiscount}));
    EXPECT_EQ(lastOf(OrderStateKind::permissionDenied)->message(),
              AutomaticDiscountChangeRefusedException::paymentTaken().message());
    EXPECT_THAT(awaitTask(removals->getForOrder("o1")), IsEmpty());
}

TEST_F(OrderBlocOrderDiscountsTest, AHeldApprovalCountsOnlyWhileItsLineIsOnTheOpenBill) {
    parts().collaborators.discountGate = std::make_shared<OrderDiscountApprovalGate>();
    auto bloc = makeBloc();
    EXPECT_FALSE(bloc->hasHeldDiscountApproval());

    // An over-limit line discount typed and not finished is held, not asked.
    DiscountEntity entity;
    entity.quantity = 1;
    entity.originalUnitPrice = Money::fromInt(1000);
    entity.unitPrice = Money::fromInt(1000);
    entity.discountPercentage = 50;
    OrderChangedOrderableDiscount typing;
    typing.orderableId = "b1";
    typing.details = CalculateDiscountUseCase().call(entity);
    typing.attribution = DiscountAttribution{"staff-1", std::nullopt};
    typing.isTyping = true;
    bloc->add(typing);
    ASSERT_TRUE(processEventsUntil([&] { return bloc->pendingDiscountEdits() == 0; }));
    EXPECT_THAT(handlerKinds(), IsEmpty());
    EXPECT_TRUE(bloc->hasHeldDiscountApproval());

    // A new sale is started: the held request of the first no longer counts.
    bloc->add(CreateEmptyOrder{.placedBy = "staff-1", .posDeviceId = 7, .posLocationId = 3});
    ASSERT_TRUE(processEventsUntil([&] { return bloc->state().kind == OrderStateKind::emptyOrderCreated; }));
    EXPECT_FALSE(bloc->hasHeldDiscountApproval());
}

// Two state machines hold the sale as it was before either wrote: one adds 10 % to the whole sale
// while the other adds two burgers to its burger line. The discount applies to the lines as they
// are when it is written, so the burgers stay and are discounted, and the stored total is the
// lines'.
TEST_F(OrderBlocOrderDiscountsTest, AnOrderDiscountAndAnAdditionFromTwoStateMachinesBothStand) {
    discount(1, {.amount = 1000});
    auto discounting = makeBloc();
    auto adding = makeBloc();
    OrderAddMenuItem twoBurgers;
    twoBurgers.menuItemId = kDiscBurger;
    twoBurgers.orderable.quantity = 2;
    twoBurgers.orderable.originalUnitPrice = Money::fromInt(1000);
    twoBurgers.orderable.unitPrice = Money::fromInt(1000);
    discounting->add(OrderAddDiscount{1, true, std::string("staff-1")});
    adding->add(twoBurgers);
    ASSERT_TRUE(processEventsUntil([&] {
        return lastOf(OrderStateKind::orderMenuItemAdded) &&
               (lastOf(OrderStateKind::orderDiscountAdded) || lastOf(OrderStateKind::permissionDenied));
    })) << ::testing::PrintToString(errors);
    processEventsFor(50ms);
    ASSERT_TRUE(lastOf(OrderStateKind::orderDiscountAdded));

    std::int64_t linesTotal = 0;
    std::int64_t burgers = 0;
    std::int64_t burgersTotal = 0;
    for (const auto& stored : linesOf("o1")) {
        if (stored.deletedAt) continue;
        linesTotal += stored.totalAmount.value_or(0);
        if (stored.orderableType == OrderableTypeEnum::menuItem && !stored.parentOrderableId) {
            burgers += stored.quantity.value_or(0);
            burgersTotal += stored.totalAmount.value_or(0);
        }
    }
    EXPECT_EQ(burgers, 3);
    EXPECT_EQ(burgersTotal, 2700) << "the burgers added meanwhile lost the discount";
    EXPECT_EQ(orderRow("o1")->totalAmount, 3150);
    EXPECT_EQ(orderRow("o1")->totalAmount, linesTotal);
    EXPECT_THAT(errors, IsEmpty());
}

}  // namespace
}  // namespace brelo::ordering
