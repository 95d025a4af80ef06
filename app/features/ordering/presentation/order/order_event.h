#pragma once

// The inputs of the sale state machine (OrderBloc): one immutable value type per event, all
// gathered in the OrderEvent variant. Events compare by value over every field (lists in
// order; maps and sets whatever the order they were filled in; an absent collection is not an
// empty one), hash consistently with that and print as
// "OrderEvent.<factory>(field: value, ...)". Bodies live in the order_event_*.cpp files.

#include "app/database/converters.h"
#include "app/database/generated/enums.h"
#include "app/features/device_storage/domain/production_message_model.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/domain/collaborators/digi_receipt.h"
#include "app/features/ordering/domain/collaborators/discount_limit_result.h"
#include "app/features/ordering/domain/collaborators/sync_order_job_payload.h"
#include "app/features/ordering/domain/discount/discount_entities.h"
#include "app/features/ordering/domain/line_additions/price_choice.h"
#include "app/features/ordering/domain/line_edits/reprice_result.h"
#include "app/features/ordering/domain/models/order_party_models.h"
#include "app/features/ordering/domain/repositories/transaction_records.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brelo::ordering {

struct DiscountApprovalRequest;

using order_storage::OrderModel;
using order_storage::OrderableModel;
using db::DefaultAddonSnapshot;
using ProductionMessageModel = db::models::ProductionMessageModel;

#define BRELO_ORDER_EVENT(T)                \
    bool operator==(const T& other) const; \
    std::string toString() const

// ---- opening, watching and publishing the order
struct OrderBlocUpdated {
    SyncOrderJobPayload details;
    BRELO_ORDER_EVENT(OrderBlocUpdated);
};
struct OrderPaid {
    std::string orderId;
    BRELO_ORDER_EVENT(OrderPaid);
};
struct CreateEmptyOrder {
    std::string placedBy;
    std::int64_t posDeviceId = 0;
    std::int64_t posLocationId = 0;
    std::optional<std::string> tableId;
    BRELO_ORDER_EVENT(CreateEmptyOrder);
};
struct UpdateTableId {
    std::string tableId;
    BRELO_ORDER_EVENT(UpdateTableId);
};
struct OrderWatch {
    std::string orderId;
    BRELO_ORDER_EVENT(OrderWatch);
};
struct OrderStreamUpdated {
    std::string orderId;
    OrderModel data;
    BRELO_ORDER_EVENT(OrderStreamUpdated);
};

// ---- adding lines
struct OrderAddProductVariant {
    std::int64_t productVariantId = 0;
    std::optional<std::string> barcode;
    DiscountEntity orderable;
    std::optional<std::string> notes;
    std::optional<std::int64_t> miscPrice;
    std::optional<std::vector<CheckoutFieldDto>> checkoutFields;
    std::optional<std::vector<ProductionMessageModel>> productionMessages;
    bool hasOrderableUnitPriceEditPermission = false;
    std::optional<bool> hasOrderableApplyPriceListPermission;
    std::optional<std::string> productName;
    std::optional<PriceChoice> priceChoice;
    std::optional<WeighedLine> weighed;
    std::optional<std::string> replacingOrderableId;
    std::optional<DiscountAttribution> attribution;
    std::optional<std::map<std::int64_t, std::int64_t>> packPartTargets;
    std::optional<std::string> packCompositionId;
    BRELO_ORDER_EVENT(OrderAddProductVariant);
};
struct OrderAddMenuItem {
    std::int64_t menuItemId = 0;
    DiscountEntity orderable;
    std::optional<std::vector<std::string>> addons;
    std::optional<std::map<std::string, std::int64_t>> addonQuantities;
    std::optional<std::vector<DefaultAddonSnapshot>> defaultAddons;
    std::optional<std::vector<ProductionMessageModel>> productionMessages;
    std::optional<std::string> note;
    std::optional<std::int64_t> miscPrice;
    bool hasOrderableUnitPriceEditPermission = false;
    std::optional<bool> hasOrderableApplyPriceListPermission;
    std::optional<PriceChoice> priceChoice;
    std::optional<std::string> replacingOrderableId;
    std::optional<DiscountAttribution> attribution;
    BRELO_ORDER_EVENT(OrderAddMenuItem);
};
struct RemoveProcessedMenuItemRequested {
    std::string orderId;
    std::string orderableId;
    bool removeAll = true;
    BRELO_ORDER_EVENT(RemoveProcessedMenuItemRequested);
};
struct OrderAddRefundFromGiftReceipt {
    OrderableModel sourceOrderable;
    std::string giftReceiptId;
    std::int64_t unitValuePaid = 0;
    std::int64_t unitVatAmount = 0;
    std::string currency;
    bool acceptExpired = false;
    std::vector<OrderableModel> sourceChildren;
    BRELO_ORDER_EVENT(OrderAddRefundFromGiftReceipt);
};
struct OrderAddRefundFromPastOrder {
    std::string sourceOrderId;
    std::map<std::string, std::int64_t> quantities;
    BRELO_ORDER_EVENT(OrderAddRefundFromPastOrder);
};
struct OrderAddDigiReceipt {
    DigiReceiptDto receipt;
    BRELO_ORDER_EVENT(OrderAddDigiReceipt);
};

