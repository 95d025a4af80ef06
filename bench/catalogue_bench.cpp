// Budgets (medians, measured on the database thread; the awaited time from the GUI thread is
// reported beside): on 100,000 variants with 150,000 codes, 200,000 price-index rows on 20
// lists and 5,000 segment links, a barcode look-up (`productVariantsBySKU`) at most 0.2 ms and
// the priced variant by id (`getVariantWithLocationPrice`) at most 0.1 ms.

#include "bench/bench_support.h"
#include "app/database/app_database.h"
#include "app/database/database.h"
#include "app/features/catalogue/data/catalogue_code_queries.h"
#include "app/features/catalogue/data/variants_dao.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace brelo::db;
using brelo::bench::app;
using brelo::bench::await;
using brelo::catalogue::CatalogueCodeQueries;
using brelo::catalogue::PricingCustomer;
using brelo::catalogue::VariantsDao;

constexpr std::int64_t kVariants = 100'000;
constexpr std::int64_t kProducts = 20'000;
constexpr std::int64_t kLists = 20;
constexpr std::int64_t kSegments = 50;
constexpr std::int64_t kSegmentLinks = 5'000;
constexpr std::int64_t kLocation = 5;
constexpr std::int64_t kTill = 7;

std::string codeOf(std::int64_t variant) { return std::to_string(4'000'000'000'000 + variant); }
std::string listId(std::int64_t list) {
    const std::string tail = std::to_string(list);
    return std::string(26 - tail.size(), '0') + tail;
}

// The catalogue, built once for the process.
struct Catalogue {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;

    Catalogue() {
        app();
        db = std::make_unique<Database>(appDatabaseOptions(dir.filePath("catalogue.db").toStdString()));
        await(db->write([](Executor& ex) {
            transaction(ex, [](Executor& tx) {
                tx.runInsert("INSERT INTO vat (id, code, name, unit, value) VALUES (1, 'S', 'Standard', 'percentage', 18)", {});
                for (std::int64_t p = 1; p <= kProducts; ++p) {
                    tx.runInsert("INSERT INTO products (id, title, slug) VALUES (?1, ?2, ?2)",
                                 {p, "Product " + std::to_string(p)});
                }
                for (std::int64_t v = 1; v <= kVariants; ++v) {
                    tx.runInsert("INSERT INTO variants (id, product_id, price_unit, vat_id, title) VALUES (?1, ?2, ?3, 1, ?4)",
                                 {v, 1 + v % kProducts, 100 + v % 900, "Variant " + std::to_string(v)});
                }
                // 1.5 codes a variant: every variant one EAN, every other one a weight label.
                std::int64_t codeId = 0;
                for (std::int64_t v = 1; v <= kVariants; ++v) {
                    tx.runInsert("INSERT INTO sku_codes (id, variant_id, type, code) VALUES (?1, ?2, 'EAN', ?3)",
                                 {++codeId, v, codeOf(v)});
                    if (v % 2 == 0) {
                        tx.runInsert(
                            "INSERT INTO sku_codes (id, variant_id, type, code) VALUES (?1, ?2, 'CUSTOM_WEIGHT', ?3)",
                            {++codeId, v, "2" + std::to_string(100'000 + v)});
                    }
                }
                for (std::int64_t l = 1; l <= kLists; ++l) {
                    tx.runInsert("INSERT INTO price_lists (id, name, priority, application, is_active, starts_at, "
                                 "ends_at) VALUES (?1, ?2, ?3, 'automatic', 1, 946684800000000, 32472144000000000)",
                                 {listId(l), "List " + std::to_string(l), l % 4});
                }
                // Two rows a variant on two lists; every tenth row for a segment, every third at
                // this location.
                std::int64_t rowId = 0;
                for (std::int64_t v = 1; v <= kVariants; ++v) {
                    for (std::int64_t k = 0; k < 2; ++k) {
                        ++rowId;
                        const std::int64_t list = 1 + (v * 2 + k) % kLists;
                        tx.runInsert(
                            "INSERT INTO price_index (id, price_list_id, priceable_type, priceable_id, location_id, "
                            "sales_channel, customer_segment_id, price, base_price, has_fixed_price, valid_from, "
                            "valid_to) VALUES (?1, ?2, 'variant', ?3, ?4, 'POS', ?5, ?6, ?6, 1, '2000-01-01', "
                            "'2999-01-01')",
                            {rowId, listId(list), std::to_string(v), rowId % 3 == 0 ? SqlValue(kLocation) : SqlValue(),
                             rowId % 10 == 0 ? SqlValue(std::to_string(1 + v % kSegments)) : SqlValue(),
                             50 + (v * 7 + k) % 700});
                    }
                }
                for (std::int64_t s = 1; s <= kSegments; ++s) {
                    tx.runInsert("INSERT INTO customer_segments (id, name) VALUES (?1, ?2)", {s, "Segment " + std::to_string(s)});
                }
                for (std::int64_t i = 1; i <= kSegmentLinks; ++i) {
                    tx.runInsert("INSERT INTO segmentables (id, customer_segment_id, segmentable_type, segmentable_id) "
                                 "VALUES (?1, ?2, 'user', ?3)",
                                 {listId(i), 1 + i % kSegments, "user-" + std::to_string(i)});
                }
            });
            return 0;
        }));
    }
};

Catalogue& catalogue() {
    static Catalogue built;
    return built;
}

const PricingCustomer kCustomer{"user-42", std::nullopt};

std::int64_t randomVariant(std::mt19937_64& random) {
    return 1 + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(kVariants));
}

// The statement alone, timed on the database thread.
template <typename Query>
void onDatabaseThread(benchmark::State& state, Query query) {
    auto& db = *catalogue().db;
    std::mt19937_64 random(7);
    for (auto _ : state) {
        const std::int64_t variant = randomVariant(random);
        const double seconds = await(db.read(
            [](Executor& ex, const Query* timed, std::int64_t id) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize((*timed)(ex, id));
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            },
            &query, variant));
        state.SetIterationTime(seconds);
    }
}

// The same, sent from the GUI thread and awaited.
template <typename Query>
void awaited(benchmark::State& state, Query query) {
    auto& db = *catalogue().db;
    std::mt19937_64 random(7);
    for (auto _ : state) {
        const std::int64_t variant = randomVariant(random);
        benchmark::DoNotOptimize(await(db.read(
            [](Executor& ex, const Query* asked, std::int64_t id) { return (*asked)(ex, id); }, &query, variant)));
    }
}

auto barcodeLookup = [](Executor& ex, std::int64_t variant) {
    return CatalogueCodeQueries::productVariantsBySKU(ex, kLocation, kTill, kCustomer, codeOf(variant));
};
auto pricedVariant = [](Executor& ex, std::int64_t variant) {
    return VariantsDao::getVariantWithLocationPrice(ex, kCustomer, kLocation, kTill, variant);
};

void BM_BarcodeLookup_DatabaseThread(benchmark::State& state) { onDatabaseThread(state, barcodeLookup); }
void BM_BarcodeLookup_Awaited(benchmark::State& state) { awaited(state, barcodeLookup); }
void BM_VariantWithLocationPrice_DatabaseThread(benchmark::State& state) { onDatabaseThread(state, pricedVariant); }
void BM_VariantWithLocationPrice_Awaited(benchmark::State& state) { awaited(state, pricedVariant); }

BENCHMARK(BM_BarcodeLookup_DatabaseThread)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarcodeLookup_Awaited)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VariantWithLocationPrice_DatabaseThread)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VariantWithLocationPrice_Awaited)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
