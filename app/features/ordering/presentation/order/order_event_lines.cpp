// The events that add, change and discount the sale's lines.
#include "app/features/ordering/presentation/order/order_event.h"
#include "app/features/ordering/presentation/order/order_event_text.h"

namespace brelo::ordering {

using event_text::event;

bool OrderAddProductVariant::operator==(const OrderAddProductVariant&) const = default;
std::string OrderAddProductVariant::toString() const {
    return event("addProductVariant")("productVariantId", productVariantId)("barcode", barcode)("orderable", orderable)(
               "notes", notes)("miscPrice", miscPrice)("checkoutFields", checkoutFields)(
               "productionMessages", productionMessages)("hasOrderableUnitPriceEditPermission",
                                                         hasOrderableUnitPriceEditPermission)(
               "hasOrderableApplyPriceListPermission", hasOrderableApplyPriceListPermission)("productName", productName)(
               "priceChoice", priceChoice)("weighed", weighed)("replacingOrderableId", replacingOrderableId)(
               "attribution", attribution)("packPartTargets", packPartTargets)("packCompositionId", packCompositionId)
        .done();
}

bool OrderAddMenuItem::operator==(const OrderAddMenuItem&) const = default;
std::string OrderAddMenuItem::toString() const {
    return event("addMenuItem")("menuItemId", menuItemId)("orderable", orderable)("addons", addons)(
               "addonQuantities", addonQuantities)("defaultAddons", defaultAddons)("productionMessages",
                                                                                   productionMessages)("note", note)(
               "miscPrice", miscPrice)("hasOrderableUnitPriceEditPermission", hasOrderableUnitPriceEditPermission)(
               "hasOrderableApplyPriceListPermission", hasOrderableApplyPriceListPermission)("priceChoice", priceChoice)(
               "replacingOrderableId", replacingOrderableId)("attribution", attribution)
        .done();
}

bool RemoveProcessedMenuItemRequested::operator==(const RemoveProcessedMenuItemRequested&) const = default;
std::string RemoveProcessedMenuItemRequested::toString() const {
    return event("removeProcessedMenuItem")("orderId", orderId)("orderableId", orderableId)("removeAll", removeAll)
        .done();
}

bool OrderAddRefundFromGiftReceipt::operator==(const OrderAddRefundFromGiftReceipt&) const = default;
std::string OrderAddRefundFromGiftReceipt::toString() const {
    return event("addRefundFromGiftReceipt")("sourceOrderable", sourceOrderable)("giftReceiptId", giftReceiptId)(
               "unitValuePaid", unitValuePaid)("unitVatAmount", unitVatAmount)("currency", currency)(
               "acceptExpired", acceptExpired)("sourceChildren", sourceChildren)
        .done();
}

bool OrderAddRefundFromPastOrder::operator==(const OrderAddRefundFromPastOrder&) const = default;
std::string OrderAddRefundFromPastOrder::toString() const {
    return event("addRefundFromPastOrder")("sourceOrderId", sourceOrderId)("quantities", quantities).done();
}

bool OrderAddDigiReceipt::operator==(const OrderAddDigiReceipt&) const = default;
std::string OrderAddDigiReceipt::toString() const { return event("addDigiReceipt")("receipt", receipt).done(); }

bool OrderAddDiscount::operator==(const OrderAddDiscount&) const = default;
std::string OrderAddDiscount::toString() const {
    return event("addDiscount")("discountId", discountId)("hasPermission", hasPermission)("issuedByUserId",
                                                                                          issuedByUserId)
        .done();
}

bool OrderApplyCustomDiscount::operator==(const OrderApplyCustomDiscount&) const = default;
std::string OrderApplyCustomDiscount::toString() const {
    return event("applyCustomDiscount")("valueType", valueType)("value", value)("reason", reason)(
               "hasPermission", hasPermission)("attribution", attribution)
        .done();
}

bool OrderRemoveCustomDiscount::operator==(const OrderRemoveCustomDiscount&) const = default;
std::string OrderRemoveCustomDiscount::toString() const {
    return event("removeCustomDiscount")("hasPermission", hasPermission).done();
}

bool OrderRemoveAutomaticDiscount::operator==(const OrderRemoveAutomaticDiscount&) const = default;
std::string OrderRemoveAutomaticDiscount::toString() const {
    return event("removeAutomaticDiscount")("discountId", discountId)("kind", kind)("userId", userId)("title", title)
        .done();
}

bool OrderRestoreAutomaticDiscount::operator==(const OrderRestoreAutomaticDiscount&) const = default;
std::string OrderRestoreAutomaticDiscount::toString() const {
    return event("restoreAutomaticDiscount")("discountId", discountId)("userId", userId).done();
}

bool OrderDeclineDiscountApproval::operator==(const OrderDeclineDiscountApproval& other) const {
    if (!request || !other.request) return request == other.request;
    return *request == *other.request;
}
std::string OrderDeclineDiscountApproval::toString() const {
    return event("declineDiscountApproval")("request", request).done();
}

bool OrderFinishDiscountEntry::operator==(const OrderFinishDiscountEntry&) const = default;
std::string OrderFinishDiscountEntry::toString() const {
    return event("finishDiscountEntry")("orderableId", orderableId).done();
}

bool OrderAddRefundFee::operator==(const OrderAddRefundFee&) const = default;
std::string OrderAddRefundFee::toString() const { return event("addedRefundFee")("refundFeeId", refundFeeId).done(); }

bool OrderAddTipToOrder::operator==(const OrderAddTipToOrder&) const = default;
std::string OrderAddTipToOrder::toString() const { return event("addTipToOrder")("tipAmount", tipAmount).done(); }

bool OrderDeleteOrderable::operator==(const OrderDeleteOrderable&) const = default;
std::string OrderDeleteOrderable::toString() const {
    return event("deleteOrderable")("orderableId", orderableId)("hasPermission", hasPermission).done();
}

bool OrderChangedOrderableQuantity::operator==(const OrderChangedOrderableQuantity&) const = default;
std::string OrderChangedOrderableQuantity::toString() const {
    return event("changedOrderableQuantity")("orderableId", orderableId)("details", details)(
               "checkoutFields", checkoutFields)("note", note)("isRefund", isRefund)("hasRefundPermission",
                                                                                     hasRefundPermission)(
               "priceChoice", priceChoice)("hasOrderableUnitPriceEditPermission", hasOrderableUnitPriceEditPermission)(
               "hasOrderableApplyPriceListPermission", hasOrderableApplyPriceListPermission)
        .done();
}

bool OrderChangedOrderableDiscount::operator==(const OrderChangedOrderableDiscount&) const = default;
std::string OrderChangedOrderableDiscount::toString() const {
    return event("changedOrderableDiscount")("orderableId", orderableId)("details", details)(
               "checkoutFields", checkoutFields)("note", note)("isRefund", isRefund)("priceChoice", priceChoice)(
               "hasOrderableUnitPriceEditPermission", hasOrderableUnitPriceEditPermission)(
               "hasOrderableApplyPriceListPermission", hasOrderableApplyPriceListPermission)("attribution",
                                                                                             attribution)(
               "isTyping", isTyping)
        .done();
}

bool OrderChangedPackParts::operator==(const OrderChangedPackParts&) const = default;
std::string OrderChangedPackParts::toString() const {
    return event("changedPackParts")("packLineId", packLineId)("targets", targets)("details", details)(
               "hasOrderableUnitPriceEditPermission", hasOrderableUnitPriceEditPermission)("discountEdited",
                                                                                           discountEdited)(
               "note", note)("checkoutFields", checkoutFields)("productionMessageIds", productionMessageIds)
        .done();
}

bool UpdateOrderableNote::operator==(const UpdateOrderableNote&) const = default;
std::string UpdateOrderableNote::toString() const {
    return event("updateOrderableNote")("orderableId", orderableId)("note", note).done();
}

bool UpdateOrderableToProcessed::operator==(const UpdateOrderableToProcessed&) const = default;
std::string UpdateOrderableToProcessed::toString() const {
    return event("updateOrderableToProcessed")("orderables", orderables)("reason", reason).done();
}

bool UpdateOrderablesFiredAt::operator==(const UpdateOrderablesFiredAt&) const = default;
std::string UpdateOrderablesFiredAt::toString() const {
    return event("updateOrderablesFiredAt")("orderableIds", orderableIds).done();
}

bool OrderAddProductionMessage::operator==(const OrderAddProductionMessage&) const = default;
std::string OrderAddProductionMessage::toString() const {
    return event("addProductionMessage")("productionMessageId", productionMessageId)("productName", productName)
        .done();
}

}  // namespace brelo::ordering