// ---- discounts
struct OrderAddDiscount {
    std::int64_t discountId = 0;
    bool hasPermission = false;
    std::optional<std::string> issuedByUserId;
    BRELO_ORDER_EVENT(OrderAddDiscount);
};
struct OrderApplyCustomDiscount {
    db::DiscountTypeEnum valueType = db::DiscountTypeEnum::percentage;
    std::int64_t value = 0;  // hundredths of a percent, or minor units
    std::optional<std::string> reason;
    bool hasPermission = false;
    std::optional<DiscountAttribution> attribution;
    BRELO_ORDER_EVENT(OrderApplyCustomDiscount);
};
struct OrderRemoveCustomDiscount {
    bool hasPermission = false;
    BRELO_ORDER_EVENT(OrderRemoveCustomDiscount);
};
struct OrderRemoveAutomaticDiscount {
    std::int64_t discountId = 0;
    db::AutomaticDiscountKind kind = db::AutomaticDiscountKind::offer;
    std::optional<std::string> userId;
    std::string title;
    BRELO_ORDER_EVENT(OrderRemoveAutomaticDiscount);
};
struct OrderRestoreAutomaticDiscount {
    std::int64_t discountId = 0;
    std::optional<std::string> userId;
    BRELO_ORDER_EVENT(OrderRestoreAutomaticDiscount);
};
// The request refers back to an event; it is held by pointer and compared by value.
struct OrderDeclineDiscountApproval {
    std::shared_ptr<const DiscountApprovalRequest> request;
    BRELO_ORDER_EVENT(OrderDeclineDiscountApproval);
};
struct OrderFinishDiscountEntry {
    std::optional<std::string> orderableId;  // none: every line with a held approval
    BRELO_ORDER_EVENT(OrderFinishDiscountEntry);
};
struct OrderAddRefundFee {
    std::int64_t refundFeeId = 0;
    BRELO_ORDER_EVENT(OrderAddRefundFee);
};
struct OrderAddTipToOrder {
    std::int64_t tipAmount = 0;
    BRELO_ORDER_EVENT(OrderAddTipToOrder);
};

// ---- editing lines
struct OrderDeleteOrderable {
    std::string orderableId;
    bool hasPermission = false;
    BRELO_ORDER_EVENT(OrderDeleteOrderable);
};
struct OrderChangedOrderableQuantity {
    std::string orderableId;
    CalculatedDiscountEntity details;
    std::optional<std::vector<CheckoutFieldDto>> checkoutFields;
    std::optional<std::string> note;
    std::optional<bool> isRefund;
    std::optional<bool> hasRefundPermission;
    std::optional<PriceChoice> priceChoice;
    bool hasOrderableUnitPriceEditPermission = false;
    bool hasOrderableApplyPriceListPermission = false;
    BRELO_ORDER_EVENT(OrderChangedOrderableQuantity);
};
struct OrderChangedOrderableDiscount {
    std::string orderableId;
    CalculatedDiscountEntity details;
    std::optional<std::vector<CheckoutFieldDto>> checkoutFields;
    std::optional<std::string> note;
    std::optional<bool> isRefund;
    std::optional<PriceChoice> priceChoice;
    bool hasOrderableUnitPriceEditPermission = false;
    bool hasOrderableApplyPriceListPermission = false;
    std::optional<DiscountAttribution> attribution;
    bool isTyping = false;
    BRELO_ORDER_EVENT(OrderChangedOrderableDiscount);
};
struct OrderChangedPackParts {
    std::string packLineId;
    std::map<std::int64_t, std::int64_t> targets;
    CalculatedDiscountEntity details;
    bool hasOrderableUnitPriceEditPermission = false;
    bool discountEdited = false;
    std::optional<std::string> note;
    std::vector<CheckoutFieldDto> checkoutFields;
    std::set<std::string> productionMessageIds;
    BRELO_ORDER_EVENT(OrderChangedPackParts);
};
struct UpdateOrderableNote {
    std::string orderableId;
    std::string note;
    BRELO_ORDER_EVENT(UpdateOrderableNote);
};
struct UpdateOrderableToProcessed {
    std::vector<OrderableModel> orderables;
    std::optional<std::string> reason;
    BRELO_ORDER_EVENT(UpdateOrderableToProcessed);
};
struct UpdateOrderablesFiredAt {
    std::vector<std::string> orderableIds;
    BRELO_ORDER_EVENT(UpdateOrderablesFiredAt);
};
struct OrderAddProductionMessage {
    std::string productionMessageId;
    std::string productName;
    BRELO_ORDER_EVENT(OrderAddProductionMessage);
};

