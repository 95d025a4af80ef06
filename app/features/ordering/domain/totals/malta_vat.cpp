#include "app/features/ordering/domain/totals/malta_vat.h"

#include <array>
#include <utility>

namespace brelo::ordering {

namespace {

struct MaltaVatEntry {
    MaltaVatCode value;
    std::string_view name;
    std::string_view code;
    std::string_view department;
};

constexpr std::array<MaltaVatEntry, 6> kMaltaVatEntries{{
    {MaltaVatCode::full, "full", "MT_18_F", "1"},
    {MaltaVatCode::reduced, "reduced", "MT_5_R", "2"},
    {MaltaVatCode::accommodation, "accommodation", "MT_7_A", "3"},
    {MaltaVatCode::bcrsDeposit, "bcrsDeposit", "MT_0_M", "4"},
    {MaltaVatCode::exempt, "exempt", "MT_0_E", "5"},
    {MaltaVatCode::tip, "tip", "MT_TIP_E", "6"},
}};

const MaltaVatEntry& maltaVatEntry(MaltaVatCode value) {
    return kMaltaVatEntries[static_cast<std::size_t>(value)];
}

}  // namespace

std::string_view maltaVatCodeText(MaltaVatCode value) { return maltaVatEntry(value).code; }

std::string_view maltaVatDepartment(MaltaVatCode value) { return maltaVatEntry(value).department; }

std::string toString(MaltaVatCode value) { return "MaltaVatCode." + std::string(maltaVatEntry(value).name); }

std::optional<MaltaVatCode> maltaVatCodeFromCode(std::string_view code) {
    for (const auto& entry : kMaltaVatEntries) {
        if (entry.code == code) return entry.value;
    }
    return std::nullopt;
}

void MaltaVatRates::check(const std::optional<VatModel>& rate, const std::optional<std::string>& productName) {
    if (!rate || rate->code.empty() || maltaVatCodeFromCode(rate->code)) return;
    std::string message = productName && !productName->empty() ? *productName : std::string("This product");
    message += " has VAT rate ";
    message += rate->name.empty() ? rate->code : rate->name;
    message += ", which is not a Malta rate. A product with a non-Malta VAT rate cannot be sold.\n\n"
               "For now, sell it as Goods, until the product's VAT rate is fixed.";
    throw NonMaltaVatException(std::move(message));
}

}  // namespace brelo::ordering
