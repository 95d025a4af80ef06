// Edits of lines already in the sale: quantity and price, deletion, notes, courses, moving a
// line to another table, marking lines sent to production and stamping fired lines.
#include "app/features/ordering/presentation/order/order_bloc.h"

#include "app/features/ordering/data/line_edits/line_edit_use_cases.h"
#include "app/features/ordering/data/line_edits/line_split_use_cases.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"
#include "app/features/ordering/data/child_lines/fee_and_message_use_cases.h"
#include "app/features/ordering/domain/collaborators/change_pack_parts_use_case.h"
#include "app/features/ordering/domain/collaborators/line_edit_collaborators.h"
#include "app/features/ordering/domain/collaborators/order_toasts.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/presentation/order/order_use_cases.h"
#include "app/kernel/user_visible_exception.h"
#include "app/utils/describe_error.h"
#include "app/utils/log_sink.h"

#include <cstdlib>
#include <map>
#include <stdexcept>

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
constexpr const char* kNegativeTotal = "Cannot reduce quantity: the applied fixed discount would make the total negative.";
constexpr const char* kProcessedDeleteNotAllowed = "You do not have permission to remove processed items.";

std::optional<std::string> heldOrderId(const OrderBlocModel& model) {
    if (!model.order) return std::nullopt;
    return model.order->order.id;
}

}  // namespace

void OrderBloc::registerLineEditHandlers() {
    const OrderUseCases& uc = *_c.useCases;
    if (uc.deleteOrderable && _c.orderables) {
        plug<OrderDeleteOrderable>(
            [this](const OrderDeleteOrderable& e, Emitter& emit) { return onDeleteOrderable(e, emit); });
    }
    if (uc.updateOrderable) {
        plug<OrderChangedOrderableQuantity>([this](const OrderChangedOrderableQuantity& e, Emitter& emit) {
            return onChangedOrderableQuantity(e, emit);
        });
    }
    plug<OrderChangedPackParts>([this](const OrderChangedPackParts& e, Emitter& emit) { return onChangedPackParts(e, emit); });
    plug<OrderAddProductionMessage>(
        [this](const OrderAddProductionMessage& e, Emitter& emit) { return onAddProductionMessage(e, emit); });
    if (uc.updateOrderableNote) {
        plug<UpdateOrderableNote>(
            [this](const UpdateOrderableNote& e, Emitter& emit) { return onUpdateOrderableNote(e, emit); });
    }
    plug<AddCourse>([this](const AddCourse& e, Emitter& emit) { return onAddCourse(e, emit); });
    plug<UpdateSelectedCourse>(
        [this](const UpdateSelectedCourse& e, Emitter& emit) { return onUpdateSelectedCourse(e, emit); });
    if (uc.updateUnprocessedOrderables && uc.getOrderById && uc.getOrderablesByOrderId && _c.database) {
        plug<UpdateOrderableToProcessed>([this](const UpdateOrderableToProcessed& e, Emitter& emit) {
            return onUpdateOrderableToProcessed(e, emit);
        });
    }
    if (_c.orderables) {
        plug<UpdateOrderablesFiredAt>(
            [this](const UpdateOrderablesFiredAt& e, Emitter& emit) { return onUpdateOrderablesFiredAt(e, emit); });
    }
    if (uc.transferOrderable && _c.orders && uc.getOrderById && uc.getOrderablesByOrderId && _c.database) {
        plug<TransferOrderable>(
            [this](const TransferOrderable& e, Emitter& emit) { return onTransferOrderable(e, emit); });
    }
    if (uc.moveOrderableToCourse) {
        plug<MoveOrderableToCourse>(
            [this](const MoveOrderableToCourse& e, Emitter& emit) { return onMoveOrderableToCourse(e, emit); });
    }
}

// ---- refusals of single lines

bool OrderBloc::denyIfPastOrderRefundLine(Emitter& emit, const std::string& orderableId) {
    const auto order = state().model.order;
    const auto& refunds = _c.useCases->pastOrderRefundLines;
    if (!order || !refunds || !refunds->pastOrderRefundOrderableIds(*order).contains(orderableId)) {
        return false;
    }
    emit(OrderState::permissionDenied(state().model, kPastOrderRefundLine));
    return true;
}

bool OrderBloc::denyIfPastOrderRefundChild(Emitter& emit, const std::string& orderableId) {
    const auto order = state().model.order;
    // The top line of a past-order refund may go; the lines under it may not.
    const auto& refunds = _c.useCases->pastOrderRefundLines;
    if (order && refunds && refunds->pastOrderRefundSourceLineIds(*order).contains(orderableId)) {
        return false;
    }
    return denyIfPastOrderRefundLine(emit, orderableId);
}

