#pragma once

// VATBloc: the VAT number field of the cart and the checkout screen. It holds the number being
// typed and the number last stored on the order, stores a submitted number on the order row
// and tells the screens whether a VAT number has been added. The number is not checked against
// any format. Every event runs at once, none waits for another and none is dropped.

#include "app/utils/bloc.h"
#include "brelo_core/api_exception.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace brelo::ordering {

class OrderRepository;

struct VatBlocModel {
    std::optional<std::string> vatNumber;           // the number in the field
    std::optional<std::string> submittedVATNumber;  // the number stored on the order
    std::optional<ApiErrorResult> error;            // the failure of the last submission

    // "VatBlocModel(vatNumber: <n>, submittedVATNumber: <n>, error: <e>)", "null" when absent.
    std::string toString() const;
    bool operator==(const VatBlocModel&) const = default;
};

enum class VATStateKind { initial, valid, invalid, submitting, submitSuccess, submitFailure, empty };

struct VATState {
    VATStateKind kind = VATStateKind::initial;
    VatBlocModel model;

    // initial and submitSuccess: a stored number is present; valid: a typed number is present;
    // false otherwise. An empty text counts as present.
    bool isVATAdded() const;
    // "VATState.<kind>(model: <model>)".
    std::string toString() const;
    bool operator==(const VATState&) const = default;
};

struct VatEventInitialize {
    std::optional<std::string> vatNumber;
    bool operator==(const VatEventInitialize&) const = default;
};
struct VatEventReset {
    bool operator==(const VatEventReset&) const = default;
};
struct VatTextChanged {
    std::string vatNumber;
    bool operator==(const VatTextChanged&) const = default;
};
struct VatSubmitted {
    std::optional<std::string> vatNumber;
    std::optional<std::string> orderId;
    std::optional<std::string> customerId;
    bool operator==(const VatSubmitted&) const = default;
};

using VATEvent = std::variant<VatEventInitialize, VatEventReset, VatTextChanged, VatSubmitted>;

// "VATEvent.vatEventInitialize(vatNumber: <n>)", "VATEvent.vatEventReset()", ...
std::string toString(const VATEvent& event);
std::string_view toString(VATStateKind kind);

class VATBloc : public Bloc<VATEvent, VATState> {
public:
    explicit VATBloc(std::shared_ptr<OrderRepository> orders);

private:
    QCoro::Task<void> onSubmitted(const VatSubmitted& event, Emitter& emit);

    std::shared_ptr<OrderRepository> _orders;
};

}  // namespace brelo::ordering
