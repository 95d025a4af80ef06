#include "app/injection.h"

#include <QtCore/QElapsedTimer>

#include "app/app.h"
#include "app/components/form_field/popup_keyboard_form_field_state.h"
#include "app/components/keyboard/keyboard_environment.h"
#include "app/components/keyboard/popup_keyboard.h"

#include "app/bootstrap.h"
#include "app/data/app_caches.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/data/shared_data_provider.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/features/catalogue/data/variants_dao_contract.h"
#include "app/features/ordering/data/bxgy/bxgy_offer_links_cleanup_job.h"
#include "app/features/ordering/data/bxgy/bxgy_real_restore_service.h"
#include "app/features/ordering/data/bxgy/reconcile_bxgy_applications_use_case.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/data/discount/discounts_data_provider.h"
#include "app/features/ordering/data/discount/legacy_discount_dual_writer.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/features/ordering/data/line_additions/add_menu_item_use_case.h"
#include "app/features/ordering/data/line_additions/add_product_variant_use_case.h"
#include "app/features/ordering/data/line_additions/add_refund_fee_use_case.h"
#include "app/features/ordering/data/line_additions/add_tip_use_case.h"
#include "app/features/ordering/domain/line_additions/check_if_void_reason_required.h"
#include "app/features/ordering/domain/line_additions/menu_item_repository.h"
#include "app/features/ordering/domain/line_additions/price_choice_confirmer.h"
#include "app/features/ordering/domain/discount/discount_eligibility.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/kernel/domain_exceptions.h"
#include "app/features/ordering/domain/repositories/discount_repository.h"
#include "app/features/ordering/domain/bxgy/bxgy_evaluator.h"
#include "app/features/ordering/domain/bxgy/bxgy_reconcile_signature.h"
#include "app/features/ordering/domain/bxgy/bxgy_restore_service.h"
#include "app/features/ordering/domain/bxgy/cart_slice_builder.h"
#include "app/features/ordering/domain/discount/across_discount_allocator.h"
#include "app/injection/role_dependent.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/proportional_clamp_calculator.h"
#include "app/features/ordering/domain/repositories/payment_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/database/generated/tables_payments.h"
#include "app/features/pricing_storage/data/price_list_switches_cache.h"
#include "app/database/generated/tables_pricing.h"
#include "app/features/order_storage/data/orderables_dao_contract.h"
#include "app/features/order_storage/data/orders_dao_contract.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/database/generated/tables_device.h"
#include "app/injection/device_identity.h"
#include "app/services/error_reporting/sentry_helper.h"
#include "app/utils/spawn.h"
#include "testing/fake_sentry_server.h"
#include "app/database/generated/tables_users.h"
#include "app/database/table.h"
#include "app/environment/environment.h"
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/injection/service_registry.h"
#include "app/injection/startup_services.h"
#include "app/network/api_client.h"
#include "app/platform/secret_store.h"
#include "app/services/periodic_job_scheduler.h"
#include "app/services/time_service.h"
#include "app/routing/app_router.h"
#include "app/routing/root_navigator.h"
#include "app/services/clock_drift.h"
#include "app/services/logging/logger.h"
#include "app/startup/init_app_use_case.h"
#include "app/storage/key_custom_generator.h"
#include "app/storage/preferences.h"
#include "app/storage/rail_split_ratio_store.h"
#include "app/storage/secure_storage_repository.h"
#include "testing/await_task.h"
#include "testing/fake_back_office.h"
#include "testing/fake_clock.h"
#include "testing/process_events_until.h"
#include "testing/temp_dir.h"
#include "app/utils/clock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtNetwork/QNetworkProxy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace brelo {
namespace {

// The environment settings and a data folder of the test's own.
class ConfigureDependencies : public ::testing::Test {
protected:
    void SetUp() override {
        Environment::loadFromText("DOMAIN=brelo.example\nSCHEME=https://\nLOG_ENABLED=true\n");
        qputenv("XDG_DATA_HOME", _data.path().toUtf8());
    }
    void TearDown() override {
        Environment::unload();
        qunsetenv("XDG_DATA_HOME");
    }
    testing::TempDir _data;
};

// The preferences facade over a file in `folder`.
std::shared_ptr<Preferences> preferencesIn(const QString& folder) {
    auto store = std::make_shared<AtomicFilePreferencesStore>(folder + QStringLiteral("/shared_preferences.json"),
                                                              [](const std::string&, std::exception_ptr) {});
    return testing::awaitTask(Preferences::open(std::move(store)));
}

// What the start-up hands the registry, with the back office behind `backOffice` on loopback,
// no time server answering and the log given.
StartupServices loopbackStartupServices(const testing::FakeBackOffice& backOffice, std::shared_ptr<LogSink> log,
                                        const QString& folder) {
    StartupServices services;
    services.log = std::move(log);
    services.preferences = std::make_shared<MemoryKeyValueStore>();
    services.preferencesFacade = preferencesIn(folder);
    services.errorReports = std::make_shared<NullErrorReportSink>();
    services.backOffice.scheme = "http://";
    services.backOffice.domain = "brelo.test";
    services.backOffice.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), backOffice.port());
    services.timeServer.server = "127.0.0.1";
    services.timeServer.port = 9;
    services.timeServer.timeout = std::chrono::milliseconds(200);
    return services;
}

// What the start-up hands the registry, as stand-ins.
void registerStandInStartupServices(ServiceRegistry& registry, const QString& folder) {
    StartupServices services;
    services.log = std::make_shared<NullLogSink>();
    services.preferences = std::make_shared<MemoryKeyValueStore>();
    services.preferencesFacade = preferencesIn(folder);
    services.errorReports = std::make_shared<NullErrorReportSink>();
    services.backOffice.scheme = Environment::scheme();
    services.backOffice.domain = Environment::domain();
    registerStartupProvidedServices(registry, std::move(services));
}

TEST_F(ConfigureDependencies, FillsTheRegistryAndOpensTheDatabaseInTheDataFolder) {
    ServiceRegistry registry;
    registerStandInStartupServices(registry, _data.path());
    testing::awaitTask(configureDependencies(registry));
    EXPECT_EQ(registry.get<Clock>().get(), &systemClock());
    EXPECT_TRUE(registry.isReady<AppLogger>());
    EXPECT_TRUE(registry.isReady<AppRouter>());
    EXPECT_TRUE(registry.isReady<AppDatabase>());
    EXPECT_TRUE(QFile::exists(_data.path() + QStringLiteral("/brelo_pos/brelo_pos.db")));
}

