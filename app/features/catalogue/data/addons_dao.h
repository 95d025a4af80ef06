#pragma once

#include "app/database/executor.h"
#include "app/features/catalogue/domain/addon_models.h"

#include <map>
#include <string>
#include <vector>

namespace brelo::catalogue {

// The add-ons (`addon_group_items`) by id, each with its group's type and ticket-grouping flag
// (`addon_groups`). Synchronous functions run inside a job on the executor they are given; the
// GUI thread sends them with the database's one-line form. An empty id list runs no
// statement; a long one is read in chunks of `maxIdsPerStatement`.
class AddonsDao {
public:
    AddonsDao() = delete;

    // The live add-ons among `ids`, unordered, each once. An add-on whose group is deleted or
    // missing comes with no group type and the ticket-grouping flag false; the group's name,
    // minimum and maximum are never filled. A stored currency other than "EUR" fails the read.
    static std::vector<AddonGroupItemModel> getAddonGroupItemsByIds(db::Executor& executor,
                                                                    const std::vector<std::string>& ids);
    // The same models by id; an id without a live add-on has no entry.
    static std::map<std::string, AddonGroupItemModel> getByIdsAsMap(db::Executor& executor,
                                                                    const std::vector<std::string>& ids);
    // getByIdsAsMap with deleted add-ons too.
    static std::map<std::string, AddonGroupItemModel> getByIdsAsMapWithTrashed(db::Executor& executor,
                                                                               const std::vector<std::string>& ids);
};

}  // namespace brelo::catalogue
