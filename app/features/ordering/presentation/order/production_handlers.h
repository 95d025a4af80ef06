#pragma once

// The sale state machine's handlers of courses and of the kitchen: moving a line to another
// course, adding and selecting a course, production messages, marking lines sent to production
// and stamping the lines fired.

#include "app/features/ordering/presentation/order/order_bloc.h"

#include <memory>

namespace brelo {
class LogSink;
}

namespace brelo::ordering {

class AddProductionMessageUseCase;
class MoveOrderableToCourseUseCase;
class UpdateUnprocessedOrderables;
namespace order_lines {
class OrderableRepository;
}

class ProductionHandlers {
public:
    // Every collaborator is required (std::invalid_argument otherwise).
    ProductionHandlers(std::shared_ptr<MoveOrderableToCourseUseCase> moveOrderableToCourse,
                       std::shared_ptr<AddProductionMessageUseCase> addProductionMessage,
                       std::shared_ptr<UpdateUnprocessedOrderables> updateUnprocessedOrderables,
                       std::shared_ptr<order_lines::OrderableRepository> orderables, std::shared_ptr<LogSink> log);

    // Plugs the handlers into `bloc`, which keeps this object for as long as it lives.
    void plugInto(OrderBloc& bloc);

private:
    using Emitter = OrderBloc::Emitter;

    QCoro::Task<void> onMoveToCourse(OrderBloc& bloc, const MoveOrderableToCourse& event, Emitter& emit);
    QCoro::Task<void> onAddCourse(OrderBloc& bloc, const AddCourse& event, Emitter& emit);
    QCoro::Task<void> onUpdateSelectedCourse(OrderBloc& bloc, const UpdateSelectedCourse& event, Emitter& emit);
    QCoro::Task<void> onAddProductionMessage(OrderBloc& bloc, const OrderAddProductionMessage& event, Emitter& emit);
    QCoro::Task<void> onUpdateToProcessed(OrderBloc& bloc, const UpdateOrderableToProcessed& event, Emitter& emit);
    QCoro::Task<void> onUpdateFiredAt(OrderBloc& bloc, const UpdateOrderablesFiredAt& event, Emitter& emit);

    std::shared_ptr<MoveOrderableToCourseUseCase> _moveOrderableToCourse;
    std::shared_ptr<AddProductionMessageUseCase> _addProductionMessage;
    std::shared_ptr<UpdateUnprocessedOrderables> _updateUnprocessedOrderables;
    std::shared_ptr<order_lines::OrderableRepository> _orderables;
    std::shared_ptr<LogSink> _log;
};

}  // namespace brelo::ordering
