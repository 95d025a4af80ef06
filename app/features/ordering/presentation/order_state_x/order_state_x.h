#pragma once

// The read-only questions screens and listeners ask of the sale state machine's state: is the
// register busy, may Pay be pressed, what kind of order is held, which lines are still to be
// sent, did the order just become paid or closed. Every function is pure: it reads the state
// it is given (and the previous one where it takes it) and nothing else.

#include "app/features/ordering/presentation/order/order_state.h"
#include "app/features/unified_configuration/domain/config_accessor_types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {

// The kind of sale the register holds (not the stored order/refund type).
enum class SaleOrderType { retail, dine_in, takeaway, delivery };
// "OrderTypeEnum.retail" ...
std::string toString(SaleOrderType type);

// What a held order's totals come to, in minor units. The registry's reader computes them
// from the order's lines and payments (`orderAmountsFromRegistry`).
struct OrderAmounts {
    std::int64_t total = 0;
    std::int64_t paid = 0;
};
using OrderAmountsReader = std::function<OrderAmounts(const OrderWithDetails&)>;

using CourseLines = std::map<std::int64_t, std::vector<OrderableWithDetailsDto>>;

namespace OrderStateX {

// ---- by the kind of state
bool isLoading(const OrderState& state);
bool enablePay(const OrderState& state);
bool blockSend(const OrderState& state);
bool shouldOccupyTable(const OrderState& state);
bool hasUpdatedOrderables(const OrderState& state);
bool isDestroyed(const OrderState& state);
bool isOrderablesBeingProcessed(const OrderState& state);
bool onOrderFetchCompleted(const OrderState& state);
bool isLoadingOnDelete(const OrderState& state);
bool isDeletedOrderable(const OrderState& state);
bool isPaidSuccessfully(const OrderState& state);
// The order of a `preparedOrderRef` state; none in every other state.
std::shared_ptr<const OrderWithDetails> preparedOrderRef(const OrderState& state);
// The request of a `discountApprovalRequired` state; none in every other state.
std::optional<DiscountApprovalRequest> discountApprovalRequest(const OrderState& state);

// ---- the held order's fields (false without an order unless said)
bool hasDeliveryTypeId(const OrderState& state);
bool hasCover(const OrderState& state);
bool hasInvoice(const OrderState& state);
bool hasPickupTime(const OrderState& state);
bool hasNote(const OrderState& state);
bool hasAssignedCustomer(const OrderState& state);
bool hasTableAssigned(const OrderState& state);
bool isPaid(const OrderState& state);
bool isPartiallyPaid(const OrderState& state);
bool isPartiallyPaidOrPaid(const OrderState& state);
// Any channel but the till's own, an unset one too; also true without an order.
bool isDeliveryOrder(const OrderState& state);
SaleOrderType getOrderType(const OrderState& state);
bool isRetailOrder(const OrderState& state);
bool isTakeawayOrder(const OrderState& state);
bool canAddPickupTime(const OrderState& state);
bool canAssignTable(const OrderState& state);
bool hasMountedOrderWithoutTable(const OrderState& state);
// None without an order.
std::optional<std::int64_t> orderTotal(const OrderState& state, const OrderAmountsReader& amounts);
std::optional<std::int64_t> orderPaidAmount(const OrderState& state, const OrderAmountsReader& amounts);

// ---- lines
bool isEmpty(const OrderState& state);
bool isEmptyOrder(const OrderState& state);
// A line without a quantity counts one.
std::int64_t totalOfQuantityCartItems(const OrderState& state);
// Menu items, production messages and variants only.
bool hasUnprocessedMenuItems(const OrderState& state);
bool hasProcessedMenuItems(const OrderState& state);
bool hasUnprocessedMenuItemForCurrentDevice(const OrderState& state, std::optional<std::int64_t> currentPosDeviceId);
bool hasAllItemsProcessed(const OrderState& state);
bool shouldShowPayButton(const OrderState& state);
bool shouldAllowServiceNavigation(const OrderState& state, std::optional<std::int64_t> currentPosDeviceId);
bool canPrintCartPreBill(const OrderState& state);
// The line's processed flag; 0 for no id, no order, no such line or an unset flag.
std::int64_t isOrderableIsProcessedById(const OrderState& state, const std::optional<std::string>& orderableId);
bool isOrderableProcessed(const OrderState& state, const std::optional<std::string>& orderableId);

// ---- courses (keyed by course number, 0 = no course)
// Every course key stays, also when nothing is left in it.
std::optional<CourseLines> unProcessedOrderablesByCourse(const OrderState& state);
std::optional<CourseLines> unPaidOrderablesByCourse(const OrderState& state);
CourseLines filteredOrderablesByCourse(const OrderState& state, unified_config::CartViewFilter filter);
bool isEntireCourseProcessed(const OrderState& state, std::int64_t course);
std::optional<std::vector<OrderableWithDetailsDto>> lastNonRetailCourseItems(const OrderState& state);
bool hasLastNonRetailCourseItems(const OrderState& state);

// ---- transitions (the current state against the one before it)
bool becamePaidSince(const OrderState& current, const OrderState& previous);
// The held order belongs to an invoice and was just found voided or deleted.
bool invoiceOrderClosedSince(const OrderState& current, const OrderState& previous);

}  // namespace OrderStateX

}  // namespace brelo::ordering