// ---- opening and switching orders
struct RetrieveOrderByTableId {
    std::optional<std::string> orderId;
    std::string targetTableId;
    bool targetTableIsOccupied = false;
    BRELO_ORDER_EVENT(RetrieveOrderByTableId);
};
struct PrepareOrderRef {
    std::string orderId;
    std::optional<std::string> note;
    BRELO_ORDER_EVENT(PrepareOrderRef);
};
struct OpenOrderByRef {
    std::string orderId;
    BRELO_ORDER_EVENT(OpenOrderByRef);
};
struct SwitchToOrderByRef {
    std::string orderId;
    std::string currentOrderId;
    std::string userId;
    BRELO_ORDER_EVENT(SwitchToOrderByRef);
};
struct OrderReplace {
    std::string orderId;
    bool reload = false;
    BRELO_ORDER_EVENT(OrderReplace);
};
struct ReplaceOrderForPayment {
    std::string orderId;
    BRELO_ORDER_EVENT(ReplaceOrderForPayment);
};
struct OnOrderDiscard {
    std::string placedBy;
    std::optional<std::string> orderId;
    std::optional<std::int64_t> posDeviceId;
    std::optional<std::int64_t> posLocationId;
    BRELO_ORDER_EVENT(OnOrderDiscard);
};
struct OrderPaymentCompleted {
    std::vector<TransactionEntity> transactions;
    BRELO_ORDER_EVENT(OrderPaymentCompleted);
};

// ---- order fields, courses and tables
struct AddCourse {
    BRELO_ORDER_EVENT(AddCourse);
};
struct UpdateSelectedCourse {
    std::optional<std::int64_t> course;
    BRELO_ORDER_EVENT(UpdateSelectedCourse);
};
struct UpdateNote {
    std::string note;
    BRELO_ORDER_EVENT(UpdateNote);
};
struct UpdateCustomer {
    std::optional<std::string> customerId;
    BRELO_ORDER_EVENT(UpdateCustomer);
};
struct UndoReprice {
    RepriceResult result;
    BRELO_ORDER_EVENT(UndoReprice);
};
struct UpdateVatNumber {
    std::optional<std::string> vatNumber;
    BRELO_ORDER_EVENT(UpdateVatNumber);
};
struct UpdatePickupTime {
    std::optional<std::int64_t> pickupTime;  // microseconds since the epoch (UTC)
    BRELO_ORDER_EVENT(UpdatePickupTime);
};
struct UpdateCovers {
    std::optional<std::int64_t> covers;
    BRELO_ORDER_EVENT(UpdateCovers);
};
struct UpdateDeliveryTypeId {
    std::optional<std::int64_t> deliveryTypeId;
    BRELO_ORDER_EVENT(UpdateDeliveryTypeId);
};
struct UpdateOrderStatus {
    std::string orderId;
    db::OrderStatusEnum status = db::OrderStatusEnum::accepted;
    BRELO_ORDER_EVENT(UpdateOrderStatus);
};
struct UpdateOrderFulfilmentStatus {
    std::string orderId;
    db::FulfilmentStatusEnum fulfilmentStatus = db::FulfilmentStatusEnum::ready;
    BRELO_ORDER_EVENT(UpdateOrderFulfilmentStatus);
};
struct SyncOrder {
    std::optional<std::string> orderId;  // none: the current order
    BRELO_ORDER_EVENT(SyncOrder);
};
struct PreBillPrinted {
    std::string orderId;
    BRELO_ORDER_EVENT(PreBillPrinted);
};
struct MergeOrder {
    std::vector<std::string> sourceOrderIds;
    std::string targetOrderId;
    std::string placedBy;
    std::optional<std::string> sourceTableId;
    std::optional<std::int64_t> posDeviceId;
    std::optional<std::int64_t> posLocationId;
    BRELO_ORDER_EVENT(MergeOrder);
};
struct TransferOrderable {
    std::string orderableId;
    std::string tableId;
    std::optional<std::int64_t> peopleServed;
    BRELO_ORDER_EVENT(TransferOrderable);
};
struct SplitOrder {
    std::string targetTableId;
    std::map<std::string, std::int64_t> orderableIdsWithQuantities;
    std::string placedBy;
    BRELO_ORDER_EVENT(SplitOrder);
};
struct MoveOrderableToCourse {
    std::string orderableId;
    std::int64_t targetCourse = 0;
    BRELO_ORDER_EVENT(MoveOrderableToCourse);
};

