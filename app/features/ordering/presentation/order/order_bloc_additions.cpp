// Lines entering the sale: menu items and product variants (replacing an edited line when they
// stand for one), voids of lines already sent to production, refund fees and tips. The
// handlers write through their use case, then let the order watcher refresh the held order.
#include "app/features/ordering/presentation/order/order_bloc.h"

#include "app/data/device_role_state.h"
#include "app/features/ordering/data/line_additions/add_menu_item_use_case.h"
#include "app/features/ordering/data/line_additions/add_product_variant_use_case.h"
#include "app/features/ordering/data/line_additions/add_refund_fee_use_case.h"
#include "app/features/ordering/data/line_additions/add_tip_use_case.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/presentation/order/order_use_cases.h"
#include "app/kernel/domain_exceptions.h"

namespace brelo::ordering {

namespace {

constexpr const char* kTrashTableAddRefusal = "Cannot add items to a trash table.";

// The held order's id; none without a held order.
std::optional<std::string> heldOrderIdOf(const OrderBlocModel& model) {
    if (!model.order || !model.order->order.id) return std::nullopt;
    return model.order->order.id;
}

// The model with only its selected course changed.
OrderBlocModel withCourse(OrderBlocModel model, std::int64_t course) {
    model.selectedCourse = course;
    return model;
}

// The entered line, at the typed miscellaneous price when there is one.
DiscountEntity enteredLine(DiscountEntity line, const std::optional<std::int64_t>& miscPrice) {
    if (miscPrice) line.unitPrice = Money::fromInt(*miscPrice);
    return line;
}

// The course a new menu item goes to: the selected one, course 1 when none is selected, and
// for course 0 (the lines without a course) the highest course that holds lines, else 1.
std::int64_t menuItemCourse(const OrderBlocModel& model) {
    const std::int64_t selected = model.selectedCourse.value_or(1);
    if (selected != 0) return selected;
    const auto byCourse = model.orderItemsByCourse();
    for (auto it = byCourse.rbegin(); it != byCourse.rend(); ++it) {
        if (it->first != 0) return it->first;
    }
    return 1;
}

}  // namespace

void OrderBloc::registerAdditionHandlers() {
    const OrderUseCases& uc = *_c.useCases;
    const bool canReplace = uc.deleteOrderable && _c.orderables;
    if (uc.addProductVariant && _c.calculateDiscount && canReplace) {
        plug<OrderAddProductVariant>(
            [this](const OrderAddProductVariant& e, Emitter& emit) { return onOrderAddProductVariant(e, emit); });
    }
    if (uc.addMenuItem && _c.calculateDiscount && canReplace) {
        plug<OrderAddMenuItem>([this](const OrderAddMenuItem& e, Emitter& emit) { return onOrderAddMenuItem(e, emit); });
    }
    if (uc.removeProcessedMenuItem) {
        plug<RemoveProcessedMenuItemRequested>([this](const RemoveProcessedMenuItemRequested& e, Emitter& emit) {
            return onRemoveProcessedMenuItemRequested(e, emit);
        });
    }
    if (uc.addRefundFee) {
        plug<OrderAddRefundFee>([this](const OrderAddRefundFee& e, Emitter& emit) { return onOrderAddRefundFee(e, emit); });
    }
    if (uc.addTip) {
        plug<OrderAddTipToOrder>(
            [this](const OrderAddTipToOrder& e, Emitter& emit) { return handleAddTipToOrder(e, emit); });
    }
}

QCoro::Task<void> OrderBloc::onOrderAddMenuItem(const OrderAddMenuItem& event, Emitter& emit) {
    if (co_await isTrashTable()) {
        denyIfTrashTable(emit, kTrashTableAddRefusal);
        co_return;
    }
    emit(OrderState::of(OrderStateKind::orderMenuItemAdding, state().model));
    const OrderBlocModel model = state().model;
    const std::optional<std::string> orderId = heldOrderIdOf(model);
    if (!orderId) co_return;
    const std::int64_t course = menuItemCourse(model);

    const DiscountEntity line = enteredLine(event.orderable, event.miscPrice);
    CalculatedDiscountEntity calculated = _c.calculateDiscount->call(line);
    // Tasks are named before they are awaited: g++ 12 may destroy temporaries of a co_await
    // expression twice.
    auto limitCheck = passDiscountLimit(OrderEvent(event), event.attribution,
                                        CashierNewLine{calculated, event.replacingOrderableId}, emit);
    const std::optional<CashierDiscountAllowed> decision = co_await std::move(limitCheck);
    if (!decision) co_return;

    AddMenuItemRequest request;
    request.orderId = *orderId;
    request.orderWithDetails = *model.order;
    request.menuItemId = event.menuItemId;
    request.quantity = line.quantity;
    request.calculated = std::move(calculated);
    if (event.miscPrice) {
        request.unitPrice = event.miscPrice;
    } else if (line.unitPrice) {
        request.unitPrice = line.unitPrice->minorUnitsAsInt();
    }
    request.originalUnitPrice = line.originalUnitPrice.minorUnitsAsInt();
    request.addons = event.addons;
    request.addonQuantities = event.addonQuantities;
    request.defaultAddons = event.defaultAddons;
    request.productionMessages = event.productionMessages;
    request.note = event.note;
    request.course = course;
    request.priceChoice = event.priceChoice;
    request.hasOrderableUnitPriceEditPermission = event.hasOrderableUnitPriceEditPermission;
    request.hasOrderableApplyPriceListPermission = event.hasOrderableApplyPriceListPermission.value_or(false);
    request.locationId = locationId();
    request.replacingOrderableId = event.replacingOrderableId;
    request.attribution = decision->attribution;
    auto writing = _c.useCases->addMenuItem->call(std::move(request));
    const AddMenuItemResult added = co_await std::move(writing);

    co_await recordApproval(*decision);
    co_await removeReplacedLine(event.replacingOrderableId, emit);
    emit(OrderState::of(OrderStateKind::orderMenuItemAdded, withCourse(state().model, added.course.value_or(course))));
    co_await reconcileAutomaticDiscounts(orderId);
    if (!isClosed()) add(SyncOrder{orderId});
}

QCoro::Task<void> OrderBloc::onOrderAddProductVariant(const OrderAddProductVariant& event, Emitter& emit) {
    if (co_await isTrashTable()) {
        denyIfTrashTable(emit, kTrashTableAddRefusal);
        co_return;
    }
    emit(OrderState::of(OrderStateKind::orderItemVariantAdding, state().model));
    const OrderBlocModel model = state().model;
    const std::optional<std::string> orderId = heldOrderIdOf(model);
    if (!orderId) co_return;

    const DiscountEntity line = enteredLine(event.orderable, event.miscPrice);
    CalculatedDiscountEntity calculated = _c.calculateDiscount->call(line);
    auto limitCheck = passDiscountLimit(OrderEvent(event), event.attribution,
                                        CashierNewLine{calculated, event.replacingOrderableId}, emit);
    const std::optional<CashierDiscountAllowed> decision = co_await std::move(limitCheck);
    if (!decision) co_return;

    AddProductVariantOptions options;
    options.barcode = event.barcode;
    options.checkoutFields = event.checkoutFields;
    options.productionMessages = event.productionMessages;
    options.notes = event.notes;
    options.productNameOverride = event.productName;
    options.hasOrderableUnitPriceEditPermission = event.hasOrderableUnitPriceEditPermission;
    options.hasOrderableApplyPriceListPermission = event.hasOrderableApplyPriceListPermission.value_or(false);
    options.priceChoice = event.priceChoice;
    options.weighed = event.weighed;
    options.replacingOrderableId = event.replacingOrderableId;
    options.attribution = decision->attribution;
    options.packPartTargets = event.packPartTargets;
    options.packCompositionId = event.packCompositionId;

    std::optional<std::string> packRefusal;
    try {
        auto writing = _c.useCases->addProductVariant->call(std::move(calculated), *orderId, *model.order,
                                                        event.productVariantId, std::move(options));
        co_await std::move(writing);
    } catch (const PackChangeDeniedException& e) {
        packRefusal = e.message();
    }
    if (packRefusal) {
        emit(OrderState::permissionDenied(state().model, *packRefusal));
        co_return;
    }

    co_await recordApproval(*decision);
    co_await removeReplacedLine(event.replacingOrderableId, emit);
    emit(OrderState::of(OrderStateKind::orderItemVariantAdded, withCourse(state().model, 0)));
    co_await reconcileAutomaticDiscounts(orderId);
    if (!isClosed()) add(SyncOrder{orderId});
}

QCoro::Task<void> OrderBloc::removeReplacedLine(std::optional<std::string> replacedId, Emitter& emit) {
    if (!replacedId || isLockedReturnLine(*replacedId)) co_return;
    auto read = _c.orderables->getOrderableById(*replacedId);
    const std::optional<OrderableModel> line = co_await std::move(read);
    // A line sent to production meanwhile stays; the new line stands beside it.
    if (!line || line->isProcessed.value_or(0) == 1) co_return;
    auto remove = _c.useCases->deleteOrderable->call(*replacedId);
    co_await std::move(remove);
    emit(OrderState{OrderStateKind::orderItemDeleted, state().model, OrderStateItemDeleted{line}});
}

QCoro::Task<void> OrderBloc::onRemoveProcessedMenuItemRequested(const RemoveProcessedMenuItemRequested& event,
                                                                Emitter& emit) {
    // The busy state of an addition: it holds sending and payment until the watcher reloads.
    emit(OrderState::of(OrderStateKind::orderMenuItemAdding, state().model));
    std::optional<std::string> refusal;
    try {
        auto voidLine = _c.useCases->removeProcessedMenuItem->call(event.removeAll, event.orderableId);
        co_await std::move(voidLine);
    } catch (const RefundExceedsProcessedQuantityException& e) {
        refusal = e.message();
    } catch (const PaidAmountViolationException& e) {
        refusal = e.message();
    } catch (const OfferRowVoidSplitException& e) {
        refusal = e.message();
    }
    if (refusal) {
        emit(OrderState::permissionDenied(state().model, *refusal));
        co_return;
    }
    co_await reconcileAutomaticDiscounts(event.orderId);
    if (!isClosed()) add(SyncOrder{event.orderId});
}

QCoro::Task<void> OrderBloc::onOrderAddRefundFee(const OrderAddRefundFee& event, Emitter& emit) {
    const OrderBlocModel model = state().model;
    const std::optional<std::string> orderId = heldOrderIdOf(model);
    if (!orderId) co_return;
    emit(OrderState::of(OrderStateKind::orderRefundFeeAdding, state().model));
    auto writing = _c.useCases->addRefundFee->call(event.refundFeeId, *orderId, *model.order);
    co_await std::move(writing);
    co_await reconcileAutomaticDiscounts(orderId);
    emit(OrderState::of(OrderStateKind::orderRefundFeeAdded, withCourse(state().model, 0)));
    if (!isClosed()) add(SyncOrder{orderId});
}

QCoro::Task<void> OrderBloc::handleAddTipToOrder(const OrderAddTipToOrder& event, Emitter& emit) {
    const OrderBlocModel model = state().model;
    const std::optional<std::string> orderId = heldOrderIdOf(model);
    if (!orderId) co_return;
    emit(OrderState::of(OrderStateKind::addingTipToOrder, state().model));
    auto writing = _c.useCases->addTip->call(*orderId, *model.order, event.tipAmount);
    co_await std::move(writing);
    // A tip takes no discount: the automatic discounts are left as they are.
    emit(OrderState::of(OrderStateKind::addedTipToOrder, state().model));
    if (!isClosed()) add(SyncOrder{orderId});
}

}  // namespace brelo::ordering
