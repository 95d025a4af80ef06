#pragma once

#include "app/database/executor.h"
#include "app/features/catalogue/domain/charge_models.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace brelo::db::daos {

// The catalogue's fees ("fees") and their attachments to items ("feeables"). Synchronous
// functions run inside a job on the executor it was given; the GUI thread sends them with the
// database's one-line form. No read here looks at `deleted_at`, of a fee or of an attachment,
// and none orders its rows.
class FeesDao {
public:
    FeesDao() = delete;

    // The fees of the list by id; an id without a row has no entry. An empty list runs no
    // statement; a long one is read in chunks of `maxIdsPerStatement`.
    static std::map<std::int64_t, catalogue::FeesModel> getByIds(Executor& executor,
                                                                 const std::vector<std::int64_t>& ids);

    // The fees attached to the menu item (`feeables.model_type` "restaurant_menu_item"), once
    // per attachment.
    static std::vector<catalogue::FeesModel> getFeesForMenuItem(Executor& executor, std::int64_t menuItemId);
    // The fees attached to the variant (`feeables.model_type` "variant"), once per attachment.
    static std::vector<catalogue::FeesModel> getFeesForVariant(Executor& executor, std::int64_t variantId);
    // The fee with that id, or none.
    static std::optional<catalogue::FeesModel> getFeeById(Executor& executor, std::int64_t feeId);
    // Every fee row; the refund flow offers these as its fees.
    static std::vector<catalogue::FeesModel> productFees(Executor& executor);
};

}  // namespace brelo::db::daos
