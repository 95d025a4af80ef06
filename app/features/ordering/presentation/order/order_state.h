#pragma once

// The states of the sale state machine: what just happened (the kind), the sale being built
// with the course new lines go to (the model, carried by every state) and, for a few kinds, a
// small record of further fields. States are immutable values; equal states are not published
// twice in a row.

#include "app/features/ordering/presentation/order/order_event.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brelo::ordering {

struct OrderWithDetails;
struct OrderableWithDetailsDto;

// In declaration order.
enum class OrderStateKind {
    orderInitial, emptyOrderCreating, emptyOrderCreated, orderFetchInProgress, orderFetchCompleted,
    orderItemVariantAdding, orderItemVariantAdded, orderMenuItemAdding, orderMenuItemAdded, orderRefundFeeAdding,
    orderRefundFeeAdded, addingTipToOrder, addedTipToOrder, orderDiscountAdding, orderDiscountAdded,
    orderDiscountFailed, removingAutomaticDiscount, removedAutomaticDiscount, restoringAutomaticDiscount,
    restoredAutomaticDiscount, orderItemDeleting, orderItemDeleted, orderItemUpdating, orderItemUpdated,
    orderDiscarding, orderDiscarded, orderReplacing, orderReplaced, orderPaymentUpdating, orderPaymentUpdated,
    orderInitialising, addingCourse, courseAdded, selectedCourseUpdated, updatedTableId,
    updatingOrderableToProcessed, updatedOrderableToProcessed, updatingOrderNote, updatedOrderNote,
    updatingOrderablesFiredAt, updatedOrderablesFiredAt, retrievedOrder, updatedCustomer, undoingReprice,
    undidReprice, updatedVatNumber, paidSuccessfully, updatingPickupTime, updatedPickupTime, updatingCover,
    updatedCover, updatingDeliveryType, updatedDeliveryType, updatingOrderStatus, updatedOrderStatus,
    updatingOrderFulfilmentStatus, updatedOrderFulfilmentStatus, replacingOrderForPayment, replacedOrderForPayment,
    mergingOrder, mergedOrder, mergeOrderFailed, transferringOrderable, orderableTransferred, packPartsChanging,
    packPartsChanged, packPartsChangeFailed, splittingOrder, orderSplit, permissionDenied, discountApprovalRequired,
    discountApprovalDeclined, preparingOrderRef, preparedOrderRef, prepareOrderRefFailed, openingOrderByRef,
    openedOrderByRef, orderRefRejected, orderRefChoiceNeeded, switchingToOrderByRef, switchedToOrderByRef,
    movingOrderableToCourse, orderableMovedToCourse, addingProductionMessage, addedProductionMessage,
    addingRefundFromGiftReceipt, addedRefundFromGiftReceipt, addingRefundFromPastOrder, addedRefundFromPastOrder,
    addingDigiReceipt, addedDigiReceipt, digiReceiptRefused, nonMaltaVatRefused,
};

// "orderInitial" ...
std::string_view factoryName(OrderStateKind kind);

// Whether the kind says work is under way (adding, updating, deleting …): a state the holder
// must not be left in once that work has ended, however it ended.
bool isBusyKind(OrderStateKind kind);

// The sale being built and the course new lines go to.
struct OrderBlocModel {
    std::shared_ptr<const OrderWithDetails> order;
    std::optional<std::int64_t> selectedCourse;

    // The held order's top-level lines by course; empty without an order.
    std::map<std::int64_t, std::vector<OrderableWithDetailsDto>> orderItemsByCourse() const;
    // The held order's id; none without a held order.
    std::optional<std::string> heldOrderId() const;
    // This model holding a copy of its order whose row `change` changed (an order must be held).
    OrderBlocModel withOrderRowChanged(const std::function<void(OrderModel&)>& change) const;

    // "OrderBlocModel(order: <order or null>, selectedCourse: <n or null>)".
    std::string toString() const;
    std::size_t hash() const;
    // Orders compare by value.
    bool operator==(const OrderBlocModel& other) const;
};

