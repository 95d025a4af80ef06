#include "app/features/pricing_storage/data/bxgy_rules_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"
#include "app/database/generated/tables_pricing.h"
#include "app/database/models/iso_time.h"
#include "app/features/pricing_storage/data/discount_id_chunks.h"
#include "app/utils/clock.h"

#include <cctype>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace brelo::pricing_storage {

namespace {

struct BxgyOfferRow {
    db::Discount discount;
    db::DiscountBxgyRule rule;
};

// The offer join's select list: the discount under "d.", the rule under "r.".
std::string bxgyOfferColumns() {
    return db::daos::prefixedColumns(db::DiscountsTable::info(), "d") + ", " +
           db::daos::prefixedColumns(db::DiscountBxgyRulesTable::info(), "r");
}

std::vector<BxgyOfferRow> bxgyOfferRowsOf(const db::Rows& rows) {
    return db::daos::mapRows(rows, [](const db::RowView& row) {
        return BxgyOfferRow{db::DiscountsTable::map(row, "d"), db::DiscountBxgyRulesTable::map(row, "r")};
    });
}

BxgyRulesDao::DiscountIds bxgyIdsWhere(db::Executor& executor, const std::string& condition) {
    const db::Rows rows = executor.runSelect(
        "SELECT DISTINCT d.id FROM discounts AS d JOIN discount_bxgy_rules AS r ON r.discount_id = d.id "
        "WHERE d.type = 'BUY_X_GET_Y' AND r.deleted_at IS NULL" +
            (condition.empty() ? std::string() : " AND (" + condition + ")"),
        {});
    BxgyRulesDao::DiscountIds out;
    for (const auto& row : rows.values) out.insert(db::readInteger(row[0]));
    return out;
}

// Rows of `Table` whose `column` is among `ids`, grouped by that column in database order;
// rows whose key is NULL belong to no group.
template <typename Table, typename Key>
std::map<std::int64_t, std::vector<typename Table::Row>> bxgyGroupsOf(db::Executor& executor, const char* column,
                                                                      const std::vector<std::int64_t>& ids, Key key) {
    std::map<std::int64_t, std::vector<typename Table::Row>> out;
    db::daos::forEachIdChunk(detail::distinctDiscountIds(ids), [&](const std::vector<std::int64_t>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        for (auto& row : db::select<Table>(
                 executor, std::string(column) + " IN (" + db::placeholderList(chunk.size()) + ")", args)) {
            const auto k = key(row);
            if (k) out[*k].push_back(std::move(row));
        }
    });
    return out;
}

template <typename Row>
std::vector<Row> bxgyGroupOr(const std::map<std::int64_t, std::vector<Row>>& groups,
                             const std::optional<std::int64_t>& key) {
    if (!key) return {};
    const auto it = groups.find(*key);
    return it == groups.end() ? std::vector<Row>{} : it->second;
}

std::string trimmedBxgyText(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

BxgyRulesDao::DiscountIds BxgyRulesDao::getBxgyDiscountIds(db::Executor& executor) {
    return bxgyIdsWhere(executor, {});
}

BxgyRulesDao::DiscountIds BxgyRulesDao::getSeparateGetItemBxgyIds(db::Executor& executor) {
    return bxgyIdsWhere(executor, "r.reward_type IS NULL OR r.reward_type NOT IN ('PERCENTAGE_EACH', 'BUNDLE_PRICE')");
}

BxgyRulesDao::DiscountIds BxgyRulesDao::getOrderDiscountBlockingBxgyIds(db::Executor& executor) {
    return bxgyIdsWhere(executor,
                        "r.can_combine_with_order_discounts = 0 OR (r.can_combine_with_order_discounts IS NULL "
                        "AND r.reward_type IN ('PERCENTAGE_EACH', 'BUNDLE_PRICE'))");
}

std::map<std::int64_t, BxgyDiscountDto> BxgyRulesDao::getByDiscountIds(db::Executor& executor,
                                                                      const std::vector<std::int64_t>& discountIds) {
    std::vector<BxgyOfferRow> offers;
    const std::vector<std::int64_t> ids = detail::distinctDiscountIds(discountIds);
    db::daos::forEachIdChunk(ids, [&](const std::vector<std::int64_t>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        for (auto& offer : bxgyOfferRowsOf(executor.runSelect(
                 "SELECT " + bxgyOfferColumns() +
                     " FROM discounts AS d JOIN discount_bxgy_rules AS r ON r.discount_id = d.id WHERE d.id IN (" +
                     db::placeholderList(chunk.size()) + ") AND r.deleted_at IS NULL",
                 args))) {
            offers.push_back(std::move(offer));
        }
    });
    if (offers.empty()) return {};
    std::vector<std::int64_t> ruleIds;
    for (const auto& offer : offers) ruleIds.push_back(offer.rule.id);
    const auto items = bxgyGroupsOf<db::DiscountBxgyEntitledItemsTable>(
        executor, "bxgy_rule_id", ruleIds, [](const db::DiscountBxgyEntitledItem& item) { return item.bxgyRuleId; });
    const auto requisites = bxgyGroupsOf<db::DiscountRequisitesTable>(
        executor, "discount_id", ids, [](const db::DiscountRequisite& requisite) { return requisite.discountId; });
    std::map<std::int64_t, BxgyDiscountDto> out;
    for (auto& offer : offers) {
        const std::int64_t discountId = offer.discount.id;
        BxgyDiscountDto dto{DiscountModel::fromDiscount(offer.discount), offer.rule,
                            bxgyGroupOr(items, std::optional<std::int64_t>(offer.rule.id)),
                            bxgyGroupOr(requisites, std::optional<std::int64_t>(discountId)), {}};
        out.insert_or_assign(discountId, std::move(dto));
    }
    return out;
}

std::vector<BxgyDiscountDto> BxgyRulesDao::getActiveAutomaticBxgyForPos(db::Executor& executor,
                                                                         std::int64_t nowMicros) {
    std::vector<BxgyOfferRow> offers;
    for (auto& offer : bxgyOfferRowsOf(executor.runSelect(
             "SELECT " + bxgyOfferColumns() +
                 // Few discounts have a rule: the live rules lead, their discounts follow by key.
                 " FROM discount_bxgy_rules AS r CROSS JOIN discounts AS d ON d.id = r.discount_id"
                 " WHERE d.active = 1 AND d.deleted_at IS NULL AND d.automatic = 1 AND d.type = 'BUY_X_GET_Y'"
                 " AND r.deleted_at IS NULL AND (d.expires_at IS NULL OR d.expires_at > ?1)"
                 " AND EXISTS (SELECT 1 FROM discount_sales_channels AS c WHERE c.discount_id = d.id"
                 " AND c.sales_channel = 'POS')",
             {nowMicros}))) {
        if (hasStarted(offer.discount.validFrom, nowMicros)) offers.push_back(std::move(offer));
    }
    if (offers.empty()) return {};
    std::vector<std::int64_t> ruleIds;
    std::vector<std::int64_t> discountIds;
    for (const auto& offer : offers) {
        ruleIds.push_back(offer.rule.id);
        discountIds.push_back(offer.discount.id);
    }
    const auto items = bxgyGroupsOf<db::DiscountBxgyEntitledItemsTable>(
        executor, "bxgy_rule_id", ruleIds, [](const db::DiscountBxgyEntitledItem& item) { return item.bxgyRuleId; });
    const auto requisites = bxgyGroupsOf<db::DiscountRequisitesTable>(
        executor, "discount_id", discountIds, [](const db::DiscountRequisite& requisite) { return requisite.discountId; });
    const auto exclusions = bxgyGroupsOf<db::DiscountExclusionsTable>(
        executor, "discount_id", discountIds, [](const db::DiscountExclusion& exclusion) { return exclusion.discountId; });
    std::vector<BxgyDiscountDto> out;
    out.reserve(offers.size());
    for (auto& offer : offers) {
        const std::optional<std::int64_t> discountId = offer.discount.id;
        out.push_back(BxgyDiscountDto{DiscountModel::fromDiscount(offer.discount), offer.rule,
                                      bxgyGroupOr(items, std::optional<std::int64_t>(offer.rule.id)),
                                      bxgyGroupOr(requisites, discountId), bxgyGroupOr(exclusions, discountId)});
    }
    return out;
}

bool BxgyRulesDao::hasStarted(const std::optional<std::string>& validFrom, std::int64_t nowMicros) {
    if (!validFrom) return true;
    const std::string text = trimmedBxgyText(*validFrom);
    if (text.empty()) return true;
    try {
        return db::models::microsFromIsoText(text) <= nowMicros;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

DatabaseBxgyRulesDao::DatabaseBxgyRulesDao(std::shared_ptr<db::Database> database, Clock& clock)
    : _database(std::move(database)), _clock(clock) {}

QCoro::Task<BxgyRulesDao::DiscountIds> DatabaseBxgyRulesDao::getBxgyDiscountIds() {
    co_return co_await _database->read(&BxgyRulesDao::getBxgyDiscountIds);
}

QCoro::Task<std::map<std::int64_t, BxgyDiscountDto>> DatabaseBxgyRulesDao::getByDiscountIds(
    std::vector<std::int64_t> discountIds) {
    if (discountIds.empty()) co_return std::map<std::int64_t, BxgyDiscountDto>{};
    co_return co_await _database->read(&BxgyRulesDao::getByDiscountIds, std::move(discountIds));
}

QCoro::Task<BxgyRulesDao::DiscountIds> DatabaseBxgyRulesDao::getSeparateGetItemBxgyIds() {
    co_return co_await _database->read(&BxgyRulesDao::getSeparateGetItemBxgyIds);
}

QCoro::Task<BxgyRulesDao::DiscountIds> DatabaseBxgyRulesDao::getOrderDiscountBlockingBxgyIds() {
    co_return co_await _database->read(&BxgyRulesDao::getOrderDiscountBlockingBxgyIds);
}

QCoro::Task<std::vector<BxgyDiscountDto>> DatabaseBxgyRulesDao::getActiveAutomaticBxgyForPos() {
    const std::int64_t now = _clock.nowMicros();
    co_return co_await _database->read(&BxgyRulesDao::getActiveAutomaticBxgyForPos, now);
}

}  // namespace brelo::pricing_storage
