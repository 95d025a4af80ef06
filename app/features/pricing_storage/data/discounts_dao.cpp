#include "app/features/pricing_storage/data/discounts_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"
#include "app/features/pricing_storage/data/discount_id_chunks.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>
#include <utility>

namespace brelo::pricing_storage {

namespace {

// A discount offered at the till: active, not deleted, with a "POS" channel row.
constexpr const char* kOfferedAtTillSql =
    "discounts.active = 1 AND discounts.deleted_at IS NULL AND EXISTS (SELECT 1 FROM discount_sales_channels "
    "WHERE discount_sales_channels.discount_id = discounts.id AND discount_sales_channels.sales_channel = 'POS')";

std::vector<db::Discount> discountRowsOf(const db::Rows& rows) {
    return db::daos::mapRows(rows, [](const db::RowView& row) { return db::DiscountsTable::map(row); });
}

// The integer of a whole decimal text (an optional sign, then digits only), else none.
std::optional<std::int64_t> discountExclusionIdOf(const db::SqlValue& value) {
    if (db::isNull(value)) return std::nullopt;
    const std::string text = db::readText(value);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    std::int64_t out = 0;
    const auto [end, error] = std::from_chars(first, last, out);
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return out;
}

std::string lowerDiscountText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The taxons a discount's targets reach: each root, the taxons of its nested-set range (the
// root included) and its direct children by parent link. `rootsSql` selects the root ids; the
// set is read once per statement, not once per candidate.
std::string discountReachedTaxonsSql(const std::string& rootsSql) {
    return "SELECT t.id FROM taxons AS t JOIN taxons AS root ON root.id IN (" + rootsSql +
           ")\n"
           "            WHERE t._lft BETWEEN root._lft AND root._rgt OR t.parent_id = root.id";
}

// The variant part of the target statement: candidates of live products placed under a
// reached taxon of one of the discount's "taxon" targets. Each candidate is looked up by its
// product's placements. Binds the discount id, then the candidates.
std::string discountVariantTargetsSql(std::size_t count) {
    return "SELECT DISTINCT v.id AS id, 'variant' AS kind\n"
           "  FROM variants AS v CROSS JOIN products AS p ON p.id = v.product_id AND p.deleted_at IS NULL\n"
           " WHERE EXISTS (\n"
           "         SELECT 1 FROM taxonable AS tx\n"
           "          WHERE tx.taxonable_type = 'product' AND tx.taxonable_id = v.product_id AND +tx.taxon_id IN (" +
           discountReachedTaxonsSql("SELECT CAST(d.discountable_id AS INTEGER) FROM discountables AS d "
                            "WHERE d.discount_id = ? AND d.discountable_type = 'taxon' "
                            "AND CAST(CAST(d.discountable_id AS INTEGER) AS TEXT) = d.discountable_id") +
           "))\n"
           "   AND v.id IN (" +
           db::placeholderList(count) + ") AND v.deleted_at IS NULL";
}

// The menu-item part: live candidates linked (actively) to a menu taxon of any menu whose
// taxon is reached from the taxon of one of the discount's "menu_taxon" targets. Each
// candidate is looked up by its links; the reached menu taxons are read once. Binds the
// discount id, then the candidates.
std::string discountMenuItemTargetsSql(std::size_t count) {
    return "SELECT DISTINCT mi.id AS id, 'menu_item' AS kind\n"
           "  FROM menu_items AS mi\n"
           "  CROSS JOIN menu_taxon_menu_items AS link ON link.menu_item_id = mi.id AND link.active = 1\n"
           // The unary plus keeps the planner on the candidates' links instead of probing
           // every reached menu taxon for every candidate.
           " WHERE +link.menu_taxon_id IN (\n"
           "         SELECT mt.id FROM menu_taxons AS mt JOIN taxons AS t ON t.id = mt.taxon_id\n"
           "           JOIN taxons AS root ON root.id IN (SELECT target.taxon_id FROM discountables AS d\n"
           "                JOIN menu_taxons AS target ON target.id = d.discountable_id\n"
           "               WHERE d.discount_id = ? AND d.discountable_type = 'menu_taxon')\n"
           "          WHERE t._lft BETWEEN root._lft AND root._rgt OR t.parent_id = root.id)\n"
           "   AND mi.id IN (" +
           db::placeholderList(count) + ") AND mi.deleted_at IS NULL";
}

// Appends each id of `ids` not yet in `seen` to `out`.
void appendFirstSeenDiscountTarget(std::vector<std::int64_t>& out, std::set<std::int64_t>& seen, std::int64_t id) {
    if (seen.insert(id).second) out.push_back(id);
}

// The "variant" and "menu_item" exclusions of one discount.
struct DiscountExclusionSets {
    std::set<std::int64_t> variants;
    std::set<std::int64_t> menuItems;
};

// The exclusions of each discount of `ids` (any letter case; ids that are not whole
// numbers exclude nothing). Discounts without any are left out.
std::map<std::int64_t, DiscountExclusionSets> discountExclusionsOf(db::Executor& executor,
                                                                 const std::vector<std::int64_t>& ids) {
    std::map<std::int64_t, DiscountExclusionSets> out;
    db::daos::forEachIdChunk(detail::distinctDiscountIds(ids), [&](const std::vector<std::int64_t>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        const db::Rows rows = executor.runSelect(
            "SELECT discount_id, excludable_type AS kind, excludable_id AS id FROM discount_exclusions WHERE "
            "discount_id IN (" +
                db::placeholderList(chunk.size()) + ")",
            args);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const db::RowView row(rows, i);
            const auto id = discountExclusionIdOf(row["id"]);
            if (!id || db::isNull(row["kind"])) continue;
            const std::string kind = lowerDiscountText(db::readText(row["kind"]));
            auto& sets = out[db::readInteger(row["discount_id"])];
            if (kind == "variant") sets.variants.insert(*id);
            else if (kind == "menu_item") sets.menuItems.insert(*id);
        }
    });
    return out;
}

// The first column of `selectSql` + the ids of one chunk + `restSql`, over every chunk of `ids`.
std::set<std::int64_t> discountIdsFoundAmong(db::Executor& executor, const std::string& selectSql,
                                             const std::string& restSql, const std::vector<std::int64_t>& ids) {
    std::set<std::int64_t> out;
    db::daos::forEachIdChunk(detail::distinctDiscountIds(ids), [&](const std::vector<std::int64_t>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        const db::Rows rows = executor.runSelect(selectSql + db::placeholderList(chunk.size()) + restSql, args);
        for (std::size_t i = 0; i < rows.size(); ++i) out.insert(db::readInteger(rows.values[i][0]));
    });
    return out;
}

// The variants of `ids` marked `discountable` 0.
std::set<std::int64_t> notDiscountableVariantsOf(db::Executor& executor, const std::vector<std::int64_t>& ids) {
    return discountIdsFoundAmong(executor, "SELECT id FROM variants WHERE id IN (", ") AND discountable = 0", ids);
}

// The discounts of `ids` with at least one `discountables` row (deleted ones included).
std::set<std::int64_t> targetedDiscountIdsOf(db::Executor& executor, const std::vector<std::int64_t>& ids) {
    return discountIdsFoundAmong(executor, "SELECT DISTINCT discount_id FROM discountables WHERE discount_id IN (",
                                 ")", ids);
}

// The candidates a targeted discount reaches, in the order rows arrive, each once.
DiscountEligibilityResult reachedDiscountTargets(db::Executor& executor, std::int64_t discountId,
                                                 const std::vector<std::int64_t>& menuItemIds,
                                                 const std::vector<std::int64_t>& variantIds) {
    // Both kinds share one statement per chunk; each kind takes half of what a statement binds.
    const std::size_t chunkSize = db::maxIdsPerStatement / 2;
    const std::vector<std::int64_t> variants = detail::distinctDiscountIds(variantIds);
    const std::vector<std::int64_t> menuItems = detail::distinctDiscountIds(menuItemIds);
    DiscountEligibilityResult out;
    std::set<std::int64_t> seenVariants;
    std::set<std::int64_t> seenMenuItems;
    for (std::size_t start = 0; start < std::max(variants.size(), menuItems.size()); start += chunkSize) {
        std::string sql;
        db::SqlArgs args;
        const auto addPart = [&](const std::vector<std::int64_t>& ids, std::string (*partSql)(std::size_t)) {
            if (start >= ids.size()) return;
            const std::size_t count = std::min(chunkSize, ids.size() - start);
            if (!sql.empty()) sql += "\nUNION ALL\n";
            sql += partSql(count);
            args.emplace_back(discountId);
            db::daos::bindAll(args, std::vector<std::int64_t>(ids.begin() + static_cast<std::ptrdiff_t>(start),
                                                              ids.begin() + static_cast<std::ptrdiff_t>(start + count)));
        };
        addPart(variants, &discountVariantTargetsSql);
        addPart(menuItems, &discountMenuItemTargetsSql);
        const db::Rows rows = executor.runSelect(sql, args);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::int64_t id = db::readInteger(rows.values[i][0]);
            if (db::readText(rows.values[i][1]) == "variant") appendFirstSeenDiscountTarget(out.variantIds, seenVariants, id);
            else appendFirstSeenDiscountTarget(out.menuItemIds, seenMenuItems, id);
        }
    }
    return out;
}

