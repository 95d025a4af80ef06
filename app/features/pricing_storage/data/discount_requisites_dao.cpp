#include "app/features/pricing_storage/data/discount_requisites_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"
#include "app/features/pricing_storage/data/discount_id_chunks.h"

#include <utility>

namespace brelo::pricing_storage {

std::map<std::int64_t, std::vector<db::DiscountRequisite>> DiscountRequisitesDao::getByDiscountIds(
    db::Executor& executor, const std::vector<std::int64_t>& discountIds) {
    std::map<std::int64_t, std::vector<db::DiscountRequisite>> out;
    db::daos::forEachIdChunk(detail::distinctDiscountIds(discountIds), [&](const std::vector<std::int64_t>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        for (auto& row : db::select<db::DiscountRequisitesTable>(
                 executor, "discount_id IN (" + db::placeholderList(chunk.size()) + ")", args)) {
            const std::int64_t discountId = *row.discountId;
            out[discountId].push_back(std::move(row));
        }
    });
    return out;
}

DatabaseDiscountRequisitesDao::DatabaseDiscountRequisitesDao(std::shared_ptr<db::Database> database)
    : _database(std::move(database)) {}

QCoro::Task<std::map<std::int64_t, std::vector<db::DiscountRequisite>>> DatabaseDiscountRequisitesDao::getByDiscountIds(
    std::vector<std::int64_t> discountIds) {
    if (discountIds.empty()) co_return std::map<std::int64_t, std::vector<db::DiscountRequisite>>{};
    co_return co_await _database->read(&DiscountRequisitesDao::getByDiscountIds, std::move(discountIds));
}

}  // namespace brelo::pricing_storage