// The statements run on the database thread reach the in-app log on the GUI thread, every one
// and in the order they ran, however many gather before the GUI thread takes them.
TEST_F(ConfigureDependencies, TheStatementLogReachesTheLoggerInOrder) {
    Environment::unload();
    Environment::loadFromText("DOMAIN=brelo.example\nSCHEME=https://\nLOG_ENABLED=true\nLOG_HISTORY=true\n");
    ServiceRegistry registry;
    registerStandInStartupServices(registry, _data.path());
    testing::awaitTask(configureDependencies(registry));
    auto logger = registry.get<AppLogger>();
    constexpr int statements = 40;
    testing::awaitTask(registry.get<AppDatabase>()->read([](db::Executor& executor) {
        for (int i = 0; i < statements; ++i) executor.runSelect("SELECT " + std::to_string(i) + " AS step_marker", {});
        return 0;
    }));
    const auto seen = [&logger] {
        std::vector<int> steps;
        for (const auto& record : logger->history()) {
            const auto at = record.message.find("SELECT ");
            if (at == std::string::npos || record.message.find(" AS step_marker") == std::string::npos) continue;
            steps.push_back(std::stoi(record.message.substr(at + 7)));
        }
        return steps;
    };
    QElapsedTimer timer;
    timer.start();
    while (seen().size() < statements && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::vector<int> expected(statements);
    for (int i = 0; i < statements; ++i) expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(seen(), expected);
}

TEST_F(ConfigureDependencies, FillingTwiceFailsOnTheFirstDuplicate) {
    ServiceRegistry registry;
    registerStandInStartupServices(registry, _data.path());
    testing::awaitTask(configureDependencies(registry));
    const auto count = registry.registrations().size();
    EXPECT_THROW(testing::awaitTask(configureDependencies(registry)), ServiceAlreadyRegisteredError);
    EXPECT_EQ(registry.registrations().size(), count);
}

TEST_F(ConfigureDependencies, WithoutTheStartUpsServicesFailsNamingOneOfThem) {
    ServiceRegistry registry;
    try {
        testing::awaitTask(configureDependencies(registry));
        FAIL() << "the back-office client was created without the start-up's services";
    } catch (const ServiceNotRegisteredError& error) {
        EXPECT_THAT(error.what(), ::testing::ContainsRegex("brelo::(ApiClientSettings|LogSink|ErrorReportSink)$"));
    }
}

// The services that write to the log, keep preferences or report errors get the objects the
// start-up registered, through the till's own registration.
TEST_F(ConfigureDependencies, CreatorsReceiveTheServicesTheStartUpRegistered) {
    auto log = std::make_shared<MemoryLogSink>();
    auto preferences = std::make_shared<MemoryKeyValueStore>();
    auto reports = std::make_shared<MemoryErrorReportSink>();
    preferences->setInt(TimeService::kOffsetKey, 1234);
    StartupServices services;
    services.log = log;
    services.preferences = preferences;
    services.errorReports = reports;
    services.preferencesFacade = preferencesIn(_data.path());
    services.backOffice.scheme = "http://";
    services.backOffice.domain = "brelo.invalid";
    services.backOffice.connectTimeout = std::chrono::milliseconds(500);
    services.backOffice.receiveTimeout = std::chrono::milliseconds(500);
    services.timeServer.server = "127.0.0.1";
    services.timeServer.port = 9;
    services.timeServer.timeout = std::chrono::milliseconds(200);

    ServiceRegistry registry;
    registerStartupProvidedServices(registry, services);
    testing::awaitTask(configureDependencies(registry));

    registry.get<PeriodicJobScheduler>()->start({});
    EXPECT_TRUE(log->contains("Scheduler: started with"));

    auto timeService = registry.get<TimeService>();
    testing::awaitTask(timeService->init());
    EXPECT_EQ(timeService->offset(), std::chrono::milliseconds(1234));
    QDeadlineTimer deadline(5000);
    while (!log->contains("TimeService NTP sync failed") && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_TRUE(log->contains("TimeService NTP sync failed"));

    auto client = registry.get<ApiClient>();
    EXPECT_EQ(client->landlordBaseUrl(), QUrl(QStringLiteral("http://landlord.brelo.invalid")));
    EXPECT_ANY_THROW(testing::awaitTask(client->get("/ping")));
    EXPECT_EQ(reports->breadcrumbs.size() + reports->reports.size(), 1u);

    // The database's outbox capture reports a change it cannot sync.
    const std::size_t before = reports->breadcrumbs.size();
    auto database = registry.get<AppDatabase>();
    auto write = database->write([](db::Executor& ex) {
        db::insert(ex, db::PermissionsCompanion::insert("p1", std::optional<std::string>("refund")));
        // Raw SQL on purpose: an update of every row is one the capture cannot attribute to a
        // row, which the typed API cannot express (its updates name the rows they write).
        ex.runUpdate(R"(UPDATE "permissions" SET "name" = 'void')", {});
    });
    testing::awaitTask(std::move(write));
    ASSERT_EQ(reports->breadcrumbs.size(), before + 1);
    EXPECT_THAT(reports->breadcrumbs.back().message, ::testing::HasSubstr("OutboxInterceptor"));
}


// A till of location 5 whose record names another machine's address as the master.
DeviceRecord satelliteCandidate(std::int64_t deviceId) {
    return DeviceRecord::fromJson({{"id", deviceId},
                                   {"store", {{"name", "Harbour Cafe"}}},
                                   {"location", {{"id", 5}, {"name", "Valletta"}}},
                                   {"device_id", "dev-" + std::to_string(deviceId)},
                                   {"device_friendly_name", "Bar till"},
                                   {"device_topology",
                                    {{"master_selection_strategy", "ip_address"},
                                     {"master_identifier", "198.51.100.77"},
                                     {"configuration", {{"excluded_pos_device_ids", nlohmann::ordered_json::array()}}}}}});
}

// The locally synchronised topology row of location 5 excludes till 7.
void storeTopologyExcludingTill7(ServiceRegistry& registry) {
    auto row = db::DeviceTopologiesCompanion::insert(5, "Main", "ip_address", true);
    row.id = "topology-5";
    row.masterIdentifier = std::optional<std::string>("198.51.100.77");
    row.configuration = std::optional<std::string>(R"({"excluded_pos_device_ids":[7]})");
    testing::awaitTask(registry.get<AppDatabase>()->write(
        [](db::Executor& executor, const decltype(row)& stored) { db::insert(executor, stored); }, row));
}

// The registry's role rule reads the location's synchronised topology row, which wins over
// the record's copy: an excluded till is standalone, another till of the location follows
// the master.
TEST_F(ConfigureDependencies, TheRoleFollowsTheSynchronisedTopologyRow) {
    ServiceRegistry registry;
    registerStandInStartupServices(registry, _data.path());
    testing::awaitTask(configureDependencies(registry));
    storeTopologyExcludingTill7(registry);

    struct Case {
        std::int64_t deviceId;
        DeviceRoleEntity role;
    };
    for (const Case& c : {Case{7, {DeviceRole::standalone, std::nullopt}},
                          Case{8, {DeviceRole::slave, std::string("198.51.100.77")}}}) {
        const auto role = testing::awaitTask(registry.get<GetDeviceRoleUseCase>()->call(satelliteCandidate(c.deviceId)));
        EXPECT_EQ(role, c.role) << c.deviceId << ": " << role.toString();
    }
    auto state = registry.get<DeviceRoleState>();
    testing::awaitTask(state->init(satelliteCandidate(7)));
    EXPECT_TRUE(state->isReady());
    EXPECT_EQ(state->role().role, DeviceRole::standalone);
    EXPECT_EQ(state->patchNumber(), std::nullopt);  // no patch updater in this build
}

// The order and line stores and the repositories over them follow the role the registry's
// device role state found: a satellite's sale lands in the replica tables.
TEST_F(ConfigureDependencies, TheOrderStoresFollowTheTillsRoleThroughTheRegistry) {
    ServiceRegistry registry;
    registerStandInStartupServices(registry, _data.path());
    testing::awaitTask(configureDependencies(registry));
    EXPECT_THROW(registry.get<ordering::OrderRepository>(), DeviceRoleNotReadyError) << "no role yet";
    testing::awaitTask(registry.get<DeviceRoleState>()->init(satelliteCandidate(8)));
    ASSERT_EQ(registry.get<DeviceRoleState>()->role().role, DeviceRole::slave);

    EXPECT_EQ(registry.get<ordering::OrderDataProvider>(), registry.get<ordering::OrderDataProvider>("Local"));
    EXPECT_EQ(registry.get<ordering::DynamicOrderableDataProvider>()->getProvider(),
              registry.get<ordering::OrderableDataProvider>("Local"));
    auto orders = registry.get<ordering::OrderRepository>();
    EXPECT_EQ(orders, registry.get<ordering::OrderRepository>());
    ordering::EmptyOrderRequest sale;
    sale.id = "sale-1";
    sale.orderType = db::OrderTypeEnum::order;
    sale.salesChannel = db::SalesChannelEnum::pos;
    sale.totalCurrency = db::CurrencyEnum::euro;
    sale.placedBy = "staff-1";
    const auto opened = testing::awaitTask(orders->upsertEmptyOrder(sale));
    EXPECT_EQ(opened.posVersion, "5.40.0");
    auto lines = registry.get<ordering::order_lines::OrderableRepository>();
    testing::awaitTask(lines->addTipToOrderables({.orderId = "sale-1", .amount = 200}));

    auto count = registry.get<AppDatabase>()->read([](db::Executor& executor) {
        std::vector<std::int64_t> counts;
        for (const char* table : {"local_slave_orders", "local_slave_orderables", "orders", "orderables"}) {
            counts.push_back(db::readInteger(
                executor.runSelect(std::string("SELECT COUNT(*) FROM ") + table, {}).values.at(0).at(0)));
        }
        return counts;
    });
    EXPECT_EQ(testing::awaitTask(std::move(count)), (std::vector<std::int64_t>{1, 1, 0, 0}));
    const auto tip = testing::awaitTask(lines->getOrderablesByOrderId("sale-1"));
    ASSERT_EQ(tip.size(), 1u);
    EXPECT_EQ(tip.front().posDeviceId, 8);
}

// The shared data provider of the registry looks codes up in the till's own catalogue, for
// the device role's location; the variants access object is a new one at each lookup.
TEST_F(ConfigureDependencies, TheSharedDataProviderReadsTheCatalogueOfTheRegisteredDatabase) {
    ServiceRegistry registry;
    registerStandInStartupServices(registry, _data.path());
    testing::awaitTask(configureDependencies(registry));
    testing::awaitTask(registry.get<DeviceRoleState>()->init(satelliteCandidate(7)));
    auto seed = registry.get<AppDatabase>()->write([](db::Executor& executor) {
        db::insert(executor, db::VatCompanion::insert("S", "Standard", "percentage", 18, 1));
        db::insert(executor, db::ProductsCompanion::insert("Coffee", "coffee", 1));
        auto variant = db::VariantsCompanion::insert(1, 10);
        variant.unitPrice = std::optional<std::int64_t>(450);
        variant.vatId = std::optional<std::int64_t>(1);
        db::insert(executor, variant);
        db::insert(executor, db::SkuCodesCompanion::insert(db::SkuTypeEnum::ean, "00123", 1,
                                                           std::optional<std::int64_t>(10),
                                                           std::optional<std::string>("00000000000123")));
    });
    testing::awaitTask(std::move(seed));

    auto provider = registry.get<SharedDataProvider>();
    const auto found = testing::awaitTask(provider->productVariantsByNormalizedCode("123", PricingCustomer{}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, 10);
    EXPECT_EQ(found[0].unitPrice, 450);
    EXPECT_EQ(found[0].productTitle, "Coffee");

    auto dao = registry.get<catalogue::VariantsDaoContract>();
    EXPECT_NE(dao, registry.get<catalogue::VariantsDaoContract>());
    const auto priced = testing::awaitTask(dao->getVariantWithLocationPrice({}, 5, 7, 10));
    ASSERT_TRUE(priced.has_value());
    EXPECT_EQ(priced->variant.unitPrice, 450);
}

// The order storage's access objects reach the registered database: one order access object,
// a new line access object at each lookup.
// The discount writers share one clamp calculator and one allocator; the line pricing is a new
// object at each lookup.
TEST_F(ConfigureDependencies, TheDiscountArithmeticComesFromTheRegistry) {
    ServiceRegistry registry;
    registerStandInStartupServices(registry, _data.path());
    testing::awaitTask(configureDependencies(registry));

    EXPECT_EQ(registry.get<ordering::ProportionalClampCalculator>(), registry.get<ordering::ProportionalClampCalculator>());
    EXPECT_EQ(registry.get<ordering::AcrossDiscountAllocator>(), registry.get<ordering::AcrossDiscountAllocator>());
    auto pricing = registry.get<ordering::CalculateDiscountUseCase>();
    EXPECT_NE(pricing, registry.get<ordering::CalculateDiscountUseCase>());

    ordering::DiscountEntity line;
    line.quantity = 3;
    line.originalUnitPrice = Money::fromInt(250);
    line.discountPercentage = 10;
    EXPECT_EQ(pricing->call(line).discountedTotalPrice, Money::fromInt(675));
}

// The discount engine's policies, writers and removal use cases resolve in the till's own
// registry with everything they are built from; without permission holders an automatic
// discount cannot be removed, and clearing an order without discounts changes nothing.
TEST_F(ConfigureDependencies, TheDiscountEngineServicesResolveInTheRegistry) {
    ServiceRegistry registry;
    registerStandInStartupServices(registry, _data.path());
    testing::awaitTask(configureDependencies(registry));
    testing::awaitTask(registry.get<DeviceRoleState>()->init(DeviceRecord::fromJson({{"id", 7}})));

    EXPECT_NE(registry.get<ordering::GetDiscountEligibilityFromOrderablesUseCase>(), nullptr);
    EXPECT_EQ(registry.get<ordering::DiscountExclusionPolicy>(), registry.get<ordering::DiscountExclusionPolicy>());
    EXPECT_NE(registry.get<ordering::OrderDiscountLineFilter>(), nullptr);
    EXPECT_NE(registry.get<ordering::CheckDiscountRequisitesUseCase>(), nullptr);
    EXPECT_NE(registry.get<ordering::CheckDiscountMinimumSpendUseCase>(), nullptr);
    EXPECT_EQ(registry.get<ordering::ManualLineDiscountSyncer>(), registry.get<ordering::ManualLineDiscountSyncer>());
    EXPECT_EQ(registry.get<ordering::LegacyDiscountDualWriter>(), registry.get<ordering::LegacyDiscountDualWriter>());
    EXPECT_NE(registry.get<ordering::RestoreAutomaticDiscountUseCase>(), nullptr);
    EXPECT_NE(registry.get<ordering::RemoveCustomOrderDiscountUseCase>(), nullptr);
    EXPECT_TRUE(testing::awaitTask(registry.get<ordering::DiscountExclusionPolicy>()->exclusions()).isEmpty());

    auto remove = registry.get<ordering::RemoveAutomaticDiscountUseCase>();
    EXPECT_THROW(testing::awaitTask(remove->call(7, db::AutomaticDiscountKind::offer, "order-1", "2 for 1", "u1")),
                 AutomaticDiscountChangeRefusedException);
    testing::awaitTask(registry.get<ordering::ClearDiscountsForOrderUseCase>()->call("order-1"));
    EXPECT_FALSE(testing::awaitTask(registry.get<ordering::CustomOrderDiscountRemover>()->removeForOrder("order-1")));
}

// The buy-X-get-Y reconciliation resolves in the till's own registry (an order without offers
// is left alone), and the offer links cleanup takes its slot on the start-up's job schedule.
TEST_F(ConfigureDependencies, TheOfferReconciliationAndItsCleanupJobAreWired) {
    ServiceRegistry registry;
    registerStandInStartupServices(registry, _data.path());
    testing::awaitTask(configureDependencies(registry));
    testing::awaitTask(registry.get<DeviceRoleState>()->init(DeviceRecord::fromJson({{"id", 7}})));

    auto reconcile = registry.get<ordering::ReconcileBxgyApplicationsUseCase>();
    EXPECT_NE(reconcile, registry.get<ordering::ReconcileBxgyApplicationsUseCase>());
    testing::awaitTask(reconcile->call("order-1"));
    EXPECT_NE(registry.get<ordering::BxgyVoidSettleService>(), nullptr);

    const auto job = registry.get<ordering::BxgyOfferLinksCleanupJob>();
    const auto jobs = registry.get<AppSchedule>()->jobs();
    EXPECT_NE(std::find(jobs.begin(), jobs.end(), std::static_pointer_cast<ScheduledJob>(job)), jobs.end());
}

// The discount rows of the registry: a provider of each table family by name, a chooser by
// the till's role, and the one writer, which writes into the registered database file.
TEST_F(ConfigureDependencies, TheDiscountWriterOfTheRegistryWritesTheRegisteredDatabase) {
    ServiceRegistry registry;
    registerStandInStartupServices(registry, _data.path());
    testing::awaitTask(configureDependencies(registry));
    auto database = registry.get<AppDatabase>();
    auto clock = registry.get<Clock>();
    EXPECT_NE(std::dynamic_pointer_cast<ordering::PrimaryDiscountApplicationsDataProvider>(
                  registry.get<ordering::DiscountApplicationsDataProvider>(kPrimaryProvider)),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ordering::LocalDiscountAllocationsDataProvider>(
                  registry.get<ordering::DiscountAllocationsDataProvider>(kLocalProvider)),
              nullptr);
    auto writer = registry.get<ordering::DiscountApplicationsWriter>();
    EXPECT_EQ(writer, registry.get<ordering::DiscountApplicationsWriter>());
    // No role yet: nothing can be written.
    const auto request = ordering::DiscountWriteRequestDto({.orderId = "order-1",
                                                            .valueType = db::DiscountTypeEnum::fixedAmount,
                                                            .value = 250,
                                                            .targets = {{"line-1", 250}},
                                                            .salesChannel = "POS"});
    EXPECT_THROW(testing::awaitTask(writer->apply(request)), std::logic_error);

    testing::awaitTask(registry.get<DeviceRoleState>()->init(DeviceRecord::fromJson({{"id", 7}})));
    EXPECT_EQ(registry.get<ordering::DynamicDiscountApplicationsDataProvider>()->getProvider(),
              registry.get<ordering::DiscountApplicationsDataProvider>(kPrimaryProvider));
    EXPECT_NE(std::dynamic_pointer_cast<ordering::PrimaryDiscountsDataProvider>(
                  registry.get<ordering::DiscountsDataProvider>()),
              nullptr);
    auto discounts = registry.get<ordering::DiscountRepository>();
    EXPECT_EQ(discounts, registry.get<ordering::DiscountRepository>());
    EXPECT_EQ(testing::awaitTask(discounts->getDiscountById(1)), std::nullopt);
    order_storage::OrderableModel line;
    line.id = "line-1";
    line.orderId = "order-1";
    line.quantity = 3;
    line.unitPrice = 1000;
    auto seed = database->write(
        [](db::Executor& executor, const auto& created, const auto& now) {
            db::daos::OrderablesDao::create(executor, *now, created);
        },
        line, clock);
    testing::awaitTask(std::move(seed));

    const auto applicationId = testing::awaitTask(writer->apply(request));
    auto read = database->read(
        [](db::Executor& executor, const std::string& id) {
            return db::select<db::DiscountAllocationsTable>(executor, "\"discount_application_id\" = ?", {id});
        },
        applicationId);
    const auto allocations = testing::awaitTask(std::move(read));
    ASSERT_EQ(allocations.size(), 1u);
    EXPECT_EQ(allocations[0].amount, 250);
    auto stored = database->read([](db::Executor& executor) {
        return db::daos::OrderablesDao::getById(executor, "line-1");
    });
    const auto written = testing::awaitTask(std::move(stored));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->totalAmount, 2750);
    EXPECT_EQ(written->discountedUnitPrice, 917);
}

// The popup keyboard is the registry's one instance; the root application object hands it,
// with the root's keyboard state, to the fields on screen.
TEST_F(ConfigureDependencies, ThePopupKeyboardComesFromTheRegistryThroughTheRoot) {
    ServiceRegistry registry;
    registerStandInStartupServices(registry, _data.path());
    testing::awaitTask(configureDependencies(registry));
    auto popupKeyboard = registry.get<PopupKeyboard>();
    EXPECT_EQ(popupKeyboard, registry.get<PopupKeyboard>());
    {
        DovezADA root(false, DovezADA::dependenciesFrom(registry));
        EXPECT_EQ(KeyboardEnvironment::instance().popupKeyboard(), popupKeyboard);
        EXPECT_EQ(KeyboardEnvironment::instance().keyboardBloc(), root.keyboardBloc());
        // No configuration is loaded: the fields use the hardware keyboard.
        EXPECT_FALSE(KeyboardEnvironment::instance().keyboardVisibleNow());

        TextEditingController text("Latte");
        PopupKeyboardFormFieldState field;
        field.setController(&text);
        field.openPopupKeyboard();
        EXPECT_TRUE(popupKeyboard->panelShown());
        EXPECT_TRUE(root.keyboardBloc()->state().isOpened());
        field.dispose();
        EXPECT_FALSE(popupKeyboard->panelShown());
        EXPECT_TRUE(root.keyboardBloc()->state().isClosed());
    }
    // Without the root the environment falls back to stand-ins of its own.
    EXPECT_NE(KeyboardEnvironment::instance().popupKeyboard(), popupKeyboard);
}

// The buy-X-get-Y evaluator and the reconcile signature are one shared instance each; the
// signature prices a buy row taken from a fixed-amount line with the registered line pricing.
TEST_F(ConfigureDependencies, TheBuyXGetYDecisionsComeFromTheRegistry) {
    ServiceRegistry registry;
    registerStandInStartupServices(registry, _data.path());
    testing::awaitTask(configureDependencies(registry));

    auto evaluator = registry.get<ordering::BxgyEvaluator>();
    EXPECT_EQ(evaluator, registry.get<ordering::BxgyEvaluator>());
    auto signature = registry.get<ordering::BxgyReconcileSignatureService>();
    EXPECT_EQ(signature, registry.get<ordering::BxgyReconcileSignatureService>());

    ordering::BxgyRuleInputDto rule;
    rule.discountId = 7;
    rule.buyQuantity = 1;
    rule.rewardType = db::BxgyRewardTypeEnum::free;
    rule.requisites = {{.type = "variant", .id = "5"}};
    rule.entitledItems = {{.type = "variant", .id = "5", .quantity = 1}};
    std::vector<ordering::BxgyCartUnitDto> units;
    for (std::int64_t i = 0; i < 3; ++i) {
        units.push_back({.orderableRowId = "line",
                         .unitPrice = 900,
                         .unitIndexInOrderable = i,
                         .orderableTypeValue = "variant",
                         .orderableItemId = "5",
                         .listPrice = 1000});
    }
    const auto results = evaluator->evaluate({rule}, units);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].discountedRewards.size(), 1u);
    EXPECT_EQ(results[0].discountedRewards[0].totalDiscount, 1000);

    // Three units at 1000 with 300 off in all; one rewarded, one bought: the unit left keeps
    // 100 of the fixed discount, the buy row takes the other 200 and is priced 800.
    order_storage::OrderableModel line;
    line.id = "line";
    line.orderableType = db::OrderableTypeEnum::variant;
    line.orderableId = "5";
    line.quantity = 3;
    line.unitPrice = 1000;
    line.originalUnitPrice = 1000;
    line.discountedUnitPrice = 900;
    line.discountType = db::DiscountTypeEnum::fixedAmount;
    line.discountAmount = 300;
    const auto entries = signature->expected(results, {{"line", line}});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].role, "q");
    EXPECT_EQ(entries[1].discountedUnitPrice, 800);

    auto restore = registry.get<ordering::BxgyRestoreService>();
    EXPECT_EQ(restore, registry.get<ordering::BxgyRestoreService>());
    // A void of one unit against the line leaves two units in the evaluated cart.
    const auto evaluated = restore->withoutVoidedUnits({line}, {{"line", 1}});
    ASSERT_EQ(evaluated.size(), 1u);
    EXPECT_EQ(evaluated[0].quantity, 2);

    auto slices = registry.get<ordering::CartSliceBuilder>();
    EXPECT_EQ(slices, registry.get<ordering::CartSliceBuilder>());
    // The plain line stands alone; an offer row of a discount not in the catalogue still makes
    // an offer block under the fallback name.
    auto offerRow = line;
    offerRow.id = "offer";
    offerRow.discountId = 7;
    offerRow.discountType = db::DiscountTypeEnum::buyXGetY;
    const auto built = slices->build(
        {}, {ordering::OrderableVariant{.orderable = line}, ordering::OrderableVariant{.orderable = offerRow}}, {});
    ASSERT_EQ(built.size(), 2u);
    EXPECT_NE(built[0].as<ordering::NormalSliceDto>(), nullptr);
    const auto* offer = built[1].as<ordering::BxgyOfferSliceDto>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->discountId, 7);
    EXPECT_EQ(offer->title, "Buy X Get Y");
}

