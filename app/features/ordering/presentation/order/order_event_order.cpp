// The events that open, watch, publish and change the sale as a whole, the variant's text,
// hash and factory names, and the discount approval request.
#include "app/features/ordering/presentation/order/order_event.h"
#include "app/features/ordering/presentation/order/order_event_text.h"

#include <array>

namespace brelo::ordering {

using event_text::event;

namespace event_text {

std::string of(const DiscountEntity& value) {
    return Fields("", "DiscountEntity")("quantity", value.quantity)("originalUnitPrice", value.originalUnitPrice)(
               "quantityDivisor", value.quantityDivisor)("unitPrice", value.unitPrice)("discountAmount",
                                                                                      value.discountAmount)(
               "discountPercentage", value.discountPercentage)("isFreeItemDiscountType", value.isFreeItemDiscountType)(
               "freeItemDiscountId", value.freeItemDiscountId)
        .done();
}

std::string of(const CalculatedDiscountEntity& value) {
    return Fields("", "CalculatedDiscountEntity")("quantity", value.quantity)("quantityDivisor", value.quantityDivisor)(
               "originalUnitPrice", value.originalUnitPrice)("unitPrice", value.unitPrice)(
               "discountedUnitPrice", value.discountedUnitPrice)("discountedTotalPrice", value.discountedTotalPrice)(
               "discountEntity", value.discountEntity)("discountAmount", value.discountAmount)(
               "discountPercentage", value.discountPercentage)("isFreeItemDiscountType", value.isFreeItemDiscountType)
        .done();
}

std::string of(const TransactionEntity& value) {
    return Fields("", "TransactionEntity")("id", value.id)("paymentMethod", value.paymentMethod)("type", value.type)(
               "amount", Money::fromCurrencyModel(value.amount))("paymentMethodTypeId", value.paymentMethodTypeId)(
               "voucherCode", value.voucherCode)("createdAt", value.createdAt)("updatedAt", value.updatedAt)
        .done();
}

}  // namespace event_text

bool OrderBlocUpdated::operator==(const OrderBlocUpdated&) const = default;
std::string OrderBlocUpdated::toString() const { return event("updated")("details", details).done(); }

bool OrderPaid::operator==(const OrderPaid&) const = default;
std::string OrderPaid::toString() const { return event("paid")("orderId", orderId).done(); }

bool CreateEmptyOrder::operator==(const CreateEmptyOrder&) const = default;
std::string CreateEmptyOrder::toString() const {
    return event("createEmptyOrder")("placedBy", placedBy)("posDeviceId", posDeviceId)("posLocationId", posLocationId)(
               "tableId", tableId)
        .done();
}

bool UpdateTableId::operator==(const UpdateTableId&) const = default;
std::string UpdateTableId::toString() const { return event("updateTableId")("tableId", tableId).done(); }

bool OrderWatch::operator==(const OrderWatch&) const = default;
std::string OrderWatch::toString() const { return event("watchOrder")("orderId", orderId).done(); }

bool OrderStreamUpdated::operator==(const OrderStreamUpdated&) const = default;
std::string OrderStreamUpdated::toString() const {
    return event("orderStreamUpdated")("orderId", orderId)("data", data).done();
}

bool RetrieveOrderByTableId::operator==(const RetrieveOrderByTableId&) const = default;
std::string RetrieveOrderByTableId::toString() const {
    return event("retrieveOrderByTableId")("orderId", orderId)("targetTableId", targetTableId)(
               "targetTableIsOccupied", targetTableIsOccupied)
        .done();
}

bool PrepareOrderRef::operator==(const PrepareOrderRef&) const = default;
std::string PrepareOrderRef::toString() const {
    return event("prepareOrderRef")("orderId", orderId)("note", note).done();
}

bool OpenOrderByRef::operator==(const OpenOrderByRef&) const = default;
std::string OpenOrderByRef::toString() const { return event("openOrderByRef")("orderId", orderId).done(); }

bool SwitchToOrderByRef::operator==(const SwitchToOrderByRef&) const = default;
std::string SwitchToOrderByRef::toString() const {
    return event("switchToOrderByRef")("orderId", orderId)("currentOrderId", currentOrderId)("userId", userId).done();
}

bool OrderReplace::operator==(const OrderReplace&) const = default;
std::string OrderReplace::toString() const {
    return event("replaceOrder")("orderId", orderId)("reload", reload).done();
}

bool ReplaceOrderForPayment::operator==(const ReplaceOrderForPayment&) const = default;
std::string ReplaceOrderForPayment::toString() const {
    return event("replaceOrderForPayment")("orderId", orderId).done();
}

bool OnOrderDiscard::operator==(const OnOrderDiscard&) const = default;
std::string OnOrderDiscard::toString() const {
    return event("onOrderDiscard")("placedBy", placedBy)("orderId", orderId)("posDeviceId", posDeviceId)(
               "posLocationId", posLocationId)
        .done();
}

bool OrderPaymentCompleted::operator==(const OrderPaymentCompleted&) const = default;
std::string OrderPaymentCompleted::toString() const {
    return event("orderPaymentCompleted")("transactions", transactions).done();
}

bool AddCourse::operator==(const AddCourse&) const = default;
std::string AddCourse::toString() const { return event("addCourse").done(); }

bool UpdateSelectedCourse::operator==(const UpdateSelectedCourse&) const = default;
std::string UpdateSelectedCourse::toString() const { return event("updateSelectedCourse")("course", course).done(); }

bool UpdateNote::operator==(const UpdateNote&) const = default;
std::string UpdateNote::toString() const { return event("updateNote")("note", note).done(); }

bool UpdateCustomer::operator==(const UpdateCustomer&) const = default;
std::string UpdateCustomer::toString() const { return event("updateCustomer")("customerId", customerId).done(); }

bool UndoReprice::operator==(const UndoReprice&) const = default;
std::string UndoReprice::toString() const { return event("undoReprice")("result", result).done(); }

bool UpdateVatNumber::operator==(const UpdateVatNumber&) const = default;
std::string UpdateVatNumber::toString() const { return event("updateVatNumber")("vatNumber", vatNumber).done(); }

bool UpdatePickupTime::operator==(const UpdatePickupTime&) const = default;
std::string UpdatePickupTime::toString() const { return event("updatePickupTime")("pickupTime", pickupTime).done(); }

bool UpdateCovers::operator==(const UpdateCovers&) const = default;
std::string UpdateCovers::toString() const { return event("updateCovers")("covers", covers).done(); }

bool UpdateDeliveryTypeId::operator==(const UpdateDeliveryTypeId&) const = default;
std::string UpdateDeliveryTypeId::toString() const {
    return event("updateDeliveryTypeId")("deliveryTypeId", deliveryTypeId).done();
}

bool UpdateOrderStatus::operator==(const UpdateOrderStatus&) const = default;
std::string UpdateOrderStatus::toString() const {
    return event("updateOrderStatus")("orderId", orderId)("status", status).done();
}

bool UpdateOrderFulfilmentStatus::operator==(const UpdateOrderFulfilmentStatus&) const = default;
std::string UpdateOrderFulfilmentStatus::toString() const {
    return event("updateOrderFulfilmentStatus")("orderId", orderId)("fulfilmentStatus", fulfilmentStatus).done();
}

bool SyncOrder::operator==(const SyncOrder&) const = default;
std::string SyncOrder::toString() const { return event("syncOrder")("orderId", orderId).done(); }

bool PreBillPrinted::operator==(const PreBillPrinted&) const = default;
std::string PreBillPrinted::toString() const { return event("preBillPrinted")("orderId", orderId).done(); }

bool MergeOrder::operator==(const MergeOrder&) const = default;
std::string MergeOrder::toString() const {
    return event("mergeOrder")("sourceOrderIds", sourceOrderIds)("targetOrderId", targetOrderId)("placedBy", placedBy)(
               "sourceTableId", sourceTableId)("posDeviceId", posDeviceId)("posLocationId", posLocationId)
        .done();
}

bool TransferOrderable::operator==(const TransferOrderable&) const = default;
std::string TransferOrderable::toString() const {
    return event("transferOrderable")("orderableId", orderableId)("tableId", tableId)("peopleServed", peopleServed)
        .done();
}

bool SplitOrder::operator==(const SplitOrder&) const = default;
std::string SplitOrder::toString() const {
    return event("splitOrder")("targetTableId", targetTableId)("orderableIdsWithQuantities",
                                                               orderableIdsWithQuantities)("placedBy", placedBy)
        .done();
}

bool MoveOrderableToCourse::operator==(const MoveOrderableToCourse&) const = default;
std::string MoveOrderableToCourse::toString() const {
    return event("moveOrderableToCourse")("orderableId", orderableId)("targetCourse", targetCourse).done();
}

// ---- the variant

std::string toString(const OrderEvent& event) {
    return std::visit([](const auto& e) { return e.toString(); }, event);
}

std::size_t hashOf(const OrderEvent& event) {
    // Equal events print the same (maps and sets print in key order), so the text carries the
    // hash; the kind keeps two kinds with equal text apart.
    return std::hash<std::string>{}(toString(event)) * 31 + event.index();
}

std::string_view factoryName(const OrderEvent& event) {
    static constexpr std::array<std::string_view, std::variant_size_v<OrderEvent>> names = {
        "updated", "paid", "createEmptyOrder", "updateTableId", "watchOrder", "orderStreamUpdated",
        "addProductVariant", "addMenuItem", "removeProcessedMenuItem", "addRefundFromGiftReceipt",
        "addRefundFromPastOrder", "addDigiReceipt", "addDiscount", "applyCustomDiscount", "removeCustomDiscount",
        "removeAutomaticDiscount", "restoreAutomaticDiscount", "declineDiscountApproval", "finishDiscountEntry",
        "addedRefundFee", "addTipToOrder", "deleteOrderable", "changedOrderableQuantity", "changedOrderableDiscount",
        "changedPackParts", "updateOrderableNote", "retrieveOrderByTableId", "prepareOrderRef", "openOrderByRef",
        "switchToOrderByRef", "replaceOrder", "onOrderDiscard", "orderPaymentCompleted", "addCourse",
        "updateSelectedCourse", "updateOrderableToProcessed", "updateNote", "updateCustomer", "undoReprice",
        "updateVatNumber", "updateOrderablesFiredAt", "replaceOrderForPayment", "updatePickupTime", "updateCovers",
        "updateDeliveryTypeId", "updateOrderStatus", "updateOrderFulfilmentStatus", "syncOrder", "preBillPrinted",
        "mergeOrder", "transferOrderable", "splitOrder", "moveOrderableToCourse", "addProductionMessage"};
    return names[event.index()];
}

// ---- the discount approval request

std::optional<OrderEvent> DiscountApprovalRequest::withoutDiscount() const {
    if (const auto* add = std::get_if<OrderAddMenuItem>(&event)) {
        OrderAddMenuItem copy = *add;
        copy.orderable.discountAmount.reset();
        copy.orderable.discountPercentage.reset();
        copy.attribution.reset();
        return OrderEvent(std::move(copy));
    }
    if (const auto* add = std::get_if<OrderAddProductVariant>(&event)) {
        OrderAddProductVariant copy = *add;
        copy.orderable.discountAmount.reset();
        copy.orderable.discountPercentage.reset();
        copy.attribution.reset();
        return OrderEvent(std::move(copy));
    }
    return std::nullopt;
}

namespace {

template <typename E>
OrderEvent approvedCopy(E copy, const std::string& approverId) {
    if (copy.attribution) copy.attribution->approvedByUserId = approverId;
    if constexpr (std::is_same_v<E, OrderChangedOrderableDiscount>) copy.isTyping = false;
    return OrderEvent(std::move(copy));
}

}  // namespace

OrderEvent DiscountApprovalRequest::approvedBy(const std::string& approverId) const {
    return std::visit(
        [&](const auto& e) -> OrderEvent {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, OrderAddMenuItem> || std::is_same_v<E, OrderAddProductVariant> ||
                          std::is_same_v<E, OrderChangedOrderableDiscount> ||
                          std::is_same_v<E, OrderApplyCustomDiscount>) {
                return approvedCopy(e, approverId);
            } else {
                return OrderEvent(e);
            }
        },
        event);
}

std::optional<std::string> DiscountApprovalRequest::slot() const {
    if (const auto* edit = std::get_if<OrderChangedOrderableDiscount>(&event)) return "line:" + edit->orderableId;
    if (std::holds_alternative<OrderApplyCustomDiscount>(event)) return std::string("order");
    return std::nullopt;
}

std::string DiscountApprovalRequest::toString() const {
    return "DiscountApprovalRequest(event: " + ordering::toString(event) + ", result: " + result.toString() + ")";
}

std::size_t DiscountApprovalRequest::hash() const { return hashOf(event) * 31 + result.hash(); }

bool DiscountApprovalRequest::operator==(const DiscountApprovalRequest& other) const {
    return event == other.event && result == other.result;
}

}  // namespace brelo::ordering
