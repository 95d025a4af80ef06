#pragma once

// The read model of one order: the order row with its lines as line read models and
// everything screens, printers, payments and peer tills need to show, total and print the sale
// without going back to the database. Built once per read and shared, never changed: hold it
// as an OrderWithDetailsPtr and make a changed copy to change it.

#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/data/order/dtos/orderable_with_details_dto.h"
#include "app/features/ordering/domain/models/carried_records.h"
#include "app/features/ordering/domain/models/order_party_models.h"
#include "app/features/ordering/domain/models/order_tree_node.h"
#include "app/features/pricing_storage/domain/discount_model.h"
#include "app/features/pricing_storage/domain/price_list_switches.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace brelo::ordering {

using order_storage::LoyaltyDiscountDataResult;
using order_storage::OrderModel;

struct OrderWithDetails {
    // ---- the eighteen fields, in declaration order (also the order of the text form and hash)
    OrderModel order;
    std::vector<OrderableWithDetailsDto> orderItems;
    std::optional<TableModel> table;
    std::optional<TableGroupModel> tableGroup;
    std::optional<CustomerModel> customer;
    std::optional<UserResponse> parkedBy;
    std::optional<LoyaltyBalanceResponse> loyalty;
    std::vector<TransactionModel> deductibleTransactions;
    std::vector<LoyaltyDiscountDataResult> loyaltyDiscountData;
    pricing_storage::PriceListSwitches priceListSwitches;
    std::int64_t bxgyDiscountTotal = 0;
    std::vector<DiscountApplication> discountApplications;
    std::map<std::int64_t, pricing_storage::BxgyDiscountDto> bxgyContextByDiscountId;
    std::map<std::string, LineDiscountBreakdownDto> lineDiscountBreakdownByOrderableId;
    std::set<std::string> fixedQuantityLineIds;
    std::set<std::string> changedPackLineIds;
    std::vector<LocalOrderDiscountRemoval> automaticDiscountRemovals;
    std::set<std::int64_t> automaticMembershipDiscountIds;

    // The order's id; an order without one is a programming error (std::logic_error).
    const std::string& id() const;

    // ---- JSON: exactly "order", "orderItems", "table", "tableGroup", "customer", "parkedBy",
    // "loyalty", "deductibleTransactions", "loyaltyDiscountData", "bxgyDiscountTotal"; the
    // other eight fields are not written and read back as their defaults. A value of the
    // wrong JSON type (or no "order" object) throws std::invalid_argument.
    nlohmann::ordered_json toJson() const;
    static OrderWithDetails fromJson(const nlohmann::ordered_json& json);
    // "OrderWithDetails(order: ..., orderItems: [...], ..., automaticMembershipDiscountIds: {...})".
    std::string toString() const;
    std::size_t hash() const;
    // Lists element by element in order; maps and sets whatever order they were built in.
    bool operator==(const OrderWithDetails&) const = default;

    // ---- header views
    std::string uniqueIdentifier() const { return order.uniqueIdentifier(); }
    std::optional<MarkedTime> dueAt() const { return order.dueAt; }
    bool isTakeaway() const { return order.deliveryTypeId.has_value(); }
    bool hasTableAssigned() const { return order.tableId.has_value(); }
    bool isCancelledOrDeleted() const;
    catalogue::PricingCustomer pricingCustomer() const;
    bool isCompanyInvoice() const;
    std::optional<std::string> assignedCustomerId() const;
    // The order's list, with its single digital receipt id put in front when it is not in it.
    std::vector<std::string> digiReceiptIds() const;