TEST_F(ConfigureDependencies, TheOrderAccessObjectsWriteAndReadTheRegisteredDatabase) {
    ServiceRegistry registry;
    registerStandInStartupServices(registry, _data.path());
    testing::awaitTask(configureDependencies(registry));

    auto orders = registry.get<order_storage::OrdersDaoContract>();
    EXPECT_EQ(orders, registry.get<order_storage::OrdersDaoContract>());
    order_storage::OrderModel order;
    order.id = "order-1";
    order.orderType = db::OrderTypeEnum::order;
    order.salesChannel = db::SalesChannelEnum::pos;
    order.totalCurrency = db::CurrencyEnum::euro;
    order.totalAmount = 450;
    EXPECT_GT(testing::awaitTask(orders->upsert(order)), 0);
    const auto stored = testing::awaitTask(orders->getById("order-1"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->totalAmount, 450);
    EXPECT_EQ(stored->unitPriceIncludesVat, true);

    auto lines = registry.get<order_storage::OrderablesDaoContract<db::Orderable>>();
    EXPECT_NE(lines, registry.get<order_storage::OrderablesDaoContract<db::Orderable>>());
    order_storage::OrderableModel line;
    line.orderId = "order-1";
    line.unitPrice = 450;
    testing::awaitTask(lines->create(line));
    const auto found = testing::awaitTask(lines->getByOrderId("order-1", false));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id.size(), 36u);
    EXPECT_EQ(found[0].discountedUnitPrice, 450);
}

