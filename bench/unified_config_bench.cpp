// Budget: reading a full device configuration document (every load at start-up and after
// each settings change) under 1 ms; comparing two separately read, equal documents (which
// decides whether the configuration state notifies) under 50 us.

#include "app/features/unified_configuration/domain/unified_configuration_document.h"
#include "app/features/unified_configuration/test_support/full_configuration_document.h"

#include <benchmark/benchmark.h>

namespace {

using brelo::unified_config::Json;
using brelo::unified_config::UnifiedConfigurationModel;

void BM_ReadFullDocument(benchmark::State& state) {
    const Json data = Json::parse(kFullConfigurationDocument);
    for (auto _ : state) {
        benchmark::DoNotOptimize(brelo::unified_config::readConfigurationDocument(data));
    }
}
BENCHMARK(BM_ReadFullDocument)->Unit(benchmark::kMicrosecond);

void BM_CompareEqualDocuments(benchmark::State& state) {
    const Json data = Json::parse(kFullConfigurationDocument);
    const auto a = UnifiedConfigurationModel::fromJson(data);
    const auto b = UnifiedConfigurationModel::fromJson(data);
    for (auto _ : state) benchmark::DoNotOptimize(a == b);
}
BENCHMARK(BM_CompareEqualDocuments)->Unit(benchmark::kMicrosecond);

void BM_HashDocument(benchmark::State& state) {
    const auto a = UnifiedConfigurationModel::fromJson(Json::parse(kFullConfigurationDocument));
    for (auto _ : state) benchmark::DoNotOptimize(a.hash());
}
BENCHMARK(BM_HashDocument)->Unit(benchmark::kMicrosecond);

}  // namespace
