// Budget (median, measured on the database thread; the awaited time from the GUI thread is
// reported beside): on 20,000 vouchers (a third of them loyalty codes, one in twenty deleted;
// `vouchers` has no index on `code`), a code typed at the till that runs all three steps of
// `findByEnteredCode` (exact, loyalty form, match key) at most 20 ms. Each step is timed on its
// own as well. The match-key step tests each row with a LIKE of the key's characters before it
// builds the stored code's match key, so a text most codes resemble is timed too.

#include "bench/bench_support.h"
#include "app/database/app_database.h"
#include "app/database/database.h"
#include "app/features/pricing_storage/data/vouchers_dao.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using namespace brelo::db;
using brelo::bench::app;
using brelo::bench::await;
using brelo::pricing_storage::VouchersDao;

constexpr std::int64_t kVouchers = 20'000;
constexpr std::string_view kCrockford = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// Ten Crockford characters spelling `n`.
std::string benchCrockford(std::uint64_t n) {
    std::string out(10, '0');
    for (int i = 9; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = kCrockford[n % 32];
        n /= 32;
    }
    return out;
}

std::string benchVoucherCode(std::int64_t i) {
    const std::uint64_t mixed = static_cast<std::uint64_t>(i) * 2654435761ULL + 12345;
    if (i % 3 == 0) return "L-" + benchCrockford(mixed);
    const std::string body = benchCrockford(mixed).substr(2);
    return "GV-" + body.substr(0, 4) + "-" + body.substr(4, 4);
}

struct VoucherBook {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;

    VoucherBook() {
        app();
        db = std::make_unique<Database>(appDatabaseOptions(dir.filePath("vouchers.db").toStdString()));
        await(db->write([](Executor& ex) {
            transaction(ex, [](Executor& tx) {
                for (std::int64_t i = 1; i <= kVouchers; ++i) {
                    tx.runInsert("INSERT INTO vouchers (id, code, original_amount, remaining_balance, currency, state, "
                                 "user_id, issued_at, deleted_at) VALUES (?1, ?2, 5000, 5000, 'EUR', 'ACTIVE', ?3, ?4, ?5)",
                                 {"voucher-" + std::to_string(i), benchVoucherCode(i), "user-" + std::to_string(i % 500),
                                  1'700'000'000'000'000 + i, i % 20 == 0 ? SqlValue(std::int64_t{1}) : SqlValue()});
                }
            });
            return 0;
        }));
    }
};

VoucherBook& voucherBook() {
    static VoucherBook built;
    return built;
}

// A loyalty-shaped text no voucher carries: every step runs and reads every row.
const std::string kMissingLoyaltyText = "l zzzz zzzz zz";
// A stored gift code typed in lower case with spaces: found by the third step.
std::string typedGiftCode() {
    std::string code = benchVoucherCode(kVouchers - 1);  // not a multiple of 3 or 20
    for (auto& c : code) c = c == '-' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

template <typename F>
void timeOnDatabaseThread(benchmark::State& state, F step) {
    auto& db = *voucherBook().db;
    for (auto _ : state) {
        const double seconds = await(db.read(
            [](Executor& ex, const F* timed) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize((*timed)(ex));
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            },
            &step));
        state.SetIterationTime(seconds);
    }
}

void BM_FindByEnteredCode_AllStepsMiss(benchmark::State& state) {
    timeOnDatabaseThread(state, [](Executor& ex) { return VouchersDao::findByEnteredCode(ex, kMissingLoyaltyText); });
}

// A gift-shaped text no voucher carries: most stored codes share its leading characters, so the
// match-key step's LIKE test cannot turn them away early.
void BM_FindByEnteredCode_GiftShapedMiss(benchmark::State& state) {
    timeOnDatabaseThread(state, [](Executor& ex) { return VouchersDao::findByEnteredCode(ex, "gv 0000 0000"); });
}

void BM_FindByEnteredCode_FoundByMatchKey(benchmark::State& state) {
    const std::string typed = typedGiftCode();
    timeOnDatabaseThread(state, [typed](Executor& ex) {
        auto found = VouchersDao::findByEnteredCode(ex, typed);
        if (!found) throw std::logic_error("the typed gift code was not found");
        return found;
    });
}

void BM_Step1_ExactCode(benchmark::State& state) {
    timeOnDatabaseThread(state, [](Executor& ex) { return VouchersDao::singleLiveByCode(ex, kMissingLoyaltyText); });
}

void BM_Step2_LoyaltyForm(benchmark::State& state) {
    timeOnDatabaseThread(state, [](Executor& ex) { return VouchersDao::singleLiveByCode(ex, "L-ZZZZZZZZZZ"); });
}

void BM_Step3_MatchKey(benchmark::State& state) {
    timeOnDatabaseThread(state, [](Executor& ex) { return VouchersDao::singleLiveByMatchKey(ex, "LZZZZZZZZZZ"); });
}

void BM_FindByEnteredCode_AllStepsMiss_Awaited(benchmark::State& state) {
    auto& db = *voucherBook().db;
    for (auto _ : state) {
        benchmark::DoNotOptimize(await(db.read(&VouchersDao::findByEnteredCode, kMissingLoyaltyText)));
    }
}

BENCHMARK(BM_FindByEnteredCode_AllStepsMiss)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindByEnteredCode_GiftShapedMiss)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindByEnteredCode_FoundByMatchKey)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step1_ExactCode)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step2_LoyaltyForm)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step3_MatchKey)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindByEnteredCode_AllStepsMiss_Awaited)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
