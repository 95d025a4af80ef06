#include "app/features/ordering/presentation/vat/vat_bloc.h"

#include "app/features/ordering/domain/repositories/order_repository.h"

namespace brelo::ordering {

namespace {

std::string textOrNull(const std::optional<std::string>& value) { return value ? *value : std::string("null"); }

}  // namespace

std::string VatBlocModel::toString() const {
    return "VatBlocModel(vatNumber: " + textOrNull(vatNumber) + ", submittedVATNumber: " +
           textOrNull(submittedVATNumber) + ", error: " + (error ? error->toString() : std::string("null")) + ")";
}

std::string_view toString(VATStateKind kind) {
    switch (kind) {
    case VATStateKind::initial: return "initial";
    case VATStateKind::valid: return "valid";
    case VATStateKind::invalid: return "invalid";
    case VATStateKind::submitting: return "submitting";
    case VATStateKind::submitSuccess: return "submitSuccess";
    case VATStateKind::submitFailure: return "submitFailure";
    case VATStateKind::empty: return "empty";
    }
    return "initial";
}

bool VATState::isVATAdded() const {
    switch (kind) {
    case VATStateKind::initial:
    case VATStateKind::submitSuccess: return model.submittedVATNumber.has_value();
    case VATStateKind::valid: return model.vatNumber.has_value();
    default: return false;
    }
}

std::string VATState::toString() const {
    return "VATState." + std::string(ordering::toString(kind)) + "(model: " + model.toString() + ")";
}

std::string toString(const VATEvent& event) {
    struct Text {
        std::string operator()(const VatEventInitialize& e) const {
            return "VATEvent.vatEventInitialize(vatNumber: " + textOrNull(e.vatNumber) + ")";
        }
        std::string operator()(const VatEventReset&) const { return "VATEvent.vatEventReset()"; }
        std::string operator()(const VatTextChanged& e) const {
            return "VATEvent.vatTextChanged(vatNumber: " + e.vatNumber + ")";
        }
        std::string operator()(const VatSubmitted& e) const {
            return "VATEvent.vatSubmitted(vatNumber: " + textOrNull(e.vatNumber) + ", orderId: " +
                   textOrNull(e.orderId) + ", customerId: " + textOrNull(e.customerId) + ")";
        }
    };
    return std::visit(Text{}, event);
}

VATBloc::VATBloc(std::shared_ptr<OrderRepository> orders) : Bloc(VATState{}), _orders(std::move(orders)) {
    on<VatEventReset>(
        [this](const VatEventReset&, Emitter& emit) -> QCoro::Task<void> {
            emit(VATState{VATStateKind::empty, VatBlocModel{}});
            co_return;
        },
        RunMode::Concurrent);
    on<VatEventInitialize>(
        [this](const VatEventInitialize& event, Emitter& emit) -> QCoro::Task<void> {
            VatBlocModel model = state().model;
            model.vatNumber = event.vatNumber;
            model.submittedVATNumber = event.vatNumber;
            emit(VATState{VATStateKind::initial, std::move(model)});
            co_return;
        },
        RunMode::Concurrent);
    on<VatTextChanged>(
        [this](const VatTextChanged& event, Emitter& emit) -> QCoro::Task<void> {
            VatBlocModel model = state().model;
            model.vatNumber = event.vatNumber.empty() ? std::nullopt : std::optional<std::string>(event.vatNumber);
            emit(VATState{VATStateKind::valid, std::move(model)});
            co_return;
        },
        RunMode::Concurrent);
    on<VatSubmitted>([this](const VatSubmitted& event, Emitter& emit) { return onSubmitted(event, emit); },
                     RunMode::Concurrent);
}

QCoro::Task<void> VATBloc::onSubmitted(const VatSubmitted& event, Emitter& emit) {
    const std::optional<std::string> number = event.vatNumber;
    const std::optional<std::string> orderId = event.orderId;
    emit(VATState{VATStateKind::submitting, state().model});
    std::exception_ptr failure;
    std::string failureText;
    try {
        if (orderId && number) co_await _orders->updateOrderVat(*orderId, number);
    } catch (const std::exception& e) {
        failure = std::current_exception();
        failureText = e.what();
    } catch (...) {
        failure = std::current_exception();
        failureText = "Unknown error";
    }
    if (!failure) {
        VatBlocModel model = state().model;
        model.submittedVATNumber = number;
        emit(VATState{VATStateKind::submitSuccess, std::move(model)});
        co_return;
    }
    reportError(failure);
    VatBlocModel model = state().model;
    model.error = ApiErrorResult{failureText, std::nullopt, nullptr};
    emit(VATState{VATStateKind::submitFailure, std::move(model)});
}

}  // namespace brelo::ordering
