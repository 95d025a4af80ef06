// Lines moving between orders: splitting the current order into two bills, merging orders
// into one, and moving a line to another table's order.
#include "app/features/ordering/presentation/order/split_merge_handlers.h"

#include "app/features/ordering/data/line_edits/line_split_use_cases.h"
#include "app/features/ordering/data/split_merge/merge_orders_use_case.h"
#include "app/features/ordering/data/split_merge/split_order_use_case.h"
#include "app/features/ordering/domain/collaborators/line_edit_collaborators.h"
#include "app/features/ordering/domain/collaborators/table_occupancy.h"
#include "app/features/ordering/domain/lifecycle/order_lifecycle.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/presentation/order/required_collaborator.h"
#include "app/kernel/user_visible_exception.h"
#include "app/utils/describe_error.h"
#include "app/utils/log_sink.h"

#include <set>
#include <stdexcept>

namespace brelo::ordering {

namespace {

constexpr const char* kNoOrderToSplit = "No active order to split";
constexpr const char* kNothingSelected = "No items selected to split";
constexpr const char* kMovedPastOrderRefund =
    "A refund from a past order can't be changed. Remove it and refund again.";

// What staff read of a failed split: a refusal's own message, else the failure's text form.
std::string splitFailureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const UserVisibleExceptionMixin& e) {
        return e.message();
    } catch (const std::invalid_argument& e) {
        return std::string("Invalid argument(s): ") + e.what();
    } catch (const std::logic_error& e) {
        return std::string("Bad state: ") + e.what();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "unknown error";
}

}  // namespace

SplitMergeHandlers::SplitMergeHandlers(std::shared_ptr<SplitOrderUseCase> splitOrder,
                                       std::shared_ptr<MergeOrdersUseCase> mergeOrders,
                                       std::shared_ptr<TransferOrderableUseCase> transferOrderable,
                                       std::shared_ptr<OrderRepository> orders, std::shared_ptr<TableOccupancy> tables,
                                       std::shared_ptr<PastOrderRefundLines> pastOrderRefundLines,
                                       std::shared_ptr<LogSink> log) {
    constexpr const char* kOwner = "SplitMergeHandlers";
    _splitOrder = requiredCollaborator(std::move(splitOrder), kOwner, "splitOrder");
    _mergeOrders = requiredCollaborator(std::move(mergeOrders), kOwner, "mergeOrders");
    _transferOrderable = requiredCollaborator(std::move(transferOrderable), kOwner, "transferOrderable");
    _orders = requiredCollaborator(std::move(orders), kOwner, "orders");
    _tables = requiredCollaborator(std::move(tables), kOwner, "tables");
    _pastOrderRefundLines = requiredCollaborator(std::move(pastOrderRefundLines), kOwner, "pastOrderRefundLines");
    _log = requiredCollaborator(std::move(log), kOwner, "log");
}

void SplitMergeHandlers::plugInto(OrderBloc& bloc) {
    bloc.plug<SplitOrder>([this, &bloc](const SplitOrder& e, Emitter& emit) { return onSplit(bloc, e, emit); });
    bloc.plug<MergeOrder>([this, &bloc](const MergeOrder& e, Emitter& emit) { return onMerge(bloc, e, emit); });
    bloc.plug<TransferOrderable>(
        [this, &bloc](const TransferOrderable& e, Emitter& emit) { return onTransfer(bloc, e, emit); });
}

bool SplitMergeHandlers::isPastOrderRefundLine(const OrderBloc& bloc, const std::string& orderableId) const {
    const auto order = bloc.state().model.order;
    return order && _pastOrderRefundLines->pastOrderRefundOrderableIds(*order).contains(orderableId);
}

// ---- splitting

