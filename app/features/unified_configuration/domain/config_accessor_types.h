#pragma once

// Small value types the configuration accessors answer with.

#include "app/features/unified_configuration/domain/config_models.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brelo::unified_config {

// The cart's line filters.
enum class CartViewFilter { all, unpaidOnly, unprocessedOnly };

// "all", "unpaid", "unprocessed" (trimmed, any case); anything else gives no value.
std::optional<CartViewFilter> cartViewFilterFromConfigToken(std::string_view token);

// The scope of a customer search.
enum class CustomerSearchScope { activeMembers, allCustomers };

// The item and total flags of the scale's labels.
struct ScaleLabelFlags {
    std::string itemFlag;
    std::string totalFlag;
    bool operator==(const ScaleLabelFlags&) const = default;

    // Both present, each one to three decimal digits, and different; else no value.
    static std::optional<ScaleLabelFlags> of(const std::optional<std::string>& totalFlag,
                                             const std::optional<std::string>& itemFlag);
};

// The fiscal rules of the jurisdiction the till is set up for; Malta is the one kind.
struct MaltaFiscalRegime {
    std::shared_ptr<const MaltaFiscalConfigModel> mt;

    // "exoNumber", "exoStatus", "vatArticle" in this order, each "" when absent.
    std::vector<std::pair<std::string, std::string>> templateVariables() const;
};
using FiscalRegime = MaltaFiscalRegime;

// The Malta regime when the jurisdiction, lower-cased, is "mt"; otherwise none.
std::optional<FiscalRegime> resolveFiscalRegime(const FiscalConfigModel* fiscal);

// Support contacts of the tenant.
bool hasName(const TenantSupportConfigModel& support);
std::optional<std::string> displayValue(const SupportMethodConfigModel& method);
bool isRenderable(const SupportMethodConfigModel& method);
bool isLaunchable(const SupportMethodConfigModel& method);
std::vector<SupportMethodConfigModel> renderableMethods(const TenantSupportConfigModel& support);

}  // namespace brelo::unified_config
