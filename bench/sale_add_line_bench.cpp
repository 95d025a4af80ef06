// Budget (median): adding an item to a sale of 50 lines, with 20 automatic (membership)
// discounts in the catalogue, at most 5 ms: the event goes in, the line is stored, the
// automatic-discount pipeline runs, the totals are stored and the watched order is read back
// (orderFetchCompleted). Through the sale state machine the whole registry builds, over a
// database file; the run reports the database's "synchronous" setting as its label.
//
// Beside it, the automatic-discount reconciliation alone on the same sale (no state machine
// watching it): the four steps one call after another, and the four as one job
// (SaleReconciliation).

#include "bench/bench_support.h"
#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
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

#include <exception>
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
    SaleBench bench;
    bench.addOne();
    const std::uint64_t jobsBefore = bench.store.database->jobsDone();
    for (auto _ : state) bench.addOne();
    // The database jobs one add sends, reads of the watched order among them.
    state.counters["jobs_per_add"] =
        static_cast<double>(bench.store.database->jobsDone() - jobsBefore) / static_cast<double>(state.iterations());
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