// The payments of an order are read from the registered database; whether order reads carry
// stock follows the configuration, and none is loaded here; no pack line is restamped yet.
TEST_F(ConfigureDependencies, TheOrderQueriesReadTheRegisteredDatabaseAndConfiguration) {
    ServiceRegistry registry;
    registerStandInStartupServices(registry, _data.path());
    testing::awaitTask(configureDependencies(registry));

    auto payments = registry.get<ordering::PaymentRepository>();
    EXPECT_EQ(payments, registry.get<ordering::PaymentRepository>());
    auto payment = db::TransactionsCompanion::insert(db::CurrencyEnum::euro, 1250);
    payment.id = std::string("payment-1");
    payment.transactionType = std::optional<db::TransactionTransactionTypeEnum>(db::TransactionTransactionTypeEnum::order);
    payment.transactionId = std::optional<std::string>("order-1");
    auto write = registry.get<AppDatabase>()->write(
        [](db::Executor& executor, const decltype(payment)& stored) { db::insert(executor, stored); }, payment);
    testing::awaitTask(std::move(write));
    const auto read = testing::awaitTask(payments->getTransactionsByOrder("order-1"));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.front().signedAmount(), 1250);

    const auto stock = registry.get<ordering::IncludeInventoryItemsProvider>();
    EXPECT_EQ(stock, registry.get<ordering::IncludeInventoryItemsProvider>());
    EXPECT_FALSE(stock->value());
    EXPECT_FALSE(testing::awaitTask(registry.get<ordering::RestampPackLineVatUseCase>()->call(ordering::OrderWithDetails{})));
}