bool OrderBloc::denyIfChangedPackQuantity(Emitter& emit, const std::string& orderableId, std::int64_t newQuantity) {
    const auto order = state().model.order;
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
        emit(OrderState::permissionDenied(state().model, kPackNotCheckable));
        return true;
    }
    return false;
}

// ---- quantity and price

QCoro::Task<void> OrderBloc::onChangedOrderableQuantity(const OrderChangedOrderableQuantity& event, Emitter& emit) {
    if (co_await isTrashTable()) {
        denyIfTrashTable(emit, kLineEditOnTrashTable);
        co_return;
    }
    if (denyIfLockedReturnLine(emit, event.orderableId)) co_return;
    if (denyIfPastOrderRefundLine(emit, event.orderableId)) co_return;
    if (event.details.quantity == 0) {
        _c.toasts->show(OrderToast{"Warning!", "Quantity cannot be zero", OrderToastKind::warning, 5, {}, {}});
        co_return;
    }
    if (denyIfChangedPackQuantity(emit, event.orderableId, event.details.quantity)) co_return;
    if (event.details.fixedDiscountExceedsTotal()) {
        emit(OrderState::permissionDenied(state().model, kNegativeTotal));
        co_return;
    }
    const auto& fiscal = _c.useCases->fiscalReceipts;
    if (fiscal && fiscal->isFiscalReceiptEnabled() && event.details.quantity < 0 &&
        !event.hasRefundPermission.value_or(false)) {
        emit(OrderState::permissionDenied(state().model, kRefundNotAllowed));
        co_return;
    }
    emit(OrderState::of(OrderStateKind::orderItemUpdating, state().model));

    std::optional<std::string> refusal;
    try {
        auto update = _c.useCases->updateOrderable->call(
            event.checkoutFields, state().pricingCustomer(), event.details, event.hasOrderableApplyPriceListPermission,
            event.hasOrderableUnitPriceEditPermission, locationId(), event.note, event.orderableId, std::nullopt,
            ManualLineDiscountSync::recalc, event.priceChoice);
        co_await std::move(update);
    } catch (const UnitPriceChangeDeniedException& e) {
        refusal = e.message();
    }
    if (refusal) {
        emit(OrderState::permissionDenied(state().model, *refusal));
        co_return;
    }
    const std::optional<std::string> orderId = heldOrderId(state().model);
    co_await reconcileAutomaticDiscounts(orderId);
    emit(OrderState::of(OrderStateKind::orderItemUpdated, state().model));
    if (orderId && !isClosed()) add(SyncOrder{orderId});
}

// ---- deletion

QCoro::Task<void> OrderBloc::onDeleteOrderable(const OrderDeleteOrderable& event, Emitter& emit) {
    if (denyIfLockedReturnLine(emit, event.orderableId)) co_return;
    if (denyIfPastOrderRefundChild(emit, event.orderableId)) co_return;
    const std::optional<OrderableModel> line = co_await _c.orderables->getOrderableById(event.orderableId);
    if (!line) {
        emit(OrderState{OrderStateKind::orderItemDeleted, state().model, OrderStateItemDeleted{std::nullopt}});
        co_return;
    }
    if (line->isProcessed.value_or(0) == 1 && !event.hasPermission) {
        emit(OrderState::permissionDenied(state().model, kProcessedDeleteNotAllowed));
        co_return;
    }
    emit(OrderState::of(OrderStateKind::orderItemDeleting, state().model));
    co_await _c.useCases->deleteOrderable->call(event.orderableId);
    const std::optional<std::string> orderId = heldOrderId(state().model);
    co_await reconcileAutomaticDiscounts(orderId);
    emit(OrderState{OrderStateKind::orderItemDeleted, state().model, OrderStateItemDeleted{line}});
    if (orderId && !isClosed()) add(SyncOrder{orderId});
}

// ---- note

QCoro::Task<void> OrderBloc::onUpdateOrderableNote(const UpdateOrderableNote& event, Emitter& emit) {
    co_await _c.useCases->updateOrderableNote->call(event.note, event.orderableId);
    if (const auto order = state().model.order) {
        OrderWithDetails changed = *order;
        for (auto& item : changed.orderItems) {
            if (item.orderable().id == event.orderableId) item = item.copyWithNotes(event.note);
        }
        OrderBlocModel model = state().model;
        model.order = shareOrderWithDetails(std::move(changed));
        emit(OrderState::of(OrderStateKind::orderItemUpdated, std::move(model)));
    }
    const std::optional<std::string> orderId = heldOrderId(state().model);
    if (orderId && !isClosed()) add(SyncOrder{orderId});
}

