// Budget (median): adding an item to a sale of 50 lines, with 20 automatic (membership)
// discounts in the catalogue, at most 1 ms and at most 3× the bare SQLite cost of the same
// statements (recorded while one add runs, replayed on raw SQLite over a copy of the same file
// with the till's connection settings, in the same run): the event goes in, the line is stored, the
// automatic-discount pipeline runs, the totals are stored and the watched order is read back
// (orderFetchCompleted). Through the sale state machine the whole registry builds, over a
// database file; the run reports the database's "synchronous" setting as its label.

#include "bench/bench_support.h"
#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/database/connection.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_pricing.h"
#include "app/database/table.h"
#include "app/environment/environment.h"
#include "app/features/ordering/data/bxgy/reconcile_bxgy_applications_use_case.h"
#include "app/features/ordering/data/membership/reconcile_membership_discount_use_case.h"
#include "app/features/ordering/data/order_discounts/order_discount_upkeep.h"
#include "app/features/ordering/data/price_list_limits/apply_price_list_limits_use_case.h"
#include "app/features/ordering/data/reconciliation/sale_reconciliation.h"
#include "app/features/ordering/presentation/order/order_bloc.h"
#include "app/injection.h"
#include "app/injection/service_registry.h"
#include "app/injection/startup_services.h"
#include "app/storage/atomic_file_preferences_store.h"
#include "app/storage/preferences.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/key_value_store.h"
#include "app/utils/log_sink.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <mutex>
#include <vector>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using brelo::bench::app;
using brelo::bench::await;
using namespace brelo;
using namespace brelo::ordering;

constexpr std::int64_t kBenchDiscounts = 20;
constexpr std::int64_t kBenchLines = 50;
constexpr std::int64_t kBenchVariant = 500;
constexpr const char* kBenchOrder = "bench-sale";

// Waits for the task; its failure is thrown here (the event loop is left either way).
template <typename Task>
void benchWait(Task task) {
    std::exception_ptr failure;
    await([](Task t, std::exception_ptr& failed) -> QCoro::Task<int> {
        try {
            co_await std::move(t);
        } catch (...) {
            failed = std::current_exception();
        }
        co_return 0;
    }(std::move(task), failure));
    if (failure) std::rethrow_exception(failure);
}

template <typename Done>
bool pumpUntil(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 20000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Every statement the till's connections run while recording is on, with its bound values.
struct StatementLog {
    std::atomic<bool> recording{false};
    std::mutex mutex;
    std::vector<std::string> statements;
};

StatementLog& statementLog() {
    static StatementLog log;
    return log;
}

int traceStatement(unsigned type, void*, void* statement, void* text) {
    StatementLog& log = statementLog();
    if (type != SQLITE_TRACE_STMT || !log.recording.load()) return 0;
    const char* sql = static_cast<const char*>(text);
    // A trigger's program is traced as a comment; the statement that fired it replays it.
    if (sql && sql[0] == '-' && sql[1] == '-') return 0;
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    const std::lock_guard<std::mutex> lock(log.mutex);
    log.statements.emplace_back(expanded ? expanded : (sql ? sql : ""));
    sqlite3_free(expanded);
    return 0;
}

int traceEveryConnection(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceStatement, nullptr);
    return SQLITE_OK;
}

// Replays the statements on raw SQLite over `file`, opened with the till's connection settings;
// answers the time their steps took. Each is prepared before the clock starts, as the till keeps
// its statements prepared.
std::chrono::nanoseconds replay(const std::string& file, const std::vector<std::string>& statements) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("the copy did not open");
    for (const auto& setup : db::connectionSetupStatements()) sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
    for (const auto& setup : db::connectionAcceptedStatements()) sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
    std::vector<sqlite3_stmt*> prepared;
    const auto fail = [&](const std::string& sql) {
        const std::string error = sqlite3_errmsg(db);
        for (auto* statement : prepared) sqlite3_finalize(statement);
        sqlite3_close(db);
        throw std::runtime_error("replay: " + error + " in " + sql);
    };
    for (const auto& sql : statements) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) fail(sql);
        prepared.push_back(statement);
    }
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < prepared.size(); ++i) {
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(prepared[i])) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) fail(statements[i]);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    for (auto* statement : prepared) sqlite3_finalize(statement);
    sqlite3_close(db);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(took);
}

