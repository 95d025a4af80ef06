// Budgets (medians, measured on the database thread; the awaited time from the GUI thread is
// reported beside): on 550 discounts of which 50 are live automatic buy-X-get-Y offers (each
// with a rule, two entitled items, two requisites and an exclusion),
// `getActiveAutomaticBxgyForPos` at most 1 ms; on a three-level taxon tree (1 root, 10
// children, 100 grandchildren) over 5,000 products and variants and 2,000 menu items filed on
// two menus, `getTargetIdsByDiscountId` of a discount targeting the root by taxon and by menu
// taxon, for 50 candidates (25 variants, 25 menu items), at most 1 ms.

#include "bench/bench_support.h"
#include "app/database/app_database.h"
#include "app/database/database.h"
#include "app/features/pricing_storage/data/bxgy_rules_dao.h"
#include "app/features/pricing_storage/data/discounts_dao.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace brelo::db;
using brelo::bench::app;
using brelo::bench::await;
using brelo::pricing_storage::BxgyRulesDao;
using brelo::pricing_storage::DiscountsDao;

constexpr std::int64_t kOffers = 50;
constexpr std::int64_t kOtherDiscounts = 500;
constexpr std::int64_t kProducts = 5'000;
constexpr std::int64_t kMenuItems = 2'000;
constexpr std::int64_t kGrandchildren = 100;
constexpr std::int64_t kTargetedDiscount = 9'999;
// 2026-01-01T00:00:00Z: every offer has started and none has expired.
constexpr std::int64_t kNowMicros = 1767225600000000LL;

std::string menuTaxonId(std::int64_t n) {
    const std::string tail = "mt" + std::to_string(n);
    return std::string(26 - tail.size(), '0') + tail;
}
std::string linkId(std::int64_t n) {
    const std::string tail = "ln" + std::to_string(n);
    return std::string(26 - tail.size(), '0') + tail;
}

struct DiscountStore {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;

    DiscountStore() {
        app();
        db = std::make_unique<Database>(appDatabaseOptions(dir.filePath("discounts.db").toStdString()));
        await(db->write([](Executor& ex) {
            transaction(ex, [](Executor& tx) {
                seedOffers(tx);
                seedTree(tx);
            });
            return 0;
        }));
    }

    static void seedOffers(Executor& tx) {
        std::int64_t rowId = 0;
        for (std::int64_t d = 1; d <= kOffers + kOtherDiscounts; ++d) {
            const bool offer = d <= kOffers;
            tx.runInsert("INSERT INTO discounts (id, code, type, amount, active, automatic, valid_from, expires_at) "
                         "VALUES (?1, ?2, ?3, 1000, 1, ?4, '2020-01-01T00:00:00Z', 32472144000000000)",
                         {d, "D" + std::to_string(d), std::string(offer ? "BUY_X_GET_Y" : "PERCENTAGE"),
                          std::int64_t(offer ? 1 : d % 2)});
            tx.runInsert("INSERT INTO discount_sales_channels (id, discount_id, sales_channel) VALUES (?1, ?2, 'POS')",
                         {++rowId, d});
            tx.runInsert("INSERT INTO discount_sales_channels (id, discount_id, sales_channel) VALUES (?1, ?2, 'WEB')",
                         {++rowId, d});
            if (!offer) continue;
            tx.runInsert("INSERT INTO discount_bxgy_rules (id, discount_id, buy_quantity, reward_type) "
                         "VALUES (?1, ?1, 2, 'FREE')",
                         {d});
            for (std::int64_t k = 0; k < 2; ++k) {
                tx.runInsert("INSERT INTO discount_bxgy_entitled_items (id, bxgy_rule_id, entitled_type, entitled_id, "
                             "quantity) VALUES (?1, ?2, 'variant', ?3, 1)",
                             {++rowId, d, std::to_string(d * 10 + k)});
                tx.runInsert("INSERT INTO discount_requisites (id, discount_id, requisite_type, requisite_id, group_no) "
                             "VALUES (?1, ?2, 'variant', ?3, 1)",
                             {++rowId, d, std::to_string(d * 20 + k)});
            }
            tx.runInsert("INSERT INTO discount_exclusions (id, discount_id, excludable_type, excludable_id) "
                         "VALUES (?1, ?2, 'variant', ?3)",
                         {++rowId, d, std::to_string(d * 30)});
        }
    }

