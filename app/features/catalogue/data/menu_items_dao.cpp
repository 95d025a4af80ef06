#include "app/features/catalogue/data/menu_items_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"
#include "app/database/migrations/fts_setup.h"
#include "app/database/sql_value.h"
#include "app/features/catalogue/data/starting_price.h"

#include <algorithm>
#include <cstddef>

namespace brelo::catalogue {

namespace {

// The item's values that every model read selects (price, price list and placement type are
// each read's own).
constexpr const char* menuItemOwnColumns =
    "  mi.slug AS slug,\n"
    "  mi.description AS description,\n"
    "  mi.currency AS currency,\n"
    "  mi.age_restricted_item AS ageRestrictedItem,\n"
    "  mi.vat_id AS vatId,\n"
    "  mi.printer_type AS printerType,\n"
    "  mi.default_course AS defaultCourse,\n";

constexpr const char* menuItemPictureColumns =
    "  mi.pricing_unit_id AS pricingUnitId,\n"
    "  pm.id AS itemMediaId,\n"
    "  pm.name AS itemMediaName,\n"
    "  pm.file_name AS itemMediaFileName,\n"
    "  json_extract(pm.generated_conversions, '$.medium-square') AS itemMediumSquare,\n"
    "  json_extract(pm.generated_conversions, '$.medium-contain') AS itemMediumContain";

// One picture per item (alias `pm`, none when it has no media row): of the item's media rows,
// the one with the lowest id. It is looked up per item through media_model_type_model_id_index,
// so the owner's id is compared as text: a join on a table of all menu-item media grouped by
// owner was rebuilt on every run and then scanned once per item (its text ids against the
// integer item id leave no index to use), which cost seconds on a catalogue with pictures. That
// grouping left the picture of an item with several to the query plan; the register grid showed
// the lowest id, which every read now shows. Joined after `mi`.
constexpr const char* menuItemsFrom = "FROM menu_items AS mi\n";

constexpr const char* menuItemPictureJoin =
    "LEFT JOIN media AS pm ON pm.id = (\n"
    "  SELECT m.id FROM media AS m\n"
    "  WHERE m.model_type = 'restaurant_menu_item' AND m.model_id = CAST(mi.id AS TEXT)\n"
    "  ORDER BY m.id LIMIT 1\n"
    ")\n";

constexpr const char* menuItemPlacementTypeColumn =
    "  (SELECT t.taxonable_type FROM taxonable AS t WHERE t.taxonable_id = mi.id AND t.taxonable_type = "
    "'restaurant_menu_item' LIMIT 1) AS taxonableType,\n";

// The menu of the statement (alias `menus`) is offered on the till's channel.
constexpr const char* menuOnPosChannel =
    "EXISTS (SELECT 1 FROM menu_sales_channels AS msc WHERE msc.menu_id = menus.id AND msc.sales_channel = 'POS' "
    "AND msc.deleted_at IS NULL)";

std::vector<MenuItemModel> menuItemModels(const db::Rows& rows) {
    return db::daos::mapRows(rows, &MenuItemModel::fromRow);
}

db::SqlValue optionalText(const std::optional<std::string>& text) { return text ? db::SqlValue(*text) : db::SqlValue(); }

// SQLite's LENGTH of a UTF-8 text: its characters.
std::size_t menuSearchTextLength(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::vector<MenuItemModel> MenuItemsDao::getMenuItems(db::Executor& executor, std::int64_t taxonId,
                                                      std::int64_t locationId, const std::string& sortKey,
                                                      const PricingCustomer& customer, std::int64_t posDeviceId) {
    // The category decides the rows, so the statement starts from it: the CROSS JOINs keep
    // SQLite's planner (which has no table statistics) from scanning every menu-item placement
    // and testing each one's category range, and the unary plus keeps taxons_deleted_at_index
    // (every live category) from replacing the nested-set range on _lft. With the picture
    // looked up per item, a 200-item grid costs a few milliseconds instead of a second on a
    // catalogue with pictures.
    static const std::string sql = std::string(
                                       "SELECT DISTINCT\n"
                                       "  mi.id AS id,\n"
                                       "  mi.name AS title,\n"
                                       "  t.taxonable_type AS taxonableType,\n") +
                                   "  COALESCE((SELECT c.price " +
                                   winningPriceCandidateClause("restaurant_menu_item", "mi.id", 2, 6, 4, 5) +
                                   "), mi.price) AS price,\n" + menuItemOwnColumns +
                                   "  mi.pricing_type AS pricingType,\n" + menuItemPictureColumns +
                                   ",\n"
                                   "  mtmi.priority AS item_priority\n" +
                                   "FROM taxons AS parent_tx\n"
                                   "CROSS JOIN taxons AS tx ON tx._lft BETWEEN parent_tx._lft AND parent_tx._rgt\n"
                                   "CROSS JOIN taxonable AS t ON t.taxon_id = tx.id AND t.taxonable_type = "
                                   "'restaurant_menu_item'\n"
                                   "JOIN menu_items AS mi ON mi.id = t.taxonable_id\n" +
                                   menuItemPictureJoin +
                                   "JOIN menu_taxons ON menu_taxons.taxon_id = tx.id\n"
                                   "JOIN menus ON menus.id = menu_taxons.menu_id\n"
                                   "LEFT JOIN menu_taxon_menu_items AS mtmi ON mtmi.menu_item_id = mi.id AND "
                                   "mtmi.menu_taxon_id = menu_taxons.id\n"
                                   "WHERE parent_tx.id = ?1\n"
                                   "  AND mi.deleted_at IS NULL\n"
                                   "  AND +tx.deleted_at IS NULL\n"
                                   "  AND parent_tx.deleted_at IS NULL\n"
                                   "  AND menus.location_id = ?2\n"
                                   "  AND menus.status= 'PUBLISHED'\n"
                                   "  AND mtmi.active = 1\n"
                                   "  AND " +
                                   menuOnPosChannel +
                                   "\n"
                                   "GROUP BY mi.id, mi.name, t.taxonable_type, pm.id, pm.name, pm.file_name\n"
                                   "ORDER BY\n"
                                   "  CASE WHEN ?3 = 'name.asc' THEN mi.name END COLLATE NOCASE ASC,\n"
                                   "  CASE WHEN ?3 = 'name.desc' THEN mi.name END COLLATE NOCASE DESC,\n"
                                   "  CASE WHEN ?3 = 'priority.asc' THEN item_priority END ASC,\n"
                                   "  CASE WHEN ?3 = 'priority.desc' THEN item_priority END DESC";
    return menuItemModels(executor.runSelect(
        sql, {taxonId, locationId, sortKey, optionalText(customer.userId), optionalText(customer.companyId),
              posDeviceId}));
}

std::set<std::int64_t> MenuItemsDao::sellableAt(db::Executor& executor, const std::vector<std::int64_t>& menuItemIds,
                                                std::int64_t locationId) {
    std::set<std::int64_t> out;
    db::daos::forEachIdChunk(menuItemIds, [&](const std::vector<std::int64_t>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        args.emplace_back(locationId);
        const db::Rows rows = executor.runSelect(
            "SELECT DISTINCT mi.id AS id\n"
            "FROM menu_items AS mi\n"
            "JOIN menu_taxon_menu_items AS mtmi ON mtmi.menu_item_id = mi.id\n"
            "JOIN menu_taxons ON menu_taxons.id = mtmi.menu_taxon_id\n"
            "JOIN menus ON menus.id = menu_taxons.menu_id\n"
            "WHERE mi.id IN (" +
                db::daos::placeholders(chunk.size()) +
                ")\n"
                "  AND mi.deleted_at IS NULL\n"
                "  AND mtmi.active = 1\n"
                "  AND menus.location_id = ?\n"
                "  AND menus.status = 'PUBLISHED'\n"
                "  AND " +
                menuOnPosChannel,
            args);
        for (std::size_t i = 0; i < rows.size(); ++i) out.insert(db::daos::requiredInteger(db::RowView(rows, i), "id"));
    });
    return out;
}

std::optional<MenuItemModel> MenuItemsDao::findMenuItemWithLocationPrice(db::Executor& executor,
                                                                         std::int64_t menuItemId,
                                                                         std::int64_t locationId,
                                                                         const PricingCustomer& customer,
                                                                         std::int64_t posDeviceId) {
    static const std::string sql =
        std::string(
            "SELECT\n"
            "  mi.id AS id,\n"
            "  mi.name AS title,\n") +
        menuItemPlacementTypeColumn +
        "  COALESCE(win.price, mi.price) AS price,\n"
        "  win.price_list_id AS priceListId,\n" +
        menuItemOwnColumns + "  mi.pricing_type AS pricingType,\n" + menuItemPictureColumns + "\n" +
        menuItemsFrom + menuItemPictureJoin + "LEFT JOIN price_index AS win ON win.id = (SELECT c.id " +
        winningPriceCandidateClause("restaurant_menu_item", "mi.id", 2, 5, 3, 4) +
        ")\n"
        "WHERE mi.id = ?1";
    return db::daos::singleOrNone(menuItemModels(executor.runSelect(
        sql, {menuItemId, locationId, optionalText(customer.userId), optionalText(customer.companyId), posDeviceId})));
}

std::vector<MenuItemModel> MenuItemsDao::findMenuItemsByIds(db::Executor& executor,
                                                            const std::vector<std::int64_t>& menuItemIds) {
    std::vector<MenuItemModel> out;
    db::daos::forEachIdChunk(menuItemIds, [&](const std::vector<std::int64_t>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        const std::string sql = std::string(
                                    "SELECT\n"
                                    "  mi.id AS id,\n"
                                    "  mi.name AS title,\n") +
                                menuItemPlacementTypeColumn + "  mi.price AS price,\n" + menuItemOwnColumns +
                                "  mi.pricing_type AS pricingType,\n" + menuItemPictureColumns + "\n" +
                                menuItemsFrom + menuItemPictureJoin + "WHERE mi.id IN (" + db::daos::placeholders(chunk.size()) + ")";
        for (auto& model : menuItemModels(executor.runSelect(sql, args))) out.push_back(std::move(model));
    });
    return out;
}

std::map<std::int64_t, db::MenuItem> MenuItemsDao::getByIds(db::Executor& executor,
                                                            const std::vector<std::int64_t>& menuItemIds) {
    std::map<std::int64_t, db::MenuItem> out;
    db::daos::forEachIdChunk(menuItemIds, [&](const std::vector<std::int64_t>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        for (auto& row : db::select<db::MenuItemsTable>(executor, "id IN (" + db::daos::placeholders(chunk.size()) + ")",
                                                        args)) {
            const std::int64_t id = row.id;
            out.insert_or_assign(id, std::move(row));
        }
    });
    return out;
}

std::vector<std::pair<db::MenuItem, db::Taxon>> MenuItemsDao::getMenuItemsWithTaxons(
    db::Executor& executor, const std::vector<std::int64_t>& menuItemIds) {
    std::vector<std::pair<db::MenuItem, db::Taxon>> out;
    const std::string columns = db::daos::prefixedColumns(db::MenuItemsTable::info(), "mi") + ", " +
                                db::daos::prefixedColumns(db::TaxonsTable::info(), "tx");
    db::daos::forEachIdChunk(menuItemIds, [&](const std::vector<std::int64_t>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        const db::Rows rows = executor.runSelect(
            "SELECT " + columns +
                "\n"
                "FROM menu_items AS mi\n"
                "LEFT OUTER JOIN menu_taxon_menu_items AS mtmi ON mtmi.menu_item_id = mi.id\n"
                "LEFT OUTER JOIN menu_taxons AS mt ON mt.id = mtmi.menu_taxon_id\n"
                "LEFT OUTER JOIN taxons AS tx ON tx.id = mt.taxon_id\n"
                "WHERE mi.id IN (" +
                db::daos::placeholders(chunk.size()) + ")",
            args);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const db::RowView row(rows, i);
            // An item that reaches no category stays off the list rather than failing the
            // whole call: the kitchen ticket of the other items still prints.
            if (db::isNull(row["tx.id"])) continue;
            out.emplace_back(db::MenuItemsTable::map(row, "mi"), db::TaxonsTable::map(row, "tx"));
        }
    });
    return out;
}

std::vector<MenuItemModel> MenuItemsDao::menuItemsByTitle(db::Executor& executor, const std::string& text) {
    if (text.empty()) return {};
    const bool fullText = menuSearchTextLength(text) >= 3;
    const std::string matchText = db::ftsMatchText(text);
    // A text of blanks alone has no word to match, and a word too short for the trigram
    // index would match every title.
    if (fullText && (matchText.empty() || !db::ftsEveryWordIsATrigram(text))) return {};
    // The full-text hits drive the read (each rowid is a menu item's id, once): joined straight
    // to their items rather than gathered into a list that every item is then looked up in.
    const std::string hitsFrom = fullText ? "  FROM fts_menu_items AS fmi CROSS JOIN menu_items AS mi ON mi.id = fmi.rowid\n"
                                          : "  FROM menu_items AS mi\n";
    const std::string nameTest = fullText ? "LENGTH(?1) >= 3 AND fts_menu_items MATCH ?2"
                                          : "LENGTH(?1) < 3 AND mi.name LIKE '%' || ?1 || '%'";
    // The 50 hits are chosen first (an exact name first, then by id), reading only their ids
    // and names; only they are then read in full, with their picture and placement.
    const std::string sql = std::string(
                                "SELECT\n"
                                "  mi.id AS id,\n"
                                "  mi.name AS title,\n") +
                            menuItemPlacementTypeColumn + "  mi.price AS price,\n" + menuItemOwnColumns +
                            menuItemPictureColumns +
                            "\n"
                            "FROM (\n"
                            "  SELECT mi.id AS hit_id, CASE WHEN mi.name = ?1 THEN 1 ELSE 2 END AS name_rank\n" +
                            hitsFrom +
                            "  WHERE ?1 IS NOT NULL AND ?1 != ''\n"
                            "    AND " +
                            nameTest +
                            "\n"
                            "    AND mi.deleted_at IS NULL\n"
                            "  ORDER BY name_rank, mi.id\n"
                            "  LIMIT 50\n"
                            ") AS hit\n"
                            "CROSS JOIN menu_items AS mi ON mi.id = hit.hit_id\n" +
                            menuItemPictureJoin + "ORDER BY hit.name_rank, hit.hit_id";
    db::SqlArgs args{text};
    if (fullText) args.emplace_back(matchText);
    return menuItemModels(executor.runSelect(sql, args));
}

}  // namespace brelo::catalogue
