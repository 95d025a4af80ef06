#pragma once

// The price-list limits access object as the service registry hands it out: each read sends
// the matching `PriceListLimitsDao` function to the database as one job; an empty id set
// answers at once, without a job.

#include "app/database/generated/tables_pricing.h"
#include "app/features/pricing_storage/domain/price_list_switches.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/features/pricing_storage/domain/pricing_lookup_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace brelo::db {
class Database;
class WatchHandle;
}  // namespace brelo::db

namespace brelo::pricing_storage {

using order_storage::LimitedLineRow;

class PriceListLimitsDaoContract {
public:
    virtual ~PriceListLimitsDaoContract() = default;

    virtual QCoro::Task<std::vector<PriceListLimitWindow>> limitsForVariants(std::set<std::int64_t> variantIds) = 0;
    virtual QCoro::Task<std::vector<db::PriceListLimitUsage>> usagesFor(std::set<std::string> limitIds,
                                                                        std::string userId) = 0;
    virtual QCoro::Task<std::vector<LimitedLineRow>> localLinesFor(std::string currentOrderId,
                                                                   PriceListLimitWindow window,
                                                                   std::string userId) = 0;
    virtual QCoro::Task<PriceListSwitches> priceListSwitches() = 0;
    // The switches now and after every change of the price lists that changes them, until the
    // handle is dropped.
    virtual std::unique_ptr<db::WatchHandle> watchPriceListSwitches(
        std::function<void(const PriceListSwitches&)> onResult,
        std::function<void(std::exception_ptr)> onError = {}) = 0;
};

// The contract over the till's one database.
class DatabasePriceListLimitsDao final : public PriceListLimitsDaoContract {
public:
    explicit DatabasePriceListLimitsDao(std::shared_ptr<db::Database> database);

    QCoro::Task<std::vector<PriceListLimitWindow>> limitsForVariants(std::set<std::int64_t> variantIds) override;
    QCoro::Task<std::vector<db::PriceListLimitUsage>> usagesFor(std::set<std::string> limitIds,
                                                                std::string userId) override;
    QCoro::Task<std::vector<LimitedLineRow>> localLinesFor(std::string currentOrderId, PriceListLimitWindow window,
                                                           std::string userId) override;
    QCoro::Task<PriceListSwitches> priceListSwitches() override;
    std::unique_ptr<db::WatchHandle> watchPriceListSwitches(std::function<void(const PriceListSwitches&)> onResult,
                                                            std::function<void(std::exception_ptr)> onError = {}) override;

private:
    std::shared_ptr<db::Database> _database;
};

}  // namespace brelo::pricing_storage
