// Lines entering the sale: menu items and product variants (replacing an edited line when they
// stand for one), voids of lines already sent to production, refund fees and tips. The
// handlers write through their use case, then let the order watcher refresh the held order.
#include "app/features/ordering/presentation/order/line_addition_handlers.h"

#include "app/features/ordering/data/line_additions/add_menu_item_use_case.h"
#include "app/features/ordering/data/line_additions/add_product_variant_use_case.h"
#include "app/features/ordering/data/line_additions/add_refund_fee_use_case.h"
#include "app/features/ordering/data/line_additions/add_tip_use_case.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/presentation/order/required_collaborator.h"
#include "app/kernel/domain_exceptions.h"

namespace brelo::ordering {

namespace {

constexpr const char* kTrashTableAddRefusal = "Cannot add items to a trash table.";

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

LineAdditionHandlers::LineAdditionHandlers(std::shared_ptr<AddMenuItemUseCase> addMenuItem,
                                           std::shared_ptr<AddProductVariantUseCase> addProductVariant,
                                           std::shared_ptr<RemoveProcessedMenuItemUseCase> removeProcessedMenuItem,
                                           std::shared_ptr<AddRefundFeeUseCase> addRefundFee,
                                           std::shared_ptr<AddTipUseCase> addTip,
                                           std::shared_ptr<CalculateDiscountUseCase> calculateDiscount,
                                           std::shared_ptr<order_lines::OrderableRepository> orderables,
                                           std::shared_ptr<DeleteOrderableUseCase> deleteOrderable) {
    constexpr const char* kOwner = "LineAdditionHandlers";
    _addMenuItem = requiredCollaborator(std::move(addMenuItem), kOwner, "addMenuItem");
    _addProductVariant = requiredCollaborator(std::move(addProductVariant), kOwner, "addProductVariant");
    _removeProcessedMenuItem =
        requiredCollaborator(std::move(removeProcessedMenuItem), kOwner, "removeProcessedMenuItem");
    _addRefundFee = requiredCollaborator(std::move(addRefundFee), kOwner, "addRefundFee");
    _addTip = requiredCollaborator(std::move(addTip), kOwner, "addTip");
    _calculateDiscount = requiredCollaborator(std::move(calculateDiscount), kOwner, "calculateDiscount");
    _orderables = requiredCollaborator(std::move(orderables), kOwner, "orderables");
    _deleteOrderable = requiredCollaborator(std::move(deleteOrderable), kOwner, "deleteOrderable");
}

void LineAdditionHandlers::plugInto(OrderBloc& bloc) {
    bloc.plug<OrderAddProductVariant>(
        [this, &bloc](const OrderAddProductVariant& e, Emitter& emit) { return onAddProductVariant(bloc, e, emit); });
    bloc.plug<OrderAddMenuItem>(
        [this, &bloc](const OrderAddMenuItem& e, Emitter& emit) { return onAddMenuItem(bloc, e, emit); });
    bloc.plug<RemoveProcessedMenuItemRequested>(
        [this, &bloc](const RemoveProcessedMenuItemRequested& e, Emitter& emit) {
            return onRemoveProcessedMenuItem(bloc, e, emit);
        });
    bloc.plug<OrderAddRefundFee>(
        [this, &bloc](const OrderAddRefundFee& e, Emitter& emit) { return onAddRefundFee(bloc, e, emit); });
    bloc.plug<OrderAddTipToOrder>(
        [this, &bloc](const OrderAddTipToOrder& e, Emitter& emit) { return onAddTip(bloc, e, emit); });
}

QCoro::Task<void> LineAdditionHandlers::onAddMenuItem(OrderBloc& bloc, const OrderAddMenuItem& event, Emitter& emit) {
    if (co_await bloc.isTrashTable()) {
        bloc.refuseOnTrashTable(emit, kTrashTableAddRefusal);
        co_return;
    }
    emit(OrderState::of(OrderStateKind::orderMenuItemAdding, bloc.state().model));
    const OrderBlocModel model = bloc.state().model;
    const std::optional<std::string> orderId = model.heldOrderId();
    if (!orderId) co_return;
    const std::int64_t course = menuItemCourse(model);

    const DiscountEntity line = enteredLine(event.orderable, event.miscPrice);
    CalculatedDiscountEntity calculated = _calculateDiscount->call(line);
    // Tasks are named before they are awaited: g++ 12 may destroy temporaries of a co_await
    // expression twice.
    auto limitCheck = bloc.passDiscountLimit(OrderEvent(event), event.attribution,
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
    request.locationId = bloc.locationId();
    request.replacingOrderableId = event.replacingOrderableId;
    request.attribution = decision->attribution;
    auto writing = _addMenuItem->call(std::move(request));
    const AddMenuItemResult added = co_await std::move(writing);

    co_await bloc.recordApproval(*decision);
    co_await removeReplacedLine(bloc, event.replacingOrderableId, emit);
    emit(OrderState::of(OrderStateKind::orderMenuItemAdded,
                        withCourse(bloc.state().model, added.course.value_or(course))));
    co_await bloc.reconcileAutomaticDiscounts(orderId);
    if (!bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

QCoro::Task<void> LineAdditionHandlers::onAddProductVariant(OrderBloc& bloc, const OrderAddProductVariant& event,
                                                            Emitter& emit) {
    if (co_await bloc.isTrashTable()) {
        bloc.refuseOnTrashTable(emit, kTrashTableAddRefusal);
        co_return;
    }
    emit(OrderState::of(OrderStateKind::orderItemVariantAdding, bloc.state().model));
    const OrderBlocModel model = bloc.state().model;
    const std::optional<std::string> orderId = model.heldOrderId();
    if (!orderId) co_return;

    const DiscountEntity line = enteredLine(event.orderable, event.miscPrice);
    CalculatedDiscountEntity calculated = _calculateDiscount->call(line);
    auto limitCheck = bloc.passDiscountLimit(OrderEvent(event), event.attribution,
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
        auto writing = _addProductVariant->call(std::move(calculated), *orderId, *model.order, event.productVariantId,
                                                std::move(options));
        co_await std::move(writing);
    } catch (const PackChangeDeniedException& e) {
        packRefusal = e.message();
    }
    if (packRefusal) {
        emit(OrderState::permissionDenied(bloc.state().model, *packRefusal));
        co_return;
    }

    co_await bloc.recordApproval(*decision);
    co_await removeReplacedLine(bloc, event.replacingOrderableId, emit);
    emit(OrderState::of(OrderStateKind::orderItemVariantAdded, withCourse(bloc.state().model, 0)));
    co_await bloc.reconcileAutomaticDiscounts(orderId);
    if (!bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

QCoro::Task<void> LineAdditionHandlers::removeReplacedLine(OrderBloc& bloc, std::optional<std::string> replacedId,
                                                           Emitter& emit) {
    if (!replacedId || bloc.isLockedReturnLine(*replacedId)) co_return;
    auto read = _orderables->getOrderableById(*replacedId);
    const std::optional<OrderableModel> line = co_await std::move(read);
    // A line sent to production meanwhile stays; the new line stands beside it.
    if (!line || line->isProcessed.value_or(0) == 1) co_return;
    auto remove = _deleteOrderable->call(*replacedId);
    co_await std::move(remove);
    emit(OrderState{OrderStateKind::orderItemDeleted, bloc.state().model, OrderStateItemDeleted{line}});
}

QCoro::Task<void> LineAdditionHandlers::onRemoveProcessedMenuItem(OrderBloc& bloc,
                                                                  const RemoveProcessedMenuItemRequested& event,
                                                                  Emitter& emit) {
    // The busy state of an addition: it holds sending and payment until the watcher reloads.
    emit(OrderState::of(OrderStateKind::orderMenuItemAdding, bloc.state().model));
    std::optional<std::string> refusal;
    try {
        auto voidLine = _removeProcessedMenuItem->call(event.removeAll, event.orderableId);
        co_await std::move(voidLine);
    } catch (const RefundExceedsProcessedQuantityException& e) {
        refusal = e.message();
    } catch (const PaidAmountViolationException& e) {
        refusal = e.message();
    } catch (const OfferRowVoidSplitException& e) {
        refusal = e.message();
    }
    if (refusal) {
        emit(OrderState::permissionDenied(bloc.state().model, *refusal));
        co_return;
    }
    co_await bloc.reconcileAutomaticDiscounts(event.orderId);
    if (!bloc.isClosed()) bloc.add(SyncOrder{event.orderId});
}

QCoro::Task<void> LineAdditionHandlers::onAddRefundFee(OrderBloc& bloc, const OrderAddRefundFee& event, Emitter& emit) {
    const OrderBlocModel model = bloc.state().model;
    const std::optional<std::string> orderId = model.heldOrderId();
    if (!orderId) co_return;
    emit(OrderState::of(OrderStateKind::orderRefundFeeAdding, bloc.state().model));
    auto writing = _addRefundFee->call(event.refundFeeId, *orderId, *model.order);
    co_await std::move(writing);
    co_await bloc.reconcileAutomaticDiscounts(orderId);
    emit(OrderState::of(OrderStateKind::orderRefundFeeAdded, withCourse(bloc.state().model, 0)));
    if (!bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

QCoro::Task<void> LineAdditionHandlers::onAddTip(OrderBloc& bloc, const OrderAddTipToOrder& event, Emitter& emit) {
    const OrderBlocModel model = bloc.state().model;
    const std::optional<std::string> orderId = model.heldOrderId();
    if (!orderId) co_return;
    emit(OrderState::of(OrderStateKind::addingTipToOrder, bloc.state().model));
    auto writing = _addTip->call(*orderId, *model.order, event.tipAmount);
    co_await std::move(writing);
    // A tip takes no discount: the automatic discounts are left as they are.
    emit(OrderState::of(OrderStateKind::addedTipToOrder, bloc.state().model));
    if (!bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

}  // namespace brelo::ordering
