#pragma once

#include "app/database/executor.h"
#include "app/features/catalogue/domain/menu_models.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brelo::catalogue {

// How the register layout sorts its tiles.
enum class LayoutSortBy { none, nameAsc, nameDesc, priorityAsc, priorityDesc };

// The grid's sort key of a layout setting: "none", "name.asc", "name.desc", "priority.asc",
// "priority.desc".
std::string_view layoutSortKey(LayoutSortBy sortBy);

// The SQL text of the register's top-level categories at the location ?1: the live roots of
// the product categories, and of the restaurant categories placed actively on a published
// menu of the location offered on "POS"; restaurant categories first, then ordered by the
// setting. With `withStockOnly` a product root also needs a product placed in its subtree
// with a live variant holding a live stock row at the location.
std::string buildRootTaxonsOrderedSql(bool withStockOnly, LayoutSortBy sortBy);

// The categories of the catalogue. Synchronous functions run inside a job on the executor
// they were given; the GUI thread sends them with the database's one-line form
// (`co_await db.read(&TaxonsDao::findById, id)`). None of the reads is watched.
class TaxonsDao {
public:
    TaxonsDao() = delete;

    // See buildRootTaxonsOrderedSql; each model with id, name, taxonomy id and slug, parent
    // and slug.
    static std::vector<TaxonModel> getRootTaxonsOrdered(db::Executor& executor, std::int64_t locationId,
                                                        LayoutSortBy sortBy, bool withStockOnly);
    // The live members of the live "alternatives" groups the item belongs to, each once and
    // never the item itself: named ones first by name (letter case ignored), then by type
    // and id.
    static std::vector<TaxonAlternative> getAlternativesOf(db::Executor& executor, TaxonableTypeEnum type,
                                                           std::int64_t itemId);
    // The live category with its taxonomy's slug and its times (no deletion time); none
    // when missing, deleted or without a taxonomy row.
    static std::optional<TaxonModel> findById(db::Executor& executor, std::int64_t taxonId);
    // The live categories among the ids, without taxonomy slug; an empty list runs no
    // statement.
    static std::vector<TaxonModel> findByIds(db::Executor& executor, const std::vector<std::int64_t>& taxonIds);
};

}  // namespace brelo::catalogue
