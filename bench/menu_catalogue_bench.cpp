// Budgets (medians, measured on the database thread): on 100,000 menu items, the title search
// (`menuItemsByTitle`) at most 1 ms, and the register grid of a 200-item category
// (`getMenuItems`, each item priced inline) at most 3 ms. Most items have a picture, some two.

#include "bench/bench_support.h"
#include "app/database/app_database.h"
#include "app/database/database.h"
#include "app/features/catalogue/data/menu_items_dao.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace brelo::db;
using brelo::bench::app;
using brelo::bench::await;
using brelo::catalogue::MenuItemsDao;
using brelo::catalogue::PricingCustomer;

constexpr std::int64_t kItems = 100'000;
constexpr std::int64_t kGridItems = 200;
constexpr std::int64_t kLocation = 5;
constexpr std::int64_t kTill = 7;

std::string id26(std::int64_t n) {
    const std::string tail = std::to_string(n);
    return std::string(26 - tail.size(), '0') + tail;
}

// Realistic names: a dish word, a style word and a number.
std::string itemName(std::int64_t i) {
    static const std::array<const char*, 10> dishes = {"Burger", "Pizza", "Salad", "Soup", "Pasta",
                                                       "Risotto", "Curry", "Taco", "Wrap", "Steak"};
    static const std::array<const char*, 8> styles = {"Classic", "Spicy", "Vegan", "Deluxe",
                                                      "Smoked", "Garden", "House", "Rustic"};
    return std::string(styles[static_cast<std::size_t>(i % 8)]) + " " + dishes[static_cast<std::size_t>(i / 8 % 10)] +
           " " + std::to_string(i);
}

void media(Executor& tx, const char* ownerType, std::int64_t ownerId) {
    tx.runInsert("INSERT INTO media (model_type, model_id, name, file_name, collection_name, generated_conversions) "
                 "VALUES (?1, ?2, 'picture', 'picture.jpg', 'images', "
                 "'{\"medium-square\": true, \"medium-contain\": true, \"thumb\": true}')",
                 {std::string(ownerType), std::to_string(ownerId)});
}

struct MenuCatalogue {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;

    MenuCatalogue() {
        app();
        db = std::make_unique<Database>(appDatabaseOptions(dir.filePath("menus.db").toStdString()));
        await(db->write([](Executor& ex) {
            transaction(ex, [](Executor& tx) {
                tx.runInsert("INSERT INTO taxonomies (id, name, slug) VALUES (1, 'R', 'restaurant-categories')", {});
                tx.runInsert("INSERT INTO menus (id, status, location_id) VALUES (?1, 'PUBLISHED', ?2)", {id26(1), kLocation});
                tx.runInsert("INSERT INTO menu_sales_channels (id, menu_id, sales_channel) VALUES (1, ?1, 'POS')", {id26(1)});
                tx.runInsert("INSERT INTO price_lists (id, name, priority, application, is_active, starts_at, ends_at) "
                             "VALUES (?1, 'L', 1, 'automatic', 1, 946684800000000, 32472144000000000)",
                             {id26(1)});
                // 500 categories of 200 items each, every one on the menu.
                for (std::int64_t t = 1; t <= kItems / kGridItems; ++t) {
                    tx.runInsert("INSERT INTO taxons (id, _lft, _rgt, taxonomy_id, name, slug) VALUES (?1, ?2, ?3, 1, ?4, ?4)",
                                 {t, 2 * t, 2 * t + 1, "cat-" + std::to_string(t)});
                    tx.runInsert("INSERT INTO menu_taxons (id, taxon_id, menu_id, active) VALUES (?1, ?2, ?3, 1)",
                                 {id26(t), t, id26(1)});
                }
                for (std::int64_t i = 1; i <= kItems; ++i) {
                    const std::int64_t t = 1 + (i - 1) / kGridItems;
                    tx.runInsert("INSERT INTO menu_items (id, name, price, currency) VALUES (?1, ?2, 500, 'EUR')",
                                 {i, itemName(i)});
                    tx.runInsert("INSERT INTO taxonable (id, taxon_id, taxonable_type, taxonable_id, priority) "
                                 "VALUES (?1, ?2, 'restaurant_menu_item', ?1, ?3)",
                                 {i, t, i % 50});
                    tx.runInsert("INSERT INTO menu_taxon_menu_items (id, menu_taxon_id, menu_item_id, priority, active) "
                                 "VALUES (?1, ?2, ?3, ?4, 1)",
                                 {id26(i), id26(t), i, i % 50});
                    // Pictures as a real catalogue has them: most items carry one, some a
                    // second, beside a picture of each of as many variants.
                    if (i % 5 != 0) media(tx, "restaurant_menu_item", i);
                    if (i % 10 == 1) media(tx, "restaurant_menu_item", i);
                    media(tx, "variant", i);
                    if (i % 4 == 0) {
                        tx.runInsert("INSERT INTO price_index (id, price_list_id, priceable_type, priceable_id, price, "
                                     "base_price, has_fixed_price, location_id, sales_channel, valid_from, valid_to) "
                                     "VALUES (?1, ?2, 'restaurant_menu_item', ?3, 450, 450, 1, ?4, 'POS', "
                                     "'2000-01-01 00:00:00', '2999-01-01 00:00:00')",
                                     {i, id26(1), std::to_string(i), kLocation});
                    }
                }
            });
            return 0;
        }));
    }
};

MenuCatalogue& menuCatalogue() {
    static MenuCatalogue built;
    return built;
}

template <typename Query>
void onDatabaseThread(benchmark::State& state, Query query) {
    auto& db = *menuCatalogue().db;
    std::int64_t n = 0;
    for (auto _ : state) {
        ++n;
        const double seconds = await(db.read(
            [](Executor& ex, const Query* timed, std::int64_t run) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize((*timed)(ex, run));
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            },
            &query, n));
        state.SetIterationTime(seconds);
    }
}

void BM_MenuItemsByTitle(benchmark::State& state) {
    onDatabaseThread(state, [](Executor& ex, std::int64_t n) {
        // A style and a dish: 1,250 hits each (one item in 80), of which the search keeps 50.
        // Every word has three letters or more, so the text reaches the full-text index.
        static const std::array<const char*, 4> texts = {"Spicy Taco", "Vegan Curry", "Smoked Pizza", "House Wrap"};
        return MenuItemsDao::menuItemsByTitle(ex, texts[static_cast<std::size_t>(n) % texts.size()]);
    });
}
// The full-text match alone of the same texts: the floor under the title search.
void BM_BareFtsMatch_Title(benchmark::State& state) {
    onDatabaseThread(state, [](Executor& ex, std::int64_t n) {
        static const std::array<const char*, 4> texts = {"\"Spicy\" \"Taco\"", "\"Vegan\" \"Curry\"",
                                                         "\"Smoked\" \"Pizza\"", "\"House\" \"Wrap\""};
        return ex.runSelect("SELECT rowid FROM fts_menu_items WHERE fts_menu_items MATCH ?1",
                            {std::string(texts[static_cast<std::size_t>(n) % texts.size()])})
            .size();
    });
}
void BM_MenuGridOf200Items(benchmark::State& state) {
    onDatabaseThread(state, [](Executor& ex, std::int64_t n) {
        return MenuItemsDao::getMenuItems(ex, 1 + n % (kItems / kGridItems), kLocation, "priority.asc",
                                          PricingCustomer{"user-1", std::nullopt}, kTill);
    });
}

BENCHMARK(BM_MenuItemsByTitle)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFtsMatch_Title)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuGridOf200Items)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
