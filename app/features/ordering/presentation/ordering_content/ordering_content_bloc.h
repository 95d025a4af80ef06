#pragma once

// Three switches of the ordering and pay screens: the back button (and with it leaving the
// screen), the payment method selectors and the payment options. Payment flows switch them off
// while money is moving and back on afterwards; a new sale resets them.

#include "app/utils/bloc.h"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

namespace brelo::ordering {

struct OrderingContentBlocModel {
    bool backButtonEnabled = true;
    bool paymentMethodSelectorsEnabled = true;
    bool paymentOptionsEnabled = true;
    // Never set by a handler.
    std::optional<std::string> error;

    // "OrderingContentBlocModel(backButtonEnabled: true, ...)".
    std::string toString() const;
    bool operator==(const OrderingContentBlocModel&) const = default;
};

enum class OrderingContentStateKind { initial, updating, updated };

struct OrderingContentState {
    OrderingContentStateKind kind = OrderingContentStateKind::initial;
    OrderingContentBlocModel model;

    // "OrderingContentState.updated(model: ...)".
    std::string toString() const;
    bool operator==(const OrderingContentState&) const = default;
};

namespace ordering_content {
struct Initialize {
    bool operator==(const Initialize&) const = default;
};
struct SetBackButtonEnabled {
    bool enabled = true;
    bool operator==(const SetBackButtonEnabled&) const = default;
};
struct SetAllControlsEnabled {
    bool enabled = true;
    bool operator==(const SetAllControlsEnabled&) const = default;
};
struct ResetControls {
    bool operator==(const ResetControls&) const = default;
};
}  // namespace ordering_content

using OrderingContentEvent = std::variant<ordering_content::Initialize, ordering_content::SetBackButtonEnabled,
                                          ordering_content::SetAllControlsEnabled, ordering_content::ResetControls>;
// "OrderingContentEvent.setBackButtonEnabled(enabled: false)", "OrderingContentEvent.resetControls()" ...
std::string toString(const OrderingContentEvent& event);

class OrderingContentBloc : public Bloc<OrderingContentEvent, OrderingContentState> {
public:
    OrderingContentBloc();

    bool isBackButtonEnabled() const { return state().model.backButtonEnabled; }
    bool arePaymentMethodSelectorsEnabled() const { return state().model.paymentMethodSelectorsEnabled; }
};

}  // namespace brelo::ordering