#undef BRELO_ORDER_EVENT

// The 54 events, in the order the state machine registers their handlers.
using OrderEvent = std::variant<
    OrderBlocUpdated, OrderPaid, CreateEmptyOrder, UpdateTableId, OrderWatch, OrderStreamUpdated,
    OrderAddProductVariant, OrderAddMenuItem, RemoveProcessedMenuItemRequested, OrderAddRefundFromGiftReceipt,
    OrderAddRefundFromPastOrder, OrderAddDigiReceipt, OrderAddDiscount, OrderApplyCustomDiscount,
    OrderRemoveCustomDiscount, OrderRemoveAutomaticDiscount, OrderRestoreAutomaticDiscount,
    OrderDeclineDiscountApproval, OrderFinishDiscountEntry, OrderAddRefundFee, OrderAddTipToOrder,
    OrderDeleteOrderable, OrderChangedOrderableQuantity, OrderChangedOrderableDiscount, OrderChangedPackParts,
    UpdateOrderableNote, RetrieveOrderByTableId, PrepareOrderRef, OpenOrderByRef, SwitchToOrderByRef, OrderReplace,
    OnOrderDiscard, OrderPaymentCompleted, AddCourse, UpdateSelectedCourse, UpdateOrderableToProcessed, UpdateNote,
    UpdateCustomer, UndoReprice, UpdateVatNumber, UpdateOrderablesFiredAt, ReplaceOrderForPayment, UpdatePickupTime,
    UpdateCovers, UpdateDeliveryTypeId, UpdateOrderStatus, UpdateOrderFulfilmentStatus, SyncOrder, PreBillPrinted,
    MergeOrder, TransferOrderable, SplitOrder, MoveOrderableToCourse, OrderAddProductionMessage>;

// "OrderEvent.watchOrder(orderId: o1)", "OrderEvent.addCourse()".
std::string toString(const OrderEvent& event);
// Equal events hash equally.
std::size_t hashOf(const OrderEvent& event);
// The factory name of the event's kind: "addMenuItem", "updated" ...
std::string_view factoryName(const OrderEvent& event);

// An edit held back because it gives more discount than the cashier's limit allows: the edit
// itself (an add of a menu item or product variant, a line discount or a custom order
// discount) and the limit check that held it.
struct DiscountApprovalRequest {
    OrderEvent event;
    DiscountLimitResult result;

    // The add events without their discount and attribution, so they can be added again at
    // full price; none for the other kinds.
    std::optional<OrderEvent> withoutDiscount() const;
    // The event with `approverId` as the approving user of its attribution (an absent
    // attribution stays absent); a line discount edit also stops counting as typing.
    OrderEvent approvedBy(const std::string& approverId) const;
    // "line:<id>" for a line discount, "order" for a custom order discount, none for adds.
    std::optional<std::string> slot() const;

    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const DiscountApprovalRequest& other) const;
};

}  // namespace brelo::ordering
