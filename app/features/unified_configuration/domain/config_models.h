#pragma once

// Every model of the device configuration document. The model types are generated from
// codegen/config_models.def; this header adds the hand-written helpers of some of them.

#include "app/features/unified_configuration/domain/generated_config_models.h"

namespace brelo::unified_config {

// One printed detail of a bank account on an invoice.
struct BankAccountDetailRow {
    bool highlight = false;
    std::string label;
    std::string value;
    bool operator==(const BankAccountDetailRow&) const = default;
};

// The text trimmed of surrounding white space; no value when missing or blank.
std::optional<std::string> filledText(const std::optional<std::string>& text);

// The bank name trimmed, or no value when it is missing or blank.
std::optional<std::string> displayBankName(const InvoiceBankAccountConfigModel& account);

// The account's filled details in their printed order: "Account Holder", "Acc", "Branch",
// "IBAN" (highlighted) and "SWIFT/BIC", each only when it has a non-blank value.
std::vector<BankAccountDetailRow> filledDetails(const InvoiceBankAccountConfigModel& account);

}  // namespace brelo::unified_config
