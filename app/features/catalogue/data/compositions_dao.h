#pragma once

#include "app/database/database.h"
#include "app/database/executor.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/features/catalogue/domain/search_models.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace brelo::catalogue {

// The packs: variants sold as a set of other variants. A pack is a live, active "ASSEMBLY"
// composition owned by a variant, with one composition line per part; only parts that are
// variants count. The synchronous steps run inside jobs on the executor they are given; the
// live stream runs on the owner's thread.
class CompositionsDao {
public:
    CompositionsDao() = delete;

    using RawPackRow = std::pair<db::Composition, db::CompositionLine>;
    using RawPackRows = std::vector<RawPackRow>;

    // What a pack variant's lookup in `variants` tells: the ids whose row is deleted and the
    // product of each id that has a row.
    struct PackVariants {
        std::set<std::int64_t> deleted;
        std::map<std::int64_t, std::int64_t> productOf;
        bool operator==(const PackVariants&) const = default;
    };

    // The lines of the live assembly compositions of variants whose part is a variant, in the
    // database's order, keeping for each pack variant only its newest composition (greatest id).
    static RawPackRows liveLists(db::Executor& executor);
    // Keeps, per `parent_id`, the pairs of the greatest composition id; order kept.
    static RawPackRows newestListPerPack(RawPackRows rows);
    // The pack lines of `rows`: the lines of deleted pack variants, and those whose pack or part
    // id is not a decimal integer, are left out.
    static std::vector<LivePackLine> mapLive(db::Executor& executor, const RawPackRows& rows);
    // One read of `id`, `product_id` and `deleted_at` of the ids; none for an empty set.
    static PackVariants packVariantsOf(db::Executor& executor, const std::set<std::int64_t>& variantIds);

    // The pack lines now and after every change to `compositions`, `composition_lines` or
    // `variants`. A change to `variants` maps the last composition rows again without running
    // the join; mappings run one at a time in the order they were asked for, so the same list
    // may arrive more than once. A failure arrives through `onError` and the stream goes on.
    // Dropping the handle stops both subscriptions; nothing arrives after that.
    static std::unique_ptr<db::WatchHandle> watchLivePackLines(
        std::shared_ptr<db::Database> database, std::function<void(const std::vector<LivePackLine>&)> onLines,
        std::function<void(std::exception_ptr)> onError);
};

// The compositions access object as the service registry hands it out.
class CompositionsDaoContract {
public:
    virtual ~CompositionsDaoContract() = default;
    virtual std::unique_ptr<db::WatchHandle> watchLivePackLines(
        std::function<void(const std::vector<LivePackLine>&)> onLines,
        std::function<void(std::exception_ptr)> onError) = 0;
};

// The contract over the till's one database.
class DatabaseCompositionsDao final : public CompositionsDaoContract {
public:
    explicit DatabaseCompositionsDao(std::shared_ptr<db::Database> database) : _database(std::move(database)) {}

    std::unique_ptr<db::WatchHandle> watchLivePackLines(std::function<void(const std::vector<LivePackLine>&)> onLines,
                                                        std::function<void(std::exception_ptr)> onError) override;

private:
    std::shared_ptr<db::Database> _database;
};

}  // namespace brelo::catalogue
