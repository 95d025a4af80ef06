#include "app/features/catalogue/data/products_search_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/enum_parsers.h"
#include "app/database/migrations/fts_setup.h"
#include "app/features/catalogue/data/starting_price.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace brelo::catalogue {

namespace {

// The conversion flags of one media row.
constexpr const char* kSearchMediaFlags =
    "JSON_EXTRACT(generated_conversions, '$.medium-square') AS medium_square, "
    "JSON_EXTRACT(generated_conversions, '$.medium-contain') AS medium_contain";

// "AND (sc.code >= ?7 AND sc.code < ?8 OR …)" for `ranges` code ranges, empty for none.
std::string codeRangeFilter(std::size_t ranges) {
    if (ranges == 0) return "";
    std::string out = "AND (";
    for (std::size_t i = 0; i < ranges; ++i) {
        const int low = 7 + static_cast<int>(2 * i);
        if (i > 0) out += " OR ";
        out += "sc.code >= ?" + std::to_string(low) + " AND sc.code < ?" + std::to_string(low + 1);
    }
    return out + ") ";
}

// The qualifying placements at the location of the items in `items` (after `FROM menu_items AS
// mi` and its own joins), in the order of the list, the first 50. The first 50 of the candidates
// name the items listed; those of these items alone (`menu_top`) are the same 50 placements.
std::string menuPlacementsFromWhere(const char* items) {
    return std::string("JOIN menu_taxon_menu_items AS mtmi ON mtmi.menu_item_id = mi.id "
           "JOIN menu_taxons ON menu_taxons.id = mtmi.menu_taxon_id "
           "JOIN menus ON menus.id = menu_taxons.menu_id "
           "WHERE mi.id IN (SELECT id FROM ") + items + ") "
           "AND mi.deleted_at IS NULL "
           "AND menus.location_id = ?2 "
           "AND menus.status = 'PUBLISHED' "
           "AND mtmi.active = 1 "
           "AND EXISTS (SELECT 1 FROM menu_sales_channels AS msc WHERE msc.menu_id = menus.id "
           "AND msc.sales_channel = 'POS' "
           "AND msc.deleted_at IS NULL) "
           "ORDER BY CASE WHEN mi.name = ?1 THEN 1 ELSE 2 END, mi.id "
           "LIMIT 50";
}

std::string menuPlacementsSelect(const std::string& columns) {
    return "SELECT " + columns + " FROM menu_items AS mi " + menuPlacementsFromWhere("menu_candidates");
}

std::string buildSearchSql(bool withFullText, std::size_t codeRanges) {
    const PriceScopePlaceholders scope{2, 5, 3, 4};
    const std::string productFullText =
        withFullText ? "SELECT rowid AS id FROM fts_products WHERE LENGTH(?1) >= 3 AND fts_products MATCH ?6 UNION " : "";
    const std::string menuFullText =
        withFullText ? "SELECT rowid AS id FROM fts_menu_items WHERE LENGTH(?1) >= 3 AND fts_menu_items MATCH ?6 UNION "
                     : "";
    return std::string(
               "WITH code_matches AS MATERIALIZED ("
               "SELECT pv.product_id AS product_id, sc.variant_id AS variant_id, sc.code AS code "
               "FROM sku_codes sc "
               "CROSS JOIN variants pv ON pv.id = sc.variant_id AND pv.deleted_at IS NULL "
               // The codes drive the join (CROSS JOIN), and the unary plus keeps the planner off
               // the deleted_at index, which nearly every code shares: the code ranges below
               // narrow the codes instead.
               "WHERE +sc.deleted_at IS NULL "
               "AND sc.type != 'SUPREF' "
               "AND sc.code LIKE ?1 || '%' ") +
           codeRangeFilter(codeRanges) +
           "), product_candidates AS MATERIALIZED (" +
           productFullText +
           "SELECT id FROM products WHERE LENGTH(?1) < 3 AND title LIKE '%' || ?1 || '%' "
           "UNION SELECT product_id AS id FROM code_matches), "
           // The 50 products listed, in the order of the list: a candidate with a live variant,
           // ranked by an exact code (the matched code is then the text), then an exact title,
           // then its id. Only these are priced and described below.
           "top_products AS MATERIALIZED ("
           "SELECT p.id AS id FROM products p "
           "WHERE p.id IN (SELECT id FROM product_candidates) "
           "AND EXISTS (SELECT 1 FROM variants lv WHERE lv.product_id = p.id AND lv.deleted_at IS NULL) "
           "ORDER BY CASE WHEN EXISTS (SELECT 1 FROM code_matches xc WHERE xc.product_id = p.id AND xc.code = ?1) "
           "THEN 1 WHEN p.title = ?1 THEN 2 ELSE 3 END, p.id "
           "LIMIT 50), "
           "matched_code AS ("
           "SELECT product_id, code FROM (SELECT product_id, code, ROW_NUMBER() OVER ("
           "PARTITION BY product_id "
           "ORDER BY code = ?1 DESC, LENGTH(code), code) AS rn FROM code_matches "
           "WHERE product_id IN (SELECT id FROM top_products)) WHERE rn = 1), "
           "matched_variants AS ("
           "SELECT mc.product_id AS product_id, mc.code AS matchedCode, "
           "JSON_GROUP_ARRAY(COALESCE("
           "(SELECT GROUP_CONCAT(vto.value, ', ') FROM variant_options vo "
           "JOIN variant_type_options vto ON vto.id = vo.variant_type_option_id AND vto.deleted_at IS NULL "
           "WHERE vo.variant_id = v.id AND vo.deleted_at IS NULL), "
           "NULLIF(v.title, ''))) AS matchedVariantNames "
           "FROM matched_code mc "
           "JOIN (SELECT DISTINCT product_id, variant_id, code FROM code_matches) cm "
           "ON cm.product_id = mc.product_id AND cm.code = mc.code "
           "JOIN variants v ON v.id = cm.variant_id "
           "GROUP BY mc.product_id), "
           "menu_candidates AS MATERIALIZED (" +
           menuFullText +
           "SELECT id FROM menu_items WHERE LENGTH(?1) < 3 AND name LIKE '%' || ?1 || '%'), "
           // The items of the first 50 qualifying placements, the only ones the list can show.
           "menu_top AS MATERIALIZED (" +
           menuPlacementsSelect("mi.id AS id") +
           "), "
           "variant_prices AS MATERIALIZED ("
           "SELECT pv.id AS variant_id, " +
           startingPriceExpression("variant", "pv.id", "pv.price_unit", scope) +
           " AS price FROM variants pv "
           "WHERE pv.product_id IN (SELECT id FROM top_products) "
           "AND pv.deleted_at IS NULL), "
           "menu_item_prices AS MATERIALIZED ("
           "SELECT mi.id AS menu_item_id, " +
           startingPriceExpression("restaurant_menu_item", "mi.id", "mi.price", scope) +
           " AS price FROM menu_items mi WHERE mi.id IN (SELECT id FROM menu_top)) "
           // The products.
           "SELECT * FROM (SELECT p.id AS id, p.title AS title, "
           "COALESCE(MIN(CASE WHEN sc.code LIKE ?1 || '%' THEN sc.code END), MIN(sc.code)) AS skuCode, "
           "mv.matchedCode AS matchedCode, mv.matchedVariantNames AS matchedVariantNames, "
           "p.slug AS slug, p.description AS description, "
           "COUNT(DISTINCT pv.id) AS variantCount, "
           "COALESCE(MIN(NULLIF(vp.price, 0)), 0) AS minPrice, "
           "MAX(vp.price) AS maxPrice, "
           "vp.price AS price, pv.currency AS currency, NULL AS ageRestrictedItem, pv.vat_id AS vatId, "
           "CASE WHEN MIN(COALESCE(pv.pricing_unit_id, pv.measurement_unit_id)) = "
           "MAX(COALESCE(pv.pricing_unit_id, pv.measurement_unit_id)) "
           "THEN MIN(COALESCE(pv.pricing_unit_id, pv.measurement_unit_id)) END AS pricingUnitId, "
           "pm.id AS itemMediaId, pm.name AS itemMediaName, pm.file_name AS itemMediaFileName, "
           "CAST(pm.medium_square AS boolean) AS itemMediumSquare, "
           "CAST(pm.medium_contain AS boolean) AS itemMediumContain, "
           "vm.id AS variantMediaId, vm.name AS variantMediaName, vm.file_name AS variantMediaFileName, "
           "CAST(vm.medium_square AS boolean) AS variantMediumSquare, "
           "CAST(vm.medium_contain AS boolean) AS variantMediumContain, "
           "'product' AS type "
           "FROM products p "
           "LEFT JOIN variants pv ON p.id = pv.product_id AND pv.deleted_at IS NULL "
           "LEFT JOIN variant_prices AS vp ON vp.variant_id = pv.id "
           "LEFT JOIN (SELECT model_id, id, name, file_name, " +
           kSearchMediaFlags +
           " FROM media WHERE model_type = 'product' "
           "AND CAST(model_id AS INTEGER) IN (SELECT id FROM top_products) "
           "GROUP BY model_id) AS pm ON CAST(pm.model_id AS INTEGER) = p.id "
           "LEFT JOIN (SELECT v.product_id AS product_id, m.id AS id, m.name AS name, m.file_name AS file_name, "
           "JSON_EXTRACT(m.generated_conversions, '$.medium-square') AS medium_square, "
           "JSON_EXTRACT(m.generated_conversions, '$.medium-contain') AS medium_contain "
           "FROM variants AS v JOIN media AS m ON v.id = m.model_id AND m.model_type = 'variant' "
           "WHERE v.product_id IN (SELECT id FROM top_products) "
           "GROUP BY v.product_id) AS vm ON vm.product_id = p.id "
           "LEFT JOIN sku_codes sc ON pv.id = sc.variant_id AND sc.deleted_at IS NULL "
           "AND sc.type != 'SUPREF' "
           "LEFT JOIN matched_variants mv ON mv.product_id = p.id "
           "WHERE p.id IN (SELECT id FROM top_products) "
           "GROUP BY p.id, p.title "
           "HAVING COUNT(pv.id) > 0 "
           "ORDER BY CASE WHEN mv.matchedCode = ?1 THEN 1 "
           "WHEN p.title = ?1 THEN 2 ELSE 3 END, p.id "
           "LIMIT 50) "
           "UNION ALL "
           // The menu items, one row per qualifying placement until the outer DISTINCT.
           "SELECT DISTINCT id, title, NULL AS skuCode, NULL AS matchedCode, NULL AS matchedVariantNames, "
           "slug, description, 1 AS variantCount, price AS minPrice, price AS maxPrice, price, currency, "
           "ageRestrictedItem, vatId, pricingUnitId, itemMediaId, itemMediaName, itemMediaFileName, "
           "itemMediumSquare, itemMediumContain, NULL AS variantMediaId, NULL AS variantMediaName, "
           "NULL AS variantMediaFileName, NULL AS variantMediumSquare, NULL AS variantMediumContain, "
           "'menu_item' AS type "
           "FROM (SELECT mi.id AS id, mi.name AS title, mip.price AS price, mi.slug AS slug, "
           "mi.description AS description, mi.currency AS currency, "
           "mi.age_restricted_item AS ageRestrictedItem, mi.vat_id AS vatId, "
           "mi.pricing_unit_id AS pricingUnitId, mm.id AS itemMediaId, mm.name AS itemMediaName, "
           "mm.file_name AS itemMediaFileName, mm.medium_square AS itemMediumSquare, "
           "mm.medium_contain AS itemMediumContain "
           "FROM menu_items AS mi "
           "LEFT JOIN menu_item_prices AS mip ON mip.menu_item_id = mi.id "
           "LEFT JOIN (SELECT model_id, id, name, file_name, " +
           kSearchMediaFlags +
           " FROM media WHERE model_type = 'restaurant_menu_item' "
           "AND CAST(model_id AS INTEGER) IN (SELECT id FROM menu_top) "
           "GROUP BY model_id) AS mm ON CAST(mm.model_id AS INTEGER) = mi.id " +
           menuPlacementsFromWhere("menu_top") + ");";
}

// Whether every white-space separated word of `text` has at least three characters. The
// trigram index finds nothing for a shorter word, and every word must match, so a text with
// one matches no title; FTS5 itself would read such a word as no condition at all.
constexpr std::size_t kMaxCodeRanges = 8;

// Byte ranges [low, high) of `sku_codes.code` that hold every code LIKE `text` || '%', so that
// the code index narrows the codes before LIKE tests them: the text up to its first wildcard
// ('%' or '_'), cut before its fourth ASCII letter, in each letter-case spelling (LIKE folds the
// case of ASCII letters only). None when the text begins with a wildcard: every code is tested.
std::vector<std::pair<std::string, std::string>> codePrefixRanges(std::string_view text) {
    std::string prefix;
    int letters = 0;
    for (const char c : text) {
        if (c == '%' || c == '_') break;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter && ++letters > 3) break;
        prefix += c;
    }
    if (prefix.empty()) return {};
    std::vector<std::string> spellings{""};
    for (const char c : prefix) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter) {
            for (auto& s : spellings) s += c;
            continue;
        }
        const char lower = static_cast<char>(c | 0x20);
        const char upper = static_cast<char>(c & ~0x20);
        const std::size_t count = spellings.size();
        for (std::size_t i = 0; i < count; ++i) {
            spellings.push_back(spellings[i] + upper);
            spellings[i] += lower;
        }
    }
    std::vector<std::pair<std::string, std::string>> out;
    // No byte of UTF-8 text is 0xFF: every code that begins with the spelling sorts below it.
    for (auto& s : spellings) out.emplace_back(s, s + '\xFF');
    return out;
}

