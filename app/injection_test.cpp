#include "app/injection.h"

#include "app/data/database_module.h"
#include "app/environment/environment.h"
#include "app/injection/service_registry.h"
#include "app/routing/app_router.h"
#include "app/services/logging/logger.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"
#include "app/utils/clock.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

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

TEST_F(ConfigureDependencies, FillsTheRegistryAndOpensTheDatabaseInTheDataFolder) {
    ServiceRegistry registry;
    testing::awaitTask(configureDependencies(registry));
    EXPECT_EQ(registry.get<Clock>().get(), &systemClock());
    EXPECT_TRUE(registry.isReady<AppLogger>());
    EXPECT_TRUE(registry.isReady<AppRouter>());
    EXPECT_TRUE(registry.isReady<AppDatabase>());
    EXPECT_TRUE(QFile::exists(_data.path() + QStringLiteral("/brelo_pos/brelo_pos.db")));
}

TEST_F(ConfigureDependencies, FillingTwiceFailsOnTheFirstDuplicate) {
    ServiceRegistry registry;
    testing::awaitTask(configureDependencies(registry));
    const auto count = registry.registrations().size();
    EXPECT_THROW(testing::awaitTask(configureDependencies(registry)), ServiceAlreadyRegisteredError);
    EXPECT_EQ(registry.registrations().size(), count);
}

}  // namespace
}  // namespace brelo
