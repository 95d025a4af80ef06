#pragma once

#include "app/database/executor.h"
#include "app/features/device_storage/domain/pos_layout_models.h"

#include <optional>
#include <string>
#include <vector>

namespace brelo::db::daos {

// The register layout of a till configuration: the active layout's id, the layout, its
// pages and each page's tiles. None of the reads filters deleted pages or tiles. Synchronous
// functions run inside a job on the executor it was given; the GUI thread sends them with the
// database's one-line form; `getActiveLayout` reads the whole layout in one job.
class PosLayoutQueries {
public:
    PosLayoutQueries() = delete;

    // The layout named by the configuration, when the configuration is not deleted and the
    // layout neither deleted nor deactivated.
    static std::optional<std::string> getActiveLayoutIdForConfiguration(Executor& executor,
                                                                        const std::string& posConfigurationId);
    // The layout without pages, whatever its state.
    static std::optional<models::POSLayoutsModel> getPosLayoutById(Executor& executor, const std::string& layoutId);
    // Without tiles, by `order_index`, then `id`.
    static std::vector<models::POSLayoutPagesModel> getPosLayoutPagesByLayoutId(Executor& executor,
                                                                               const std::string& layoutId);
    // Flat, folder children included, by `order_index` (nulls first), then `id`; each with
    // one image of the tile and its colour's light and dark values.
    static std::vector<models::POSLayoutTilesModel> getPosLayoutTilesByPageId(Executor& executor,
                                                                             const std::string& pageId);
    // The active layout of the configuration with its pages and their tiles, or none.
    static std::optional<models::POSLayoutsModel> getActiveLayout(Executor& executor,
                                                                  const std::string& posConfigurationId);


    // The tables whose changes make the active layout worth reading again.
    static const std::vector<std::string>& watchedTables();
};

}  // namespace brelo::db::daos