ProductsSearchDto searchHitOf(const db::RowView& row) {
    ProductsSearchDto hit = ProductsSearchDto::fromSearchRow(row);
    const auto& names = row["matchedVariantNames"];
    hit.matchedVariantNames.names = ProductsSearchDao::decodeVariantNames(
        db::isNull(names) ? std::nullopt : std::optional<std::string>(db::readText(names)));
    const auto& currency = row["currency"];
    hit.currency = db::currencyFromJson(db::isNull(currency) ? std::string("EUR") : db::readText(currency));
    return hit;
}

}  // namespace

const std::string& ProductsSearchDao::searchSql(bool withFullText, std::size_t codeRanges) {
    static const auto texts = [] {
        std::vector<std::string> out;
        for (std::size_t ranges = 0; ranges <= kMaxCodeRanges; ++ranges) {
            out.push_back(buildSearchSql(false, ranges));
            out.push_back(buildSearchSql(true, ranges));
        }
        return out;
    }();
    return texts.at(std::min(codeRanges, kMaxCodeRanges) * 2 + (withFullText ? 1 : 0));
}

std::vector<ProductsSearchDto> ProductsSearchDao::search(db::Executor& executor, const std::string& text,
                                                         std::int64_t locationId, const PricingCustomer& customer,
                                                         std::int64_t posDeviceId) {
    // The full-text indexes get the words of the text, each quoted, so that no word is read
    // as query syntax. A text without words, or with a word too short for the index (which
    // then matches no title), never reaches MATCH.
    const std::string matchText = db::ftsMatchText(text);
    const bool withFullText = !matchText.empty() && db::ftsEveryWordIsATrigram(text);
    const auto ranges = codePrefixRanges(text);
    db::SqlArgs args{text,
                     locationId,
                     customer.userId ? db::SqlValue(*customer.userId) : db::SqlValue(),
                     customer.companyId ? db::SqlValue(*customer.companyId) : db::SqlValue(),
                     posDeviceId,
                     withFullText ? db::SqlValue(matchText) : db::SqlValue()};
    // ?6 is a placeholder of the statement only when it reads the index or a range follows.
    if (!withFullText && ranges.empty()) args.pop_back();
    for (const auto& [low, high] : ranges) {
        args.emplace_back(low);
        args.emplace_back(high);
    }
    return db::daos::mapRows(executor.runSelect(searchSql(withFullText, ranges.size()), args), searchHitOf);
}

std::vector<std::string> ProductsSearchDao::decodeVariantNames(const std::optional<std::string>& json) {
    std::vector<std::string> out;
    if (!json) return out;
    const auto decoded = nlohmann::json::parse(*json);
    if (!decoded.is_array()) return out;
    std::set<std::string> seen;
    for (const auto& element : decoded) {
        if (!element.is_string()) continue;
        const auto& name = element.get_ref<const std::string&>();
        if (name.find_first_not_of(" \t\n\r\f\v") == std::string::npos) continue;
        if (seen.insert(name).second) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace brelo::catalogue
