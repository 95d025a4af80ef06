#include "app/features/ordering/presentation/order/order_state.h"

#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/presentation/order/order_event_text.h"

#include <array>

namespace brelo::ordering {

bool isBusyKind(OrderStateKind kind) {
    using K = OrderStateKind;
    switch (kind) {
    case K::emptyOrderCreating: case K::orderFetchInProgress: case K::orderItemVariantAdding:
    case K::orderMenuItemAdding: case K::orderRefundFeeAdding: case K::addingTipToOrder:
    case K::orderDiscountAdding: case K::removingAutomaticDiscount: case K::restoringAutomaticDiscount:
    case K::orderItemDeleting: case K::orderItemUpdating: case K::orderDiscarding: case K::orderReplacing:
    case K::orderPaymentUpdating: case K::orderInitialising: case K::addingCourse:
    case K::updatingOrderableToProcessed: case K::updatingOrderNote: case K::updatingOrderablesFiredAt:
    case K::undoingReprice: case K::updatingPickupTime: case K::updatingCover: case K::updatingDeliveryType:
    case K::updatingOrderStatus: case K::updatingOrderFulfilmentStatus: case K::replacingOrderForPayment:
    case K::mergingOrder: case K::transferringOrderable: case K::packPartsChanging: case K::splittingOrder:
    case K::preparingOrderRef: case K::openingOrderByRef: case K::switchingToOrderByRef:
    case K::movingOrderableToCourse: case K::addingProductionMessage: case K::addingRefundFromGiftReceipt:
    case K::addingRefundFromPastOrder: case K::addingDigiReceipt:
        return true;
    default:
        return false;
    }
}

std::string_view factoryName(OrderStateKind kind) {
    static constexpr std::array<std::string_view, 93> names = {
        "orderInitial", "emptyOrderCreating", "emptyOrderCreated", "orderFetchInProgress", "orderFetchCompleted",
        "orderItemVariantAdding", "orderItemVariantAdded", "orderMenuItemAdding", "orderMenuItemAdded",
        "orderRefundFeeAdding", "orderRefundFeeAdded", "addingTipToOrder", "addedTipToOrder", "orderDiscountAdding",
        "orderDiscountAdded", "orderDiscountFailed", "removingAutomaticDiscount", "removedAutomaticDiscount",
        "restoringAutomaticDiscount", "restoredAutomaticDiscount", "orderItemDeleting", "orderItemDeleted",
        "orderItemUpdating", "orderItemUpdated", "orderDiscarding", "orderDiscarded", "orderReplacing",
        "orderReplaced", "orderPaymentUpdating", "orderPaymentUpdated", "orderInitialising", "addingCourse",
        "courseAdded", "selectedCourseUpdated", "updatedTableId", "updatingOrderableToProcessed",
        "updatedOrderableToProcessed", "updatingOrderNote", "updatedOrderNote", "updatingOrderablesFiredAt",
        "updatedOrderablesFiredAt", "retrievedOrder", "updatedCustomer", "undoingReprice", "undidReprice",
        "updatedVatNumber", "paidSuccessfully", "updatingPickupTime", "updatedPickupTime", "updatingCover",
        "updatedCover", "updatingDeliveryType", "updatedDeliveryType", "updatingOrderStatus", "updatedOrderStatus",
        "updatingOrderFulfilmentStatus", "updatedOrderFulfilmentStatus", "replacingOrderForPayment",
        "replacedOrderForPayment", "mergingOrder", "mergedOrder", "mergeOrderFailed", "transferringOrderable",
        "orderableTransferred", "packPartsChanging", "packPartsChanged", "packPartsChangeFailed", "splittingOrder",
        "orderSplit", "permissionDenied", "discountApprovalRequired", "discountApprovalDeclined", "preparingOrderRef",
        "preparedOrderRef", "prepareOrderRefFailed", "openingOrderByRef", "openedOrderByRef", "orderRefRejected",
        "orderRefChoiceNeeded", "switchingToOrderByRef", "switchedToOrderByRef", "movingOrderableToCourse",
        "orderableMovedToCourse", "addingProductionMessage", "addedProductionMessage", "addingRefundFromGiftReceipt",
        "addedRefundFromGiftReceipt", "addingRefundFromPastOrder", "addedRefundFromPastOrder", "addingDigiReceipt",
        "addedDigiReceipt", "digiReceiptRefused", "nonMaltaVatRefused"};
    static_assert(names.size() == static_cast<std::size_t>(OrderStateKind::nonMaltaVatRefused) + 1);
    return names[static_cast<std::size_t>(kind)];
}

std::optional<std::string> OrderBlocModel::heldOrderId() const {
    if (!order || !order->order.id) return std::nullopt;
    return order->order.id;
}

OrderBlocModel OrderBlocModel::withOrderRowChanged(const std::function<void(OrderModel&)>& change) const {
    OrderWithDetails copy = *order;
    change(copy.order);
    OrderBlocModel changed = *this;
    changed.order = shareOrderWithDetails(std::move(copy));
    return changed;
}

std::map<std::int64_t, std::vector<OrderableWithDetailsDto>> OrderBlocModel::orderItemsByCourse() const {
    if (!order) return {};
    return order->itemsByCourse({}, selectedCourse);
}

std::string OrderBlocModel::toString() const {
    return "OrderBlocModel(order: " + (order ? order->toString() : std::string("null")) +
           ", selectedCourse: " + (selectedCourse ? std::to_string(*selectedCourse) : std::string("null")) + ")";
}

std::size_t OrderBlocModel::hash() const {
    std::size_t seed = order ? order->hash() + 1 : 0;
    return seed * 31 + (selectedCourse ? static_cast<std::size_t>(*selectedCourse) + 1 : 0);
}

bool OrderBlocModel::operator==(const OrderBlocModel& other) const {
    if (selectedCourse != other.selectedCourse) return false;
    if (order == other.order) return true;
    if (!order || !other.order) return false;
    return *order == *other.order;
}

bool OrderStatePreparedRef::operator==(const OrderStatePreparedRef& other) const {
    if (order == other.order) return true;
    if (!order || !other.order) return false;
    return *order == *other.order;
}

std::optional<std::string> OrderState::message() const {
    if (const auto* text = std::get_if<OrderStateText>(&fields)) return text->value;
    if (const auto* failed = std::get_if<OrderStateRefFailed>(&fields)) return failed->message;
    return std::nullopt;
}

const DiscountApprovalRequest* OrderState::approvalRequest() const {
    const auto* approval = std::get_if<OrderStateApproval>(&fields);
    return approval ? &approval->request : nullptr;
}

bool OrderState::isPaid() const {
    return model.order && model.order->order.paymentStatus == db::PaymentStatusEnum::paid;
}

catalogue::PricingCustomer OrderState::pricingCustomer() const {
    if (!model.order) return {};
    return catalogue::PricingCustomer{model.order->order.userId, model.order->order.companyId};
}

std::string OrderState::toString() const {
    event_text::Fields out("OrderState.", factoryName(kind));
    out("model", model);
    std::visit(
        [&](const auto& f) {
            using F = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<F, OrderStateText>) {
                const char* name = kind == OrderStateKind::packPartsChanged ? "packLineId"
                                   : kind == OrderStateKind::orderSplit     ? "newOrderId"
                                                                            : "message";
                out(name, f.value);
            } else if constexpr (std::is_same_v<F, OrderStateDiscountAdded>) {
                out("discountId", f.discountId);
            } else if constexpr (std::is_same_v<F, OrderStateItemDeleted>) {
                out("deletedOrderable", f.deletedOrderable);
            } else if constexpr (std::is_same_v<F, OrderStateApproval>) {
                out("request", f.request);
            } else if constexpr (std::is_same_v<F, OrderStatePreparedRef>) {
                out("order", f.order);
            } else if constexpr (std::is_same_v<F, OrderStateRefFailed>) {
                out("orderId", f.orderId)("message", f.message);
            } else if constexpr (std::is_same_v<F, OrderStateRefChoice>) {
                out("orderId", f.orderId)("orderNo", f.orderNo)("currentIsHeld", f.currentIsHeld)("tableId", f.tableId);
            } else if constexpr (std::is_same_v<F, OrderStateDigiCounts>) {
                out("addedLineCount", f.addedLineCount)("failedLineCount", f.failedLineCount);
            } else if constexpr (std::is_same_v<F, OrderStateDigiRefused>) {
                out("reason", ordering::toString(f.reason));
            }
        },
        fields);
    return out.done();
}

std::size_t OrderState::hash() const {
    return std::hash<std::string>{}(toString()) * 31 + static_cast<std::size_t>(kind);
}

}  // namespace brelo::ordering
