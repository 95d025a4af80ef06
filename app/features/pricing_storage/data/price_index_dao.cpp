#include "app/features/pricing_storage/data/price_index_dao.h"

#include "app/database/enum_support.h"
#include "app/database/sql_value.h"

#include <string_view>
#include <utility>

namespace brelo::pricing_storage {

namespace {

// The candidates of the item here (its id compared as text, so idx_priceable serves the
// look-up), each with whether it applies to this customer: it starts a line for everyone,
// or for a segment the customer belongs to as user or as company. The starting candidate is
// the first applying one in pricing order; each list keeps its first row, applying rows
// first. The item's own price sorts as priority 100 and starts only when no candidate does.
constexpr std::string_view kPriceOptionRowsSql =
    "WITH members AS (\n"
    "  SELECT m.customer_segment_id FROM customer_segment_members AS m\n"
    "   WHERE m.member_type = 'user' AND m.member_id = ?1\n"
    "      OR m.member_type = 'company' AND m.member_id = ?2),\n"
    "candidates AS (\n"
    "  SELECT c.id, c.price_list_id, c.price_list_name, c.price, c.pricing_order,\n"
    "         (c.starts_line OR c.starts_for_segment AND c.customer_segment_id IN (\n"
    "            SELECT customer_segment_id FROM members)) AS applies\n"
    "    FROM price_candidates AS c\n"
    "   WHERE c.priceable_type = ?3 AND c.priceable_id = CAST(?4 AS TEXT)\n"
    "     AND (c.location_id IS NULL OR c.location_id = ?5)\n"
    "     AND (c.pos_device_id IS NULL OR c.pos_device_id = ?6)),\n"
    "starting AS (\n"
    "  SELECT s.id FROM candidates AS s WHERE s.applies ORDER BY s.pricing_order LIMIT 1),\n"
    "kept AS (\n"
    "  SELECT k.* FROM candidates AS k\n"
    "   WHERE k.id = (SELECT o.id FROM candidates AS o WHERE o.price_list_id = k.price_list_id\n"
    "                  ORDER BY o.applies DESC, o.pricing_order LIMIT 1))\n"
    "SELECT NULL AS price_index_id, NULL AS price_list_id, NULL AS price_list_name, own.price AS price,\n"
    "       NOT EXISTS (SELECT 1 FROM starting) AS starts_line, 0 AS chip_only, 0 AS manual,\n"
    "       0 AS restricted, NULL AS permission_name, 1 AS takes_discounts,\n"
    "       format('%010d%019d', 2147483647 - 100, own.price + 4611686018427387904) AS pricing_order\n"
    "  FROM (SELECT v.price_unit AS price FROM variants AS v WHERE ?3 = 'variant' AND v.id = ?4\n"
    "        UNION ALL\n"
    "        SELECT mi.price AS price FROM menu_items AS mi\n"
    "         WHERE ?3 = 'restaurant_menu_item' AND mi.id = ?4) AS own\n"
    " WHERE own.price IS NOT NULL\n"
    "UNION ALL\n"
    "SELECT k.id, k.price_list_id, k.price_list_name, k.price,\n"
    "       k.id IN (SELECT id FROM starting), NOT k.applies,\n"
    "       COALESCE(pl.application = 'manual', 0), pl.permission_id IS NOT NULL,\n"
    "       (SELECT p.name FROM permissions AS p WHERE p.id = pl.permission_id AND p.deleted_at IS NULL),\n"
    "       COALESCE(pl.can_be_discounted, 1) <> 0, k.pricing_order\n"
    "  FROM kept AS k LEFT JOIN price_lists AS pl ON pl.id = k.price_list_id\n"
    "ORDER BY pricing_order";

std::optional<std::int64_t> priceOptionInteger(const db::SqlValue& value) {
    return db::isNull(value) ? std::nullopt : std::optional<std::int64_t>(db::readInteger(value));
}

std::optional<std::string> priceOptionText(const db::SqlValue& value) {
    return db::isNull(value) ? std::nullopt : std::optional<std::string>(db::readText(value));
}

bool priceOptionFlag(const db::SqlValue& value) { return !db::isNull(value) && db::readBoolean(value); }

db::SqlValue priceOptionId(const std::optional<std::string>& id) { return id ? db::SqlValue(*id) : db::SqlValue(); }

}  // namespace

std::vector<PriceOptionRowsResult> PriceIndexDao::priceOptionRows(db::Executor& executor,
                                                                  const std::optional<std::string>& userId,
                                                                  const std::optional<std::string>& companyId,
                                                                  const std::string& priceableType,
                                                                  std::int64_t priceableId, std::int64_t locationId,
                                                                  std::int64_t posDeviceId) {
    static const std::string sql(kPriceOptionRowsSql);
    const db::Rows rows = executor.runSelect(
        sql, {priceOptionId(userId), priceOptionId(companyId), priceableType, priceableId, locationId, posDeviceId});
    std::vector<PriceOptionRowsResult> out;
    out.reserve(rows.values.size());
    for (std::size_t i = 0; i < rows.values.size(); ++i) {
        const db::RowView row(rows, i);
        PriceOptionRowsResult result;
        result.priceIndexId = priceOptionInteger(row.at(0));
        result.priceListId = priceOptionText(row.at(1));
        result.priceListName = priceOptionText(row.at(2));
        result.price = priceOptionInteger(row.at(3));
        result.startsLine = priceOptionFlag(row.at(4));
        result.chipOnly = priceOptionFlag(row.at(5));
        result.manual = priceOptionFlag(row.at(6));
        result.restricted = priceOptionFlag(row.at(7));
        result.permissionName = priceOptionText(row.at(8));
        result.takesDiscounts = priceOptionFlag(row.at(9));
        out.push_back(std::move(result));
    }
    return out;
}

std::vector<VariantPriceOption> PriceIndexDao::priceOptionsFor(db::Executor& executor,
                                                               const catalogue::PricingCustomer& customer,
                                                               std::int64_t locationId, std::int64_t posDeviceId,
                                                               std::int64_t priceableId,
                                                               db::PriceableTypeEnum priceableType) {
    const auto rows = priceOptionRows(executor, customer.userId, customer.companyId,
                                      std::string(db::enumCode(priceableType)), priceableId, locationId, posDeviceId);
    std::vector<VariantPriceOption> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        if (!row.price) continue;
        VariantPriceOption option;
        option.priceIndexId = row.priceIndexId;
        option.priceListId = row.priceListId;
        option.price = *row.price;
        option.priceListName = row.priceListName;
        option.isStarting = row.startsLine;
        option.isChipOnly = row.chipOnly;
        option.isManual = row.manual;
        option.isRestricted = row.restricted;
        option.permissionName = row.permissionName;
        option.takesDiscounts = row.takesDiscounts;
        out.push_back(std::move(option));
    }
    return out;
}

const std::vector<std::string>& PriceIndexDao::priceOptionTables() {
    static const std::vector<std::string> tables = {"variants",          "menu_items",  "price_lists",
                                                    "permissions",       "segmentables", "customer_segments",
                                                    "memberships",       "membership_plans", "price_index"};
    return tables;
}

}  // namespace brelo::pricing_storage