template <typename Duration>
double medianMs(std::vector<Duration> samples) {
    std::sort(samples.begin(), samples.end());
    return std::chrono::duration<double, std::milli>(samples[samples.size() / 2]).count();
}

// The registry over a database file with the sale of 50 lines, its 20 automatic discounts and
// the VAT rates loaded.
struct SaleStore {
    QTemporaryDir dir;
    ServiceRegistry registry;
    std::shared_ptr<AppDatabase> database;
    std::string synchronous;

    SaleStore() {
        app();
        Environment::loadFromText("DOMAIN=brelo.example\nSCHEME=https://\n");
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        StartupServices services;
        services.log = std::make_shared<NullLogSink>();
        services.preferences = std::make_shared<MemoryKeyValueStore>();
        auto file = std::make_shared<AtomicFilePreferencesStore>(dir.filePath("shared_preferences.json"), nullptr);
        services.preferencesFacade = await(Preferences::open(std::move(file)));
        services.errorReports = std::make_shared<NullErrorReportSink>();
        services.backOffice.scheme = Environment::scheme();
        services.backOffice.domain = Environment::domain();
        registerStartupProvidedServices(registry, std::move(services));
        benchWait(configureDependencies(registry));
        benchWait(registry.get<DeviceRoleState>()->init(
            DeviceRecord::fromJson({{"id", 7}, {"store", {{"name", "S"}}}, {"location", {{"id", 3}}}})));
        database = registry.get<AppDatabase>();
        seed();
        benchWait(registry.get<VatCacheState>()->init());
        synchronous = await(database->read([](db::Executor& ex) {
            return db::sqlValueText(ex.runSelect("PRAGMA synchronous", {}).values.at(0).at(0));
        }));
    }

    ~SaleStore() {
        QCoreApplication::processEvents();
        Environment::unload();
        qunsetenv("XDG_DATA_HOME");
    }

    void seed() {
        benchWait(database->write([](db::Executor& ex) {
            ex.runCustom("INSERT INTO vat (id, code, name, unit, value) VALUES (1, 'MT_18_F', 'MT_18_F', 'percentage', 18)",
                         {});
            ex.runCustom("INSERT INTO products (id, slug, title) VALUES (1, 'shop', 'Shop')", {});
            for (std::int64_t v = 0; v <= kBenchLines; ++v) {
                ex.runCustom("INSERT INTO variants (id, product_id, title, price_unit, vat_id, pricing_type,"
                             " is_tracking_inventory, allow_out_of_stock) VALUES (?1, 1, 'Item', 300, 1, 'static', 0, 1)",
                             {kBenchVariant + v});
            }
            for (std::int64_t d = 1; d <= kBenchDiscounts; ++d) {
                ex.runCustom("INSERT INTO discounts (id, description, type, amount, active, automatic, apply_on_blocks)"
                             " VALUES (?1, 'Members', 'PERCENTAGE', ?2, 1, 1, 0)",
                             {d, d * 50});
                ex.runCustom("INSERT INTO discount_sales_channels (id, discount_id, sales_channel) VALUES (?1, ?1, 'POS')",
                             {d});
                ex.runCustom("INSERT INTO membership_plans (id, name, status, enrollment_mode, discount_id)"
                             " VALUES (?1, ?1, 'active', 'manual', ?2)",
                             {"plan-" + std::to_string(d), d});
                ex.runCustom("INSERT INTO memberships (id, user_id, membership_plan_id, status) VALUES (?1, 'member', ?2,"
                             " 'active')",
                             {"m-" + std::to_string(d), "plan-" + std::to_string(d)});
            }
            db::Order order;
            order.id = kBenchOrder;
            order.orderType = db::OrderTypeEnum::order;
            order.salesChannel = db::SalesChannelEnum::pos;
            order.posDeviceId = 7;
            order.posLocationId = 3;
            order.paymentStatus = db::PaymentStatusEnum::notPaid;
            order.status = db::OrderStatusEnum::pending;
            order.fulfilmentStatus = db::FulfilmentStatusEnum::unfulfilled;
            order.totalCurrency = db::CurrencyEnum::euro;
            order.subTotal = 0;
            order.totalAmount = 0;
            order.placedById = "staff-1";
            order.userId = "member";
            order.createdAt = 1'700'000'000'000'000;
            db::insert(ex, order);
            for (std::int64_t l = 0; l < kBenchLines; ++l) {
                db::Orderable line;
                line.id = "line-" + std::to_string(l);
                line.orderId = kBenchOrder;
                line.orderableType = db::OrderableTypeEnum::variant;
                line.orderableId = std::to_string(kBenchVariant + l);
                line.quantity = 1;
                line.unitPrice = 300;
                line.originalUnitPrice = 300;
                line.discountedUnitPrice = 300;
                line.totalAmount = 300;
                line.undiscountedTotal = 300;
                line.discountTotal = 0;
                line.vatId = 1;
                line.vatAmount = 46;
                line.isRefund = 0;
                line.isProcessed = 0;
                line.posDeviceId = 7;
                line.createdAt = 1'700'000'000'000'000 + l;
                db::insert(ex, line);
            }
        }));
    }

};

