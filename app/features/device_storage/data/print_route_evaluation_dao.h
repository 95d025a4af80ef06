#pragma once

#include "app/database/executor.h"
#include "app/database/daos/insertion_ordered_map.h"
#include "app/features/device_storage/domain/print_route.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::db::daos {

// Everything print routing needs to match a print job's lines against the routes, each as
// one batch lookup over all ids of the job. An empty id list answers an empty map without
// running a query. Synchronous functions run inside a job on the executor it was given; the
// GUI thread sends them with the database's one-line form.
class PrintRouteEvaluationDao {
public:
    using TargetsByRoute = InsertionOrderedMap<std::string, std::vector<models::PrintRouteTarget>>;
    using TaxonsByEntity = InsertionOrderedMap<std::int64_t, std::set<std::int64_t>>;
    using MenuTaxonsByMenuItem = InsertionOrderedMap<std::int64_t, std::set<std::string>>;

    PrintRouteEvaluationDao() = delete;

    // The targets of the routes, soft-deleted ones included, in row order; a target
    // without a creation or update time gets the clock's time there.
    static TargetsByRoute getTargetsByRouteIds(Executor& executor, const Clock& clock,
                                               const std::vector<std::string>& routeIds);
    // The catalogue categories of menu items or products, leaving out categories of the
    // "alternatives" taxonomy.
    static TaxonsByEntity getTaxonIdsByMenuItemIds(Executor& executor, const std::vector<std::int64_t>& menuItemIds);
    static TaxonsByEntity getTaxonIdsByProductIds(Executor& executor, const std::vector<std::int64_t>& productIds);
    // The menu categories the menu items are actively linked to.
    static MenuTaxonsByMenuItem getMenuTaxonIdsByMenuItemIds(Executor& executor,
                                                            const std::vector<std::int64_t>& menuItemIds);
    // For each taxon, every taxon of its taxonomy inside its nested-set bounds (itself
    // included).
    static TaxonsByEntity getDescendantTaxonIds(Executor& executor, const std::vector<std::int64_t>& taxonIds);
};

}  // namespace brelo::db::daos
