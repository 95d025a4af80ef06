#include "app/features/unified_configuration/domain/config_models.h"

#include <cctype>

namespace brelo::unified_config {

std::optional<std::string> filledText(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::size_t begin = 0, end = text->size();
    while (begin < end && std::isspace(static_cast<unsigned char>((*text)[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>((*text)[end - 1]))) --end;
    if (begin == end) return std::nullopt;
    return text->substr(begin, end - begin);
}

std::optional<std::string> displayBankName(const InvoiceBankAccountConfigModel& account) {
    return filledText(account.bankName);
}

std::vector<BankAccountDetailRow> filledDetails(const InvoiceBankAccountConfigModel& account) {
    struct Candidate {
        const char* label;
        const std::optional<std::string>* field;
        bool highlight;
    };
    const Candidate candidates[] = {
        {"Account Holder", &account.bankAccountName, false},
        {"Acc", &account.bankAccountNumber, false},
        {"Branch", &account.bankBranch, false},
        {"IBAN", &account.iban, true},
        {"SWIFT/BIC", &account.swiftBic, false},
    };
    std::vector<BankAccountDetailRow> rows;
    for (const auto& c : candidates) {
        if (auto value = filledText(*c.field)) {
            rows.push_back(BankAccountDetailRow{c.highlight, c.label, std::move(*value)});
        }
    }
    return rows;
}

std::vector<InvoiceBankAccountConfigModel> readInvoiceBankAccounts(const Json* value) {
    std::vector<InvoiceBankAccountConfigModel> accounts;
    if (!value || !value->is_array()) return accounts;
    for (const auto& element : *value) {
        if (!element.is_object()) continue;
        // All six fields are lenient texts, so reading an object never throws.
        auto account = InvoiceBankAccountConfigModel::fromJson(element);
        if (displayBankName(account) || !filledDetails(account).empty()) {
            accounts.push_back(std::move(account));
        }
    }
    return accounts;
}

}  // namespace brelo::unified_config
