#pragma once

// The user's theme mode (light, dark or following the system) and the brightness it gives.

#include "app/utils/bloc.h"

#include <variant>

namespace brelo {

enum class ThemeMode { Light, Dark, System };

struct ThemeModeState {
    ThemeMode mode = ThemeMode::System;
    bool systemDark = false;
    bool dark() const { return mode == ThemeMode::Dark || (mode == ThemeMode::System && systemDark); }
    bool operator==(const ThemeModeState&) const = default;
};

struct ThemeModeChanged {
    ThemeMode mode;
};
struct SystemBrightnessChanged {
    bool dark;
};
using ThemeModeEvent = std::variant<ThemeModeChanged, SystemBrightnessChanged>;

class ThemeModeBloc : public Bloc<ThemeModeEvent, ThemeModeState> {
public:
    explicit ThemeModeBloc(ThemeModeState initial = {});
};

}  // namespace brelo
