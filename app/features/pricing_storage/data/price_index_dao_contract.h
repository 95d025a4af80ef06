#pragma once

// The price-index access object as the service registry hands it out: each operation sends
// the matching `PriceIndexDao` function to the database as one job.

#include "app/database/generated/enums.h"
#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/pricing_storage/domain/pricing_lookup_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace brelo::db {
class Database;
}

namespace brelo::pricing_storage {

class PriceIndexDaoContract {
public:
    virtual ~PriceIndexDaoContract() = default;

    // The item's own price and one option per price list, in pricing order (a one-shot read).
    virtual QCoro::Task<std::vector<VariantPriceOption>> priceOptionsFor(catalogue::PricingCustomer customer,
                                                                         std::int64_t locationId,
                                                                         std::int64_t posDeviceId,
                                                                         std::int64_t priceableId,
                                                                         db::PriceableTypeEnum priceableType) = 0;
};

// The contract over the till's one database.
class DatabasePriceIndexDao final : public PriceIndexDaoContract {
public:
    explicit DatabasePriceIndexDao(std::shared_ptr<db::Database> database);

    QCoro::Task<std::vector<VariantPriceOption>> priceOptionsFor(catalogue::PricingCustomer customer,
                                                                 std::int64_t locationId, std::int64_t posDeviceId,
                                                                 std::int64_t priceableId,
                                                                 db::PriceableTypeEnum priceableType) override;

private:
    std::shared_ptr<db::Database> _database;
};

}  // namespace brelo::pricing_storage