QCoro::Task<void> SplitMergeHandlers::onSplit(OrderBloc& bloc, const SplitOrder& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> order = bloc.state().model.order;
    if (!order) {
        emit(OrderState::permissionDenied(bloc.state().model, kNoOrderToSplit));
        co_return;
    }
    if (event.orderableIdsWithQuantities.empty()) {
        emit(OrderState::permissionDenied(bloc.state().model, kNothingSelected));
        co_return;
    }
    const std::set<std::string> refundLines = _pastOrderRefundLines->pastOrderRefundOrderableIds(*order);
    for (const auto& [orderableId, quantity] : event.orderableIdsWithQuantities) {
        if (refundLines.contains(orderableId)) {
            emit(OrderState::permissionDenied(bloc.state().model, kMovedPastOrderRefund));
            co_return;
        }
    }
    for (const auto& [orderableId, quantity] : event.orderableIdsWithQuantities) {
        if (bloc.denyIfLockedReturnLine(emit, orderableId)) co_return;
    }
    emit(OrderState::of(OrderStateKind::splittingOrder, bloc.state().model));

    std::exception_ptr failure;
    try {
        auto split = _splitOrder->call(event.orderableIdsWithQuantities, event.placedBy, order->order.id.value_or(""),
                                       event.targetTableId);
        const std::string newOrderId = co_await std::move(split);
        emit(OrderState{OrderStateKind::orderSplit, bloc.state().model, OrderStateText{newOrderId}});
        // Both orders go out together.
        auto publishSource = bloc.sendToMaster(order->order.id.value_or(""));
        auto publishNew = bloc.sendToMaster(newOrderId);
        std::exception_ptr publishFailure;
        try {
            co_await std::move(publishSource);
        } catch (...) {
            publishFailure = std::current_exception();
        }
        try {
            co_await std::move(publishNew);
        } catch (...) {
            if (!publishFailure) publishFailure = std::current_exception();
        }
        if (publishFailure) std::rethrow_exception(publishFailure);
        if (!bloc.isClosed()) {
            bloc.add(RetrieveOrderByTableId{newOrderId, event.targetTableId, true});
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    _log->error("Failed to split order", failure);
    emit(OrderState::permissionDenied(bloc.state().model, splitFailureText(failure)));
}

// ---- merging

QCoro::Task<void> SplitMergeHandlers::onMerge(OrderBloc& bloc, const MergeOrder& event, Emitter& emit) {
    emit(OrderState::of(OrderStateKind::mergingOrder, bloc.state().model));
    const std::shared_ptr<const OrderWithDetails> current = bloc.state().model.order;
    const std::optional<std::string> previousId = current ? current->order.id : std::nullopt;
    bloc.stopWatchingOrder();
    const std::optional<std::string> sourceTable = event.sourceTableId ? event.sourceTableId
                                                   : current           ? current->order.tableId
                                                                       : std::nullopt;

    std::exception_ptr failure;
    bool parkedRefusal = false;
    std::string parkedMessage;
    try {
        auto merge = _mergeOrders->call(event.sourceOrderIds, event.targetOrderId);
        co_await std::move(merge);
        for (const auto& sourceId : event.sourceOrderIds) co_await bloc.sendToMaster(sourceId);
        co_await bloc.sendToMaster(event.targetOrderId);
        if (sourceTable) co_await _tables->reconcile(*sourceTable, std::string());

        auto reload = bloc.readOrder(event.targetOrderId);
        OrderWithDetails target = co_await std::move(reload);
        if (emit.isDone()) co_return;
        OrderBlocModel model = bloc.state().model;
        model.order = shareOrderWithDetails(std::move(target));
        model.selectedCourse = model.selectedCourse.value_or(1);
        emit(OrderState::of(OrderStateKind::mergedOrder, model));
        emit(OrderState::of(OrderStateKind::orderReplaced, std::move(model)));
        _log->info("Order merged and replaced " + event.targetOrderId);
        if (!bloc.isClosed()) bloc.add(OrderWatch{event.targetOrderId});
        co_return;
    } catch (const ParkedSaleDeniedException& e) {
        parkedRefusal = true;
        parkedMessage = e.message();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!parkedRefusal) {
        _log->error("Failed to merge orders", failure);
        bloc.reportError(failure);
    }
    if (previousId && !bloc.isClosed()) bloc.add(OrderWatch{*previousId});
    emit(parkedRefusal ? OrderState::permissionDenied(bloc.state().model, parkedMessage)
                       : OrderState::of(OrderStateKind::mergeOrderFailed, bloc.state().model));
}

// ---- moving a line to another table

QCoro::Task<void> SplitMergeHandlers::onTransfer(OrderBloc& bloc, const TransferOrderable& event, Emitter& emit) {
    if (!bloc.state().model.order) co_return;
    if (isPastOrderRefundLine(bloc, event.orderableId)) {
        emit(OrderState::permissionDenied(bloc.state().model, kMovedPastOrderRefund));
        co_return;
    }
    emit(OrderState::of(OrderStateKind::transferringOrderable, bloc.state().model));
    std::exception_ptr failure;
    try {
        TransferOptions options;
        options.clearOrderLevelDiscounts = true;
        options.peopleServed = event.peopleServed;
        auto transfer = _transferOrderable->call(event.orderableId, event.tableId, std::move(options));
        const TransferResult result = co_await std::move(transfer);
        emit(OrderState::of(OrderStateKind::orderableTransferred, bloc.state().model));

        const auto current = bloc.state().model.order;
        const bool sourceEmptied = current && current->order.id == result.sourceOrderId &&
                                   result.sourceOrderId != result.targetOrderId &&
                                   result.sourceOrder.undeletedOrderItems().empty();
        if (sourceEmptied) {
            const std::optional<std::string> sourceTable = current->order.tableId;
            bloc.stopWatchingOrder();
            co_await _orders->discardOrder(result.sourceOrderId);
            if (sourceTable) co_await _tables->reconcile(*sourceTable, result.sourceOrderId);
        }
        co_await bloc.sendToMaster(result.targetOrderId);
        co_await bloc.sendToMaster(result.sourceOrderId);
        if (sourceEmptied && !bloc.isClosed()) {
            // The sale goes on at the target table.
            bloc.add(RetrieveOrderByTableId{result.targetOrderId, event.tableId, true});
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    _log->error("Failed to transfer orderable", failure);
    emit(OrderState::permissionDenied(bloc.state().model, describeError(failure)));
}

}  // namespace brelo::ordering
