// Checks what the till registers against the registration manifest and prints the
// positions that no subsystem registers yet.

#include "app/injection/modules.h"
#include "app/injection/registrations.h"
#include "app/injection/service_registry.h"
#include "testing/await_task.h"
#include "app/injection/test_support/manifest_check.h"
#include "testing/source_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>

namespace brelo {
namespace {

const testing::Manifest& manifest() {
    static const testing::Manifest loaded =
        testing::loadManifest(testing::sourcePath("app/injection/manifest.txt"));
    return loaded;
}

TEST(RegistrationManifest, ListsEveryPositionOnceWithTheTablesKinds) {
    std::set<int> positions;
    std::map<ServiceKind, int> kinds;
    std::set<std::pair<std::string, std::string>> keys;
    int named = 0;
    for (const auto& row : manifest().rows) {
        EXPECT_TRUE(keys.emplace(row.type, row.name).second) << row.type << " \"" << row.name << "\" is listed twice";
        if (!row.position) continue;
        EXPECT_TRUE(positions.insert(row.position).second) << "position " << row.position << " is listed twice";
        ++kinds[row.kind];
        if (!row.name.empty()) ++named;
    }
    ASSERT_EQ(positions.size(), 940u);
    EXPECT_EQ(*positions.begin(), 1);
    EXPECT_EQ(*positions.rbegin(), 940);
    EXPECT_EQ(kinds, (std::map<ServiceKind, int>{{ServiceKind::EagerSingleton, 12},
                                                 {ServiceKind::EagerAsyncSingleton, 1},
                                                 {ServiceKind::LazySingleton, 324},
                                                 {ServiceKind::AsyncLazySingleton, 31},
                                                 {ServiceKind::Factory, 565},
                                                 {ServiceKind::AsyncFactory, 6},
                                                 {ServiceKind::FactoryWithParams, 1}}));
    EXPECT_EQ(named, 39);
}

TEST(RegistrationManifest, ModulesAreCreatedInTheManifestsOrder) {
    EXPECT_THAT(manifest().modules, ::testing::ElementsAreArray(kModuleOrder));
}

TEST(RegistrationManifest, EveryRegistrationIsInTheManifestWithItsKindAndName) {
    ServiceRegistry plan(ServiceRegistry::Mode::Planning);
    testing::awaitTask(registerServices(plan));
    const auto report = testing::checkRegistrations(manifest(), plan.registrations());
    EXPECT_THAT(report.problems, ::testing::IsEmpty());
    std::cout << "Service registry: " << report.registered.size() << " of "
              << report.registered.size() + report.pending.size() << " positions registered";
    if (!report.registered.empty()) std::cout << " (" << testing::describePositions(report.registered) << ")";
    std::cout << "\nPending positions: "
              << (report.pending.empty() ? "none" : testing::describePositions(report.pending)) << std::endl;
}

}  // namespace
}  // namespace brelo
