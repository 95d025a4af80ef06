#include "app/features/pricing_storage/data/price_index_dao.h"

#include "app/database/enum_support.h"
#include "app/database/sql_value.h"

#include <functional>
#include <map>
#include <string_view>
#include <utility>

namespace brelo::pricing_storage {

namespace {

// Every candidate of the item here (its id compared as text, so idx_priceable serves the
// look-up) with its list's flags and whether it applies to this customer: it starts a line for
// everyone, or for a segment the customer belongs to as user or as company; and the item's own
// price as priority 100. Sorted by priority (highest first), price, own price before list
// entries, list id and entry id: the order of `pricing_order`, without formatting the key of
// every row. The choice of one row per list and of the starting row is made over these few
// rows in `priceOptionRows`.
constexpr std::string_view kPriceCandidateRowsSql =
    "SELECT NULL AS price_index_id, NULL AS price_list_id, NULL AS price_list_name, own.price AS price,\n"
    "       100 AS priority, 0 AS is_list, 1 AS applies, 0 AS manual, 0 AS restricted,\n"
    "       NULL AS permission_name, 1 AS takes_discounts\n"
    "  FROM (SELECT v.price_unit AS price FROM variants AS v WHERE ?3 = 'variant' AND v.id = ?4\n"
    "        UNION ALL\n"
    "        SELECT mi.price AS price FROM menu_items AS mi\n"
    "         WHERE ?3 = 'restaurant_menu_item' AND mi.id = ?4) AS own\n"
    " WHERE own.price IS NOT NULL\n"
    "UNION ALL\n"
    "SELECT c.id, c.price_list_id, c.price_list_name, c.price, c.priority, 1,\n"
    "       c.starts_line OR c.starts_for_segment AND c.customer_segment_id IN (\n"
    "         SELECT m.customer_segment_id FROM customer_segment_members AS m\n"
    "          WHERE m.member_type = 'user' AND m.member_id = ?1\n"
    "             OR m.member_type = 'company' AND m.member_id = ?2),\n"
    "       COALESCE(pl.application = 'manual', 0), pl.permission_id IS NOT NULL,\n"
    "       (SELECT p.name FROM permissions AS p WHERE p.id = pl.permission_id AND p.deleted_at IS NULL),\n"
    "       COALESCE(pl.can_be_discounted, 1) <> 0\n"
    "  FROM price_candidates AS c LEFT JOIN price_lists AS pl ON pl.id = c.price_list_id\n"
    " WHERE c.priceable_type = ?3 AND c.priceable_id = CAST(?4 AS TEXT)\n"
    "   AND (c.location_id IS NULL OR c.location_id = ?5)\n"
    "   AND (c.pos_device_id IS NULL OR c.pos_device_id = ?6)\n"
    "ORDER BY priority DESC, price, is_list, price_list_id, price_index_id";

// Result columns of the statement above.
enum PriceCandidateColumn : std::size_t {
    kCandidateEntry,
    kCandidateList,
    kCandidateListName,
    kCandidatePrice,
    kCandidatePriority,
    kCandidateIsList,
    kCandidateApplies,
    kCandidateManual,
    kCandidateRestricted,
    kCandidatePermissionName,
    kCandidateTakesDiscounts,
};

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
    static const std::string sql(kPriceCandidateRowsSql);
    const db::Rows rows = executor.runSelect(
        sql, {priceOptionId(userId), priceOptionId(companyId), priceableType, priceableId, locationId, posDeviceId});
    const auto at = [&rows](std::size_t row, PriceCandidateColumn column) -> const db::SqlValue& {
        return rows.values[row][column];
    };

    // In pricing order: each list keeps its first applying row, else its first row; the first
    // applying list row starts the line, else the own price does.
    std::vector<bool> kept(rows.size(), false);
    std::map<std::string, std::size_t, std::less<>> keptOfList;
    std::optional<std::size_t> starting;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!priceOptionFlag(at(i, kCandidateIsList))) {
            kept[i] = true;
            continue;
        }
        const bool applies = priceOptionFlag(at(i, kCandidateApplies));
        if (applies && !starting) starting = i;
        const auto [entry, first] = keptOfList.try_emplace(db::readText(at(i, kCandidateList)), i);
        if (first) {
            kept[i] = true;
        } else if (applies && !priceOptionFlag(at(entry->second, kCandidateApplies))) {
            kept[entry->second] = false;
            kept[i] = true;
            entry->second = i;
        }
    }

    std::vector<PriceOptionRowsResult> out;
    out.reserve(keptOfList.size() + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!kept[i]) continue;
        const bool isList = priceOptionFlag(at(i, kCandidateIsList));
        PriceOptionRowsResult result;
        result.priceIndexId = priceOptionInteger(at(i, kCandidateEntry));
        result.priceListId = priceOptionText(at(i, kCandidateList));
        result.priceListName = priceOptionText(at(i, kCandidateListName));
        result.price = priceOptionInteger(at(i, kCandidatePrice));
        result.startsLine = isList ? starting == i : !starting.has_value();
        result.chipOnly = isList && !priceOptionFlag(at(i, kCandidateApplies));
        result.manual = priceOptionFlag(at(i, kCandidateManual));
        result.restricted = priceOptionFlag(at(i, kCandidateRestricted));
        result.permissionName = priceOptionText(at(i, kCandidatePermissionName));
        result.takesDiscounts = priceOptionFlag(at(i, kCandidateTakesDiscounts));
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