class DeviceIdentityReports : public ConfigureDependencies {
protected:
    void SetUp() override {
        ConfigureDependencies::SetUp();
        SentryClient::Options options;
        options.dsn = server.dsn();
        options.release = SentryHelper::kRelease;
        client = std::make_unique<SentryClient>(options);
        // As the start-up installs it.
        SentryHelper::install(client.get(), deviceRoleIdentity(registry));
        registerStandInStartupServices(registry, _data.path());
        testing::awaitTask(configureDependencies(registry));
    }
    void TearDown() override {
        SentryHelper::uninstall();
        ConfigureDependencies::TearDown();
    }

    // Sends one message as the health check does and answers the event the fake received.
    nlohmann::ordered_json healthWarning(std::int64_t freeBytes) {
        const std::size_t before = server.envelopes().size();
        auto report = startupHealthWarnings();
        testing::awaitTask(report("Windows: low free disk space", {{"free_bytes", freeBytes}}));
        EXPECT_TRUE(server.waitForEnvelopes(before + 1));
        const auto events = server.events();
        return events.empty() ? nlohmann::ordered_json() : events.back();
    }

    ServiceRegistry registry;
    testing::FakeSentryServer server;
    std::unique_ptr<SentryClient> client;
};

TEST_F(DeviceIdentityReports, AReportAfterTheRoleIsKnownCarriesTheDevice) {
    const auto before = healthWarning(1024);
    EXPECT_EQ(before["contexts"]["Device Context"]["role"], "unknown");
    EXPECT_FALSE(before.contains("user"));

    testing::awaitTask(registry.get<DeviceRoleState>()->init(satelliteCandidate(7)));
    const auto event = healthWarning(1024);
    EXPECT_EQ(event["level"], "warning");
    EXPECT_EQ(event["message"]["formatted"], "Windows: low free disk space");
    EXPECT_EQ(event["extra"], (nlohmann::ordered_json{{"free_bytes", 1024}}));
    EXPECT_EQ(event["contexts"]["Device Context"],
              nlohmann::ordered_json::parse(R"({"role": "slave", "device_id": "dev-7", "device_name": "Bar till",
                                                "store": "Harbour Cafe", "location": "Valletta"})"));
    EXPECT_EQ(event["user"]["id"], "device:7");
    EXPECT_EQ(event["tags"]["brelo_device_id"], "7");
    EXPECT_EQ(event["tags"]["brelo_location_id"], "5");
    EXPECT_EQ(event["tags"]["brelo_role_name"], "slave");
    EXPECT_EQ(event["tags"]["brelo_patch_number"], "null");

    SentryHelper::setDeviceUser("Ana Borg", "3f0c2a54-8d1e-4b7a-9c61-2e5d7f4a9b10");
    const auto signedIn = healthWarning(1024);
    EXPECT_EQ(signedIn["user"]["id"], "device:7");
    EXPECT_EQ(signedIn["user"]["data"]["staff_user_id"], "3f0c2a54-8d1e-4b7a-9c61-2e5d7f4a9b10");
    EXPECT_EQ(signedIn["tags"]["staff_user_id"], "3f0c2a54-8d1e-4b7a-9c61-2e5d7f4a9b10");
}

