#include "app/injection.h"

#include "app/data/database_module.h"
#include "app/database/generated/tables_users.h"
#include "app/database/table.h"
#include "app/environment/environment.h"
#include "app/injection/service_registry.h"
#include "app/injection/startup_services.h"
#include "app/network/api_client.h"
#include "app/services/periodic_job_scheduler.h"
#include "app/services/time_service.h"
#include "app/routing/app_router.h"
#include "app/services/logging/logger.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"
#include "app/utils/clock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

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

// What the start-up hands the registry, as stand-ins.
void registerStandInStartupServices(ServiceRegistry& registry) {
    StartupServices services;
    services.log = std::make_shared<NullLogSink>();
    services.preferences = std::make_shared<MemoryKeyValueStore>();
    services.errorReports = std::make_shared<NullErrorReportSink>();
    services.backOffice.scheme = Environment::scheme();
    services.backOffice.domain = Environment::domain();
    registerStartupProvidedServices(registry, std::move(services));
}

TEST_F(ConfigureDependencies, FillsTheRegistryAndOpensTheDatabaseInTheDataFolder) {
    ServiceRegistry registry;
    registerStandInStartupServices(registry);
    testing::awaitTask(configureDependencies(registry));
    EXPECT_EQ(registry.get<Clock>().get(), &systemClock());
    EXPECT_TRUE(registry.isReady<AppLogger>());
    EXPECT_TRUE(registry.isReady<AppRouter>());
    EXPECT_TRUE(registry.isReady<AppDatabase>());
    EXPECT_TRUE(QFile::exists(_data.path() + QStringLiteral("/brelo_pos/brelo_pos.db")));
}

TEST_F(ConfigureDependencies, FillingTwiceFailsOnTheFirstDuplicate) {
    ServiceRegistry registry;
    registerStandInStartupServices(registry);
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

}  // namespace
}  // namespace brelo
