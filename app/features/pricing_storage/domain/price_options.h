#pragma once

// What the price options derive beside their generated fields, and the customer of a sale
// that has none.

#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/pricing_storage/domain/pricing_lookup_models.h"

namespace brelo::pricing_storage {

// A list option that starts lines for the customer it was read for.
inline bool isAutomatic(const VariantPriceOption& option) {
    return option.priceListId.has_value() && !option.isChipOnly;
}

// The customer of a sale without one: neither a user nor a company, so no segment applies.
inline const catalogue::PricingCustomer kEmptyPricingCustomer{};

}  // namespace brelo::pricing_storage
