#include "app/features/order_storage/data/local_bxgy_offer_sources_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/database.h"
#include "app/database/table.h"
#include "app/features/order_storage/data/finished_orders.h"

#include <utility>

namespace brelo::db::daos {

void LocalBxgyOfferSourcesDao::insertAll(Executor& executor, const std::vector<LocalBxgyOfferSourcesCompanion>& rows) {
    if (rows.empty()) return;
    transaction(executor, [&rows](Executor& tx) {
        for (const auto& row : rows) insert(tx, row);
    });
}

std::int64_t LocalBxgyOfferSourcesDao::deleteForOfferRows(Executor& executor,
                                                          const std::vector<std::string>& offerOrderableIds) {
    std::int64_t deleted = 0;
    forEachIdChunk(offerOrderableIds, [&](const std::vector<std::string>& chunk) {
        SqlArgs args;
        bindAll(args, chunk);
        deleted += remove<LocalBxgyOfferSourcesTable>(
            executor, "\"offer_orderable_id\" IN (" + placeholders(chunk.size()) + ")", args);
    });
    return deleted;
}

std::vector<LocalBxgyOfferSource> LocalBxgyOfferSourcesDao::getForOrder(Executor& executor,
                                                                        const std::string& orderId) {
    return select<LocalBxgyOfferSourcesTable>(executor, "\"order_id\" = ?", {orderId}, "\"created_at\" ASC");
}

void LocalBxgyOfferSourcesDao::takeUnits(Executor& executor, const std::string& offerOrderableId,
                                         std::int64_t units) {
    transaction(executor, [&](Executor& tx) {
        const auto sources = select<LocalBxgyOfferSourcesTable>(tx, "\"offer_orderable_id\" = ?", {offerOrderableId},
                                                                "\"created_at\" DESC, \"id\" DESC");
        std::int64_t remaining = units;
        for (const auto& source : sources) {
            if (remaining <= 0) break;
            if (source.units <= remaining) {
                remove<LocalBxgyOfferSourcesTable>(tx, "\"id\" = ?", {source.id});
                remaining -= source.units;
            } else {
                LocalBxgyOfferSourcesCompanion change;
                change.units = source.units - remaining;
                update(tx, change, "\"id\" = ?", {source.id});
                remaining = 0;
            }
        }
    });
}

std::int64_t LocalBxgyOfferSourcesDao::deleteForFinishedOrders(Executor& executor) {
    SqlArgs args;
    const std::string where = finishedOrderCondition("\"local_bxgy_offer_sources\".\"order_id\"", args);
    return remove<LocalBxgyOfferSourcesTable>(executor, where, args);
}

}  // namespace brelo::db::daos

namespace brelo::order_storage {

using db::daos::LocalBxgyOfferSourcesDao;

DatabaseLocalBxgyOfferSourcesDao::DatabaseLocalBxgyOfferSourcesDao(std::shared_ptr<db::Database> database)
    : _database(std::move(database)) {}

QCoro::Task<void> DatabaseLocalBxgyOfferSourcesDao::insertAll(std::vector<db::LocalBxgyOfferSourcesCompanion> rows) {
    co_await _database->write(&LocalBxgyOfferSourcesDao::insertAll, std::move(rows));
}

QCoro::Task<std::int64_t> DatabaseLocalBxgyOfferSourcesDao::deleteForOfferRows(
    std::vector<std::string> offerOrderableIds) {
    co_return co_await _database->write(&LocalBxgyOfferSourcesDao::deleteForOfferRows, std::move(offerOrderableIds));
}

QCoro::Task<std::vector<db::LocalBxgyOfferSource>> DatabaseLocalBxgyOfferSourcesDao::getForOrder(std::string orderId) {
    co_return co_await _database->read(&LocalBxgyOfferSourcesDao::getForOrder, std::move(orderId));
}

QCoro::Task<void> DatabaseLocalBxgyOfferSourcesDao::takeUnits(std::string offerOrderableId, std::int64_t units) {
    co_await _database->write(&LocalBxgyOfferSourcesDao::takeUnits, std::move(offerOrderableId), units);
}

QCoro::Task<std::int64_t> DatabaseLocalBxgyOfferSourcesDao::deleteForFinishedOrders() {
    co_return co_await _database->write(&LocalBxgyOfferSourcesDao::deleteForFinishedOrders);
}

}  // namespace brelo::order_storage