// `candidates` without the discount's exclusions and the variants not to be discounted.
DiscountEligibilityResult withoutDiscountExclusions(DiscountEligibilityResult candidates,
                                                    const DiscountExclusionSets* exclusions,
                                                    const std::set<std::int64_t>& notDiscountable) {
    std::erase_if(candidates.variantIds, [&](std::int64_t id) {
        return notDiscountable.contains(id) || (exclusions && exclusions->variants.contains(id));
    });
    if (exclusions) {
        std::erase_if(candidates.menuItemIds, [&](std::int64_t id) { return exclusions->menuItems.contains(id); });
    }
    return candidates;
}

}  // namespace

std::optional<DiscountModel> DiscountsDao::getDiscountById(db::Executor& executor, std::int64_t id) {
    auto rows = discountRowsOf(
        executor.runSelect(std::string("SELECT discounts.* FROM discounts WHERE discounts.id = ?1 AND ") + kOfferedAtTillSql,
                           {id}));
    auto row = db::daos::singleOrNone(std::move(rows));
    if (!row) return std::nullopt;
    std::vector<std::string> types;
    const db::Rows typeRows = executor.runSelect(
        "SELECT DISTINCT discountable_type FROM discountables WHERE discount_id = ?1 AND discountable_type IS NOT NULL "
        "AND deleted_at IS NULL",
        {id});
    for (std::size_t i = 0; i < typeRows.size(); ++i) types.push_back(db::readText(typeRows.values[i][0]));
    return DiscountModel::fromDiscount(*row, std::move(types));
}

