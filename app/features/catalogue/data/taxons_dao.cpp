#include "app/features/catalogue/data/taxons_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"
#include "app/database/enum_support.h"
#include "app/database/sql_value.h"

#include <algorithm>
#include <cstddef>

namespace brelo::catalogue {

namespace {

// TaxonomySlugEnum's reading of a stored slug: the exact code, anything else none.
std::optional<TaxonomySlugEnum> taxonomySlugFromText(const std::string& text) {
    return db::matchEnum<TaxonomySlugEnum>(text, db::CodeMatch::Exact);
}

TaxonModel rootTaxonFromRow(const db::RowView& row) {
    TaxonModel out;
    out.id = db::daos::requiredInteger(row, "id");
    out.name = db::daos::requiredText(row, "name");
    out.taxonomyId = db::daos::requiredInteger(row, "taxonomy_id");
    if (const auto& parent = row["parent_id"]; !db::isNull(parent)) out.parentId = db::readInteger(parent);
    out.slug = db::daos::requiredText(row, "slug");
    out.taxonomySlug = taxonomySlugFromText(db::daos::requiredText(row, "taxonomy_slug"));
    return out;
}

}  // namespace

std::string_view layoutSortKey(LayoutSortBy sortBy) {
    switch (sortBy) {
    case LayoutSortBy::nameAsc: return "name.asc";
    case LayoutSortBy::nameDesc: return "name.desc";
    case LayoutSortBy::priorityAsc: return "priority.asc";
    case LayoutSortBy::priorityDesc: return "priority.desc";
    case LayoutSortBy::none: break;
    }
    return "none";
}

std::string buildRootTaxonsOrderedSql(bool withStockOnly, LayoutSortBy sortBy) {
    std::string sql =
        "SELECT\n"
        "  taxons.id AS id,\n"
        "  taxons.name AS name,\n"
        "  taxons.taxonomy_id AS taxonomy_id,\n"
        "  taxons.parent_id AS parent_id,\n"
        "  taxons.slug AS slug,\n"
        "  taxonomies.slug AS taxonomy_slug\n"
        "FROM taxons\n"
        "INNER JOIN taxonomies ON taxonomies.id = taxons.taxonomy_id\n"
        "LEFT JOIN menu_taxons ON menu_taxons.taxon_id = taxons.id\n"
        "LEFT JOIN menus ON menus.id = menu_taxons.menu_id\n"
        "WHERE taxons.parent_id IS NULL\n"
        "  AND taxons.deleted_at IS NULL\n"
        "  AND taxonomies.slug IN ('product-categories', 'restaurant-categories')\n"
        "  AND (\n"
        "    taxonomies.slug != 'restaurant-categories'\n"
        "    OR (\n"
        "      menus.location_id = ?1\n"
        "      AND menu_taxons.active = 1\n"
        "      AND menus.status = 'PUBLISHED'\n"
        "      AND EXISTS (\n"
        "        SELECT 1 FROM menu_sales_channels AS msc\n"
        "        WHERE msc.menu_id = menus.id\n"
        "          AND msc.sales_channel = 'POS'\n"
        "          AND msc.deleted_at IS NULL\n"
        "      )\n"
        "    )\n"
        "  )\n";
    if (withStockOnly) {
        // The subtree test of a nested set: a node of the same taxonomy whose left bound lies
        // inside the root's bounds (the root included).
        sql +=
            "  AND (\n"
            "    taxonomies.slug != 'product-categories'\n"
            "    OR EXISTS (\n"
            "      SELECT 1 FROM taxons AS child\n"
            "      JOIN taxonable AS tb ON tb.taxon_id = child.id AND tb.taxonable_type = 'product'\n"
            "      JOIN products AS p ON p.id = tb.taxonable_id AND p.deleted_at IS NULL\n"
            "      JOIN variants AS v ON v.product_id = p.id AND v.deleted_at IS NULL\n"
            "      JOIN inventory_items AS ii ON ii.variant_id = v.id AND ii.location_id = ?1 AND ii.deleted_at IS NULL\n"
            "      WHERE child._lft BETWEEN taxons._lft AND taxons._rgt\n"
            "        AND child.taxonomy_id = taxons.taxonomy_id\n"
            "    )\n"
            "  )\n";
    }
    sql += "GROUP BY taxons.id\n";
    sql += "ORDER BY CASE WHEN taxonomies.slug = 'restaurant-categories' THEN 0 ELSE 1 END";
    switch (sortBy) {
    case LayoutSortBy::none: break;
    case LayoutSortBy::nameAsc: sql += ", taxons.name ASC"; break;
    case LayoutSortBy::nameDesc: sql += ", taxons.name DESC"; break;
    case LayoutSortBy::priorityAsc:
        sql += ", CASE WHEN taxonomies.slug = 'restaurant-categories' THEN menu_taxons.priority ELSE taxons.priority END ASC";
        break;
    case LayoutSortBy::priorityDesc:
        sql +=
            ", CASE WHEN taxonomies.slug = 'restaurant-categories' THEN menu_taxons.priority ELSE taxons.priority END "
            "DESC";
        break;
    }
    sql += "\n";
    return sql;
}

std::vector<TaxonModel> TaxonsDao::getRootTaxonsOrdered(db::Executor& executor, std::int64_t locationId,
                                                        LayoutSortBy sortBy, bool withStockOnly) {
    return db::daos::mapRows(executor.runSelect(buildRootTaxonsOrderedSql(withStockOnly, sortBy), {locationId}),
                             &rootTaxonFromRow);
}

std::vector<TaxonAlternative> TaxonsDao::getAlternativesOf(db::Executor& executor, TaxonableTypeEnum type,
                                                           std::int64_t itemId) {
    const db::Rows rows = executor.runSelect(
        "SELECT\n"
        "  other.taxonable_type AS member_type,\n"
        "  other.taxonable_id AS member_id,\n"
        "  COALESCE(p.title, mi.name) AS member_name\n"
        "FROM taxonable AS mine\n"
        "JOIN taxons AS g ON g.id = mine.taxon_id AND g.deleted_at IS NULL\n"
        "JOIN taxonomies AS gr ON gr.id = g.taxonomy_id AND gr.slug = ?3\n"
        "JOIN taxonable AS other ON other.taxon_id = g.id\n"
        "LEFT JOIN products AS p ON other.taxonable_type = ?4 AND p.id = other.taxonable_id AND p.deleted_at IS NULL\n"
        "LEFT JOIN menu_items AS mi ON other.taxonable_type = ?5 AND mi.id = other.taxonable_id AND mi.deleted_at IS "
        "NULL\n"
        "WHERE mine.taxonable_type = ?1 AND mine.taxonable_id = ?2\n"
        "  AND gr.deleted_at IS NULL\n"
        "  AND NOT (other.taxonable_type = ?1 AND other.taxonable_id = ?2)\n"
        "  AND (p.id IS NOT NULL OR mi.id IS NOT NULL)\n"
        "GROUP BY other.taxonable_type, other.taxonable_id\n"
        "ORDER BY member_name IS NULL, member_name COLLATE NOCASE,   member_type, member_id",
        {std::string(db::enumCode(type)), itemId, std::string("alternatives"), std::string("product"),
         std::string("restaurant_menu_item")});
    return db::daos::mapRows(rows, &TaxonAlternative::fromRow);
}

std::optional<TaxonModel> TaxonsDao::findById(db::Executor& executor, std::int64_t taxonId) {
    const db::Rows rows = executor.runSelect(
        "SELECT taxons.id AS id, taxons.name AS name, taxons.taxonomy_id AS taxonomy_id, taxons.parent_id AS "
        "parent_id, taxons.slug AS slug, taxons.created_at AS created_at, taxons.updated_at AS updated_at, "
        "taxonomies.slug AS taxonomy_slug\n"
        "FROM taxons\n"
        "INNER JOIN taxonomies ON taxonomies.id = taxons.taxonomy_id\n"
        "WHERE taxons.id = ?1 AND taxons.deleted_at IS NULL",
        {taxonId});
    return db::daos::singleOrNone(db::daos::mapRows(rows, [](const db::RowView& row) {
        TaxonModel out = TaxonModel::fromIdsRow(row);
        out.taxonomySlug = taxonomySlugFromText(db::daos::requiredText(row, "taxonomy_slug"));
        return out;
    }));
}

std::vector<TaxonModel> TaxonsDao::findByIds(db::Executor& executor, const std::vector<std::int64_t>& taxonIds) {
    std::vector<TaxonModel> out;
    for (std::size_t start = 0; start < taxonIds.size(); start += db::maxIdsPerStatement) {
        const std::size_t count = std::min(db::maxIdsPerStatement, taxonIds.size() - start);
        const std::vector<std::int64_t> chunk(taxonIds.begin() + static_cast<std::ptrdiff_t>(start),
                                              taxonIds.begin() + static_cast<std::ptrdiff_t>(start + count));
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        const db::Rows rows = executor.runSelect(
            "SELECT id, name, taxonomy_id, parent_id, slug, created_at, updated_at FROM taxons WHERE id IN (" +
                db::daos::placeholders(count) + ") AND deleted_at IS NULL",
            args);
        for (auto& model : db::daos::mapRows(rows, &TaxonModel::fromIdsRow)) out.push_back(std::move(model));
    }
    return out;
}

}  // namespace brelo::catalogue
