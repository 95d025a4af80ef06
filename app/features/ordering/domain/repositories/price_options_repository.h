#pragma once

// The prices the signed-in staff member may choose for an item.

#include "app/database/generated/enums.h"
#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/pricing_storage/domain/pricing_lookup_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

// `PriceOptionsRepository::optionsFor` inside a database job, for the till it was taken for.
class PriceOptionsReader {
public:
    virtual ~PriceOptionsReader() = default;
    virtual std::vector<pricing_storage::VariantPriceOption> optionsFor(db::Executor& executor,
                                                                        const catalogue::PricingCustomer& customer,
                                                                        std::int64_t locationId,
                                                                        std::int64_t priceableId,
                                                                        db::PriceableTypeEnum priceableType) const = 0;
};

class PriceOptionsRepository {
public:
    virtual ~PriceOptionsRepository() = default;

    // The item's options in pricing order for the customer at the location and till (this
    // till without `posDeviceId`); a restricted option only when its trimmed permission name is
    // not blank and held.
    virtual QCoro::Task<std::vector<pricing_storage::VariantPriceOption>> optionsFor(
        catalogue::PricingCustomer customer, std::int64_t locationId, std::int64_t priceableId,
        db::PriceableTypeEnum priceableType, std::optional<std::int64_t> posDeviceId = std::nullopt) = 0;

    // The reader of a database job sent now, holding what it needs of the GUI thread (the
    // permissions held, this till). A repository without one answers a reader that refuses
    // every read (std::logic_error).
    virtual std::shared_ptr<const PriceOptionsReader> inJob() const;
};

}  // namespace brelo::ordering
