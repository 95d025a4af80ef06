#include "app/components/theme_mode/theme_mode_bloc.h"

namespace brelo {

ThemeModeBloc::ThemeModeBloc(ThemeModeState initial) : Bloc(initial) {
    on<ThemeModeChanged>(
        [this](const ThemeModeChanged& e, Emitter& emit) -> QCoro::Task<void> {
            ThemeModeState next = state();
            next.mode = e.mode;
            emit(next);
            co_return;
        },
        RunMode::Sequential);
    on<SystemBrightnessChanged>(
        [this](const SystemBrightnessChanged& e, Emitter& emit) -> QCoro::Task<void> {
            ThemeModeState next = state();
            next.systemDark = e.dark;
            emit(next);
            co_return;
        },
        RunMode::Sequential);
}

}  // namespace brelo