    // ---- line selections (all in the order of orderItems)
    std::vector<OrderableModel> allOrderables() const;
    std::vector<OrderableWithDetailsDto> undeletedOrderItems() const;
    // Shown to staff and on receipts: not deleted, no tip, a fee only when a refund, a discount
    // line only with a non-zero total.
    std::vector<OrderableWithDetailsDto> filteredOrderItems() const;
    std::vector<OrderableWithDetailsDto> filteredTopLevelOrderItems() const;
    // Every line with a parent (deleted ones too) by parent id, keys by first appearance.
    std::vector<std::pair<std::string, std::vector<OrderableWithDetailsDto>>> childItemsMap() const;
    std::vector<OrderableWithDetailsDto> getChildrenForItem(const std::string& lineId) const;
    std::vector<OrderableWithDetailsDto> getChildAddonsForItem(const std::string& lineId) const;
    std::vector<OrderableWithDetailsDto> getChildFeesForItem(const std::string& lineId) const;
    std::vector<OrderableWithDetailsDto> getLineFeesForItem(const std::string& lineId) const;
    std::vector<OrderableWithDetailsDto> getShownChildrenForItem(const std::string& lineId) const;
    std::optional<OrderableModel> getLastOrderedItem(db::OrderableTypeEnum type,
                                                     const std::set<std::string>& excludedIds = {}) const;
    bool isQuantityFixed(const std::string& lineId) const { return fixedQuantityLineIds.contains(lineId); }
    bool isPackChanged(const std::string& lineId) const { return changedPackLineIds.contains(lineId); }
    std::optional<std::int64_t> processedRefundParentQty(const std::string& lineId) const;

    // ---- courses, trees and counts
    using CourseMap = std::map<std::int64_t, std::vector<OrderableWithDetailsDto>>;
    using CourseTreeMap = std::map<std::int64_t, std::vector<OrderTreeNode>>;
    // Courses 1 to the highest always (empty ones too), course 0 only when a line without a
    // course passed the filter.
    CourseMap itemsByCourse(const std::function<bool(const OrderableWithDetailsDto&)>& filter = {},
                            std::optional<std::int64_t> selectedCourse = std::nullopt) const;
    CourseTreeMap orderItemsByCourseAsTree() const;
    CourseTreeMap itemsByCourseAsTree(const std::function<bool(const OrderableWithDetailsDto&)>& filter) const;
    std::vector<OrderTreeNode> treeStructure() const;
    std::vector<OrderTreeNode> undeletedTreeStructure() const;
    std::vector<OrderTreeNode> filteredTreeStructure() const;
    std::int64_t totalQuantity() const;
    std::int64_t topLevelTotalQuantity() const;

    // ---- processing state
    bool hasProcessedMenuItems() const;
    bool hasUnprocessedDeletedMenuItems() const;
    bool hasUnprocessedOrderablesFromOtherDevice(std::optional<std::int64_t> currentPosDeviceId) const;
    std::vector<OrderableModel> unprocessedOrderablesForCurrentDevice(std::optional<std::int64_t> currentPosDeviceId) const;

    // ---- gift-receipt returns
    std::vector<OrderableWithDetailsDto> giftReceiptReturnLines() const;
    bool hasGiftReceiptRefundLine() const { return !giftReceiptReturnLines().empty(); }
    bool hasUnconsumedGiftReceiptReturnLine() const;
    // The consumed return lines' ids, then their direct children's, in line order.
    std::vector<std::string> lockedGiftReceiptReturnOrderableIds() const;
    std::set<std::string> giftReceiptIdsBeingReturned() const;
    bool hasGiftableItems() const;
};

using OrderWithDetailsPtr = std::shared_ptr<const OrderWithDetails>;

inline OrderWithDetailsPtr shareOrderWithDetails(OrderWithDetails details) {
    return std::make_shared<const OrderWithDetails>(std::move(details));
}

// The gift-receipt id (second part) and whether an expired receipt is accepted (third part
// "1") of a return note split at ":" into at least three parts; none otherwise.
struct GiftReceiptReturnNote {
    std::string giftReceiptId;
    bool acceptExpired = false;
};
std::optional<GiftReceiptReturnNote> parseGiftReceiptReturnNote(const std::optional<std::string>& note);

}  // namespace brelo::ordering