struct SaleBench {
    SaleStore store;
    std::shared_ptr<OrderBloc> bloc;
    OrderBloc::Subscription subscription;
    int added = 0;
    int fetched = 0;

    SaleBench() {
        bloc = store.registry.get<OrderBloc>();
        subscription = bloc->listen([this](const OrderState& state) {
            if (state.kind == OrderStateKind::orderItemVariantAdded) ++added;
            if (state.kind == OrderStateKind::orderFetchCompleted) ++fetched;
        });
        bloc->add(OrderWatch{kBenchOrder});
        if (!pumpUntil([&] { return fetched > 0 && bloc->state().model.order; })) {
            throw std::runtime_error("the sale was not read");
        }
    }

    ~SaleBench() {
        bloc->close();
        QCoreApplication::processEvents();
    }

    void addOne() {
        const int addedBefore = added;
        const int fetchedBefore = fetched;
        OrderAddProductVariant add;
        add.productVariantId = kBenchVariant + kBenchLines;
        add.orderable.quantity = 1;
        add.orderable.originalUnitPrice = Money::fromInt(300);
        add.orderable.unitPrice = Money::fromInt(300);
        add.hasOrderableUnitPriceEditPermission = true;
        bloc->add(std::move(add));
        if (!pumpUntil([&] { return added > addedBefore && fetched > fetchedBefore; })) {
            throw std::runtime_error("the line was not added");
        }
    }
};

