// Budget: at least 10 million Money additions and comparisons a second from one thread.
// Multiplication by a number and the display text are measured alongside for reference.

#include "app/kernel/money.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using brelo::Money;

std::vector<Money> amounts() {
    std::vector<Money> out;
    for (std::int64_t i = 0; i < 1024; ++i) out.push_back(Money::fromInt((i * 7919) % 200000 - 50000));
    return out;
}

void BM_MoneyAdd(benchmark::State& state) {
    const std::vector<Money> values = amounts();
    Money sum;
    std::size_t i = 0;
    for (auto _ : state) {
        sum = sum + values[i++ & 1023];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoneyAdd);

void BM_MoneyCompare(benchmark::State& state) {
    const std::vector<Money> values = amounts();
    std::size_t i = 0;
    int below = 0;
    for (auto _ : state) {
        below += values[i & 1023] < values[(i + 1) & 1023] ? 1 : 0;
        ++i;
        benchmark::DoNotOptimize(below);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoneyCompare);

void BM_MoneyMultiplyByNumber(benchmark::State& state) {
    const std::vector<Money> values = amounts();
    const double factors[] = {0.375, 1.5, 0.2, 1.0 / 3, 2.0, 0.07};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values[i & 1023] * factors[i % 6]);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoneyMultiplyByNumber);

void BM_MoneyDivideByCount(benchmark::State& state) {
    const std::vector<Money> values = amounts();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values[i & 1023] / static_cast<int>(i % 7 + 1));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoneyDivideByCount);

void BM_MoneyToString(benchmark::State& state) {
    const std::vector<Money> values = amounts();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(values[i++ & 1023].toString());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoneyToString);

void BM_MoneyFromString(benchmark::State& state) {
    const char* texts[] = {"12.50", "-0.005", "1234567.89", "7.", "1e2", ".5"};
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Money::fromString(texts[i++ % 6]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoneyFromString);

}  // namespace
