// Budget (median, measured on the database thread): on 50,000 products with 100,000 variants,
// realistic titles, a code per variant, price rows and 5,000 menu items on a published menu,
// the product search (`ProductsSearchDao::search`) for a 4-character text that matches about
// 100 products takes at most 1 ms. Beside it: the bare FTS5 MATCH of the same text (the ratio
// of the two is the cost of the rest of the statement) and a 2-character text, too short for
// the trigram index, which scans every title and code before the cut to 50 (reported, not
// budgeted; its note says when it exceeds 16 ms).

#include "bench/bench_support.h"
#include "app/database/app_database.h"
#include "app/database/database.h"
#include "app/database/migrations/fts_setup.h"
#include "app/features/catalogue/data/products_search_dao.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace brelo::db;
using brelo::bench::app;
using brelo::bench::await;
using brelo::catalogue::PricingCustomer;
using brelo::catalogue::ProductsSearchDao;

constexpr std::int64_t kSearchProducts = 50'000;
constexpr std::int64_t kSearchVariants = 100'000;
constexpr std::int64_t kSearchMenuItems = 5'000;
constexpr std::int64_t kBrands = 500;  // each brand names 100 products
constexpr std::int64_t kSearchLocation = 5;
constexpr std::int64_t kSearchTill = 7;

constexpr std::array<const char*, 24> kAdjectives = {
    "Organic", "Classic", "Roasted", "Fresh",  "Spicy",   "Smoked", "Salted",  "Sweet",
    "Dark",    "Light",   "Creamy",  "Crispy", "Vintage", "Golden", "Premium", "Wild",
    "Natural", "Italian", "French",  "Greek",  "Sparkling", "Still", "Frozen", "Mini"};
constexpr std::array<const char*, 30> kNouns = {
    "Coffee Beans", "Espresso",  "Green Tea",   "Orange Juice", "Mineral Water", "Red Wine",  "Lager",  "Cider",
    "Chocolate Bar", "Biscuits", "Crisps",      "Olive Oil",    "Pasta",         "Tomato Sauce", "Cheddar", "Butter",
    "Yoghurt",      "Granola",   "Honey",       "Jam",          "Almonds",       "Cashews",   "Salami", "Ham",
    "Croissant",    "Baguette",  "Muffin",      "Brownie",      "Lemonade",      "Kombucha"};
constexpr std::array<const char*, 8> kSizes = {"250g", "500g", "1kg", "330ml", "500ml", "750ml", "1l", "6 pack"};

