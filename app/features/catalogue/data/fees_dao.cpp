#include "app/features/catalogue/data/fees_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"

#include <algorithm>
#include <string>

namespace brelo::db::daos {

namespace {

std::vector<catalogue::FeesModel> feesOfRows(const Rows& rows) {
    return mapRows(rows, [](const RowView& row) { return catalogue::FeesModel::fromRow(row); });
}

// "?1, ?2, …" for `count` values.
std::string numberedFeePlaceholders(std::size_t count) {
    std::string out;
    for (std::size_t i = 1; i <= count; ++i) {
        if (i > 1) out += ", ";
        out += '?';
        out += std::to_string(i);
    }
    return out;
}

}  // namespace

std::map<std::int64_t, catalogue::FeesModel> FeesDao::getByIds(Executor& executor,
                                                               const std::vector<std::int64_t>& ids) {
    std::map<std::int64_t, catalogue::FeesModel> out;
    for (std::size_t start = 0; start < ids.size(); start += maxIdsPerStatement) {
        const std::size_t count = std::min(maxIdsPerStatement, ids.size() - start);
        const std::vector<std::int64_t> chunk(ids.begin() + static_cast<std::ptrdiff_t>(start),
                                              ids.begin() + static_cast<std::ptrdiff_t>(start + count));
        SqlArgs args;
        bindAll(args, chunk);
        const Rows rows =
            executor.runSelect("SELECT * FROM fees WHERE id IN (" + numberedFeePlaceholders(count) + ")", args);
        for (auto& fee : feesOfRows(rows)) {
            const std::int64_t id = *fee.id;
            out.insert_or_assign(id, std::move(fee));
        }
    }
    return out;
}

std::vector<catalogue::FeesModel> FeesDao::getFeesForMenuItem(Executor& executor, std::int64_t menuItemId) {
    return feesOfRows(executor.runSelect(
        "SELECT fees.*, fees.vat_rate_id AS vatRateId FROM feeables JOIN menu_items ON feeables.model_id = "
        "menu_items.id JOIN fees ON fees.id = feeables.fee_id WHERE menu_items.id = ?1 AND feeables.model_type = "
        "'restaurant_menu_item'",
        {menuItemId}));
}

std::vector<catalogue::FeesModel> FeesDao::getFeesForVariant(Executor& executor, std::int64_t variantId) {
    return feesOfRows(executor.runSelect(
        "SELECT fees.*, fees.vat_rate_id AS vatRateId FROM feeables JOIN variants ON feeables.model_id = variants.id "
        "JOIN fees ON fees.id = feeables.fee_id WHERE variants.id = ?1 AND feeables.model_type = 'variant'",
        {variantId}));
}

std::optional<catalogue::FeesModel> FeesDao::getFeeById(Executor& executor, std::int64_t feeId) {
    return singleOrNone(feesOfRows(executor.runSelect("SELECT * FROM fees WHERE id = ?1", {feeId})));
}

std::vector<catalogue::FeesModel> FeesDao::productFees(Executor& executor) {
    return feesOfRows(executor.runSelect("SELECT * FROM fees", {}));
}

}  // namespace brelo::db::daos
