#pragma once

// The use cases the sale state machine works with, gathered in two containers the registry
// shares. A member that is null is not built yet: the handler that needs it is not
// registered, and the reconciliation step that needs it is skipped.

#include <memory>

namespace brelo {
class Clock;
}

namespace brelo::ordering {

class GetDeliveryTypeUseCase;
class ReleaseDigiReceiptUseCase;
class ResolveOrderRefUseCase;
class UpdateOrderDeliveryTypeIdUseCase;

class AddDiscountUseCase;
class AddMenuItemUseCase;
class AddProductVariantUseCase;
class AddRefundFeeUseCase;
class AddRefundFromGiftReceiptUseCase;
class AddRefundFromPastOrderUseCase;
class AddTipUseCase;
class ApplyCustomerPricingUseCase;
class ApplyOrderableDiscountUseCase;
class AssignTableToOrderUseCase;
class BxgyReconcileStep;
class CalculateSplitTotalsUseCase;
class CashierDiscountGate;
class ChangePackPartsUseCase;
class CheckDiscountMinimumSpendUseCase;
class CheckDiscountRequisitesUseCase;
class CheckIfOrderIsCompletedUseCase;
class DeleteOrderableUseCase;
class FiscalReceiptSwitch;
class DiscardOrderUseCase;
class GetOrderablesByOrderId;
class GetOrderByIdUseCase;
class HasOrderPaymentsUseCase;
class LoadPackLineContentsUseCase;
class MembershipChangeCheck;
class MembershipReconcileStep;
class MergeOrdersUseCase;
class MoveOrderableToCourseUseCase;
class ParkSaleUseCase;
class PastOrderRefundLines;
class ReleaseDigiReceiptUseCase;
class PersistOrderTotalsUseCase;
class PriceListLimitsStep;
class RemoveAutomaticDiscountUseCase;
class RemoveCustomOrderDiscountUseCase;
class RemoveParkedSaleUseCase;
class RemoveProcessedMenuItemUseCase;
class RepriceOrderLinesUseCase;
class RestoreAutomaticDiscountUseCase;
class RetrieveSaleUseCase;
class SplitOrderUseCase;
class TransferOrderableUseCase;
class UnParkOrderUseCase;
class UnsatisfiedDiscountsStep;
class UpdateOrderableNoteUseCase;
class UpdateOrderableUseCase;
class UpdateOrderCoversUseCase;
class UpdateUnprocessedOrderables;
class UpsertOrderUseCase;

struct OrderUseCases {
    std::shared_ptr<UpsertOrderUseCase> upsertOrder;
    std::shared_ptr<GetOrderByIdUseCase> getOrderById;
    std::shared_ptr<AddProductVariantUseCase> addProductVariant;
    std::shared_ptr<AddMenuItemUseCase> addMenuItem;
    std::shared_ptr<RemoveProcessedMenuItemUseCase> removeProcessedMenuItem;
    std::shared_ptr<AddRefundFeeUseCase> addRefundFee;
    std::shared_ptr<AddDiscountUseCase> addDiscount;
    std::shared_ptr<DeleteOrderableUseCase> deleteOrderable;
    std::shared_ptr<UpdateOrderableUseCase> updateOrderable;
    std::shared_ptr<ApplyOrderableDiscountUseCase> applyOrderableDiscount;
    std::shared_ptr<UpdateOrderableNoteUseCase> updateOrderableNote;
    std::shared_ptr<PersistOrderTotalsUseCase> persistOrderTotals;
    std::shared_ptr<DiscardOrderUseCase> discardOrder;
    std::shared_ptr<CheckIfOrderIsCompletedUseCase> checkIfOrderIsCompleted;
    std::shared_ptr<AssignTableToOrderUseCase> assignTableToOrder;
    std::shared_ptr<UpdateUnprocessedOrderables> updateUnprocessedOrderables;
    std::shared_ptr<GetOrderablesByOrderId> getOrderablesByOrderId;
    std::shared_ptr<UpdateOrderCoversUseCase> updateOrderCovers;
    std::shared_ptr<CalculateSplitTotalsUseCase> calculateSplitTotals;
    std::shared_ptr<MergeOrdersUseCase> mergeOrders;
    std::shared_ptr<TransferOrderableUseCase> transferOrderable;
    std::shared_ptr<AddTipUseCase> addTip;
    std::shared_ptr<SplitOrderUseCase> splitOrder;
    std::shared_ptr<MoveOrderableToCourseUseCase> moveOrderableToCourse;
    // The four steps of the automatic-discount reconciliation, in their order.
    std::shared_ptr<PriceListLimitsStep> applyPriceListLimits;
    std::shared_ptr<BxgyReconcileStep> reconcileBxgyApplications;
    std::shared_ptr<MembershipReconcileStep> reconcileMembershipDiscount;
    std::shared_ptr<UnsatisfiedDiscountsStep> removeUnsatisfiedManualDiscounts;
    std::shared_ptr<CheckDiscountRequisitesUseCase> checkDiscountRequisites;
    std::shared_ptr<CheckDiscountMinimumSpendUseCase> checkDiscountMinimumSpend;
    std::shared_ptr<RemoveCustomOrderDiscountUseCase> removeCustomOrderDiscount;
    std::shared_ptr<RemoveAutomaticDiscountUseCase> removeAutomaticDiscount;
    std::shared_ptr<RestoreAutomaticDiscountUseCase> restoreAutomaticDiscount;
    std::shared_ptr<AddRefundFromGiftReceiptUseCase> addRefundFromGiftReceipt;
    std::shared_ptr<AddRefundFromPastOrderUseCase> addRefundFromPastOrder;
    std::shared_ptr<RepriceOrderLinesUseCase> repriceOrderLines;
    std::shared_ptr<HasOrderPaymentsUseCase> hasOrderPayments;
    std::shared_ptr<LoadPackLineContentsUseCase> loadPackLineContents;
    std::shared_ptr<ChangePackPartsUseCase> changePackParts;
    std::shared_ptr<CashierDiscountGate> cashierDiscountGate;
    std::shared_ptr<ApplyCustomerPricingUseCase> applyCustomerPricing;
    // ---- what the line edits check before they write (never null in the registry's container)
    std::shared_ptr<PastOrderRefundLines> pastOrderRefundLines;
    std::shared_ptr<FiscalReceiptSwitch> fiscalReceipts;
    // ---- the order's lifecycle: references, header writes, discarding, the pre-bill time
    std::shared_ptr<ResolveOrderRefUseCase> resolveOrderRef;
    std::shared_ptr<GetDeliveryTypeUseCase> getDeliveryType;
    std::shared_ptr<UpdateOrderDeliveryTypeIdUseCase> updateOrderDeliveryTypeId;
    // the reservation of a scale receipt given back when none of its lines is kept
    std::shared_ptr<ReleaseDigiReceiptUseCase> releaseDigiReceipt;
    std::shared_ptr<const Clock> clock;
    // ---- customer pricing: whether a customer would change the membership discount (never
    // null in the registry's container)
    std::shared_ptr<MembershipChangeCheck> membershipChangeCheck;
};

struct ParkOrderUseCases {
    std::shared_ptr<ParkSaleUseCase> parkSale;
    std::shared_ptr<RetrieveSaleUseCase> retrieveSale;
    std::shared_ptr<RemoveParkedSaleUseCase> removeParkedSale;
    std::shared_ptr<UnParkOrderUseCase> unParkOrder;
};

}  // namespace brelo::ordering
