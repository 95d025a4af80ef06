// Budget: at least 5 million ULIDs a second from one thread.

#include "app/utils/ulid.h"

#include <benchmark/benchmark.h>

namespace {

void BM_UlidNext(benchmark::State& state) {
    brelo::UlidGenerator generator;
    for (auto _ : state) benchmark::DoNotOptimize(generator.next());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UlidNext);

void BM_UlidToUuid(benchmark::State& state) {
    const std::string id = brelo::newUlid();
    for (auto _ : state) benchmark::DoNotOptimize(brelo::ulidToUuid(id));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UlidToUuid);

}  // namespace
