#pragma once

// The configuration document as a whole: its namespaces, reading it with each namespace
// failing on its own, and keeping a failed namespace's last good value.

#include "app/features/unified_configuration/domain/config_models.h"

#include <array>

namespace brelo::unified_config {

// The 25 namespace names in the document's field order.
inline constexpr std::array<std::string_view, 25> kNamespaceNames = {
    "pos", "orders", "rch_inlane", "viva_wallet", "cashmatic", "global_payments", "bov",
    "trust_payments", "revolut", "sumup", "digi_scales", "ishida_scales", "loyalty",
    "loyalty_conversion", "fiscal", "tenant", "voucher", "gift_receipt", "production_centers",
    "voucher_variants", "gift_receipt_variants", "pack", "pack_variants", "navigation_tabs",
    "invoices"};

bool isNamespaceName(std::string_view name);

// A copy of `document` whose namespace `name` (matched exactly) is replaced by the same
// namespace of `previous`, whatever that holds (absent included; a keyed namespace as a
// whole map). An unknown name returns the document unchanged.
UnifiedConfigurationModel withNamespaceFrom(const UnifiedConfigurationModel& document,
                                            std::string_view name,
                                            const UnifiedConfigurationModel& previous);

// A namespace that failed to read. `stackTrace` stays empty: the error text names the
// path of the offending value.
struct ConfigNamespaceFailure {
    std::string namespaceName;
    std::string error;
    std::string stackTrace;
};

struct ConfigLoadResult {
    UnifiedConfigurationModel model;
    std::vector<ConfigNamespaceFailure> failures;

    bool hasFailures() const { return !failures.empty(); }
};

// Reads the object of namespaces. When the whole object fails to read, each namespace is
// read alone: those that read are kept, each that fails is listed (in the object's order)
// and left out of the document. Unknown namespace names are ignored and never fail.
// Throws ConfigTypeError only when `data` is not an object.
ConfigLoadResult readConfigurationDocument(const Json& data);

}  // namespace brelo::unified_config