namespace {

std::vector<DiscountModel> discountModelsByIds(db::Executor& executor, const std::vector<std::int64_t>& ids,
                                               bool withTrashed) {
    std::vector<db::Discount> rows;
    db::daos::forEachIdChunk(detail::distinctDiscountIds(ids), [&](const std::vector<std::int64_t>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        auto found = discountRowsOf(executor.runSelect(
            "SELECT * FROM discounts WHERE id IN (" + db::placeholderList(chunk.size()) +
                (withTrashed ? ")" : ") AND deleted_at IS NULL"),
            args));
        for (auto& row : found) rows.push_back(std::move(row));
    });
    if (rows.empty()) return {};
    std::vector<std::int64_t> foundIds;
    foundIds.reserve(rows.size());
    for (const auto& row : rows) foundIds.push_back(row.id);
    auto types = DiscountsDao::activeDiscountableTypesByDiscountIds(executor, foundIds);
    std::vector<DiscountModel> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        const auto it = types.find(row.id);
        out.push_back(DiscountModel::fromDiscount(row, it == types.end() ? std::vector<std::string>{} : it->second));
    }
    return out;
}

std::map<std::int64_t, DiscountModel> discountModelsById(std::vector<DiscountModel> models) {
    std::map<std::int64_t, DiscountModel> out;
    for (auto& model : models) {
        const std::int64_t id = *model.id;
        out.insert_or_assign(id, std::move(model));
    }
    return out;
}

}  // namespace

