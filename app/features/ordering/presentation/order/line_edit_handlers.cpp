// Edits of lines already in the sale: quantity and price, the line's discount under the
// cashier's limit, deletion, the note and a pack's parts.
#include "app/features/ordering/presentation/order/line_edit_handlers.h"

#include "app/features/ordering/data/line_edits/line_edit_use_cases.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"
#include "app/features/ordering/domain/collaborators/change_pack_parts_use_case.h"
#include "app/features/ordering/domain/collaborators/line_edit_collaborators.h"
#include "app/features/ordering/domain/collaborators/order_toasts.h"
#include "app/features/ordering/domain/line_edits/apply_orderable_discount_use_case.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/presentation/order/required_collaborator.h"
#include "app/kernel/user_visible_exception.h"
#include "app/utils/log_sink.h"

#include <cstdlib>

namespace brelo::ordering {

namespace {

constexpr const char* kLineEditOnTrashTable = "Cannot modify items on a trash table.";
constexpr const char* kNoOpenSale = "No sale is open.";
constexpr const char* kPackNotChanged = "The pack could not be changed. Try again.";
constexpr const char* kPastOrderRefundLine = "A refund from a past order can't be changed. Remove it and refund again.";
constexpr const char* kPackNotCheckable =
    "This pack's contents can't be checked against its list any more, so its quantity stays as it is. Add another "
    "pack as a new line.";
constexpr const char* kRefundNotAllowed = "You do not have permission to refund items.";
constexpr const char* kNegativeTotal =
    "Cannot reduce quantity: the applied fixed discount would make the total negative.";
constexpr const char* kNegativeLineTotal = "Cannot apply discount: it would make the line total negative.";
constexpr const char* kProcessedDeleteNotAllowed = "You do not have permission to remove processed items.";

std::optional<std::string> heldOrderId(const OrderBlocModel& model) {
    if (!model.order) return std::nullopt;
    return model.order->order.id;
}

}  // namespace

LineEditHandlers::LineEditHandlers(std::shared_ptr<UpdateOrderableUseCase> updateOrderable,
                                   std::shared_ptr<ApplyOrderableDiscountUseCase> applyOrderableDiscount,
                                   std::shared_ptr<DeleteOrderableUseCase> deleteOrderable,
                                   std::shared_ptr<order_lines::OrderableRepository> orderables,
                                   std::shared_ptr<UpdateOrderableNoteUseCase> updateOrderableNote,
                                   std::shared_ptr<ChangePackPartsUseCase> changePackParts,
                                   std::shared_ptr<PastOrderRefundLines> pastOrderRefundLines,
                                   std::shared_ptr<FiscalReceiptSwitch> fiscalReceipts,
                                   std::shared_ptr<OrderToasts> toasts, std::shared_ptr<LogSink> log) {
    constexpr const char* kOwner = "LineEditHandlers";
    _updateOrderable = requiredCollaborator(std::move(updateOrderable), kOwner, "updateOrderable");
    _applyOrderableDiscount = requiredCollaborator(std::move(applyOrderableDiscount), kOwner, "applyOrderableDiscount");
    _deleteOrderable = requiredCollaborator(std::move(deleteOrderable), kOwner, "deleteOrderable");
    _orderables = requiredCollaborator(std::move(orderables), kOwner, "orderables");
    _updateOrderableNote = requiredCollaborator(std::move(updateOrderableNote), kOwner, "updateOrderableNote");
    _changePackParts = requiredCollaborator(std::move(changePackParts), kOwner, "changePackParts");
    _pastOrderRefundLines = requiredCollaborator(std::move(pastOrderRefundLines), kOwner, "pastOrderRefundLines");
    _fiscalReceipts = requiredCollaborator(std::move(fiscalReceipts), kOwner, "fiscalReceipts");
    _toasts = requiredCollaborator(std::move(toasts), kOwner, "toasts");
    _log = requiredCollaborator(std::move(log), kOwner, "log");
}

void LineEditHandlers::plugInto(OrderBloc& bloc) {
    bloc.plug<OrderDeleteOrderable>(
        [this, &bloc](const OrderDeleteOrderable& e, Emitter& emit) { return onDelete(bloc, e, emit); });
    bloc.plug<OrderChangedOrderableQuantity>([this, &bloc](const OrderChangedOrderableQuantity& e, Emitter& emit) {
        return onChangedQuantity(bloc, e, emit);
    });
    bloc.plug<OrderChangedOrderableDiscount>([this, &bloc](const OrderChangedOrderableDiscount& e, Emitter& emit) {
        return onChangedDiscount(bloc, e, emit);
    });
    bloc.plug<OrderChangedPackParts>(
        [this, &bloc](const OrderChangedPackParts& e, Emitter& emit) { return onChangedPackParts(bloc, e, emit); });
    bloc.plug<UpdateOrderableNote>(
        [this, &bloc](const UpdateOrderableNote& e, Emitter& emit) { return onUpdateNote(bloc, e, emit); });
}

// ---- refusals of single lines

bool LineEditHandlers::denyIfPastOrderRefundLine(OrderBloc& bloc, Emitter& emit, const std::string& orderableId) {
    const auto order = bloc.state().model.order;
    if (!order || !_pastOrderRefundLines->pastOrderRefundOrderableIds(*order).contains(orderableId)) return false;
    emit(OrderState::permissionDenied(bloc.state().model, kPastOrderRefundLine));
    return true;
}

bool LineEditHandlers::denyIfPastOrderRefundChild(OrderBloc& bloc, Emitter& emit, const std::string& orderableId) {
    const auto order = bloc.state().model.order;
    // The top line of a past-order refund may go; the lines under it may not.
    if (order && _pastOrderRefundLines->pastOrderRefundSourceLineIds(*order).contains(orderableId)) return false;
    return denyIfPastOrderRefundLine(bloc, emit, orderableId);
}

bool LineEditHandlers::denyIfChangedPackQuantity(OrderBloc& bloc, Emitter& emit, const std::string& orderableId,
                                                 std::int64_t newQuantity) {
    const auto order = bloc.state().model.order;
    if (!order) return false;
    for (const auto& item : order->orderItems) {
        const OrderableModel& line = item.orderable();
        if (line.id != orderableId) continue;
        if (!line.compositionId) return false;
        const std::int64_t current = line.quantity.value_or(1);
        // A sign change alone refunds the pack; it does not change its quantity.
        if (std::llabs(newQuantity) == std::llabs(current)) return false;
        // The pack's contents cannot be loaded on this till yet, so they cannot be checked
        // against the pack's list.
        emit(OrderState::permissionDenied(bloc.state().model, kPackNotCheckable));
        return true;
    }
    return false;
}

// ---- quantity and price

QCoro::Task<void> LineEditHandlers::onChangedQuantity(OrderBloc& bloc, const OrderChangedOrderableQuantity& event,
                                                      Emitter& emit) {
    if (co_await bloc.isTrashTable()) {
        bloc.refuseOnTrashTable(emit, kLineEditOnTrashTable);
        co_return;
    }
    if (bloc.denyIfLockedReturnLine(emit, event.orderableId)) co_return;
    if (denyIfPastOrderRefundLine(bloc, emit, event.orderableId)) co_return;
    if (event.details.quantity == 0) {
        _toasts->show(OrderToast{"Warning!", "Quantity cannot be zero", OrderToastKind::warning, 5, {}, {}});
        co_return;
    }
    if (denyIfChangedPackQuantity(bloc, emit, event.orderableId, event.details.quantity)) co_return;
    if (event.details.fixedDiscountExceedsTotal()) {
        emit(OrderState::permissionDenied(bloc.state().model, kNegativeTotal));
        co_return;
    }
    if (_fiscalReceipts->isFiscalReceiptEnabled() && event.details.quantity < 0 &&
        !event.hasRefundPermission.value_or(false)) {
        emit(OrderState::permissionDenied(bloc.state().model, kRefundNotAllowed));
        co_return;
    }
    emit(OrderState::of(OrderStateKind::orderItemUpdating, bloc.state().model));

    std::optional<std::string> refusal;
    try {
        auto update = _updateOrderable->call(
            event.checkoutFields, bloc.state().pricingCustomer(), event.details,
            event.hasOrderableApplyPriceListPermission, event.hasOrderableUnitPriceEditPermission, bloc.locationId(),
            event.note, event.orderableId, std::nullopt, ManualLineDiscountSync::recalc, event.priceChoice);
        co_await std::move(update);
    } catch (const UnitPriceChangeDeniedException& e) {
        refusal = e.message();
    }
    if (refusal) {
        emit(OrderState::permissionDenied(bloc.state().model, *refusal));
        co_return;
    }
    const std::optional<std::string> orderId = heldOrderId(bloc.state().model);
    co_await bloc.reconcileAutomaticDiscounts(orderId);
    emit(OrderState::of(OrderStateKind::orderItemUpdated, bloc.state().model));
    if (orderId && !bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

// ---- the line's discount

QCoro::Task<void> LineEditHandlers::onChangedDiscount(OrderBloc& bloc, const OrderChangedOrderableDiscount& event,
                                                      Emitter& emit) {
    if (!bloc.state().model.order) co_return;
    if (co_await bloc.isTrashTable()) {
        bloc.refuseOnTrashTable(emit, kLineEditOnTrashTable);
        co_return;
    }
    if (bloc.denyIfLockedReturnLine(emit, event.orderableId)) co_return;
    if (event.details.quantity == 0) {
        _toasts->show(OrderToast{"Warning!", "Quantity cannot be zero", OrderToastKind::warning, 5, {}, {}});
        co_return;
    }
    if (event.details.fixedDiscountExceedsTotal()) {
        emit(OrderState::permissionDenied(bloc.state().model, kNegativeLineTotal));
        co_return;
    }
    // Tasks are named before they are awaited: g++ 12 may destroy temporaries of a co_await
    // expression twice.
    OrderEvent asEvent(event);
    CashierDiscountChange change = CashierLineEdit{event.orderableId, event.details};
    auto limitCheck =
        bloc.passDiscountLimit(std::move(asEvent), event.attribution, std::move(change), emit, event.isTyping);
    const std::optional<CashierDiscountAllowed> decision = co_await std::move(limitCheck);
    if (!decision) co_return;
    bloc.dropHeldApproval(event.orderableId);

    const auto order = bloc.state().model.order;
    if (!order) co_return;
    const std::string orderId = order->order.id.value_or("");
    emit(OrderState::of(OrderStateKind::orderItemUpdating, bloc.state().model));

    std::optional<std::string> refusal;
    try {
        auto apply = _applyOrderableDiscount->call(
            decision->attribution, event.checkoutFields, bloc.state().pricingCustomer(), event.details,
            event.hasOrderableApplyPriceListPermission, event.hasOrderableUnitPriceEditPermission, bloc.locationId(),
            event.note, event.orderableId, event.priceChoice);
        co_await std::move(apply);
    } catch (const UnitPriceChangeDeniedException& e) {
        refusal = e.message();
    } catch (const PriceListTakesNoDiscountException& e) {
        refusal = e.message();
    }
    if (refusal) {
        emit(OrderState::permissionDenied(bloc.state().model, *refusal));
        co_return;
    }
    co_await bloc.recordApproval(*decision);
    co_await bloc.reconcileAutomaticDiscounts(orderId);
    emit(OrderState::of(OrderStateKind::orderItemUpdated, bloc.state().model));
    if (!bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

// ---- deletion

QCoro::Task<void> LineEditHandlers::onDelete(OrderBloc& bloc, const OrderDeleteOrderable& event, Emitter& emit) {
    if (bloc.denyIfLockedReturnLine(emit, event.orderableId)) co_return;
    if (denyIfPastOrderRefundChild(bloc, emit, event.orderableId)) co_return;
    const std::optional<OrderableModel> line = co_await _orderables->getOrderableById(event.orderableId);
    if (!line) {
        emit(OrderState{OrderStateKind::orderItemDeleted, bloc.state().model, OrderStateItemDeleted{std::nullopt}});
        co_return;
    }
    if (line->isProcessed.value_or(0) == 1 && !event.hasPermission) {
        emit(OrderState::permissionDenied(bloc.state().model, kProcessedDeleteNotAllowed));
        co_return;
    }
    emit(OrderState::of(OrderStateKind::orderItemDeleting, bloc.state().model));
    co_await _deleteOrderable->call(event.orderableId);
    const std::optional<std::string> orderId = heldOrderId(bloc.state().model);
    co_await bloc.reconcileAutomaticDiscounts(orderId);
    emit(OrderState{OrderStateKind::orderItemDeleted, bloc.state().model, OrderStateItemDeleted{line}});
    if (orderId && !bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

// ---- note

QCoro::Task<void> LineEditHandlers::onUpdateNote(OrderBloc& bloc, const UpdateOrderableNote& event, Emitter& emit) {
    co_await _updateOrderableNote->call(event.note, event.orderableId);
    if (const auto order = bloc.state().model.order) {
        OrderWithDetails changed = *order;
        for (auto& item : changed.orderItems) {
            if (item.orderable().id == event.orderableId) item = item.copyWithNotes(event.note);
        }
        OrderBlocModel model = bloc.state().model;
        model.order = shareOrderWithDetails(std::move(changed));
        emit(OrderState::of(OrderStateKind::orderItemUpdated, std::move(model)));
    }
    const std::optional<std::string> orderId = heldOrderId(bloc.state().model);
    if (orderId && !bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

// ---- packs

QCoro::Task<void> LineEditHandlers::onChangedPackParts(OrderBloc& bloc, const OrderChangedPackParts& event,
                                                       Emitter& emit) {
    const std::optional<std::string> orderId = heldOrderId(bloc.state().model);
    if (!orderId) {
        emit(OrderState{OrderStateKind::packPartsChangeFailed, bloc.state().model, OrderStateText{kNoOpenSale}});
        co_return;
    }
    if (co_await bloc.isTrashTable()) {
        bloc.refuseOnTrashTable(emit, kLineEditOnTrashTable);
        co_return;
    }
    emit(OrderState::of(OrderStateKind::packPartsChanging, bloc.state().model));

    ChangePackPartsRequest request;
    request.checkoutFields = event.checkoutFields;
    request.currency = bloc.state().model.order->order.totalCurrency;
    request.customer = bloc.state().pricingCustomer();
    request.details = event.details;
    request.discountEdited = event.discountEdited;
    request.hasOrderableUnitPriceEditPermission = event.hasOrderableUnitPriceEditPermission;
    request.locationId = bloc.locationId();
    request.note = event.note;
    request.orderId = *orderId;
    request.packLineId = event.packLineId;
    request.productionMessageIds = event.productionMessageIds;
    request.targets = event.targets;
    std::optional<ChangedPackParts> changed;
    std::optional<std::string> denied;
    bool deniedWithSavedOrder = false;
    std::exception_ptr failure;
    try {
        auto changing = _changePackParts->call(std::move(request));
        changed = co_await std::move(changing);
    } catch (const PackChangeDeniedException& e) {
        denied = e.message();
        deniedWithSavedOrder = true;
    } catch (const UserVisibleException& e) {
        denied = e.message();
    } catch (...) {
        failure = std::current_exception();
    }
    if (deniedWithSavedOrder) {
        OrderBlocModel model = bloc.state().model;
        model.order = co_await bloc.savedOrderOr(*orderId);
        emit(OrderState::permissionDenied(std::move(model), *denied));
        co_return;
    }
    if (denied) {
        emit(OrderState::permissionDenied(bloc.state().model, *denied));
        co_return;
    }
    if (failure) {
        _log->error("Failed to change the parts of pack line " + event.packLineId, failure);
        emit(OrderState{OrderStateKind::packPartsChangeFailed, bloc.state().model, OrderStateText{kPackNotChanged}});
        co_return;
    }

    std::shared_ptr<const OrderWithDetails> order;
    std::exception_ptr recheckFailure;
    try {
        co_await bloc.reconcileAutomaticDiscounts(orderId);
        order = co_await bloc.reloadOrder(*orderId);
    } catch (...) {
        recheckFailure = std::current_exception();
    }
    if (recheckFailure || !order) {
        _log->error("Failed to check discounts again after a pack change on " + *orderId, recheckFailure);
        order = shareOrderWithDetails(changed->order);
    }
    OrderBlocModel model = bloc.state().model;
    model.order = std::move(order);
    emit(OrderState{OrderStateKind::packPartsChanged, std::move(model), OrderStateText{changed->packLineId}});
    if (!bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

}  // namespace brelo::ordering