TEST_F(DeviceIdentityReports, MetricsCarryTheDeviceAndLocationOnceTheRoleIsKnown) {
    testing::awaitTask(registry.get<DeviceRoleState>()->init(satelliteCandidate(7)));
    SentryHelper::recordClockDrift(-250);
    client->flush();
    ASSERT_TRUE(server.waitForEnvelopes(1));
    const auto metrics = server.metrics();
    ASSERT_EQ(metrics.size(), 1u);
    const auto& attributes = metrics[0]["attributes"];
    EXPECT_EQ(attributes["brelo_device_id"], nlohmann::ordered_json::parse(R"({"value": 7, "type": "integer"})"));
    EXPECT_EQ(attributes["brelo_location_id"], nlohmann::ordered_json::parse(R"({"value": 5, "type": "integer"})"));
    EXPECT_EQ(attributes["brelo_device"]["value"], "dev-7");
    EXPECT_EQ(attributes["brelo_location_name"]["value"], "Valletta");
    EXPECT_FALSE(attributes.contains(SentryHelper::kPatchNumberAttribute));
}

// The start-up's entries created at registration (the secure storage and the device key
// holder) and the side rail's split store, created on first use with its stored value.
TEST_F(ConfigureDependencies, RegistersTheSecureStorageTheKeyHolderAndTheSplitStore) {
    const QString folder = _data.path() + QStringLiteral("/brelo_pos");
    QDir().mkpath(folder);
    testing::awaitTask(preferencesIn(folder)->setDouble("rail_split_ratio", 0.3));
    ServiceRegistry registry;
    registerStandInStartupServices(registry, folder);
    testing::awaitTask(configureDependencies(registry));

    ASSERT_TRUE(registry.isReady<SecureStorageRepository>());
    auto secure = registry.get<SecureStorageRepository>();
    testing::awaitTask(secure->storeDataInLocal("record-1", "device_record"));
    // The store lives in the application-support folder: a new one there reads the value.
    auto reopened = platform::makeSecretStore(folder);
    EXPECT_EQ(testing::awaitTask(reopened->read("device_record")), std::optional<std::string>("record-1"));

    ASSERT_TRUE(registry.isReady<KeyCustomGenerator>());
    EXPECT_FALSE(registry.get<KeyCustomGenerator>()->isGenerated());

    EXPECT_FALSE(registry.isReady<RailSplitRatioStore>());
    auto split = registry.get<RailSplitRatioStore>();
    EXPECT_EQ(split->fraction(), std::optional<double>(0.3));
    EXPECT_EQ(registry.get<RailSplitRatioStore>(), split);
}

// Screen views the router reports, in order.
class RecordingScreens final : public Analytics {
public:
    QCoro::Task<void> identify(std::string, AnalyticsProperties) override { co_return; }
    QCoro::Task<void> screen(std::string screenName) override {
        names.push_back(std::move(screenName));
        co_return;
    }
    QCoro::Task<void> track(AnalyticsEvent) override { co_return; }
    QCoro::Task<void> setSuperProperties(AnalyticsProperties) override { co_return; }
    QCoro::Task<void> reset() override { co_return; }
    QCoro::Task<void> close() override { co_return; }
    QCoro::Task<void> setEnabled(bool) override { co_return; }
    std::vector<std::string> names;
};

