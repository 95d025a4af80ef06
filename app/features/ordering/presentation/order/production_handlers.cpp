// Courses and the kitchen: moving a line to another course, adding and selecting a course,
// production messages, marking lines sent to production and stamping the lines fired.
#include "app/features/ordering/presentation/order/production_handlers.h"

#include "app/features/ordering/data/child_lines/fee_and_message_use_cases.h"
#include "app/features/ordering/data/line_edits/line_edit_use_cases.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/presentation/order/required_collaborator.h"
#include "app/utils/describe_error.h"
#include "app/utils/log_sink.h"

#include <map>

namespace brelo::ordering {

namespace {

std::optional<std::string> productionHeldOrderId(const OrderBlocModel& model) {
    if (!model.order) return std::nullopt;
    return model.order->order.id;
}

}  // namespace

ProductionHandlers::ProductionHandlers(std::shared_ptr<MoveOrderableToCourseUseCase> moveOrderableToCourse,
                                       std::shared_ptr<AddProductionMessageUseCase> addProductionMessage,
                                       std::shared_ptr<UpdateUnprocessedOrderables> updateUnprocessedOrderables,
                                       std::shared_ptr<order_lines::OrderableRepository> orderables,
                                       std::shared_ptr<LogSink> log) {
    constexpr const char* kOwner = "ProductionHandlers";
    _moveOrderableToCourse = requiredCollaborator(std::move(moveOrderableToCourse), kOwner, "moveOrderableToCourse");
    _addProductionMessage = requiredCollaborator(std::move(addProductionMessage), kOwner, "addProductionMessage");
    _updateUnprocessedOrderables =
        requiredCollaborator(std::move(updateUnprocessedOrderables), kOwner, "updateUnprocessedOrderables");
    _orderables = requiredCollaborator(std::move(orderables), kOwner, "orderables");
    _log = requiredCollaborator(std::move(log), kOwner, "log");
}

void ProductionHandlers::plugInto(OrderBloc& bloc) {
    bloc.plug<OrderAddProductionMessage>([this, &bloc](const OrderAddProductionMessage& e, Emitter& emit) {
        return onAddProductionMessage(bloc, e, emit);
    });
    bloc.plug<AddCourse>([this, &bloc](const AddCourse& e, Emitter& emit) { return onAddCourse(bloc, e, emit); });
    bloc.plug<UpdateSelectedCourse>(
        [this, &bloc](const UpdateSelectedCourse& e, Emitter& emit) { return onUpdateSelectedCourse(bloc, e, emit); });
    bloc.plug<UpdateOrderableToProcessed>([this, &bloc](const UpdateOrderableToProcessed& e, Emitter& emit) {
        return onUpdateToProcessed(bloc, e, emit);
    });
    bloc.plug<UpdateOrderablesFiredAt>(
        [this, &bloc](const UpdateOrderablesFiredAt& e, Emitter& emit) { return onUpdateFiredAt(bloc, e, emit); });
    bloc.plug<MoveOrderableToCourse>(
        [this, &bloc](const MoveOrderableToCourse& e, Emitter& emit) { return onMoveToCourse(bloc, e, emit); });
}

// ---- courses

QCoro::Task<void> ProductionHandlers::onMoveToCourse(OrderBloc& bloc, const MoveOrderableToCourse& event,
                                                     Emitter& emit) {
    if (!bloc.state().model.order) co_return;
    if (bloc.denyIfLockedReturnLine(emit, event.orderableId)) co_return;
    emit(OrderState::of(OrderStateKind::movingOrderableToCourse, bloc.state().model));
    std::exception_ptr failure;
    try {
        auto move = _moveOrderableToCourse->call(event.orderableId, event.targetCourse);
        const std::string orderId = co_await std::move(move);
        if (const auto order = bloc.state().model.order) {
            OrderWithDetails changed = *order;
            for (auto& item : changed.orderItems) {
                const OrderableModel& line = item.orderable();
                if (line.id != event.orderableId && line.parentOrderableId != event.orderableId) continue;
                OrderableModel moved = line;
                moved.course = event.targetCourse;
                item = item.copyWithOrderable(std::move(moved));
            }
            OrderBlocModel model = bloc.state().model;
            model.order = shareOrderWithDetails(std::move(changed));
            emit(OrderState::of(OrderStateKind::orderableMovedToCourse, std::move(model)));
        }
        if (!bloc.isClosed()) bloc.add(SyncOrder{orderId});
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    _log->error("Failed to move orderable to course", failure);
    emit(OrderState::permissionDenied(bloc.state().model, describeError(failure)));
}

QCoro::Task<void> ProductionHandlers::onAddCourse(OrderBloc& bloc, const AddCourse&, Emitter& emit) {
    if (!bloc.state().model.order) co_return;
    emit(OrderState::of(OrderStateKind::addingCourse, bloc.state().model));
    const auto byCourse = bloc.state().model.orderItemsByCourse();
    std::vector<std::int64_t> courses;
    for (const auto& [course, lines] : byCourse) {
        if (course != 0) courses.push_back(course);
    }
    // The last course is still empty: it is the new course.
    if (!courses.empty() && byCourse.at(courses.back()).empty()) co_return;
    OrderBlocModel model = bloc.state().model;
    model.selectedCourse = static_cast<std::int64_t>(courses.size()) + 1;
    emit(OrderState::of(OrderStateKind::courseAdded, std::move(model)));
}

QCoro::Task<void> ProductionHandlers::onUpdateSelectedCourse(OrderBloc& bloc, const UpdateSelectedCourse& event,
                                                             Emitter& emit) {
    OrderBlocModel model = bloc.state().model;
    model.selectedCourse = event.course;
    emit(OrderState::of(OrderStateKind::selectedCourseUpdated, std::move(model)));
    co_return;
}

// ---- production messages

QCoro::Task<void> ProductionHandlers::onAddProductionMessage(OrderBloc& bloc, const OrderAddProductionMessage& event,
                                                             Emitter& emit) {
    emit(OrderState::of(OrderStateKind::addingProductionMessage, bloc.state().model));
    const std::shared_ptr<const OrderWithDetails> order = bloc.state().model.order;
    const std::optional<std::string> orderId = productionHeldOrderId(bloc.state().model);
    auto adding = _addProductionMessage->call(orderId.value_or(""), order ? *order : OrderWithDetails{},
                                              event.productName, event.productionMessageId);
    co_await std::move(adding);
    emit(OrderState::of(OrderStateKind::addedProductionMessage, bloc.state().model));
    if (orderId && !bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

// ---- production

QCoro::Task<void> ProductionHandlers::onUpdateToProcessed(OrderBloc& bloc, const UpdateOrderableToProcessed& event,
                                                          Emitter& emit) {
    if (event.orderables.empty()) co_return;
    emit(OrderState::of(OrderStateKind::updatingOrderableToProcessed, bloc.state().model));
    auto mark = _updateUnprocessedOrderables->call(bloc.locationId(), event.orderables, event.reason);
    const std::map<std::string, OrderWithDetails> touched = co_await std::move(mark);
    emit(OrderState::of(OrderStateKind::updatedOrderableToProcessed, bloc.state().model));
    // The other orders first, the current one last.
    const std::optional<std::string> currentId = productionHeldOrderId(bloc.state().model);
    for (const auto& [orderId, order] : touched) {
        if (orderId != currentId) co_await bloc.sendToMaster(orderId);
    }
    if (currentId && touched.contains(*currentId)) co_await bloc.sendToMaster(*currentId);
}

QCoro::Task<void> ProductionHandlers::onUpdateFiredAt(OrderBloc& bloc, const UpdateOrderablesFiredAt& event,
                                                      Emitter& emit) {
    if (!bloc.state().model.order) co_return;
    emit(OrderState::of(OrderStateKind::updatingOrderablesFiredAt, bloc.state().model));
    co_await _orderables->updateOrderablesFiredAt(event.orderableIds);
    emit(OrderState::of(OrderStateKind::updatedOrderablesFiredAt, bloc.state().model));
    const std::optional<std::string> orderId = productionHeldOrderId(bloc.state().model);
    if (orderId && !bloc.isClosed()) bloc.add(SyncOrder{orderId});
}

}  // namespace brelo::ordering
