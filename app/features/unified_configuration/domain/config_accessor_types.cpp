#include "app/features/unified_configuration/domain/config_accessor_types.h"

#include <algorithm>
#include <cctype>

namespace brelo::unified_config {

namespace {

std::string trimmedLower(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string out(text.substr(begin, end - begin));
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isOneToThreeDigits(const std::string& text) {
    return !text.empty() && text.size() <= 3 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool filled(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

std::optional<CartViewFilter> cartViewFilterFromConfigToken(std::string_view token) {
    const std::string normalised = trimmedLower(token);
    if (normalised == "all") return CartViewFilter::all;
    if (normalised == "unpaid") return CartViewFilter::unpaidOnly;
    if (normalised == "unprocessed") return CartViewFilter::unprocessedOnly;
    return std::nullopt;
}

std::optional<ScaleLabelFlags> ScaleLabelFlags::of(const std::optional<std::string>& totalFlag,
                                                   const std::optional<std::string>& itemFlag) {
    if (!totalFlag || !itemFlag) return std::nullopt;
    if (!isOneToThreeDigits(*totalFlag) || !isOneToThreeDigits(*itemFlag)) return std::nullopt;
    if (*totalFlag == *itemFlag) return std::nullopt;
    return ScaleLabelFlags{*itemFlag, *totalFlag};
}

std::vector<std::pair<std::string, std::string>> MaltaFiscalRegime::templateVariables() const {
    const ExoConfigModel* exo = mt ? mt->exo.get() : nullptr;
    std::string number = exo && exo->number ? *exo->number : std::string();
    std::string status = exo && exo->status ? std::string(wireText(*exo->status)) : std::string();
    std::string article = mt && mt->vatArticle ? *mt->vatArticle : std::string();
    return {{"exoNumber", std::move(number)}, {"exoStatus", std::move(status)}, {"vatArticle", std::move(article)}};
}

std::optional<FiscalRegime> resolveFiscalRegime(const FiscalConfigModel* fiscal) {
    if (!fiscal || !fiscal->jurisdiction) return std::nullopt;
    std::string code = *fiscal->jurisdiction;
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (code != "mt") return std::nullopt;
    return MaltaFiscalRegime{fiscal->mt};
}

bool hasName(const TenantSupportConfigModel& support) { return filled(support.name); }

std::optional<std::string> displayValue(const SupportMethodConfigModel& method) {
    if (filled(method.value)) return method.value;
    if (filled(method.href)) return method.href;
    return std::nullopt;
}

bool isRenderable(const SupportMethodConfigModel& method) { return displayValue(method).has_value(); }

bool isLaunchable(const SupportMethodConfigModel& method) { return filled(method.href); }

std::vector<SupportMethodConfigModel> renderableMethods(const TenantSupportConfigModel& support) {
    std::vector<SupportMethodConfigModel> out;
    for (const auto& method : support.methods) {
        if (isRenderable(method)) out.push_back(method);
    }
    return out;
}

}  // namespace brelo::unified_config
