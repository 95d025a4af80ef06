// Budget (median): reconciling the buy-X-get-Y offers of an order after a cart edit, with 20
// automatic offers in the catalogue and 20 lines of 3 units in the cart (10 of them earning an
// offer), at most 5 ms when the offers did not change (the run only reads). The run that
// rewrites the offers (one line's quantity changed between runs) is reported beside it.
// Both go through the use case the registry builds, from the GUI thread, awaited.

#include "bench/bench_support.h"
#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/database/app_database.h"
#include "app/features/catalogue/data/catalogue_cache_providers.h"
#include "app/features/catalogue/data/variants_dao_contract.h"
#include "app/features/ordering/data/bxgy/reconcile_bxgy_applications_use_case.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/utils/clock.h"
#include "app/utils/error_report_sink.h"
#include "app/injection/subsystem_registrations.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <exception>
#include <memory>
#include <string>

namespace {

using brelo::bench::app;
using brelo::bench::await;

constexpr std::int64_t kOffers = 20;
constexpr std::int64_t kLines = 20;
constexpr const char* kOrder = "bench-order";

template <typename Task>
void awaitDone(Task task) {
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

struct ReconcileBench {
    QTemporaryDir dir;
    std::shared_ptr<brelo::AppDatabase> database;
    brelo::ServiceRegistry registry;
    std::unique_ptr<brelo::RegistrationContext> context;

    ReconcileBench() {
        app();
        database = std::make_shared<brelo::AppDatabase>(
            brelo::db::appDatabaseOptions(dir.filePath("reconcile.db").toStdString()));
        seed();
        auto role = std::make_shared<brelo::DeviceRoleState>(
            std::make_shared<brelo::GetDeviceRoleUseCase>(brelo::DeviceRoleInputs{}, nullptr));
        awaitDone(role->init(brelo::DeviceRecord::fromJson({{"id", 7}, {"location", {{"id", 3}}}})));
        auto units = std::make_shared<brelo::MeasurementUnitCacheState>(
            std::make_shared<brelo::DatabaseMeasurementUnitDataProvider>(database));
        auto vats = std::make_shared<brelo::VatCacheState>(std::make_shared<brelo::DatabaseVatDataProvider>(database),
                                                           nullptr);
        awaitDone(vats->init());
        registry.registerInstance<brelo::AppDatabase>(database);
        registry.registerInstance<brelo::Clock>(std::shared_ptr<brelo::Clock>(std::shared_ptr<brelo::Clock>{},
                                                                              &brelo::systemClock()));
        registry.registerInstance<brelo::DeviceRoleState>(role);
        registry.registerInstance<brelo::ErrorReportSink>(std::make_shared<brelo::NullErrorReportSink>());
        registry.registerInstance<brelo::MeasurementUnitCacheState>(units);
        registry.registerInstance<brelo::VatCacheState>(vats);
        registry.registerFactory<brelo::catalogue::VariantsDaoContract>(
            [this] { return std::make_shared<brelo::catalogue::DatabaseVariantsDao>(database); });
        context = std::make_unique<brelo::RegistrationContext>(registry);
        brelo::pricing_storage::registerServices(*context);
        brelo::ordering::registerServices(*context);
        brelo::order_storage::registerServices(*context);
    }

    void seed() {
        await(database->write([](brelo::db::Executor& ex) {
            brelo::db::transaction(ex, [](brelo::db::Executor& tx) {
                for (std::int64_t d = 1; d <= kOffers; ++d) {
                    const std::string variant = std::to_string(100 + d);
                    tx.runInsert("INSERT INTO discounts (id, code, type, amount, active, automatic) "
                                 "VALUES (?1, ?2, 'BUY_X_GET_Y', 0, 1, 1)",
                                 {d, "2+1 #" + std::to_string(d)});
                    tx.runInsert("INSERT INTO discount_sales_channels (id, discount_id, sales_channel) VALUES (?1, ?1, 'POS')",
                                 {d});
                    tx.runInsert("INSERT INTO discount_bxgy_rules (id, discount_id, buy_quantity, reward_type, reward_value) "
                                 "VALUES (?1, ?1, 2, 'FREE', 0)",
                                 {d});
                    tx.runInsert("INSERT INTO discount_requisites (id, discount_id, requisite_type, requisite_id, group_no) "
                                 "VALUES (?1, ?1, 'variant', ?2, 1)",
                                 {d, variant});
                    tx.runInsert("INSERT INTO discount_bxgy_entitled_items (id, bxgy_rule_id, entitled_type, entitled_id, "
                                 "quantity) VALUES (?1, ?1, 'variant', ?2, 1)",
                                 {d, variant});
                }
                tx.runInsert("INSERT INTO orders (id, order_type, sales_channel, total_currency, sub_total, total_amount, "
                             "payment_status, status) VALUES (?1, 'ORDER', 'POS', 'EUR', 0, 0, 'NOT_PAID', 'PENDING')",
                             {std::string(kOrder)});
                for (std::int64_t l = 1; l <= kLines; ++l) {
                    // Lines 1..10 are items of an offer; 11..20 of no offer.
                    const std::string variant = std::to_string(l <= 10 ? 100 + l : 900 + l);
                    tx.runInsert("INSERT INTO orderables (id, order_id, orderable_type, orderable_id, quantity, "
                                 "unit_currency, unit_price, original_unit_price, discounted_unit_price, total_currency, "
                                 "total_amount, undiscounted_total, discount_total, vat_id, is_refund, is_processed, "
                                 "created_at, updated_at) VALUES (?1, ?2, 'variant', ?3, 3, 'EUR', 1000, 1000, 1000, 'EUR', "
                                 "3000, 3000, 0, 1, 0, 0, ?4, ?4)",
                                 {"line-" + std::to_string(l), std::string(kOrder), variant, 1'700'000'000'000'000 + l * 1000});
                }
            });
            return 0;
        }));
    }

    void reconcile() {
        auto useCase = registry.get<brelo::ordering::ReconcileBxgyApplicationsUseCase>();
        awaitDone(useCase->call(kOrder));
    }

    // Line 11 (of no offer) becomes an item of offer 1, or back: the offers change.
    void toggle(bool on) {
        await(database->write(
            [](brelo::db::Executor& ex, bool offered) {
                ex.runUpdate("UPDATE orderables SET orderable_id = ?1 WHERE id = 'line-11'",
                             {std::string(offered ? "101" : "911")});
                return 0;
            },
            on));
    }
};

void BM_BxgyReconcile_TwentyOffers_Unchanged(benchmark::State& state) {
    ReconcileBench bench;
    bench.reconcile();
    for (auto _ : state) bench.reconcile();
}
BENCHMARK(BM_BxgyReconcile_TwentyOffers_Unchanged)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BxgyReconcile_TwentyOffers_Changed(benchmark::State& state) try {
    ReconcileBench bench;
    bench.reconcile();
    bool on = false;
    for (auto _ : state) {
        state.PauseTiming();
        on = !on;
        bench.toggle(on);
        state.ResumeTiming();
        bench.reconcile();
    }
} catch (const std::exception& error) {
    state.SkipWithError(error.what());
}
BENCHMARK(BM_BxgyReconcile_TwentyOffers_Changed)->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
