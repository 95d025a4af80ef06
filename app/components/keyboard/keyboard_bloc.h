#pragma once

// Whether an on-screen keyboard drawer is open and how tall it is, so screens make room for
// it. The popup keyboard service is its only sender; the application root makes one at start.

#include "app/utils/bloc.h"

#include <memory>
#include <string>
#include <variant>

namespace brelo {

struct KeyboardStateModel {
    bool isOpened = false;
    double height = 0;
    std::string toString() const;
};

struct KeyboardState {
    enum class Kind { opened, closed };
    Kind kind = Kind::closed;
    std::shared_ptr<const KeyboardStateModel> model = std::make_shared<KeyboardStateModel>();

    bool isOpened() const { return model->isOpened; }
    bool isClosed() const { return !model->isOpened; }
    double height() const { return model->height; }
    // The same member with the very same model: every event makes a state listeners see.
    bool operator==(const KeyboardState& other) const { return kind == other.kind && model == other.model; }
    std::string toString() const;
};

struct KeyboardOpened {
    double height = 0;
    bool operator==(const KeyboardOpened&) const = default;
    std::string toString() const;
};
struct KeyboardClosed {
    bool operator==(const KeyboardClosed&) const = default;
    std::string toString() const { return "KeyboardEvent.close()"; }
};
using KeyboardEvent = std::variant<KeyboardOpened, KeyboardClosed>;

class KeyboardBloc : public Bloc<KeyboardEvent, KeyboardState> {
public:
    KeyboardBloc();
};

}  // namespace brelo
