#pragma once

#include "app/database/executor.h"
#include "app/database/generated/tables_orders.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brelo::db {
class Database;
}

namespace brelo::db::daos {

// Which source lines gave how many units to each buy-X-get-Y offer row, and what moved with
// them ("local_bxgy_offer_sources"), so that an offer can be undone.
class LocalBxgyOfferSourcesDao {
public:
    LocalBxgyOfferSourcesDao() = delete;

    // Inserts every record in list order, in one transaction (all or none); a record without
    // `id` gets a new ULID. An empty list touches nothing.
    static void insertAll(Executor& executor, const std::vector<LocalBxgyOfferSourcesCompanion>& rows);
    // Deletes the rows of the listed offer rows; answers how many. An empty list runs nothing.
    static std::int64_t deleteForOfferRows(Executor& executor, const std::vector<std::string>& offerOrderableIds);
    // Oldest first.
    static std::vector<LocalBxgyOfferSource> getForOrder(Executor& executor, const std::string& orderId);
    // Takes `units` off the offer row's sources, newest first (the greater id first among
    // rows of one time), in one transaction: a source that gives all its units is deleted, at
    // most one keeps fewer. Units beyond the sources' total are dropped.
    static void takeUnits(Executor& executor, const std::string& offerOrderableId, std::int64_t units);
    // Deletes the rows of finished orders (finished_orders.h); answers how many.
    static std::int64_t deleteForFinishedOrders(Executor& executor);
};

}  // namespace brelo::db::daos

namespace brelo::order_storage {

class LocalBxgyOfferSourcesDaoContract {
public:
    virtual ~LocalBxgyOfferSourcesDaoContract() = default;
    virtual QCoro::Task<void> insertAll(std::vector<db::LocalBxgyOfferSourcesCompanion> rows) = 0;
    virtual QCoro::Task<std::int64_t> deleteForOfferRows(std::vector<std::string> offerOrderableIds) = 0;
    virtual QCoro::Task<std::vector<db::LocalBxgyOfferSource>> getForOrder(std::string orderId) = 0;
    virtual QCoro::Task<void> takeUnits(std::string offerOrderableId, std::int64_t units) = 0;
    virtual QCoro::Task<std::int64_t> deleteForFinishedOrders() = 0;
};

class DatabaseLocalBxgyOfferSourcesDao final : public LocalBxgyOfferSourcesDaoContract {
public:
    explicit DatabaseLocalBxgyOfferSourcesDao(std::shared_ptr<db::Database> database);

    QCoro::Task<void> insertAll(std::vector<db::LocalBxgyOfferSourcesCompanion> rows) override;
    QCoro::Task<std::int64_t> deleteForOfferRows(std::vector<std::string> offerOrderableIds) override;
    QCoro::Task<std::vector<db::LocalBxgyOfferSource>> getForOrder(std::string orderId) override;
    QCoro::Task<void> takeUnits(std::string offerOrderableId, std::int64_t units) override;
    QCoro::Task<std::int64_t> deleteForFinishedOrders() override;

private:
    std::shared_ptr<db::Database> _database;
};

}  // namespace brelo::order_storage
