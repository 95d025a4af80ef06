#include "app/features/unified_configuration/domain/unified_configuration_document.h"

#include <algorithm>

namespace brelo::unified_config {

bool isNamespaceName(std::string_view name) {
    return std::find(kNamespaceNames.begin(), kNamespaceNames.end(), name) != kNamespaceNames.end();
}

UnifiedConfigurationModel withNamespaceFrom(const UnifiedConfigurationModel& document,
                                            std::string_view name,
                                            const UnifiedConfigurationModel& previous) {
    UnifiedConfigurationModel out = document;
    if (name == "pos") out.pos = previous.pos;
    else if (name == "orders") out.orders = previous.orders;
    else if (name == "rch_inlane") out.rchInlane = previous.rchInlane;
    else if (name == "viva_wallet") out.vivaWallet = previous.vivaWallet;
    else if (name == "cashmatic") out.cashmatic = previous.cashmatic;
    else if (name == "global_payments") out.globalPayments = previous.globalPayments;
    else if (name == "bov") out.bov = previous.bov;
    else if (name == "trust_payments") out.trustPayments = previous.trustPayments;
    else if (name == "revolut") out.revolut = previous.revolut;
    else if (name == "sumup") out.sumup = previous.sumup;
    else if (name == "digi_scales") out.digiScales = previous.digiScales;
    else if (name == "ishida_scales") out.ishidaScales = previous.ishidaScales;
    else if (name == "loyalty") out.loyalty = previous.loyalty;
    else if (name == "loyalty_conversion") out.loyaltyConversion = previous.loyaltyConversion;
    else if (name == "fiscal") out.fiscal = previous.fiscal;
    else if (name == "tenant") out.tenant = previous.tenant;
    else if (name == "voucher") out.voucher = previous.voucher;
    else if (name == "gift_receipt") out.giftReceipt = previous.giftReceipt;
    else if (name == "production_centers") out.productionCenters = previous.productionCenters;
    else if (name == "voucher_variants") out.voucherVariants = previous.voucherVariants;
    else if (name == "gift_receipt_variants") out.giftReceiptVariants = previous.giftReceiptVariants;
    else if (name == "pack") out.pack = previous.pack;
    else if (name == "pack_variants") out.packVariants = previous.packVariants;
    else if (name == "navigation_tabs") out.navigationTabs = previous.navigationTabs;
    else if (name == "invoices") out.invoices = previous.invoices;
    return out;
}

ConfigLoadResult readConfigurationDocument(const Json& data) {
    if (!data.is_object()) throwTypeError(nullptr, {}, "an object of namespaces", data);
    try {
        return ConfigLoadResult{UnifiedConfigurationModel::fromJson(data), {}};
    } catch (const std::exception&) {
        // Fall through: find the namespaces that fail and read the others.
    }
    ConfigLoadResult result;
    Json kept = Json::object();
    for (const auto& item : data.items()) {
        if (!isNamespaceName(item.key())) continue;
        Json single = Json::object();
        single[item.key()] = item.value();
        try {
            (void)UnifiedConfigurationModel::fromJson(single);
            kept[item.key()] = item.value();
        } catch (const std::exception& e) {
            result.failures.push_back(ConfigNamespaceFailure{item.key(), e.what(), {}});
        }
    }
    result.model = UnifiedConfigurationModel::fromJson(kept);
    return result;
}

}  // namespace brelo::unified_config