// ---- packs and production messages

QCoro::Task<void> OrderBloc::onChangedPackParts(const OrderChangedPackParts& event, Emitter& emit) {
    const std::optional<std::string> orderId = heldOrderId(state().model);
    if (!orderId) {
        emit(OrderState{OrderStateKind::packPartsChangeFailed, state().model, OrderStateText{kNoOpenSale}});
        co_return;
    }
    if (co_await isTrashTable()) {
        denyIfTrashTable(emit, kLineEditOnTrashTable);
        co_return;
    }
    emit(OrderState::of(OrderStateKind::packPartsChanging, state().model));

    ChangePackPartsRequest request;
    request.checkoutFields = event.checkoutFields;
    request.currency = state().model.order->order.totalCurrency;
    request.customer = state().pricingCustomer();
    request.details = event.details;
    request.discountEdited = event.discountEdited;
    request.hasOrderableUnitPriceEditPermission = event.hasOrderableUnitPriceEditPermission;
    request.locationId = locationId();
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
        auto changing = _c.useCases->changePackParts->call(std::move(request));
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
        OrderBlocModel model = state().model;
        model.order = co_await savedOrderOr(*orderId);
        emit(OrderState::permissionDenied(std::move(model), *denied));
        co_return;
    }
    if (denied) {
        emit(OrderState::permissionDenied(state().model, *denied));
        co_return;
    }
    if (failure) {
        _c.log->error("Failed to change the parts of pack line " + event.packLineId, failure);
        emit(OrderState{OrderStateKind::packPartsChangeFailed, state().model, OrderStateText{kPackNotChanged}});
        co_return;
    }

    std::shared_ptr<const OrderWithDetails> order;
    std::exception_ptr recheckFailure;
    try {
        co_await reconcileAutomaticDiscounts(orderId);
        order = co_await reloadOrder(*orderId);
    } catch (...) {
        recheckFailure = std::current_exception();
    }
    if (recheckFailure || !order) {
        _c.log->error("Failed to check discounts again after a pack change on " + *orderId, recheckFailure);
        order = shareOrderWithDetails(changed->order);
    }
    OrderBlocModel model = state().model;
    model.order = std::move(order);
    emit(OrderState{OrderStateKind::packPartsChanged, std::move(model), OrderStateText{changed->packLineId}});
    if (!isClosed()) add(SyncOrder{orderId});
}

QCoro::Task<void> OrderBloc::onAddProductionMessage(const OrderAddProductionMessage& event, Emitter& emit) {
    emit(OrderState::of(OrderStateKind::addingProductionMessage, state().model));
    const std::shared_ptr<const OrderWithDetails> order = state().model.order;
    const std::optional<std::string> orderId = heldOrderId(state().model);
    auto adding = _c.addProductionMessage->call(orderId.value_or(""), order ? *order : OrderWithDetails{},
                                                event.productName, event.productionMessageId);
    co_await std::move(adding);
    emit(OrderState::of(OrderStateKind::addedProductionMessage, state().model));
    if (orderId && !isClosed()) add(SyncOrder{orderId});
}

// ---- courses