// A pronounceable brand name of six letters; brand names do not share their first four.
std::string brandName(std::int64_t brand) {
    static constexpr const char* consonants = "bdfgklmnprstvz";
    static constexpr const char* vowels = "aeiou";
    std::string out;
    std::int64_t n = brand * 7919 + 13;
    for (int i = 0; i < 6; ++i) {
        if (i % 2 == 0) {
            out += consonants[n % 14];
            n /= 14;
        } else {
            out += vowels[n % 5];
            n /= 5;
        }
    }
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

std::string searchListId(std::int64_t list) {
    const std::string tail = std::to_string(list);
    return std::string(26 - tail.size(), '0') + tail;
}

struct SearchCatalogue {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::string fourCharacters;

    SearchCatalogue() {
        app();
        db = std::make_unique<Database>(appDatabaseOptions(dir.filePath("search.db").toStdString()));
        fourCharacters = brandName(17).substr(0, 4);
        await(db->write([](Executor& ex) {
            transaction(ex, [](Executor& tx) {
                tx.runInsert("INSERT INTO vat (id, code, name, unit, value) VALUES (1, 'S', 'Standard', 'percentage', 18)", {});
                for (std::int64_t p = 1; p <= kSearchProducts; ++p) {
                    const std::string title = brandName(p % kBrands) + " " + kAdjectives[p % kAdjectives.size()] + " " +
                                              kNouns[(p / 7) % kNouns.size()] + " " + kSizes[(p / 3) % kSizes.size()];
                    tx.runInsert("INSERT INTO products (id, title, slug) VALUES (?1, ?2, ?3)",
                                 {p, title, "product-" + std::to_string(p)});
                }
                for (std::int64_t v = 1; v <= kSearchVariants; ++v) {
                    tx.runInsert("INSERT INTO variants (id, product_id, price_unit, vat_id, title) VALUES (?1, ?2, ?3, 1, ?4)",
                                 {v, 1 + v % kSearchProducts, 100 + v % 900, v % 2 ? "Small" : "Large"});
                    tx.runInsert("INSERT INTO sku_codes (id, variant_id, type, code) VALUES (?1, ?1, 'EAN', ?2)",
                                 {v, std::to_string(5'000'000'000'000 + v)});
                }
                tx.runInsert("INSERT INTO price_lists (id, name, priority, application, is_active, starts_at, ends_at) "
                             "VALUES (?1, 'Happy hour', 1, 'automatic', 1, 946684800000000, 32472144000000000)",
                             {searchListId(1)});
                for (std::int64_t v = 1; v <= kSearchVariants; v += 2) {
                    tx.runInsert("INSERT INTO price_index (id, price_list_id, priceable_type, priceable_id, location_id, "
                                 "sales_channel, price, base_price, has_fixed_price, valid_from, valid_to) "
                                 "VALUES (?1, ?2, 'variant', ?3, ?4, 'POS', ?5, ?5, 1, '2000-01-01', '2999-01-01')",
                                 {v, searchListId(1), std::to_string(v), kSearchLocation, 90 + v % 500});
                }
                tx.runInsert("INSERT INTO menus (id, name, status, location_id) VALUES (?1, 'Bar', 'PUBLISHED', ?2)",
                             {searchListId(1), kSearchLocation});
                tx.runInsert("INSERT INTO menu_sales_channels (id, menu_id, sales_channel) VALUES (1, ?1, 'POS')",
                             {searchListId(1)});
                tx.runInsert("INSERT INTO menu_taxons (id, menu_id) VALUES (?1, ?1)", {searchListId(1)});
                for (std::int64_t m = 1; m <= kSearchMenuItems; ++m) {
                    const std::string name = std::string(kAdjectives[m % kAdjectives.size()]) + " " +
                                             kNouns[(m / 5) % kNouns.size()] + " " + std::to_string(m);
                    tx.runInsert("INSERT INTO menu_items (id, name, slug, price, vat_id) VALUES (?1, ?2, ?3, 450, 1)",
                                 {m, name, "item-" + std::to_string(m)});
                    tx.runInsert("INSERT INTO menu_taxon_menu_items (id, menu_taxon_id, menu_item_id, active) "
                                 "VALUES (?1, ?2, ?3, 1)",
                                 {searchListId(100 + m), searchListId(1), m});
                }
            });
            return 0;
        }));
    }
};

SearchCatalogue& searchCatalogue() {
    static SearchCatalogue built;
    return built;
}

// The statement alone, timed on the database thread; `hits` counts the rows of one run.
template <typename Query>
void timedOnDatabaseThread(benchmark::State& state, Query query) {
    auto& db = *searchCatalogue().db;
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto [seconds, count] = await(db.read(
            [](Executor& ex, const Query* timed) {
                const auto start = std::chrono::steady_clock::now();
                const std::size_t found = (*timed)(ex);
                return std::make_pair(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                                      found);
            },
            &query));
        rows = count;
        state.SetIterationTime(seconds);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

std::size_t searchFor(Executor& ex, const std::string& text) {
    return ProductsSearchDao::search(ex, text, kSearchLocation, PricingCustomer{"user-1", std::nullopt}, kSearchTill)
        .size();
}

void BM_ProductSearch_FourCharacters(benchmark::State& state) {
    const std::string text = searchCatalogue().fourCharacters;
    timedOnDatabaseThread(state, [&text](Executor& ex) { return searchFor(ex, text); });
}

// How many products the full-text index alone finds for the text, and how fast.
void BM_BareFtsMatch_FourCharacters(benchmark::State& state) {
    const std::string match = ftsMatchText(searchCatalogue().fourCharacters);
    timedOnDatabaseThread(state, [&match](Executor& ex) {
        return ex.runSelect("SELECT rowid FROM fts_products WHERE fts_products MATCH ?1", {match}).size();
    });
}

void BM_ProductSearch_TwoCharacters(benchmark::State& state) {
    timedOnDatabaseThread(state, [](Executor& ex) { return searchFor(ex, "ol"); });
}

void BM_ProductSearch_Barcode(benchmark::State& state) {
    timedOnDatabaseThread(state, [](Executor& ex) { return searchFor(ex, std::to_string(5'000'000'000'000 + 4242)); });
}

BENCHMARK(BM_ProductSearch_FourCharacters)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFtsMatch_FourCharacters)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProductSearch_TwoCharacters)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProductSearch_Barcode)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
