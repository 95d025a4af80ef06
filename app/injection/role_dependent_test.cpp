#include "app/injection/role_dependent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace brelo {
namespace {

struct OrderSource {
    explicit OrderSource(std::string t) : tables(std::move(t)) {}
    std::string tables;
};

// A per-request chooser, as the dynamic data providers are.
struct DynamicOrderSource {
    RoleDependentChoice<OrderSource> choice;
    const std::shared_ptr<OrderSource>& current() const { return choice.current(); }
};

class RoleDependentTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry.registerLazySingleton<OrderSource>([] { return std::make_shared<OrderSource>("replica"); },
                                                    kLocalProvider);
        registry.registerLazySingleton<OrderSource>([] { return std::make_shared<OrderSource>("own"); },
                                                    kPrimaryProvider);
        registry.registerFactory<DynamicOrderSource>([this] {
            return std::make_shared<DynamicOrderSource>(DynamicOrderSource{RoleDependentChoice<OrderSource>(
                [this] { return satellite; }, registry.get<OrderSource>(kLocalProvider),
                registry.get<OrderSource>(kPrimaryProvider),
                "DynamicOrderSource used before the device role state was initialised")});
        });
        registerRoleChosen<OrderSource, DynamicOrderSource>(registry);
    }

    ServiceRegistry registry;
    std::optional<bool> satellite;
};

TEST_F(RoleDependentTest, MasterOrStandaloneTillGetsPrimary) {
    satellite = false;
    EXPECT_EQ(registry.get<OrderSource>(), registry.get<OrderSource>(kPrimaryProvider));
    EXPECT_NE(registry.get<OrderSource>("Local"), registry.get<OrderSource>("Primary"));
}

TEST_F(RoleDependentTest, SatelliteTillGetsLocal) {
    satellite = true;
    EXPECT_EQ(registry.get<OrderSource>()->tables, "replica");
    EXPECT_EQ(registry.get<OrderSource>(), registry.get<OrderSource>(kLocalProvider));
}

TEST_F(RoleDependentTest, ChoiceIsFixedAtTheFirstLookup) {
    satellite = false;
    auto first = registry.get<OrderSource>();
    satellite = true;
    EXPECT_EQ(registry.get<OrderSource>(), first);
    // A chooser asked now answers with the new role.
    EXPECT_EQ(registry.get<DynamicOrderSource>()->current()->tables, "replica");
}

TEST_F(RoleDependentTest, LookupBeforeTheRoleIsKnownFailsAndTheNextOneChoosesAgain) {
    EXPECT_THAT([this] { registry.get<OrderSource>(); },
                ::testing::ThrowsMessage<std::logic_error>(::testing::HasSubstr("before the device role state")));
    EXPECT_FALSE(registry.isReady<OrderSource>());
    satellite = true;
    EXPECT_EQ(registry.get<OrderSource>()->tables, "replica");
}

}  // namespace
}  // namespace brelo
