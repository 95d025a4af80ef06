#include "app/features/ordering/presentation/ordering_content/ordering_content_bloc.h"

namespace brelo::ordering {

namespace {

std::string flag(bool value) { return value ? "true" : "false"; }

}  // namespace

std::string OrderingContentBlocModel::toString() const {
    return "OrderingContentBlocModel(backButtonEnabled: " + flag(backButtonEnabled) +
           ", paymentMethodSelectorsEnabled: " + flag(paymentMethodSelectorsEnabled) +
           ", paymentOptionsEnabled: " + flag(paymentOptionsEnabled) + ", error: " + error.value_or("null") + ")";
}

std::string OrderingContentState::toString() const {
    const char* name = kind == OrderingContentStateKind::initial    ? "initial"
                       : kind == OrderingContentStateKind::updating ? "updating"
                                                                    : "updated";
    return std::string("OrderingContentState.") + name + "(model: " + model.toString() + ")";
}

std::string toString(const OrderingContentEvent& event) {
    using namespace ordering_content;
    if (std::holds_alternative<Initialize>(event)) return "OrderingContentEvent.initialize()";
    if (const auto* e = std::get_if<SetBackButtonEnabled>(&event))
        return "OrderingContentEvent.setBackButtonEnabled(enabled: " + flag(e->enabled) + ")";
    if (const auto* e = std::get_if<SetAllControlsEnabled>(&event))
        return "OrderingContentEvent.setAllControlsEnabled(enabled: " + flag(e->enabled) + ")";
    return "OrderingContentEvent.resetControls()";
}

OrderingContentBloc::OrderingContentBloc() : Bloc(OrderingContentState{}) {
    using namespace ordering_content;
    using Kind = OrderingContentStateKind;
    on<Initialize>(
        [](const Initialize&, Emitter& emit) -> QCoro::Task<void> {
            emit(OrderingContentState{Kind::initial, OrderingContentBlocModel{}});
            co_return;
        },
        RunMode::Sequential);
    on<SetBackButtonEnabled>(
        [this](const SetBackButtonEnabled& e, Emitter& emit) -> QCoro::Task<void> {
            emit(OrderingContentState{Kind::updating, state().model});
            OrderingContentBlocModel next = state().model;
            next.backButtonEnabled = e.enabled;
            emit(OrderingContentState{Kind::updated, next});
            co_return;
        },
        RunMode::Sequential);
    on<SetAllControlsEnabled>(
        [this](const SetAllControlsEnabled& e, Emitter& emit) -> QCoro::Task<void> {
            emit(OrderingContentState{Kind::updating, state().model});
            OrderingContentBlocModel next = state().model;
            next.backButtonEnabled = e.enabled;
            next.paymentMethodSelectorsEnabled = e.enabled;
            next.paymentOptionsEnabled = e.enabled;
            emit(OrderingContentState{Kind::updated, next});
            co_return;
        },
        RunMode::Sequential);
    on<ResetControls>(
        [this](const ResetControls&, Emitter& emit) -> QCoro::Task<void> {
            emit(OrderingContentState{Kind::updating, state().model});
            OrderingContentBlocModel next = state().model;
            next.backButtonEnabled = next.paymentMethodSelectorsEnabled = next.paymentOptionsEnabled = true;
            emit(OrderingContentState{Kind::updated, next});
            co_return;
        },
        RunMode::Sequential);
}

}  // namespace brelo::ordering