TEST_F(ConfigureDependencies, TheRegisteredRouterReportsEachScreenItShows) {
    auto screens = std::make_shared<RecordingScreens>();
    setAppAnalytics(screens);
    struct Unset {
        ~Unset() { setAppAnalytics(nullptr); }
    } unset;
    ServiceRegistry registry;
    registerStandInStartupServices(registry, _data.path());
    testing::awaitTask(configureDependencies(registry));
    auto router = registry.get<AppRouter>();
    testing::awaitTask(router->go("/pos/settings"));
    testing::awaitTask(router->go("/pos/settings"));
    testing::awaitTask(router->go("/pos/reservations"));
    EXPECT_EQ(screens->names, (std::vector<std::string>{"settings", "reservations"}));
}

TEST_F(ConfigureDependencies, TheRootNavigatorIsFoundThroughTheRegisteredRouterWhileItExists) {
    ServiceRegistry registry;
    EXPECT_EQ(appRouterContext(registry), nullptr);  // no router registered
    registerStandInStartupServices(registry, _data.path());
    testing::awaitTask(configureDependencies(registry));
    EXPECT_EQ(appRouterContext(registry), nullptr);  // no root screen shown
    auto navigator = std::make_unique<QObject>();
    registry.get<AppRouter>()->setRootNavigator(navigator.get());
    EXPECT_EQ(appRouterContext(registry), navigator.get());
    navigator.reset();
    EXPECT_EQ(appRouterContext(registry), nullptr);
}

// The wait for the root navigator: ten tries, 500 ms apart, none after about 5 seconds.
TEST(RootNavigatorWait, GivesUpAfterTenTriesAndFindsANavigatorThatAppearsMeanwhile) {
    testing::FakeClock clock;
    const std::int64_t start = clock.nowMicros();
    {
        ServiceRegistry registry;  // no router
        testing::TaskOutcome<QObject*> outcome;
        auto waiting = testing::recordOutcome(waitForRootNavigatorContext(registry, clock), outcome);
        for (int i = 0; i < 9; ++i) clock.advance(std::chrono::milliseconds(500));
        EXPECT_FALSE(outcome.done);
        clock.advance(std::chrono::milliseconds(500));
        ASSERT_TRUE(outcome.done);
        EXPECT_EQ(outcome.value, std::optional<QObject*>(nullptr));
        EXPECT_EQ(clock.nowMicros() - start, 5'000'000);
    }
    {
        ServiceRegistry registry;
        auto router = std::make_shared<AppRouter>(std::make_shared<NullLogSink>());
        registry.registerInstance<AppRouter>(router);
        testing::TaskOutcome<QObject*> outcome;
        auto waiting = testing::recordOutcome(waitForRootNavigatorContext(registry, clock), outcome);
        clock.advance(std::chrono::milliseconds(1000));  // tries 1 to 3
        EXPECT_FALSE(outcome.done);
        QObject navigator;
        router->setRootNavigator(&navigator);
        clock.advance(std::chrono::milliseconds(500));  // try 4
        ASSERT_TRUE(outcome.done);
        EXPECT_EQ(outcome.value, std::optional<QObject*>(&navigator));
    }
}

// The start-up tasks as the registry builds them: the drift check runs through the clock
// drift holder against the back office's time, the configuration is downloaded again, and
// the full-screen choice follows the downloaded setting.
TEST_F(ConfigureDependencies, StartUpTasksCheckTheClockRefreshTheConfigurationAndFollowItsFullScreenSetting) {
    // The in-app log keeps its history, so the use case's lines can be read back.
    Environment::loadFromText("DOMAIN=brelo.test\nSCHEME=http://\nLOG_ENABLED=true\nLOG_HISTORY=true\n");
    testing::FakeBackOffice backOffice;
    backOffice.reply("GET", "/api/pos/v1/sync/time",
                     testing::FakeReply::json(200, {{"unix_ms", QDateTime::currentMSecsSinceEpoch()}}));
    auto log = std::make_shared<MemoryLogSink>();
    ServiceRegistry registry;
    registerStartupProvidedServices(registry, loopbackStartupServices(backOffice, log, _data.path()));
    testing::awaitTask(configureDependencies(registry));
    struct Tenant final : TenantSource {
        std::optional<std::string> tenantHost() const override { return "acme.brelo.test"; }
    };
    registry.get<ApiClient>()->setTenantSource(std::make_shared<Tenant>());
    // As the start-up does: the configuration's first load (its own download answered 404).
    testing::awaitTask(unified_config::UnifiedConfigurationState::waitUntilLoaded(registry));
    const QByteArray configPath = "/api/pos/v1/device/config";
    ASSERT_TRUE(testing::processEventsUntil([&] { return !backOffice.requestsTo(configPath).empty(); }));
    testing::processEventsFor(std::chrono::milliseconds(300));
    const std::size_t downloads = backOffice.requestsTo(configPath).size();
    backOffice.reply("GET", configPath,
                     testing::FakeReply::json(
                         200, {{"data", {{"pos", {{"display", {{"fullscreen", {{"is_enabled", false}}}}}}}}}}));

    InitAppContext context;
    context.deviceRecord = [] {
        DeviceRecord record;
        record.id = 7;
        return std::optional<DeviceRecord>(record);
    };
    auto run = registry.get<InitAppUseCase>()->call(context);
    ASSERT_TRUE(testing::processEventsUntil([&] { return run->isClosed(); }, std::chrono::seconds(30)));

    std::map<std::string, InitTaskState> last;
    for (const auto& status : run->statuses()) last[status.id] = status.state;
    EXPECT_EQ(last["clock_drift"], InitTaskState::completed);
    EXPECT_EQ(last["unified_config"], InitTaskState::completed);
    EXPECT_EQ(last["display_config"], InitTaskState::completed);
    EXPECT_EQ(backOffice.requestsTo("/api/pos/v1/sync/time").size(), 1u);
    EXPECT_TRUE(log->contains("Clock drift check: device="));
    EXPECT_EQ(registry.get<ClockDriftBloc>()->state().kind, ClockDriftState::Kind::inSync);
    EXPECT_EQ(backOffice.requestsTo(configPath).size(), downloads + 1);
    std::vector<std::string> fullscreen;
    for (const auto& record : registry.get<AppLogger>()->history()) {
        if (record.message.starts_with("Fullscreen config")) fullscreen.push_back(record.message);
    }
    EXPECT_EQ(fullscreen, std::vector<std::string>{"Fullscreen config: is_enabled=false"});
}