void BM_SaleAddLine_FiftyLines_TwentyAutomaticDiscounts(benchmark::State& state) try {
    static const bool traced = [] {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceEveryConnection));
        return true;
    }();
    (void)traced;
    SaleBench bench;
    bench.addOne();
    const std::uint64_t jobsBefore = bench.store.database->jobsDone();
    std::vector<std::chrono::nanoseconds> till;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bench.addOne();
        till.push_back(std::chrono::steady_clock::now() - start);
    }
    // The database jobs one add sends, reads of the watched order among them.
    state.counters["jobs_per_add"] =
        static_cast<double>(bench.store.database->jobsDone() - jobsBefore) / static_cast<double>(state.iterations());

    // The bare cost: the statements of one more add, replayed on raw SQLite over a copy of the
    // file as it stood before that add.
    const std::string file = await(bench.store.database->read([](db::Executor& ex) {
        return db::sqlValueText(ex.runSelect("PRAGMA main.database_list", {}).values.at(0).at(2));
    }));
    benchWait(bench.store.database->write([](db::Executor& ex) { ex.runCustom("PRAGMA wal_checkpoint(TRUNCATE)", {}); }));
    const std::string before = bench.store.dir.filePath("before-add.db").toStdString();
    std::filesystem::copy_file(file, before, std::filesystem::copy_options::overwrite_existing);
    {
        const std::lock_guard<std::mutex> lock(statementLog().mutex);
        statementLog().statements.clear();
    }
    // Recorded from a quiet database to the end of the add's last job, the reconciliation and
    // the publishing that follow the added state among them.
    const auto settle = [&bench] {
        std::uint64_t seen = bench.store.database->jobsDone();
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 100) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const std::uint64_t now = bench.store.database->jobsDone();
            if (now != seen) {
                seen = now;
                quiet.restart();
            }
        }
    };
    settle();
    statementLog().recording = true;
    bench.addOne();
    settle();
    statementLog().recording = false;
    const std::vector<std::string> statements = statementLog().statements;
    const std::string copy = bench.store.dir.filePath("replay.db").toStdString();
    std::vector<std::chrono::nanoseconds> bare;
    for (int i = 0; i < 30; ++i) {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(copy + suffix);
        std::filesystem::copy_file(before, copy);
        bare.push_back(replay(copy, statements));
    }
    const double tillMs = medianMs(till);
    const double bareMs = medianMs(bare);
    state.counters["statements_per_add"] = static_cast<double>(statements.size());
    state.counters["till_median_ms"] = tillMs;
    state.counters["bare_sqlite_median_ms"] = bareMs;
    state.counters["ratio_to_bare"] = tillMs / bareMs;
    state.SetLabel("PRAGMA synchronous=" + bench.store.synchronous);
} catch (const std::exception& error) {
    state.SkipWithError(error.what());
}
BENCHMARK(BM_SaleAddLine_FiftyLines_TwentyAutomaticDiscounts)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The four steps of the reconciliation one call after another, as the state machine runs them
// after an edit; the sale already holds what they give (the first run applies the membership
// discount).
QCoro::Task<void> reconcileStepByStep(ServiceRegistry& registry) {
    // The registry's use cases are new at each lookup: each is kept while its call runs.
    const auto limitsStep = registry.get<ApplyPriceListLimitsUseCase>();
    auto limits = limitsStep->call(3, kBenchOrder);
    co_await std::move(limits);
    const auto offersStep = registry.get<ReconcileBxgyApplicationsUseCase>();
    auto offers = offersStep->call(kBenchOrder);
    co_await std::move(offers);
    const auto membershipStep = registry.get<ReconcileMembershipDiscountUseCase>();
    auto membership = membershipStep->call(kBenchOrder);
    co_await std::move(membership);
    const auto unsatisfiedStep = registry.get<RemoveUnsatisfiedManualDiscountsUseCase>();
    auto unsatisfied = unsatisfiedStep->call(kBenchOrder);
    co_await std::move(unsatisfied);
}

void BM_SaleReconciliation_StepByStep_FiftyLines_TwentyAutomaticDiscounts(benchmark::State& state) try {
    SaleStore store;
    benchWait(reconcileStepByStep(store.registry));
    const std::uint64_t jobsBefore = store.database->jobsDone();
    for (auto _ : state) benchWait(reconcileStepByStep(store.registry));
    state.counters["jobs_per_run"] =
        static_cast<double>(store.database->jobsDone() - jobsBefore) / static_cast<double>(state.iterations());
    state.SetLabel("PRAGMA synchronous=" + store.synchronous);
} catch (const std::exception& error) {
    state.SkipWithError(error.what());
}
BENCHMARK(BM_SaleReconciliation_StepByStep_FiftyLines_TwentyAutomaticDiscounts)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SaleReconciliation_OneJob_FiftyLines_TwentyAutomaticDiscounts(benchmark::State& state) try {
    SaleStore store;
    const auto reconciliation = store.registry.get<SaleReconciliation>();
    benchWait(reconciliation->call(kBenchOrder, 3));
    const std::uint64_t jobsBefore = store.database->jobsDone();
    for (auto _ : state) benchWait(reconciliation->call(kBenchOrder, 3));
    state.counters["jobs_per_run"] =
        static_cast<double>(store.database->jobsDone() - jobsBefore) / static_cast<double>(state.iterations());
    state.SetLabel("PRAGMA synchronous=" + store.synchronous);
} catch (const std::exception& error) {
    state.SkipWithError(error.what());
}
BENCHMARK(BM_SaleReconciliation_OneJob_FiftyLines_TwentyAutomaticDiscounts)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
