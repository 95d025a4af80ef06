// The switches cache reads once and then follows the price lists through the watch; a failed
// first read leaves nothing cached. Reached through the service registry as the till
// registers it.

#include "app/features/pricing_storage/data/price_list_switches_cache.h"

#include "app/data/database_module.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_pricing.h"
#include "app/features/pricing_storage/data/price_list_limits_dao_contract.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/injection/subsystem_registrations.h"

#include "testing/await_task.h"
#include "testing/process_events_until.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace brelo::pricing_storage {


namespace {

using db::daos::testing::id26;

// The real contract, counting the one-shot reads of the switches and failing the next
// `failures` of them.
class CountingSwitchesDao final : public PriceListLimitsDaoContract {
public:
    explicit CountingSwitchesDao(std::shared_ptr<db::Database> database) : _inner(std::move(database)) {}

    QCoro::Task<std::vector<PriceListLimitWindow>> limitsForVariants(std::set<std::int64_t> ids) override {
        return _inner.limitsForVariants(std::move(ids));
    }
    QCoro::Task<std::vector<db::PriceListLimitUsage>> usagesFor(std::set<std::string> ids, std::string user) override {
        return _inner.usagesFor(std::move(ids), std::move(user));
    }
    QCoro::Task<std::vector<LimitedLineRow>> localLinesFor(std::string order, PriceListLimitWindow window,
                                                           std::string user) override {
        return _inner.localLinesFor(std::move(order), std::move(window), std::move(user));
    }
    QCoro::Task<PriceListSwitches> priceListSwitches() override {
        ++reads;
        if (failures > 0) {
            --failures;
            throw std::runtime_error("database is locked");
        }
        co_return co_await _inner.priceListSwitches();
    }
    std::unique_ptr<db::WatchHandle> watchPriceListSwitches(std::function<void(const PriceListSwitches&)> onResult,
                                                            std::function<void(std::exception_ptr)> onError) override {
        ++watches;
        return _inner.watchPriceListSwitches(std::move(onResult), std::move(onError));
    }

    int reads = 0;
    int watches = 0;
    int failures = 0;

private:
    DatabasePriceListLimitsDao _inner;
};

class PriceListSwitchesCacheTest : public db::daos::testing::DaoTest {
protected:
    void switchedList(const std::string& id, std::optional<bool> canEarnLoyalty, std::optional<bool> canBeDiscounted) {
        auto row = db::PriceListsCompanion::insert(id, "List");
        row.canEarnLoyalty = canEarnLoyalty;
        row.canBeDiscounted = canBeDiscounted;
        seed(row);
    }

    std::shared_ptr<CountingSwitchesDao> dao = std::make_shared<CountingSwitchesDao>(testDatabase.shared());
};

TEST_F(PriceListSwitchesCacheTest, ReadsOnceThenAWriteReachesItThroughTheWatch) {
    switchedList(id26("A"), false, std::nullopt);
    PriceListSwitchesCache cache(dao);
    EXPECT_FALSE(cache.isLoaded());

    EXPECT_EQ(brelo::testing::wait(cache.get()), PriceListSwitches({id26("A")}, {}));
    EXPECT_TRUE(cache.isLoaded());
    EXPECT_EQ(brelo::testing::wait(cache.get()), PriceListSwitches({id26("A")}, {}));
    EXPECT_EQ(dao->reads, 1);
    EXPECT_EQ(dao->watches, 1);

    switchedList(id26("B"), std::nullopt, false);
    const PriceListSwitches after({id26("A")}, {id26("B")});
    ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return brelo::testing::wait(cache.get()) == after; }));
    EXPECT_EQ(dao->reads, 1);
    EXPECT_EQ(dao->watches, 1);
}

// Every read from the cache hands out the switches it holds; none empties them.
TEST_F(PriceListSwitchesCacheTest, RepeatedReadsKeepTheSwitches) {
    switchedList(id26("A"), std::nullopt, false);
    PriceListSwitchesCache cache(dao);
    const PriceListSwitches held({}, {id26("A")});
    for (int read = 0; read < 3; ++read) EXPECT_EQ(brelo::testing::wait(cache.get()), held) << "read " << read;
    EXPECT_EQ(dao->reads, 1);
}

TEST_F(PriceListSwitchesCacheTest, AFailedFirstReadReachesTheCallerAndTheNextCallReadsAgain) {
    switchedList(id26("A"), std::nullopt, false);
    dao->failures = 1;
    PriceListSwitchesCache cache(dao);

    EXPECT_THROW(brelo::testing::wait(cache.get()), std::runtime_error);
    EXPECT_FALSE(cache.isLoaded());
    EXPECT_EQ(dao->watches, 0);

    EXPECT_EQ(brelo::testing::wait(cache.get()), PriceListSwitches({}, {id26("A")}));
    EXPECT_EQ(dao->reads, 2);
    EXPECT_EQ(dao->watches, 1);
}

TEST_F(PriceListSwitchesCacheTest, TheRegistryHandsOutNewLimitDaosAndOneCacheOverTheAppDatabase) {
    ServiceRegistry registry;
    registry.registerInstance<AppDatabase>(testDatabase.shared());
    RegistrationContext context(registry);
    registerServices(context);

    auto first = registry.get<PriceListLimitsDaoContract>();
    EXPECT_NE(first, registry.get<PriceListLimitsDaoContract>());
    auto cache = registry.get<PriceListSwitchesCache>();
    EXPECT_EQ(cache, registry.get<PriceListSwitchesCache>());

    switchedList(id26("A"), false, false);
    EXPECT_EQ(brelo::testing::wait(first->priceListSwitches()), PriceListSwitches({id26("A")}, {id26("A")}));
    EXPECT_EQ(brelo::testing::wait(cache->get()), PriceListSwitches({id26("A")}, {id26("A")}));
    switchedList(id26("B"), false, std::nullopt);
    const PriceListSwitches after({id26("A"), id26("B")}, {id26("A")});
    EXPECT_TRUE(brelo::testing::processEventsUntil([&] { return brelo::testing::wait(cache->get()) == after; }));
}

}  // namespace
}  // namespace brelo::pricing_storage
