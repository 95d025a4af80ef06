#include "app/components/keyboard/keyboard_bloc.h"

#include <fmt/format.h>

namespace brelo {

std::string KeyboardStateModel::toString() const {
    return fmt::format("KeyboardStateModel(isOpened: {}, height: {})", isOpened, height);
}

std::string KeyboardState::toString() const {
    return fmt::format("KeyboardState.{}(model: {})", kind == Kind::opened ? "opened" : "closed", model->toString());
}

std::string KeyboardOpened::toString() const {
    return fmt::format("KeyboardEvent.open(height: {})", height);
}

KeyboardBloc::KeyboardBloc() : Bloc(KeyboardState{}) {
    setPublishEqualStates(true);
    on<KeyboardOpened>(
        [](const KeyboardOpened& e, Emitter& emit) -> QCoro::Task<void> {
            emit(KeyboardState{KeyboardState::Kind::opened, std::make_shared<KeyboardStateModel>(KeyboardStateModel{true, e.height})});
            co_return;
        },
        RunMode::Sequential);
    on<KeyboardClosed>(
        [](const KeyboardClosed&, Emitter& emit) -> QCoro::Task<void> {
            emit(KeyboardState{KeyboardState::Kind::closed, std::make_shared<KeyboardStateModel>()});
            co_return;
        },
        RunMode::Sequential);
}

}  // namespace brelo
