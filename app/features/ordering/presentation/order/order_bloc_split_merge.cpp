// Splitting the current order into two bills, and merging orders into one.
#include "app/features/ordering/domain/lifecycle/order_lifecycle.h"
#include "app/features/ordering/presentation/order/order_bloc.h"

#include "app/data/device_role_state.h"
#include "app/features/ordering/data/split_merge/merge_orders_use_case.h"
#include "app/features/ordering/data/split_merge/split_order_use_case.h"
#include "app/features/ordering/domain/collaborators/line_edit_collaborators.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/split_merge/split_merge_rules.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/presentation/order/order_use_cases.h"
#include "app/kernel/user_visible_exception.h"
#include "app/utils/log_sink.h"

#include <set>
#include <stdexcept>

namespace brelo::ordering {

namespace {

constexpr const char* kNoOrderToSplit = "No active order to split";
constexpr const char* kNothingSelected = "No items selected to split";
constexpr const char* kSplitPastOrderRefund =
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

void OrderBloc::registerSplitMergeHandlers() {
    const OrderUseCases& uc = *_c.useCases;
    if (uc.splitOrder) {
        plug<SplitOrder>([this](const SplitOrder& e, Emitter& emit) { return onSplitOrder(e, emit); });
    }
    if (uc.mergeOrders && _c.orders) {
        plug<MergeOrder>([this](const MergeOrder& e, Emitter& emit) { return onMergeOrder(e, emit); });
    }
}

QCoro::Task<void> OrderBloc::onSplitOrder(const SplitOrder& event, Emitter& emit) {
    const std::shared_ptr<const OrderWithDetails> order = state().model.order;
    if (!order) {
        emit(OrderState::permissionDenied(state().model, kNoOrderToSplit));
        co_return;
    }
    if (event.orderableIdsWithQuantities.empty()) {
        emit(OrderState::permissionDenied(state().model, kNothingSelected));
        co_return;
    }
    if (const auto& refunds = _c.useCases->pastOrderRefundLines) {
        const std::set<std::string> refundLines = refunds->pastOrderRefundOrderableIds(*order);
        for (const auto& [orderableId, quantity] : event.orderableIdsWithQuantities) {
            if (refundLines.contains(orderableId)) {
                emit(OrderState::permissionDenied(state().model, kSplitPastOrderRefund));
                co_return;
            }
        }
    }
    for (const auto& [orderableId, quantity] : event.orderableIdsWithQuantities) {
        if (denyIfLockedReturnLine(emit, orderableId)) co_return;
    }
    emit(OrderState::of(OrderStateKind::splittingOrder, state().model));

    std::exception_ptr failure;
    try {
        auto split = _c.useCases->splitOrder->call(event.orderableIdsWithQuantities, event.placedBy,
                                                   order->order.id.value_or(""), event.targetTableId);
        const std::string newOrderId = co_await std::move(split);
        emit(OrderState{OrderStateKind::orderSplit, state().model, OrderStateText{newOrderId}});
        // Both orders go out together.
        auto publishSource = sendToMaster(order->order.id.value_or(""));
        auto publishNew = sendToMaster(newOrderId);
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
        if (!isClosed()) {
            try {
                add(RetrieveOrderByTableId{newOrderId, event.targetTableId, true});
            } catch (const std::logic_error&) {
                _c.log->warning("Nothing opens the order of table " + event.targetTableId + " on this till yet");
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    _c.log->error("Failed to split order", failure);
    emit(OrderState::permissionDenied(state().model, splitFailureText(failure)));
}

QCoro::Task<void> OrderBloc::onMergeOrder(const MergeOrder& event, Emitter& emit) {
    emit(OrderState::of(OrderStateKind::mergingOrder, state().model));
    const std::shared_ptr<const OrderWithDetails> current = state().model.order;
    const std::optional<std::string> previousId = current ? current->order.id : std::nullopt;
    closeOrderStreamListener();
    const std::optional<std::string> sourceTable = event.sourceTableId ? event.sourceTableId
                                                   : current            ? current->order.tableId
                                                                        : std::nullopt;

    std::exception_ptr failure;
    bool parkedRefusal = false;
    std::string parkedMessage;
    try {
        auto merge = _c.useCases->mergeOrders->call(event.sourceOrderIds, event.targetOrderId);
        co_await std::move(merge);
        for (const auto& sourceId : event.sourceOrderIds) co_await sendToMaster(sourceId);
        co_await sendToMaster(event.targetOrderId);
        if (sourceTable) co_await _c.tables->reconcile(*sourceTable, std::string());

        const bool withStock = _c.includeInventoryItems && _c.includeInventoryItems->value();
        auto reload = _c.orders->getOrderByIdWithDetails(event.targetOrderId, locationId(), withStock);
        OrderWithDetails target = co_await std::move(reload);
        if (emit.isDone()) co_return;
        OrderBlocModel model = state().model;
        model.order = shareOrderWithDetails(std::move(target));
        model.selectedCourse = model.selectedCourse.value_or(1);
        emit(OrderState::of(OrderStateKind::mergedOrder, model));
        emit(OrderState::of(OrderStateKind::orderReplaced, std::move(model)));
        _c.log->info("Order merged and replaced " + event.targetOrderId);
        if (!isClosed()) add(OrderWatch{event.targetOrderId});
        co_return;
    } catch (const ParkedSaleDeniedException& e) {
        parkedRefusal = true;
        parkedMessage = e.message();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!parkedRefusal) {
        _c.log->error("Failed to merge orders", failure);
        reportError(failure);
    }
    if (previousId && !isClosed()) add(OrderWatch{*previousId});
    emit(parkedRefusal ? OrderState::permissionDenied(state().model, parkedMessage)
                       : OrderState::of(OrderStateKind::mergeOrderFailed, state().model));
}

}  // namespace brelo::ordering
