#pragma once

// Discount reads: one discount offered at the till, every one offered there, discounts by id
// (as a list or a map), and which candidate variants and menu items a discount reaches.
// Synchronous functions run inside a job on the executor they are given; the GUI thread sends
// them with the database's one-line form (`co_await db.read(&DiscountsDao::getAll)`). An
// empty id list answers an empty result without a statement; long lists are sent in chunks
// of `maxIdsPerStatement`.
//
// "Offered at the till" means: `active` = 1, not deleted, and at least one
// `discount_sales_channels` row with the code "POS" exactly (the channel row's own deletion
// is not looked at). The channel is tested with EXISTS, so a discount whose "POS" row was
// removed and added again in the back office is still read once.

#include "app/database/executor.h"
#include "app/database/generated/tables_pricing.h"
#include "app/features/pricing_storage/domain/discount_model.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brelo::pricing_storage {

class DiscountsDao {
public:
    DiscountsDao() = delete;

    // The discount offered at the till with its live target types, or none.
    static std::optional<DiscountModel> getDiscountById(db::Executor& executor, std::int64_t id);
    // The discounts not deleted among `ids`, whatever their activity and channels, each with
    // its live target types; an id asked twice answers once.
    static std::vector<DiscountModel> getDiscountsByIds(db::Executor& executor, const std::vector<std::int64_t>& ids);
    // `getDiscountsByIds` keyed by id.
    static std::map<std::int64_t, DiscountModel> getByIdsAsMap(db::Executor& executor,
                                                              const std::vector<std::int64_t>& ids);
    // getByIdsAsMap with deleted discounts too.
    static std::map<std::int64_t, DiscountModel> getByIdsAsMapWithTrashed(db::Executor& executor,
                                                                         const std::vector<std::int64_t>& ids);
    // Every discount offered at the till, as rows (no target types).
    static std::vector<db::Discount> getAll(db::Executor& executor);

    // The candidates the discount may apply to. An untargeted discount (no `discountables`
    // row at all, deleted ones included) keeps every candidate; a targeted one keeps the
    // variants of live products under its "taxon" targets and the live menu items filed, in
    // any menu, under the taxons of its "menu_taxon" targets (through active links). The
    // taxon tree is walked by the nested-set bounds and the parent link. Then the
    // discount's "variant" and "menu_item" exclusions (any letter case) and the variants
    // with `discountable` 0 are dropped. Lists keep their order and repetitions. At most four
    // statements when the lists fit in one statement.
    static DiscountEligibilityResult getTargetIdsByDiscountId(db::Executor& executor, std::int64_t discountId,
                                                              const std::vector<std::int64_t>& menuItemIds,
                                                              const std::vector<std::int64_t>& variantIds);
    // The same for each discount of `discountIds`, in their order: what the discounts share
    // (whether each is targeted, their exclusions, the variants not to be discounted) is
    // read once for all of them, then one target read per targeted discount.
    static std::vector<DiscountEligibilityResult> getTargetIdsByDiscountIds(
        db::Executor& executor, const std::vector<std::int64_t>& discountIds,
        const std::vector<std::int64_t>& menuItemIds, const std::vector<std::int64_t>& variantIds);

    // The distinct live target types of each discount of `ids`, in the order rows arrive.
    static std::map<std::int64_t, std::vector<std::string>> activeDiscountableTypesByDiscountIds(
        db::Executor& executor, const std::vector<std::int64_t>& ids);
};

}  // namespace brelo::pricing_storage