// The start-up's cache tasks load the VAT rates and the measurement units of the database
// the registry opened, and the caches then follow the tables.
TEST_F(ConfigureDependencies, StartUpTasksLoadTheVatAndUnitCachesFromTheDatabase) {
    testing::FakeBackOffice backOffice;
    backOffice.reply("GET", "/api/pos/v1/sync/time",
                     testing::FakeReply::json(200, {{"unix_ms", QDateTime::currentMSecsSinceEpoch()}}));
    ServiceRegistry registry;
    registerStartupProvidedServices(registry,
                                    loopbackStartupServices(backOffice, std::make_shared<NullLogSink>(), _data.path()));
    testing::awaitTask(configureDependencies(registry));
    auto database = registry.get<AppDatabase>();
    testing::awaitTask(database->write([](db::Executor& ex) {
        db::insert(ex, db::VatCompanion::insert("A", "Standard", "percentage", 18, 1));
        db::insert(ex, db::MeasurementUnitTypesCompanion::insert(db::MeasurementUnitTypeEnum::weight, 1));
        auto kg = db::MeasurementUnitsCompanion::insert("Kilogram", 1, 10);
        kg.unitIdentifier = std::optional<std::string>("kg");
        kg.conversionFactor = std::optional<double>(1000.0);
        db::insert(ex, kg);
    }));

    InitAppContext context;
    context.deviceRecord = [] { return std::optional<DeviceRecord>(); };
    auto run = registry.get<InitAppUseCase>()->call(context);
    ASSERT_TRUE(testing::processEventsUntil([&] { return run->isClosed(); }, std::chrono::seconds(30)));
    std::map<std::string, InitTaskState> last;
    for (const auto& status : run->statuses()) last[status.id] = status.state;
    EXPECT_EQ(last["vat_cache"], InitTaskState::completed);
    EXPECT_EQ(last["measurement_unit_cache"], InitTaskState::completed);

    auto vats = registry.get<VatCacheState>();
    auto units = registry.get<MeasurementUnitCacheState>();
    EXPECT_TRUE(vats->isLoaded());
    ASSERT_TRUE(vats->getById(1));
    EXPECT_EQ(vats->getById(1)->percent(), 18);
    EXPECT_EQ(units->unitTypeFor("kg"), MeasurementUnitTypeEnum::weight);
    EXPECT_EQ(units->conversionFactorFor("kg"), 1000);

    testing::awaitTask(database->write([](db::Executor& ex) {
        db::insert(ex, db::VatCompanion::insert("MT_TIP_E", "Tips", "percentage", 0, 2));
        auto g = db::MeasurementUnitsCompanion::insert("Gram", 1, 11);
        g.unitIdentifier = std::optional<std::string>("g");
        db::insert(ex, g);
    }));
    EXPECT_TRUE(testing::processEventsUntil([&] { return vats->getByCode() && units->getByIdentifier("g"); }));
}

// The start-up's price-list task fills the registered switches cache, which then follows the
// price lists without another read.
TEST_F(ConfigureDependencies, StartUpTasksLoadThePriceListSwitches) {
    testing::FakeBackOffice backOffice;
    backOffice.reply("GET", "/api/pos/v1/sync/time",
                     testing::FakeReply::json(200, {{"unix_ms", QDateTime::currentMSecsSinceEpoch()}}));
    ServiceRegistry registry;
    registerStartupProvidedServices(registry,
                                    loopbackStartupServices(backOffice, std::make_shared<NullLogSink>(), _data.path()));
    testing::awaitTask(configureDependencies(registry));
    auto database = registry.get<AppDatabase>();
    testing::awaitTask(database->write([](db::Executor& ex) {
        auto list = db::PriceListsCompanion::insert("01jpricelist0000000000000a", "Staff");
        list.canBeDiscounted = std::optional<bool>(false);
        db::insert(ex, list);
    }));
    auto cache = registry.get<pricing_storage::PriceListSwitchesCache>();
    ASSERT_FALSE(cache->isLoaded());

    InitAppContext context;
    context.deviceRecord = [] { return std::optional<DeviceRecord>(); };
    auto run = registry.get<InitAppUseCase>()->call(context);
    ASSERT_TRUE(testing::processEventsUntil([&] { return run->isClosed(); }, std::chrono::seconds(30)));
    std::map<std::string, InitTaskState> last;
    for (const auto& status : run->statuses()) last[status.id] = status.state;
    EXPECT_EQ(last["price_list_switches"], InitTaskState::completed);
    ASSERT_TRUE(cache->isLoaded());
    EXPECT_FALSE(testing::awaitTask(cache->get()).takesDiscounts("01jpricelist0000000000000a"));

    testing::awaitTask(database->write([](db::Executor& ex) {
        auto list = db::PriceListsCompanion::insert("01jpricelist0000000000000b", "Members");
        list.canEarnLoyalty = std::optional<bool>(false);
        db::insert(ex, list);
    }));
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return testing::awaitTask(cache->get()).nonEarning().contains("01jpricelist0000000000000b"); }));
}

// Adding lines resolves through the till's own start-up; a menu item the catalogue does not
// know is still written at the price typed by a user who may set prices.
TEST_F(ConfigureDependencies, TheLineAdditionUseCasesComeFromTheRegistry) {
    ServiceRegistry registry;
    registerStandInStartupServices(registry, _data.path());
    testing::awaitTask(configureDependencies(registry));
    testing::awaitTask(registry.get<DeviceRoleState>()->init(
        DeviceRecord::fromJson({{"id", 7}, {"store", {{"name", "S"}}}, {"location", {{"id", 3}}}})));

    EXPECT_EQ(registry.get<ordering::MenuItemRepository>(), registry.get<ordering::MenuItemRepository>());
    EXPECT_NE(registry.get<ordering::PriceChoiceConfirmer>(), nullptr);
    EXPECT_NE(registry.get<ordering::AddProductVariantUseCase>(), nullptr);
    EXPECT_NE(registry.get<ordering::AddTipUseCase>(), nullptr);
    EXPECT_NE(registry.get<ordering::AddRefundFeeUseCase>(), nullptr);
    EXPECT_FALSE(testing::awaitTask(registry.get<ordering::CheckIfVoidReasonRequired>()->call({})));

    ordering::OrderWithDetails sale;
    sale.order.id = "order-1";
    sale.order.placedById = "staff-1";
    ordering::DiscountEntity entered;
    entered.quantity = 2;
    entered.originalUnitPrice = Money::fromInt(450);
    entered.unitPrice = Money::fromInt(450);
    ordering::AddMenuItemRequest request;
    request.orderId = "order-1";
    request.orderWithDetails = sale;
    request.menuItemId = 999;
    request.quantity = 2;
    request.calculated = registry.get<ordering::CalculateDiscountUseCase>()->call(entered);
    request.unitPrice = 450;
    request.originalUnitPrice = 450;
    request.hasOrderableUnitPriceEditPermission = true;
    const auto result = testing::awaitTask(registry.get<ordering::AddMenuItemUseCase>()->call(request));
    EXPECT_EQ(result.course, 1);
    EXPECT_EQ(result.order.id(), "order-1");
    const auto lines =
        testing::awaitTask(registry.get<ordering::order_lines::OrderableRepository>()->getOrderablesByOrderId("order-1"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].totalAmount, 900);
    EXPECT_EQ(lines[0].posDeviceId, 7);
}

}  // namespace
}  // namespace brelo
