#include "app/features/ordering/presentation/order_state_x/order_state_x.h"

#include "app/features/ordering/data/order/dtos/orderable_with_details_dto.h"
#include "app/features/ordering/domain/models/order_with_details.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace brelo::ordering {

std::string toString(SaleOrderType type) {
    switch (type) {
    case SaleOrderType::retail: return "OrderTypeEnum.retail";
    case SaleOrderType::dine_in: return "OrderTypeEnum.dine_in";
    case SaleOrderType::takeaway: return "OrderTypeEnum.takeaway";
    case SaleOrderType::delivery: return "OrderTypeEnum.delivery";
    }
    return "OrderTypeEnum.retail";
}

namespace OrderStateX {

namespace {

using K = OrderStateKind;

// The state lists, each written once.
constexpr std::array kBusyKinds = {
    K::emptyOrderCreating,      K::orderDiscarding,         K::orderFetchInProgress,     K::orderItemVariantAdding,
    K::orderMenuItemAdding,     K::orderItemDeleting,       K::orderItemUpdating,        K::orderReplacing,
    K::addingCourse,            K::updatingOrderNote,       K::preparingOrderRef,        K::openingOrderByRef,
    K::switchingToOrderByRef,   K::updatedOrderablesFiredAt, K::addingTipToOrder,        K::transferringOrderable,
    K::splittingOrder,          K::movingOrderableToCourse, K::addingProductionMessage,  K::packPartsChanging,
    K::removingAutomaticDiscount, K::restoringAutomaticDiscount,
};
static_assert(kBusyKinds.size() == 22);

constexpr std::array kPayDisabledKinds = {
    K::orderInitial,          K::emptyOrderCreating,        K::orderFetchInProgress,      K::orderItemVariantAdding,
    K::orderMenuItemAdding,   K::addingProductionMessage,   K::orderItemDeleting,         K::orderItemUpdating,
    K::orderReplacing,        K::orderDiscarding,           K::addingCourse,              K::addingTipToOrder,
    K::orderDiscountAdding,   K::orderRefundFeeAdding,      K::replacingOrderForPayment,  K::mergingOrder,
    K::transferringOrderable, K::splittingOrder,            K::movingOrderableToCourse,   K::updatingOrderableToProcessed,
    K::addingRefundFromGiftReceipt, K::addingRefundFromPastOrder, K::addingDigiReceipt,   K::preparingOrderRef,
    K::openingOrderByRef,     K::switchingToOrderByRef,     K::packPartsChanging,         K::removingAutomaticDiscount,
    K::restoringAutomaticDiscount,
};
static_assert(kPayDisabledKinds.size() == 29);

constexpr std::array kSendBlockingKinds = {
    K::orderFetchInProgress,   K::orderMenuItemAdding,    K::orderMenuItemAdded,
    K::orderItemVariantAdding, K::orderItemVariantAdded,  K::addingProductionMessage,
};

constexpr std::array kTableOccupyingKinds = {
    K::orderItemVariantAdded,  K::orderMenuItemAdded,  K::orderRefundFeeAdded,        K::orderDiscountAdded,
    K::courseAdded,            K::updatedOrderNote,    K::updatedCover,               K::addedProductionMessage,
    K::addedRefundFromGiftReceipt, K::addedRefundFromPastOrder, K::addedDigiReceipt,
};
static_assert(kTableOccupyingKinds.size() == 11);

// `orderItemDeleted` is deliberately not a line change here.
constexpr std::array kLineChangeKinds = {
    K::orderDiscountAdded,      K::orderRefundFeeAdded,       K::addedTipToOrder,         K::orderItemUpdated,
    K::orderItemVariantAdded,   K::orderMenuItemAdded,        K::addedProductionMessage,  K::addedRefundFromGiftReceipt,
    K::addedRefundFromPastOrder, K::addedDigiReceipt,         K::packPartsChanged,        K::removedAutomaticDiscount,
    K::restoredAutomaticDiscount,
};
static_assert(kLineChangeKinds.size() == 13);

template <std::size_t N>
bool kindIn(const OrderState& state, const std::array<OrderStateKind, N>& kinds) {
    return std::find(kinds.begin(), kinds.end(), state.kind) != kinds.end();
}

const OrderModel* heldOrder(const OrderState& state) {
    return state.model.order ? &state.model.order->order : nullptr;
}

bool isSentToProductionKind(const OrderableWithDetailsDto& line) {
    const auto type = line.orderable().orderableType;
    return type == db::OrderableTypeEnum::menuItem || type == db::OrderableTypeEnum::productionMessage ||
           type == db::OrderableTypeEnum::variant;
}

std::int64_t processedFlag(const OrderableWithDetailsDto& line) { return line.orderable().isProcessed.value_or(0); }

template <typename Pred>
bool anyLine(const OrderState& state, Pred pred) {
    if (!state.model.order) return false;
    const auto& lines = state.model.order->orderItems;
    return std::any_of(lines.begin(), lines.end(), pred);
}

template <typename Keep>
std::optional<CourseLines> keepInCourses(const OrderState& state, Keep keep) {
    CourseLines courses = state.model.orderItemsByCourse();
    for (auto& [course, lines] : courses) {
        std::erase_if(lines, [&keep](const OrderableWithDetailsDto& line) { return !keep(line); });
    }
    return courses;
}

bool isClosedOrder(const OrderModel& order) {
    return order.deletedAt.has_value() || order.status == db::OrderStatusEnum::cancelled;
}

}  // namespace

// ---- by the kind of state

bool isLoading(const OrderState& state) { return kindIn(state, kBusyKinds); }
bool enablePay(const OrderState& state) { return !kindIn(state, kPayDisabledKinds); }
bool blockSend(const OrderState& state) { return kindIn(state, kSendBlockingKinds); }
bool shouldOccupyTable(const OrderState& state) { return kindIn(state, kTableOccupyingKinds); }
bool hasUpdatedOrderables(const OrderState& state) { return kindIn(state, kLineChangeKinds); }
bool isDestroyed(const OrderState& state) { return state.kind == K::orderDiscarded; }
bool isOrderablesBeingProcessed(const OrderState& state) { return state.kind == K::updatingOrderableToProcessed; }
bool onOrderFetchCompleted(const OrderState& state) { return state.kind == K::orderFetchCompleted; }
bool isLoadingOnDelete(const OrderState& state) { return state.kind == K::orderItemDeleting; }
bool isDeletedOrderable(const OrderState& state) { return state.kind == K::orderItemDeleted; }
bool isPaidSuccessfully(const OrderState& state) { return state.kind == K::paidSuccessfully; }

std::shared_ptr<const OrderWithDetails> preparedOrderRef(const OrderState& state) {
    if (state.kind != K::preparedOrderRef) return nullptr;
    const auto* fields = std::get_if<OrderStatePreparedRef>(&state.fields);
    return fields ? fields->order : nullptr;
}

std::optional<DiscountApprovalRequest> discountApprovalRequest(const OrderState& state) {
    if (state.kind != K::discountApprovalRequired) return std::nullopt;
    const auto* request = state.approvalRequest();
    if (!request) return std::nullopt;
    return *request;
}

// ---- the held order's fields

bool hasDeliveryTypeId(const OrderState& state) {
    const auto* order = heldOrder(state);
    return order && order->deliveryTypeId.has_value();
}
bool hasCover(const OrderState& state) {
    const auto* order = heldOrder(state);
    return order && order->peopleServed.has_value();
}
bool hasInvoice(const OrderState& state) {
    const auto* order = heldOrder(state);
    return order && order->invoiceId.has_value();
}
bool hasPickupTime(const OrderState& state) {
    const auto* order = heldOrder(state);
    return order && order->dueAt.has_value() && !hasInvoice(state);
}
bool hasNote(const OrderState& state) {
    const auto* order = heldOrder(state);
    return order && order->notes && !order->notes->empty();
}
bool hasAssignedCustomer(const OrderState& state) {
    const auto* order = heldOrder(state);
    return order && order->userId && !order->userId->empty();
}
bool hasTableAssigned(const OrderState& state) {
    const auto* order = heldOrder(state);
    return order && order->tableId.has_value();
}
bool isPaid(const OrderState& state) { return state.isPaid(); }
bool isPartiallyPaid(const OrderState& state) {
    const auto* order = heldOrder(state);
    return order && order->paymentStatus == db::PaymentStatusEnum::partiallyPaid;
}
bool isPartiallyPaidOrPaid(const OrderState& state) { return isPaid(state) || isPartiallyPaid(state); }

bool isDeliveryOrder(const OrderState& state) {
    const auto* order = heldOrder(state);
    return !order || order->salesChannel != db::SalesChannelEnum::pos;
}

SaleOrderType getOrderType(const OrderState& state) {
    if (isDeliveryOrder(state)) return SaleOrderType::delivery;
    if (hasDeliveryTypeId(state)) return SaleOrderType::takeaway;
    if (hasTableAssigned(state)) return SaleOrderType::dine_in;
    return SaleOrderType::retail;
}

bool isRetailOrder(const OrderState& state) { return getOrderType(state) == SaleOrderType::retail; }
bool isTakeawayOrder(const OrderState& state) { return getOrderType(state) == SaleOrderType::takeaway; }
bool canAddPickupTime(const OrderState& state) {
    return !hasPickupTime(state) && hasDeliveryTypeId(state) && !hasInvoice(state);
}
bool canAssignTable(const OrderState& state) {
    return !hasTableAssigned(state) && !hasDeliveryTypeId(state) && !hasInvoice(state);
}
bool hasMountedOrderWithoutTable(const OrderState& state) {
    return state.model.order && !hasTableAssigned(state) && !isTakeawayOrder(state);
}

std::optional<std::int64_t> orderTotal(const OrderState& state, const OrderAmountsReader& amounts) {
    if (!state.model.order || !amounts) return std::nullopt;
    return amounts(*state.model.order).total;
}
std::optional<std::int64_t> orderPaidAmount(const OrderState& state, const OrderAmountsReader& amounts) {
    if (!state.model.order || !amounts) return std::nullopt;
    return amounts(*state.model.order).paid;
}

// ---- lines

bool isEmpty(const OrderState& state) { return !state.model.order || state.model.order->orderItems.empty(); }
bool isEmptyOrder(const OrderState& state) {
    return isEmpty(state) && !hasAssignedCustomer(state) && !hasNote(state);
}

std::int64_t totalOfQuantityCartItems(const OrderState& state) {
    if (!state.model.order) return 0;
    std::int64_t total = 0;
    for (const auto& line : state.model.order->orderItems) total += line.orderable().quantity.value_or(1);
    return total;
}

bool hasUnprocessedMenuItems(const OrderState& state) {
    return anyLine(state, [](const auto& line) { return isSentToProductionKind(line) && processedFlag(line) == 0; });
}
bool hasProcessedMenuItems(const OrderState& state) {
    return anyLine(state, [](const auto& line) { return isSentToProductionKind(line) && processedFlag(line) == 1; });
}
bool hasUnprocessedMenuItemForCurrentDevice(const OrderState& state, std::optional<std::int64_t> currentPosDeviceId) {
    return anyLine(state, [currentPosDeviceId](const auto& line) {
        return line.belongsToCurrentDevice(currentPosDeviceId) && isSentToProductionKind(line) &&
               processedFlag(line) == 0;
    });
}
bool hasAllItemsProcessed(const OrderState& state) {
    if (isEmpty(state)) return false;
    const auto& lines = state.model.order->orderItems;
    return std::all_of(lines.begin(), lines.end(), [](const auto& line) { return processedFlag(line) == 1; });
}
bool shouldShowPayButton(const OrderState& state) {
    return isEmpty(state) || isRetailOrder(state) || !hasUnprocessedMenuItems(state);
}
bool shouldAllowServiceNavigation(const OrderState& state, std::optional<std::int64_t> currentPosDeviceId) {
    return isEmpty(state) || isRetailOrder(state) || !hasUnprocessedMenuItemForCurrentDevice(state, currentPosDeviceId);
}
bool canPrintCartPreBill(const OrderState& state) {
    return !isEmpty(state) && !isPartiallyPaidOrPaid(state) && !isDeliveryOrder(state);
}

std::int64_t isOrderableIsProcessedById(const OrderState& state, const std::optional<std::string>& orderableId) {
    if (!orderableId || !state.model.order) return 0;
    for (const auto& line : state.model.order->orderItems) {
        if (line.orderable().id == orderableId) return processedFlag(line);
    }
    return 0;
}
bool isOrderableProcessed(const OrderState& state, const std::optional<std::string>& orderableId) {
    return isOrderableIsProcessedById(state, orderableId) == 1;
}

// ---- courses

std::optional<CourseLines> unProcessedOrderablesByCourse(const OrderState& state) {
    return keepInCourses(state, [](const OrderableWithDetailsDto& line) { return processedFlag(line) == 0; });
}
std::optional<CourseLines> unPaidOrderablesByCourse(const OrderState& state) {
    return keepInCourses(state, [](const OrderableWithDetailsDto& line) { return !line.isPaid(); });
}

CourseLines filteredOrderablesByCourse(const OrderState& state, unified_config::CartViewFilter filter) {
    std::optional<CourseLines> chosen;
    switch (filter) {
    case unified_config::CartViewFilter::unprocessedOnly: chosen = unProcessedOrderablesByCourse(state); break;
    case unified_config::CartViewFilter::unpaidOnly: chosen = unPaidOrderablesByCourse(state); break;
    case unified_config::CartViewFilter::all: chosen = state.model.orderItemsByCourse(); break;
    }
    return chosen ? std::move(*chosen) : CourseLines{};
}

bool isEntireCourseProcessed(const OrderState& state, std::int64_t course) {
    const CourseLines courses = state.model.orderItemsByCourse();
    const auto found = courses.find(course);
    if (found == courses.end()) return false;
    return std::none_of(found->second.begin(), found->second.end(),
                        [](const auto& line) { return processedFlag(line) == 0; });
}

std::optional<std::vector<OrderableWithDetailsDto>> lastNonRetailCourseItems(const OrderState& state) {
    CourseLines courses = state.model.orderItemsByCourse();
    for (auto it = courses.rbegin(); it != courses.rend(); ++it) {
        if (it->first != 0) return std::move(it->second);
    }
    return std::nullopt;
}
bool hasLastNonRetailCourseItems(const OrderState& state) {
    const auto items = lastNonRetailCourseItems(state);
    return items && !items->empty();
}

// ---- transitions

bool becamePaidSince(const OrderState& current, const OrderState& previous) {
    if (!isPaid(current) || isPaid(previous)) return false;
    const auto* now = heldOrder(current);
    const auto* before = heldOrder(previous);
    const std::optional<std::string> nowId = now ? now->id : std::nullopt;
    const std::optional<std::string> beforeId = before ? before->id : std::nullopt;
    return nowId == beforeId;
}

bool invoiceOrderClosedSince(const OrderState& current, const OrderState& previous) {
    if (current.kind != K::orderFetchCompleted) return false;
    const auto* now = heldOrder(current);
    if (!now) return false;
    if (!now->invoiceId || !isClosedOrder(*now)) return false;
    const auto* before = heldOrder(previous);
    if (!before || before->id != now->id) return true;
    return !isClosedOrder(*before);
}

}  // namespace OrderStateX

}  // namespace brelo::ordering