std::vector<DiscountModel> DiscountsDao::getDiscountsByIds(db::Executor& executor,
                                                           const std::vector<std::int64_t>& ids) {
    return discountModelsByIds(executor, ids, false);
}

std::map<std::int64_t, DiscountModel> DiscountsDao::getByIdsAsMap(db::Executor& executor,
                                                                  const std::vector<std::int64_t>& ids) {
    return discountModelsById(discountModelsByIds(executor, ids, false));
}

std::map<std::int64_t, DiscountModel> DiscountsDao::getByIdsAsMapWithTrashed(db::Executor& executor,
                                                                             const std::vector<std::int64_t>& ids) {
    return discountModelsById(discountModelsByIds(executor, ids, true));
}

std::vector<db::Discount> DiscountsDao::getAll(db::Executor& executor) {
    return discountRowsOf(executor.runSelect(std::string("SELECT discounts.* FROM discounts WHERE ") + kOfferedAtTillSql, {}));
}

std::map<std::int64_t, std::vector<std::string>> DiscountsDao::activeDiscountableTypesByDiscountIds(
    db::Executor& executor, const std::vector<std::int64_t>& ids) {
    std::map<std::int64_t, std::vector<std::string>> out;
    db::daos::forEachIdChunk(detail::distinctDiscountIds(ids), [&](const std::vector<std::int64_t>& chunk) {
        db::SqlArgs args;
        db::daos::bindAll(args, chunk);
        const db::Rows rows = executor.runSelect(
            "SELECT DISTINCT discount_id, discountable_type FROM discountables WHERE discount_id IN (" +
                db::placeholderList(chunk.size()) + ") AND discountable_type IS NOT NULL AND deleted_at IS NULL",
            args);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            out[db::readInteger(rows.values[i][0])].push_back(db::readText(rows.values[i][1]));
        }
    });
    return out;
}

DiscountEligibilityResult DiscountsDao::getTargetIdsByDiscountId(db::Executor& executor, std::int64_t discountId,
                                                                 const std::vector<std::int64_t>& menuItemIds,
                                                                 const std::vector<std::int64_t>& variantIds) {
    return getTargetIdsByDiscountIds(executor, {discountId}, menuItemIds, variantIds).front();
}

std::vector<DiscountEligibilityResult> DiscountsDao::getTargetIdsByDiscountIds(
    db::Executor& executor, const std::vector<std::int64_t>& discountIds, const std::vector<std::int64_t>& menuItemIds,
    const std::vector<std::int64_t>& variantIds) {
    std::vector<DiscountEligibilityResult> out(discountIds.size());
    if (discountIds.empty() || (menuItemIds.empty() && variantIds.empty())) return out;
    // What every discount shares is read once: which of them are targeted, their
    // exclusions, and which candidates may not be discounted at all.
    const std::set<std::int64_t> targeted = targetedDiscountIdsOf(executor, discountIds);
    const auto exclusions = discountExclusionsOf(executor, discountIds);
    const std::set<std::int64_t> notDiscountable = notDiscountableVariantsOf(executor, variantIds);
    std::map<std::int64_t, DiscountEligibilityResult> reached;
    for (std::size_t i = 0; i < discountIds.size(); ++i) {
        const std::int64_t id = discountIds[i];
        const auto excluded = exclusions.find(id);
        DiscountEligibilityResult candidates{variantIds, menuItemIds};
        if (targeted.contains(id)) {
            auto found = reached.find(id);
            if (found == reached.end()) {
                found = reached.emplace(id, reachedDiscountTargets(executor, id, menuItemIds, variantIds)).first;
            }
            candidates = found->second;
        }
        out[i] = withoutDiscountExclusions(std::move(candidates), excluded == exclusions.end() ? nullptr : &excluded->second,
                                           notDiscountable);
    }
    return out;
}

}  // namespace brelo::pricing_storage
