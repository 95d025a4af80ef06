#pragma once

// The prices the signed-in staff member may choose for an item.

#include "app/database/generated/enums.h"
#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/pricing_storage/domain/pricing_lookup_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace brelo::ordering {

class PriceOptionsRepository {
public:
    virtual ~PriceOptionsRepository() = default;

    // The item's options in pricing order for the customer at the location and till (this
    // till without `posDeviceId`); a restricted option only when its trimmed permission name is
    // not blank and held.
    virtual QCoro::Task<std::vector<pricing_storage::VariantPriceOption>> optionsFor(
        catalogue::PricingCustomer customer, std::int64_t locationId, std::int64_t priceableId,
        db::PriceableTypeEnum priceableType, std::optional<std::int64_t> posDeviceId = std::nullopt) = 0;
};

}  // namespace brelo::ordering