QCoro::Task<void> OrderBloc::onMoveOrderableToCourse(const MoveOrderableToCourse& event, Emitter& emit) {
    if (!state().model.order) co_return;
    if (denyIfLockedReturnLine(emit, event.orderableId)) co_return;
    emit(OrderState::of(OrderStateKind::movingOrderableToCourse, state().model));
    std::exception_ptr failure;
    try {
        auto move = _c.useCases->moveOrderableToCourse->call(event.orderableId, event.targetCourse);
        const std::string orderId = co_await std::move(move);
        if (const auto order = state().model.order) {
            OrderWithDetails changed = *order;
            for (auto& item : changed.orderItems) {
                const OrderableModel& line = item.orderable();
                if (line.id != event.orderableId && line.parentOrderableId != event.orderableId) continue;
                OrderableModel moved = line;
                moved.course = event.targetCourse;
                item = item.copyWithOrderable(std::move(moved));
            }
            OrderBlocModel model = state().model;
            model.order = shareOrderWithDetails(std::move(changed));
            emit(OrderState::of(OrderStateKind::orderableMovedToCourse, std::move(model)));
        }
        if (!isClosed()) add(SyncOrder{orderId});
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    _c.log->error("Failed to move orderable to course", failure);
    emit(OrderState::permissionDenied(state().model, describeError(failure)));
}

QCoro::Task<void> OrderBloc::onAddCourse(const AddCourse&, Emitter& emit) {
    if (!state().model.order) co_return;
    emit(OrderState::of(OrderStateKind::addingCourse, state().model));
    const auto byCourse = state().model.orderItemsByCourse();
    std::vector<std::int64_t> courses;
    for (const auto& [course, lines] : byCourse) {
        if (course != 0) courses.push_back(course);
    }
    // The last course is still empty: it is the new course.
    if (!courses.empty() && byCourse.at(courses.back()).empty()) co_return;
    OrderBlocModel model = state().model;
    model.selectedCourse = static_cast<std::int64_t>(courses.size()) + 1;
    emit(OrderState::of(OrderStateKind::courseAdded, std::move(model)));
}

QCoro::Task<void> OrderBloc::onUpdateSelectedCourse(const UpdateSelectedCourse& event, Emitter& emit) {
    OrderBlocModel model = state().model;
    model.selectedCourse = event.course;
    emit(OrderState::of(OrderStateKind::selectedCourseUpdated, std::move(model)));
    co_return;
}

// ---- moving a line to another table

QCoro::Task<void> OrderBloc::onTransferOrderable(const TransferOrderable& event, Emitter& emit) {
    if (!state().model.order) co_return;
    if (denyIfPastOrderRefundLine(emit, event.orderableId)) co_return;
    emit(OrderState::of(OrderStateKind::transferringOrderable, state().model));
    std::exception_ptr failure;
    try {
        TransferOptions options;
        options.clearOrderLevelDiscounts = true;
        options.peopleServed = event.peopleServed;
        auto transfer = _c.useCases->transferOrderable->call(event.orderableId, event.tableId, std::move(options));
        const TransferResult result = co_await std::move(transfer);
        emit(OrderState::of(OrderStateKind::orderableTransferred, state().model));

        const auto current = state().model.order;
        const bool sourceEmptied = current && current->order.id == result.sourceOrderId &&
                                   result.sourceOrderId != result.targetOrderId &&
                                   result.sourceOrder.undeletedOrderItems().empty();
        if (sourceEmptied) {
            const std::optional<std::string> sourceTable = current->order.tableId;
            closeOrderStreamListener();
            co_await _c.orders->discardOrder(result.sourceOrderId);
            if (sourceTable) co_await _c.tables->reconcile(*sourceTable, result.sourceOrderId);
        }
        co_await sendToMaster(result.targetOrderId);
        co_await sendToMaster(result.sourceOrderId);
        if (sourceEmptied && !isClosed()) {
            // The sale goes on at the target table.
            try {
                add(RetrieveOrderByTableId{result.targetOrderId, event.tableId, true});
            } catch (const std::logic_error&) {
                _c.log->warning("Nothing opens the order of table " + event.tableId + " on this till yet");
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    _c.log->error("Failed to transfer orderable", failure);
    emit(OrderState::permissionDenied(state().model, describeError(failure)));
}

// ---- production

QCoro::Task<void> OrderBloc::onUpdateOrderableToProcessed(const UpdateOrderableToProcessed& event, Emitter& emit) {
    if (event.orderables.empty()) co_return;
    emit(OrderState::of(OrderStateKind::updatingOrderableToProcessed, state().model));
    auto mark = _c.useCases->updateUnprocessedOrderables->call(locationId(), event.orderables, event.reason);
    const std::map<std::string, OrderWithDetails> touched = co_await std::move(mark);
    emit(OrderState::of(OrderStateKind::updatedOrderableToProcessed, state().model));
    // The other orders first, the current one last.
    const std::optional<std::string> currentId = heldOrderId(state().model);
    for (const auto& [orderId, order] : touched) {
        if (orderId != currentId) co_await sendToMaster(orderId);
    }
    if (currentId && touched.contains(*currentId)) co_await sendToMaster(*currentId);
}

QCoro::Task<void> OrderBloc::onUpdateOrderablesFiredAt(const UpdateOrderablesFiredAt& event, Emitter& emit) {
    if (!state().model.order) co_return;
    emit(OrderState::of(OrderStateKind::updatingOrderablesFiredAt, state().model));
    co_await _c.orderables->updateOrderablesFiredAt(event.orderableIds);
    emit(OrderState::of(OrderStateKind::updatedOrderablesFiredAt, state().model));
    const std::optional<std::string> orderId = heldOrderId(state().model);
    if (orderId && !isClosed()) add(SyncOrder{orderId});
}

}  // namespace brelo::ordering
