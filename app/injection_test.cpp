#include "app/injection.h"

#include "app/injection/service_registry.h"
#include "testing/await_task.h"
#include "app/utils/clock.h"

#include <gtest/gtest.h>

namespace brelo {
namespace {

TEST(ConfigureDependencies, FillsTheRegistryWithWhatStartUpNeeds) {
    ServiceRegistry registry;
    testing::awaitTask(configureDependencies(registry));
    EXPECT_EQ(registry.get<Clock>().get(), &systemClock());
    EXPECT_FALSE(registry.registrations().empty());
}

TEST(ConfigureDependencies, FillingTwiceFailsOnTheFirstDuplicate) {
    ServiceRegistry registry;
    testing::awaitTask(configureDependencies(registry));
    const auto count = registry.registrations().size();
    EXPECT_THROW(testing::awaitTask(configureDependencies(registry)), ServiceAlreadyRegisteredError);
    EXPECT_EQ(registry.registrations().size(), count);
}

}  // namespace
}  // namespace brelo