// The further fields of the kinds that have them.
struct OrderStateNoFields {
    bool operator==(const OrderStateNoFields&) const = default;
};
// permissionDenied, packPartsChangeFailed, orderRefRejected, nonMaltaVatRefused: `message`;
// packPartsChanged: `packLineId`; orderSplit: `newOrderId`.
struct OrderStateText {
    std::string value;
    bool operator==(const OrderStateText&) const = default;
};
struct OrderStateDiscountAdded {
    std::optional<std::int64_t> discountId;
    bool operator==(const OrderStateDiscountAdded&) const = default;
};
struct OrderStateItemDeleted {
    std::optional<OrderableModel> deletedOrderable;
    bool operator==(const OrderStateItemDeleted&) const = default;
};
// discountApprovalRequired, discountApprovalDeclined.
struct OrderStateApproval {
    DiscountApprovalRequest request;
    bool operator==(const OrderStateApproval&) const = default;
};
struct OrderStatePreparedRef {
    std::shared_ptr<const OrderWithDetails> order;
    bool operator==(const OrderStatePreparedRef& other) const;
};
struct OrderStateRefFailed {
    std::string orderId;
    std::string message;
    bool operator==(const OrderStateRefFailed&) const = default;
};
struct OrderStateRefChoice {
    std::string orderId;
    std::string orderNo;
    bool currentIsHeld = false;
    std::optional<std::string> tableId;
    bool operator==(const OrderStateRefChoice&) const = default;
};
struct OrderStateDigiCounts {
    std::int64_t addedLineCount = 0;
    std::int64_t failedLineCount = 0;
    bool operator==(const OrderStateDigiCounts&) const = default;
};
struct OrderStateDigiRefused {
    DigiReceiptRefusal reason = DigiReceiptRefusal::alreadyOnThisOrder;
    bool operator==(const OrderStateDigiRefused&) const = default;
};

using OrderStateFields =
    std::variant<OrderStateNoFields, OrderStateText, OrderStateDiscountAdded, OrderStateItemDeleted, OrderStateApproval,
                 OrderStatePreparedRef, OrderStateRefFailed, OrderStateRefChoice, OrderStateDigiCounts,
                 OrderStateDigiRefused>;

struct OrderState {
    OrderStateKind kind = OrderStateKind::orderInitial;
    OrderBlocModel model;
    OrderStateFields fields;

    // A kind that carries the model only.
    static OrderState of(OrderStateKind kind, OrderBlocModel model) { return {kind, std::move(model), {}}; }
    static OrderState permissionDenied(OrderBlocModel model, std::string message) {
        return {OrderStateKind::permissionDenied, std::move(model), OrderStateText{std::move(message)}};
    }
    static OrderState nonMaltaVatRefused(OrderBlocModel model, std::string message) {
        return {OrderStateKind::nonMaltaVatRefused, std::move(model), OrderStateText{std::move(message)}};
    }
    static OrderState discountApprovalRequired(OrderBlocModel model, DiscountApprovalRequest request) {
        return {OrderStateKind::discountApprovalRequired, std::move(model), OrderStateApproval{std::move(request)}};
    }
    static OrderState discountApprovalDeclined(OrderBlocModel model, DiscountApprovalRequest request) {
        return {OrderStateKind::discountApprovalDeclined, std::move(model), OrderStateApproval{std::move(request)}};
    }

    // The text of permissionDenied, nonMaltaVatRefused and the other kinds with one text field.
    std::optional<std::string> message() const;
    // The request of discountApprovalRequired and discountApprovalDeclined.
    const DiscountApprovalRequest* approvalRequest() const;

    // The held order is paid.
    bool isPaid() const;
    // The held order's customer and company; empty without an order.
    catalogue::PricingCustomer pricingCustomer() const;

    // "OrderState.<kind>(model: <model>[, field: value]...)".
    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const OrderState& other) const = default;
};

}  // namespace brelo::ordering
