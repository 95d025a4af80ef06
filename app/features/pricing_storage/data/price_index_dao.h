#pragma once

// The price options of one variant or menu item at a location and till for a customer: the
// item's own price and at most one option per price list, in pricing order, the one a new
// line starts at marked as starting.

#include "app/database/executor.h"
#include "app/database/generated/enums.h"
#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/pricing_storage/domain/pricing_lookup_models.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::pricing_storage {

// One row of `priceOptionRows`, as the statement answers it.
struct PriceOptionRowsResult {
    std::optional<std::int64_t> priceIndexId;
    std::optional<std::string> priceListId;
    std::optional<std::string> priceListName;
    std::optional<std::int64_t> price;
    bool startsLine = false;
    bool chipOnly = false;
    bool manual = false;
    bool restricted = false;
    std::optional<std::string> permissionName;
    bool takesDiscounts = true;
};

class PriceIndexDao {
public:
    PriceIndexDao() = delete;

    // The options as rows, one statement over the price view (?1 user id, ?2 company id, NULL
    // for none, ?3 priceable type text, ?4 priceable id, ?5 location id, ?6 till id) and the
    // choice of one row per list and of the starting row over its few rows. The own price is
    // absent when the item has none.
    static std::vector<PriceOptionRowsResult> priceOptionRows(db::Executor& executor,
                                                              const std::optional<std::string>& userId,
                                                              const std::optional<std::string>& companyId,
                                                              const std::string& priceableType,
                                                              std::int64_t priceableId, std::int64_t locationId,
                                                              std::int64_t posDeviceId);

    // The options of the item; rows without a price are left out.
    static std::vector<VariantPriceOption> priceOptionsFor(db::Executor& executor,
                                                           const catalogue::PricingCustomer& customer,
                                                           std::int64_t locationId, std::int64_t posDeviceId,
                                                           std::int64_t priceableId,
                                                           db::PriceableTypeEnum priceableType);

    // The tables the statement reads.
    static const std::vector<std::string>& priceOptionTables();
};

}  // namespace brelo::pricing_storage