    // Root 1 [1, 222]; child c (c = 1..10) is taxon 1 + c; grandchild g (g = 1..100) is taxon
    // 100 + g under child 1 + (g - 1) / 10; products and menu items spread over the grandchildren.
    static void seedTree(Executor& tx) {
        tx.runInsert("INSERT INTO taxonomies (id, name, slug) VALUES (1, 'Products', 'product-categories')", {});
        std::int64_t bound = 1;
        tx.runInsert("INSERT INTO taxons (id, _lft, _rgt, taxonomy_id, name, slug) VALUES (1, 1, 222, 1, 'Root', 'root')",
                     {});
        for (std::int64_t c = 1; c <= 10; ++c) {
            const std::int64_t left = ++bound;
            for (std::int64_t g = (c - 1) * 10 + 1; g <= c * 10; ++g) {
                const std::int64_t gl = ++bound;
                const std::int64_t gr = ++bound;
                tx.runInsert("INSERT INTO taxons (id, _lft, _rgt, taxonomy_id, parent_id, name, slug) "
                             "VALUES (?1, ?2, ?3, 1, ?4, 'Leaf', 'leaf')",
                             {100 + g, gl, gr, 1 + c});
            }
            tx.runInsert("INSERT INTO taxons (id, _lft, _rgt, taxonomy_id, parent_id, name, slug) "
                         "VALUES (?1, ?2, ?3, 1, 1, 'Child', 'child')",
                         {1 + c, left, ++bound});
        }
        for (std::int64_t p = 1; p <= kProducts; ++p) {
            tx.runInsert("INSERT INTO products (id, title, slug) VALUES (?1, 'Product', 'product')", {p});
            tx.runInsert("INSERT INTO variants (id, product_id, title) VALUES (?1, ?1, 'Variant')", {p});
            tx.runInsert("INSERT INTO taxonable (id, taxon_id, taxonable_type, taxonable_id) VALUES (?1, ?2, 'product', ?1)",
                         {p, 100 + 1 + p % kGrandchildren});
        }
        for (std::int64_t menu = 0; menu < 2; ++menu) {
            tx.runInsert("INSERT INTO menu_taxons (id, taxon_id, menu_id, active) VALUES (?1, 1, ?2, 1)",
                         {menuTaxonId(menu * 1000), std::string(menu == 0 ? "A" : "B")});
            for (std::int64_t g = 1; g <= kGrandchildren; ++g) {
                tx.runInsert("INSERT INTO menu_taxons (id, taxon_id, menu_id, active) VALUES (?1, ?2, ?3, 1)",
                             {menuTaxonId(menu * 1000 + g), 100 + g, std::string(menu == 0 ? "A" : "B")});
            }
        }
        for (std::int64_t item = 1; item <= kMenuItems; ++item) {
            tx.runInsert("INSERT INTO menu_items (id, name) VALUES (?1, 'Item')", {item});
            tx.runInsert("INSERT INTO menu_taxon_menu_items (id, menu_taxon_id, menu_item_id, active) VALUES (?1, ?2, ?3, 1)",
                         {linkId(item), menuTaxonId((item % 2) * 1000 + 1 + item % kGrandchildren), item});
        }
        tx.runInsert("INSERT INTO discounts (id, type, active) VALUES (?1, 'PERCENTAGE', 1)", {kTargetedDiscount});
        tx.runInsert("INSERT INTO discountables (id, discount_id, discountable_id, discountable_type) "
                     "VALUES (1, ?1, '1', 'taxon')",
                     {kTargetedDiscount});
        tx.runInsert("INSERT INTO discountables (id, discount_id, discountable_id, discountable_type) "
                     "VALUES (2, ?1, ?2, 'menu_taxon')",
                     {kTargetedDiscount, menuTaxonId(0)});
        tx.runInsert("INSERT INTO discount_exclusions (id, discount_id, excludable_type, excludable_id) "
                     "VALUES (99999, ?1, 'variant', '7')",
                     {kTargetedDiscount});
    }
};

DiscountStore& store() {
    static DiscountStore instance;
    return instance;
}

std::size_t activeOffers(Executor& ex, std::mt19937_64&) {
    const auto offers = BxgyRulesDao::getActiveAutomaticBxgyForPos(ex, kNowMicros);
    if (offers.size() != static_cast<std::size_t>(kOffers)) throw std::logic_error("unexpected offer count");
    return offers.size();
}

std::size_t eligibility(Executor& ex, std::mt19937_64& random) {
    std::vector<std::int64_t> variants;
    std::vector<std::int64_t> menuItems;
    for (int i = 0; i < 25; ++i) {
        variants.push_back(1 + static_cast<std::int64_t>(random() % kProducts));
        menuItems.push_back(1 + static_cast<std::int64_t>(random() % kMenuItems));
    }
    const auto result = DiscountsDao::getTargetIdsByDiscountId(ex, kTargetedDiscount, menuItems, variants);
    return result.variantIds.size() + result.menuItemIds.size();
}

template <typename Query>
void onDatabaseThread(benchmark::State& state, Query query) {
    auto& db = *store().db;
    std::mt19937_64 random(7);
    for (auto _ : state) {
        const double seconds = await(db.read(
            [](Executor& ex, const Query* timed, std::mt19937_64* draws) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize((*timed)(ex, *draws));
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            },
            &query, &random));
        state.SetIterationTime(seconds);
    }
}

template <typename Query>
void awaited(benchmark::State& state, Query query) {
    auto& db = *store().db;
    std::mt19937_64 random(7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(await(db.read(
            [](Executor& ex, const Query* asked, std::mt19937_64* draws) { return (*asked)(ex, *draws); }, &query,
            &random)));
    }
}

void BM_ActiveAutomaticBxgy_DatabaseThread(benchmark::State& state) { onDatabaseThread(state, activeOffers); }
void BM_ActiveAutomaticBxgy_Awaited(benchmark::State& state) { awaited(state, activeOffers); }
void BM_DiscountEligibility_DatabaseThread(benchmark::State& state) { onDatabaseThread(state, eligibility); }
void BM_DiscountEligibility_Awaited(benchmark::State& state) { awaited(state, eligibility); }

BENCHMARK(BM_ActiveAutomaticBxgy_DatabaseThread)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActiveAutomaticBxgy_Awaited)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiscountEligibility_DatabaseThread)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiscountEligibility_Awaited)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
