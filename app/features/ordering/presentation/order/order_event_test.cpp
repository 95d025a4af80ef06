// The sale state machine's events, states and discount approval requests as values.
#include "app/features/ordering/presentation/order/order_event.h"

#include "app/features/ordering/data/order/dtos/orderable_with_details_dto.h"
#include "app/features/ordering/presentation/order/order_state.h"

#include <gtest/gtest.h>

namespace brelo::ordering {
namespace {

OrderAddMenuItem menuItemWithAddons() {
    OrderAddMenuItem add;
    add.menuItemId = 12;
    add.orderable.quantity = 1;
    add.orderable.originalUnitPrice = Money::fromInt(450);
    add.orderable.discountAmount = Money::fromInt(50);
    add.orderable.discountPercentage = 10;
    add.addons = std::vector<std::string>{"a1", "a2"};
    add.addonQuantities = std::map<std::string, std::int64_t>{{"a1", 2}, {"a2", 1}};
    add.attribution = DiscountAttribution{"cashier-1", std::nullopt};
    return add;
}

TEST(OrderEventValuesTest, EventsCompareAndHashByValueWithCollectionsAsTheSpecSays) {
    const OrderEvent base = menuItemWithAddons();

    OrderAddMenuItem reordered = menuItemWithAddons();
    reordered.addonQuantities = std::map<std::string, std::int64_t>{};
    reordered.addonQuantities->emplace("a2", 1);
    reordered.addonQuantities->emplace("a1", 2);
    EXPECT_EQ(OrderEvent(reordered), base) << "map entries in another order";
    EXPECT_EQ(hashOf(OrderEvent(reordered)), hashOf(base));

    OrderAddMenuItem otherAddonOrder = menuItemWithAddons();
    otherAddonOrder.addons = std::vector<std::string>{"a2", "a1"};
    EXPECT_NE(OrderEvent(otherAddonOrder), base) << "lists compare in order";

    OrderAddMenuItem otherQuantity = menuItemWithAddons();
    (*otherQuantity.addonQuantities)["a1"] = 3;
    EXPECT_NE(OrderEvent(otherQuantity), base);

    OrderAddMenuItem absent = menuItemWithAddons();
    absent.addons.reset();
    OrderAddMenuItem empty = menuItemWithAddons();
    empty.addons = std::vector<std::string>{};
    EXPECT_NE(OrderEvent(absent), OrderEvent(empty)) << "absent is not empty";

    EXPECT_NE(OrderEvent(OrderWatch{"o1"}), OrderEvent(OrderPaid{"o1"})) << "kinds differ";
}

TEST(OrderEventValuesTest, TextFormsNameTheFactoryAndEveryField) {
    EXPECT_EQ(toString(OrderEvent(AddCourse{})), "OrderEvent.addCourse()");
    EXPECT_EQ(OrderEvent(AddCourse{}), OrderEvent(AddCourse{}));
    EXPECT_EQ(toString(OrderEvent(OrderWatch{"o1"})), "OrderEvent.watchOrder(orderId: o1)");
    EXPECT_EQ(toString(OrderEvent(SyncOrder{})), "OrderEvent.syncOrder(orderId: null)");
    EXPECT_EQ(toString(OrderEvent(SplitOrder{"t1", {{"l2", 1}, {"l1", 2}}, ""})),
              "OrderEvent.splitOrder(targetTableId: t1, orderableIdsWithQuantities: {l1: 2, l2: 1}, placedBy: )");
    EXPECT_EQ(toString(OrderEvent(OrderAddRefundFee{3})), "OrderEvent.addedRefundFee(refundFeeId: 3)");
    EXPECT_EQ(factoryName(OrderEvent(OrderBlocUpdated{})), "updated");
    EXPECT_EQ(factoryName(OrderEvent(OrderAddProductionMessage{})), "addProductionMessage");
}

TEST(OrderStateValuesTest, TheInitialStateAndTheModel) {
    const OrderState initial;
    EXPECT_EQ(initial.kind, OrderStateKind::orderInitial);
    EXPECT_EQ(initial.toString(), "OrderState.orderInitial(model: OrderBlocModel(order: null, selectedCourse: null))");
    EXPECT_FALSE(initial.isPaid());
    EXPECT_EQ(initial.pricingCustomer(), catalogue::PricingCustomer{});
    EXPECT_TRUE(initial.model.orderItemsByCourse().empty());

    const OrderState deleted{OrderStateKind::orderItemDeleted, {}, OrderStateItemDeleted{}};
    EXPECT_EQ(deleted.toString(),
              "OrderState.orderItemDeleted(model: OrderBlocModel(order: null, selectedCourse: null), "
              "deletedOrderable: null)");
    const OrderState choice{OrderStateKind::orderRefChoiceNeeded, {}, OrderStateRefChoice{"o9", "", true, std::nullopt}};
    EXPECT_EQ(choice.toString(),
              "OrderState.orderRefChoiceNeeded(model: OrderBlocModel(order: null, selectedCourse: null), orderId: o9, "
              "orderNo: , currentIsHeld: true, tableId: null)");

    EXPECT_EQ(OrderState::of(OrderStateKind::orderMenuItemAdded, {}), OrderState::of(OrderStateKind::orderMenuItemAdded, {}));
    EXPECT_NE(OrderState::of(OrderStateKind::orderMenuItemAdded, {}),
              OrderState::of(OrderStateKind::orderItemVariantAdded, {}));
    EXPECT_EQ(factoryName(OrderStateKind::nonMaltaVatRefused), "nonMaltaVatRefused");
    EXPECT_EQ(factoryName(OrderStateKind::paidSuccessfully), "paidSuccessfully");
}

TEST(DiscountApprovalRequestTest, ApprovingNamesTheApproverAndStopsTyping) {
    OrderChangedOrderableDiscount edit;
    edit.orderableId = "l1";
    edit.isTyping = true;
    edit.attribution = DiscountAttribution{"cashier-1", std::nullopt};
    const DiscountApprovalRequest lineRequest{edit, DiscountLimitResult{.bill = 1000}};
    const OrderEvent approvedEvent = lineRequest.approvedBy("manager-1");
    const auto& approved = std::get<OrderChangedOrderableDiscount>(approvedEvent);
    EXPECT_FALSE(approved.isTyping);
    EXPECT_EQ(approved.attribution, (DiscountAttribution{"cashier-1", std::string("manager-1")}));
    EXPECT_EQ(lineRequest.slot(), std::optional<std::string>("line:l1"));
    EXPECT_EQ(lineRequest.withoutDiscount(), std::nullopt);

    edit.attribution.reset();
    const DiscountApprovalRequest unattributed{edit, {}};
    const OrderEvent unattributedApproved = unattributed.approvedBy("manager-1");
    const auto& stillNone = std::get<OrderChangedOrderableDiscount>(unattributedApproved);
    EXPECT_EQ(stillNone.attribution, std::nullopt);
    EXPECT_FALSE(stillNone.isTyping);

    const DiscountApprovalRequest custom{OrderApplyCustomDiscount{.value = 1500}, {}};
    EXPECT_EQ(custom.slot(), std::optional<std::string>("order"));
    EXPECT_EQ(custom.withoutDiscount(), std::nullopt);
}

TEST(DiscountApprovalRequestTest, AnAddWithoutItsDiscountKeepsEveryOtherField) {
    const DiscountApprovalRequest request{menuItemWithAddons(), DiscountLimitResult{.bill = 1000}};
    EXPECT_EQ(request.slot(), std::nullopt);
    const auto plain = request.withoutDiscount();
    ASSERT_TRUE(plain.has_value());
    const auto& add = std::get<OrderAddMenuItem>(*plain);
    EXPECT_EQ(add.orderable.discountAmount, std::nullopt);
    EXPECT_EQ(add.orderable.discountPercentage, std::nullopt);
    EXPECT_EQ(add.attribution, std::nullopt);
    OrderAddMenuItem expected = menuItemWithAddons();
    expected.orderable.discountAmount.reset();
    expected.orderable.discountPercentage.reset();
    expected.attribution.reset();
    EXPECT_EQ(add, expected);

    const DiscountApprovalRequest same{menuItemWithAddons(), DiscountLimitResult{.bill = 1000}};
    EXPECT_EQ(request, same);
    EXPECT_EQ(request.hash(), same.hash());
    EXPECT_NE(request, (DiscountApprovalRequest{menuItemWithAddons(), DiscountLimitResult{.bill = 999}}));

    // A declined request travels inside an event and compares by value.
    const OrderEvent declined = OrderDeclineDiscountApproval{std::make_shared<const DiscountApprovalRequest>(request)};
    EXPECT_EQ(declined, OrderEvent(OrderDeclineDiscountApproval{std::make_shared<const DiscountApprovalRequest>(same)}));
}

}  // namespace
}  // namespace brelo::ordering
