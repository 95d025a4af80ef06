// Budget (median, measured on the database thread; the awaited time from the GUI thread is
// reported beside): on 200,000 price-index rows on 20 lists (10,000 variants, each with an
// entry on every list, every tenth entry for a segment, every third at this location), the
// price options of one variant (`priceOptionsFor`) at most 0.5 ms.

#include "bench/bench_support.h"
#include "app/database/app_database.h"
#include "app/database/database.h"
#include "app/features/pricing_storage/data/price_index_dao.h"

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
using brelo::catalogue::PricingCustomer;
using brelo::pricing_storage::PriceIndexDao;

constexpr std::int64_t kVariants = 10'000;
constexpr std::int64_t kProducts = 2'000;
constexpr std::int64_t kLists = 20;
constexpr std::int64_t kSegments = 50;
constexpr std::int64_t kSegmentLinks = 5'000;
constexpr std::int64_t kLocation = 5;
constexpr std::int64_t kTill = 7;

std::string pricingBenchId(std::int64_t n) {
    const std::string tail = std::to_string(n);
    return std::string(26 - tail.size(), '0') + tail;
}

// The price lists and their entries, built once for the process.
struct PricedCatalogue {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;

    PricedCatalogue() {
        app();
        db = std::make_unique<Database>(appDatabaseOptions(dir.filePath("pricing.db").toStdString()));
        await(db->write([](Executor& ex) {
            transaction(ex, [](Executor& tx) {
                for (std::int64_t p = 1; p <= kProducts; ++p) {
                    tx.runInsert("INSERT INTO products (id, title, slug) VALUES (?1, ?2, ?2)",
                                 {p, "Product " + std::to_string(p)});
                }
                for (std::int64_t v = 1; v <= kVariants; ++v) {
                    tx.runInsert("INSERT INTO variants (id, product_id, price_unit, title) VALUES (?1, ?2, ?3, ?4)",
                                 {v, 1 + v % kProducts, 100 + v % 900, "Variant " + std::to_string(v)});
                }
                tx.runInsert("INSERT INTO permissions (id, name) VALUES ('perm-1', 'price.staff')", {});
                for (std::int64_t l = 1; l <= kLists; ++l) {
                    tx.runInsert("INSERT INTO price_lists (id, name, priority, application, permission_id, "
                                 "is_active, starts_at, ends_at) VALUES (?1, ?2, ?3, ?4, ?5, 1, 946684800000000, "
                                 "32472144000000000)",
                                 {pricingBenchId(l), "List " + std::to_string(l), l % 4,
                                  l % 5 == 0 ? SqlValue("manual") : SqlValue("automatic"),
                                  l % 7 == 0 ? SqlValue("perm-1") : SqlValue()});
                }
                std::int64_t rowId = 0;
                for (std::int64_t v = 1; v <= kVariants; ++v) {
                    for (std::int64_t l = 1; l <= kLists; ++l) {
                        ++rowId;
                        tx.runInsert(
                            "INSERT INTO price_index (id, price_list_id, priceable_type, priceable_id, location_id, "
                            "sales_channel, customer_segment_id, price, base_price, has_fixed_price, valid_from, "
                            "valid_to) VALUES (?1, ?2, 'variant', ?3, ?4, 'POS', ?5, ?6, ?6, 1, '2000-01-01', "
                            "'2999-01-01')",
                            {rowId, pricingBenchId(l), std::to_string(v),
                             rowId % 3 == 0 ? SqlValue(kLocation) : SqlValue(),
                             rowId % 10 == 0 ? SqlValue(std::to_string(1 + v % kSegments)) : SqlValue(),
                             50 + (v * 7 + l) % 700});
                    }
                }
                for (std::int64_t s = 1; s <= kSegments; ++s) {
                    tx.runInsert("INSERT INTO customer_segments (id, name) VALUES (?1, ?2)",
                                 {s, "Segment " + std::to_string(s)});
                }
                for (std::int64_t i = 1; i <= kSegmentLinks; ++i) {
                    tx.runInsert("INSERT INTO segmentables (id, customer_segment_id, segmentable_type, segmentable_id) "
                                 "VALUES (?1, ?2, 'user', ?3)",
                                 {pricingBenchId(i), 1 + i % kSegments, "user-" + std::to_string(i)});
                }
            });
            return 0;
        }));
    }
};

PricedCatalogue& pricedCatalogue() {
    static PricedCatalogue built;
    return built;
}

const PricingCustomer kCustomer{"user-42", std::nullopt};

std::int64_t randomPricedVariant(std::mt19937_64& random) {
    return 1 + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(kVariants));
}

void BM_PriceOptionsFor_DatabaseThread(benchmark::State& state) {
    auto& db = *pricedCatalogue().db;
    std::mt19937_64 random(7);
    for (auto _ : state) {
        const std::int64_t variant = randomPricedVariant(random);
        const double seconds = await(db.read(
            [](Executor& ex, std::int64_t id) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(
                    PriceIndexDao::priceOptionsFor(ex, kCustomer, kLocation, kTill, id, PriceableTypeEnum::variant));
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            },
            variant));
        state.SetIterationTime(seconds);
    }
}

void BM_PriceOptionsFor_Awaited(benchmark::State& state) {
    auto& db = *pricedCatalogue().db;
    std::mt19937_64 random(7);
    for (auto _ : state) {
        const std::int64_t variant = randomPricedVariant(random);
        benchmark::DoNotOptimize(await(db.read(&PriceIndexDao::priceOptionsFor, kCustomer, kLocation, kTill, variant,
                                               PriceableTypeEnum::variant)));
    }
}

BENCHMARK(BM_PriceOptionsFor_DatabaseThread)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PriceOptionsFor_Awaited)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
