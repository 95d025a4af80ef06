#pragma once

// The VAT codes the fiscal printer knows and the check that keeps other rates off a sale.

#include "app/kernel/user_visible_exception.h"
#include "app/kernel/vat_rate.h"

#include <optional>
#include <string>
#include <string_view>

namespace brelo::ordering {

// In this order; each value has its code and the fiscal printer department its lines and
// charges are printed to.
enum class MaltaVatCode { full, reduced, accommodation, bcrsDeposit, exempt, tip };

// "MT_18_F", "MT_5_R", "MT_7_A", "MT_0_M", "MT_0_E", "MT_TIP_E".
std::string_view maltaVatCodeText(MaltaVatCode value);
// The department of the fiscal printer's configuration: "1" for full to "6" for tip, in the
// order of the values.
std::string_view maltaVatDepartment(MaltaVatCode value);
// "MaltaVatCode.full" ...
std::string toString(MaltaVatCode value);
// The value whose code is exactly `code`, or none.
std::optional<MaltaVatCode> maltaVatCodeFromCode(std::string_view code);

// A product whose VAT rate is not one of the Malta rates cannot be sold.
class NonMaltaVatException : public UserVisibleException {
public:
    explicit NonMaltaVatException(std::string message)
        : UserVisibleException("NonMaltaVatException", std::move(message), std::nullopt, true) {}
};

struct MaltaVatRates {
    // Passes a rate that is absent, has no code or a Malta code; refuses any other with
    // NonMaltaVatException naming the product ("This product" without a name) and the rate
    // (its name, else its code).
    static void check(const std::optional<VatModel>& rate, const std::optional<std::string>& productName);
};

}  // namespace brelo::ordering
