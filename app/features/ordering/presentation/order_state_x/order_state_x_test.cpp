#include "app/features/ordering/presentation/order_state_x/order_state_x.h"

#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/test_support/order_line_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace brelo::ordering {
namespace {

using namespace brelo::ordering::testing;
using unified_config::CartViewFilter;
namespace X = OrderStateX;

OrderModel posOrderRow(std::string id = "order-1") {
    OrderModel order;
    order.id = std::move(id);
    order.salesChannel = db::SalesChannelEnum::pos;
    return order;
}

OrderState stateWith(OrderStateKind kind, OrderWithDetails details) {
    return OrderState::of(kind, OrderBlocModel{shareOrderWithDetails(std::move(details)), std::nullopt});
}

OrderState heldState(OrderModel row, std::vector<OrderableWithDetailsDto> lines = {},
                     OrderStateKind kind = OrderStateKind::orderFetchCompleted) {
    OrderWithDetails details{.order = std::move(row)};
    details.orderItems = std::move(lines);
    return stateWith(kind, std::move(details));
}

OrderableModel courseLine(std::string id, OrderableTypeEnum type, std::int64_t course, std::int64_t processed) {
    auto row = lineRow(std::move(id), type);
    row.course = course;
    row.isProcessed = processed;
    return row;
}

TEST(OrderStateXTest, EveryOrderQueryGivesItsNoOrderValueInTheInitialState) {
    const OrderState initial;
    EXPECT_TRUE(X::isEmpty(initial));
    EXPECT_TRUE(X::isEmptyOrder(initial));
    EXPECT_TRUE(X::isDeliveryOrder(initial));
    EXPECT_EQ(X::getOrderType(initial), SaleOrderType::delivery);
    EXPECT_FALSE(X::canPrintCartPreBill(initial));
    EXPECT_TRUE(X::shouldShowPayButton(initial));
    EXPECT_FALSE(X::hasMountedOrderWithoutTable(initial));
    EXPECT_EQ(X::totalOfQuantityCartItems(initial), 0);
    EXPECT_FALSE(X::enablePay(initial));
    EXPECT_FALSE(X::isLoading(initial));
    EXPECT_EQ(X::orderTotal(initial, [](const OrderWithDetails&) { return OrderAmounts{100, 0}; }), std::nullopt);
    EXPECT_EQ(X::isOrderableIsProcessedById(initial, std::string("l1")), 0);
    EXPECT_FALSE(X::isEntireCourseProcessed(initial, 0));
    EXPECT_EQ(X::lastNonRetailCourseItems(initial), std::nullopt);
}

TEST(OrderStateXTest, TheStateListsDifferWhereTheyShould) {
    struct Case {
        OrderStateKind kind;
        bool loading;
        bool pay;
        bool occupy;
        bool lineChange;
    };
    using K = OrderStateKind;
    const Case cases[] = {
        {K::updatingOrderNote, true, true, false, false},
        {K::updatedOrderablesFiredAt, true, true, false, false},
        {K::updatingOrderablesFiredAt, false, true, false, false},
        {K::orderDiscountAdding, false, false, false, false},
        {K::replacingOrderForPayment, false, false, false, false},
        {K::addingDigiReceipt, false, false, false, false},
        {K::orderFetchInProgress, true, false, false, false},
        {K::orderMenuItemAdded, false, true, true, true},
        {K::updatedCover, false, true, true, false},
        {K::addedTipToOrder, false, true, false, true},
        {K::orderItemDeleted, false, true, false, false},
        {K::packPartsChanged, false, true, false, true},
        {K::restoringAutomaticDiscount, true, false, false, false},
        {K::paidSuccessfully, false, true, false, false},
    };
    for (const auto& c : cases) {
        const OrderState state = OrderState::of(c.kind, {});
        SCOPED_TRACE(std::string(factoryName(c.kind)));
        EXPECT_EQ(X::isLoading(state), c.loading);
        EXPECT_EQ(X::enablePay(state), c.pay);
        EXPECT_EQ(X::shouldOccupyTable(state), c.occupy);
        EXPECT_EQ(X::hasUpdatedOrderables(state), c.lineChange);
    }
}

TEST(OrderStateXTest, TheOrderKindFollowsTheFirstRuleThatHolds) {
    struct Case {
        const char* name;
        std::function<void(OrderModel&)> shape;
        SaleOrderType expected;
    };
    const Case cases[] = {
        {"a till order without table or type", [](OrderModel&) {}, SaleOrderType::retail},
        {"a table", [](OrderModel& o) { o.tableId = "t1"; }, SaleOrderType::dine_in},
        {"a delivery type and a table", [](OrderModel& o) { o.tableId = "t1"; o.deliveryTypeId = 4; },
         SaleOrderType::takeaway},
        {"another channel with a table",
         [](OrderModel& o) { o.tableId = "t1"; o.salesChannel = db::SalesChannelEnum::wolt; }, SaleOrderType::delivery},
        {"no channel at all", [](OrderModel& o) { o.salesChannel = std::nullopt; }, SaleOrderType::delivery},
    };
    for (const auto& c : cases) {
        OrderModel row = posOrderRow();
        c.shape(row);
        EXPECT_EQ(X::getOrderType(heldState(row)), c.expected) << c.name;
    }
}

TEST(OrderStateXTest, AnInvoicedOrderHasNoPickupTimeEvenWithADueTime) {
    OrderModel row = posOrderRow();
    row.deliveryTypeId = 4;
    row.dueAt = MarkedTime{};
    EXPECT_TRUE(X::hasPickupTime(heldState(row)));
    EXPECT_FALSE(X::canAddPickupTime(heldState(row)));
    row.invoiceId = "inv-1";
    EXPECT_FALSE(X::hasPickupTime(heldState(row)));
    EXPECT_FALSE(X::canAddPickupTime(heldState(row)));
    EXPECT_FALSE(X::canAssignTable(heldState(row)));
}

TEST(OrderStateXTest, AnOrderWithACustomerOrANoteIsEmptyButNotAnEmptyOrder) {
    OrderModel withNote = posOrderRow();
    withNote.notes = "call";
    OrderModel withBlankCustomer = posOrderRow();
    withBlankCustomer.userId = "";
    EXPECT_TRUE(X::isEmpty(heldState(withNote)));
    EXPECT_FALSE(X::isEmptyOrder(heldState(withNote)));
    EXPECT_TRUE(X::isEmptyOrder(heldState(withBlankCustomer))) << "an empty customer id is no customer";
}

TEST(OrderStateXTest, LinesWithoutAQuantityCountOne) {
    auto unset = lineRow("a", OrderableTypeEnum::menuItem);
    unset.quantity = std::nullopt;
    auto three = lineRow("b", OrderableTypeEnum::variant);
    three.quantity = 3;
    EXPECT_EQ(X::totalOfQuantityCartItems(heldState(posOrderRow(), {menuItemLine(unset), variantLine(three)})), 4);
}

TEST(OrderStateXTest, OnlyMenuItemsMessagesAndVariantsCountAsUnprocessed) {
    for (const auto type : {OrderableTypeEnum::fee, OrderableTypeEnum::tip, OrderableTypeEnum::discount,
                            OrderableTypeEnum::addon}) {
        auto row = courseLine("x", type, 0, 0);
        const OrderableWithDetailsDto line = type == OrderableTypeEnum::fee        ? OrderableWithDetailsDto(feeLine(row))
                                             : type == OrderableTypeEnum::tip      ? OrderableWithDetailsDto(tipLine(row))
                                             : type == OrderableTypeEnum::discount ? OrderableWithDetailsDto(discountLine(row))
                                                                                   : OrderableWithDetailsDto(addOnLine(row));
        EXPECT_FALSE(X::hasUnprocessedMenuItems(heldState(posOrderRow(), {line}))) << static_cast<int>(type);
    }
    const auto message = heldState(posOrderRow(), {messageLine(courseLine("m", OrderableTypeEnum::productionMessage, 1, 0))});
    EXPECT_TRUE(X::hasUnprocessedMenuItems(message));
}

TEST(OrderStateXTest, LinesOfAnotherTillDoNotHoldBackServiceNavigation) {
    OrderModel row = posOrderRow();
    row.tableId = "t1";
    auto other = courseLine("a", OrderableTypeEnum::menuItem, 1, 0);
    other.posDeviceId = 99;
    const auto state = heldState(row, {menuItemLine(other)});
    EXPECT_FALSE(X::shouldShowPayButton(state));
    EXPECT_TRUE(X::shouldAllowServiceNavigation(state, 7));
    EXPECT_FALSE(X::shouldAllowServiceNavigation(state, 99));
}

TEST(OrderStateXTest, UnprocessedViewKeepsACourseWhoseLinesWereAllSent) {
    const auto state = heldState(posOrderRow(), {menuItemLine(courseLine("a", OrderableTypeEnum::menuItem, 1, 1)),
                                                 menuItemLine(courseLine("b", OrderableTypeEnum::menuItem, 2, 0))});
    const CourseLines unprocessed = X::filteredOrderablesByCourse(state, CartViewFilter::unprocessedOnly);
    ASSERT_EQ(unprocessed.count(1), 1u);
    EXPECT_TRUE(unprocessed.at(1).empty());
    ASSERT_EQ(unprocessed.at(2).size(), 1u);
    EXPECT_EQ(X::filteredOrderablesByCourse(state, CartViewFilter::all).at(1).size(), 1u);
    EXPECT_TRUE(X::isEntireCourseProcessed(state, 1));
    EXPECT_FALSE(X::isEntireCourseProcessed(state, 2));
    EXPECT_FALSE(X::isEntireCourseProcessed(state, 5)) << "a course that is not there";
    EXPECT_EQ(X::lastNonRetailCourseItems(state)->size(), 1u);
    EXPECT_EQ(X::isOrderableIsProcessedById(state, std::string("a")), 1);
    EXPECT_EQ(X::isOrderableIsProcessedById(state, std::string("nope")), 0);
}

TEST(OrderStateXTest, UnpaidViewKeepsOnlyUnpaidLines) {
    auto paid = menuItemLine(courseLine("a", OrderableTypeEnum::menuItem, 1, 1));
    paid.isPaid = true;
    const auto state =
        heldState(posOrderRow(), {paid, menuItemLine(courseLine("b", OrderableTypeEnum::menuItem, 1, 1))});
    const auto unpaid = X::filteredOrderablesByCourse(state, CartViewFilter::unpaidOnly);
    ASSERT_EQ(unpaid.at(1).size(), 1u);
    EXPECT_EQ(unpaid.at(1).front().id(), "b");
}

TEST(OrderStateXTest, BecamePaidOnlyForTheSameOrder) {
    OrderModel unpaid = posOrderRow("o1");
    OrderModel paid = posOrderRow("o1");
    paid.paymentStatus = db::PaymentStatusEnum::paid;
    OrderModel otherPaid = posOrderRow("o2");
    otherPaid.paymentStatus = db::PaymentStatusEnum::paid;
    EXPECT_TRUE(X::becamePaidSince(heldState(paid), heldState(unpaid)));
    EXPECT_FALSE(X::becamePaidSince(heldState(otherPaid), heldState(unpaid)));
    EXPECT_FALSE(X::becamePaidSince(heldState(paid), heldState(paid)));
}

TEST(OrderStateXTest, AClosedInvoicedOrderCountsOnceWhileItStaysHeld) {
    OrderModel open = posOrderRow("o1");
    open.invoiceId = "inv-1";
    OrderModel cancelled = open;
    cancelled.status = db::OrderStatusEnum::cancelled;
    OrderModel notInvoiced = posOrderRow("o1");
    notInvoiced.deletedAt = MarkedTime{};

    const OrderState fetchedCancelled = heldState(cancelled);
    EXPECT_TRUE(X::invoiceOrderClosedSince(fetchedCancelled, OrderState{})) << "first fetch of an already closed order";
    EXPECT_TRUE(X::invoiceOrderClosedSince(fetchedCancelled, heldState(open)));
    EXPECT_FALSE(X::invoiceOrderClosedSince(fetchedCancelled, fetchedCancelled)) << "second fetch";
    EXPECT_TRUE(X::invoiceOrderClosedSince(fetchedCancelled, heldState(posOrderRow("o2"))));
    EXPECT_FALSE(X::invoiceOrderClosedSince(heldState(cancelled, {}, OrderStateKind::orderReplaced), OrderState{}))
        << "only a fetch counts";
    EXPECT_FALSE(X::invoiceOrderClosedSince(heldState(notInvoiced), OrderState{}));
}

TEST(OrderStateXTest, AmountsComeFromTheReaderAndPreparedOrderOnlyFromItsState) {
    const auto state = heldState(posOrderRow());
    const OrderAmountsReader amounts = [](const OrderWithDetails&) { return OrderAmounts{1250, 300}; };
    EXPECT_EQ(X::orderTotal(state, amounts), 1250);
    EXPECT_EQ(X::orderPaidAmount(state, amounts), 300);
    EXPECT_EQ(X::preparedOrderRef(state), nullptr);
    const OrderState prepared{OrderStateKind::preparedOrderRef, {}, OrderStatePreparedRef{state.model.order}};
    EXPECT_EQ(X::preparedOrderRef(prepared), state.model.order);
}

}  // namespace
}  // namespace brelo::ordering
