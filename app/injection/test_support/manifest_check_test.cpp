#include "app/injection/test_support/manifest_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace brelo::testing {
namespace {

using Registration = ServiceRegistry::Registration;

Manifest manifestOf(const std::string& text) {
    std::istringstream input(text);
    return parseManifest(input);
}

const char* const kSmallManifest = R"(
# a comment
module 1 LogModule provideLogger
1 eager         AppLogger                              -          LogModule.provideLogger
2 eager         AppRouter                              -          -
3 lazy          device_details::PosDeviceDataProvider  -          -
4 lazy          device_printers::PosDeviceDataProvider -          -
5 lazy          OrderDataProvider                      "Primary"  -
6 factory       OrderablesDaoContract<Orderable>       -          -
x eager         Clock                                  -          -
)";

TEST(ManifestCheck, ParsesRowsModulesAndNames) {
    const Manifest manifest = manifestOf(kSmallManifest);
    ASSERT_EQ(manifest.rows.size(), 7u);
    EXPECT_EQ(manifest.modules, std::vector<std::string>{"LogModule"});
    EXPECT_EQ(manifest.rows[0].provider, "LogModule.provideLogger");
    EXPECT_EQ(manifest.rows[4].name, "Primary");
    EXPECT_EQ(manifest.rows[6].position, 0);
}

TEST(ManifestCheck, MalformedLinesNameTheirLine) {
    EXPECT_THAT([] { manifestOf("1 lazy A -\n"); },
                ::testing::ThrowsMessage<std::runtime_error>(::testing::HasSubstr("line 1")));
    EXPECT_THAT([] { manifestOf("\n1 sometimes A - -\n"); },
                ::testing::ThrowsMessage<std::runtime_error>(::testing::HasSubstr("line 2: unknown kind sometimes")));
    EXPECT_THAT([] { manifestOf("1x lazy A - -\n"); },
                ::testing::ThrowsMessage<std::runtime_error>(::testing::HasSubstr("bad position 1x")));
    EXPECT_THAT([] { manifestOf("1 lazy A Primary -\n"); },
                ::testing::ThrowsMessage<std::runtime_error>(::testing::HasSubstr("double quotes")));
    EXPECT_THAT([] { manifestOf("module 2 AppModule appRouter\n"); },
                ::testing::ThrowsMessage<std::runtime_error>(::testing::HasSubstr("in order")));
}

TEST(ManifestCheck, SimpleNamesDropEveryNamespace) {
    EXPECT_EQ(simpleTypeName("brelo::device_details::PosDeviceDataProvider"), "PosDeviceDataProvider");
    EXPECT_EQ(simpleTypeName("brelo::OrderablesDaoContract<brelo::Orderable>"), "OrderablesDaoContract<Orderable>");
    EXPECT_EQ(simpleTypeName("brelo::(anonymous namespace)::Service"), "Service");
    EXPECT_TRUE(typeMatches("device_details::PosDeviceDataProvider", "brelo::device_details::PosDeviceDataProvider"));
    EXPECT_FALSE(typeMatches("device_details::PosDeviceDataProvider", "brelo::device_printers::PosDeviceDataProvider"));
    EXPECT_FALSE(typeMatches("device_details::PosDeviceDataProvider", "brelo::other_device_details::PosDeviceDataProvider"));
    EXPECT_TRUE(typeMatches("Clock", "brelo::Clock"));
    EXPECT_FALSE(typeMatches("Clock", "brelo::ClockService"));
}

TEST(ManifestCheck, MatchingRegistrationsLeaveTheRestPending) {
    const ManifestReport report = checkRegistrations(
        manifestOf(kSmallManifest),
        {{"brelo::Clock", "", ServiceKind::EagerSingleton},
         {"brelo::AppLogger", "", ServiceKind::EagerSingleton},
         {"brelo::device_printers::PosDeviceDataProvider", "", ServiceKind::LazySingleton},
         {"brelo::OrderablesDaoContract<brelo::Orderable>", "", ServiceKind::Factory}});
    EXPECT_THAT(report.problems, ::testing::IsEmpty());
    EXPECT_EQ(report.registered, (std::vector<int>{1, 4, 6}));
    EXPECT_EQ(report.pending, (std::vector<int>{2, 3, 5}));
}

struct ProblemCase {
    const char* label;
    std::vector<Registration> registrations;
    const char* problem;
};
void PrintTo(const ProblemCase& c, std::ostream* os) { *os << c.label; }

class ManifestProblemTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(ManifestProblemTest, IsReported) {
    const ManifestReport report = checkRegistrations(manifestOf(kSmallManifest), GetParam().registrations);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_THAT(report.problems[0], ::testing::HasSubstr(GetParam().problem));
}

INSTANTIATE_TEST_SUITE_P(
    Registrations, ManifestProblemTest,
    ::testing::Values(
        ProblemCase{"UnknownType", {{"brelo::Gadget", "", ServiceKind::LazySingleton}}, "brelo::Gadget is registered but is not in the manifest"},
        ProblemCase{"WrongKind", {{"brelo::AppRouter", "", ServiceKind::LazySingleton}},
                    "brelo::AppRouter (position 2) is registered as lazy; the manifest says eager"},
        ProblemCase{"WrongName", {{"brelo::OrderDataProvider", "Local", ServiceKind::LazySingleton}},
                    "named \"Local\" is registered but is not in the manifest"},
        ProblemCase{"MissingName", {{"brelo::OrderDataProvider", "", ServiceKind::LazySingleton}}, "is not in the manifest"},
        ProblemCase{"SharedSimpleNameWithoutItsNamespace",
                    {{"brelo::PosDeviceDataProvider", "", ServiceKind::LazySingleton}},
                    "apart by namespace (device_details::PosDeviceDataProvider, device_printers::PosDeviceDataProvider)"},
        ProblemCase{"EagerOutOfOrder",
                    {{"brelo::AppRouter", "", ServiceKind::EagerSingleton},
                     {"brelo::AppLogger", "", ServiceKind::EagerSingleton}},
                    "brelo::AppLogger (position 1) is created at registration after position 2"},
        ProblemCase{"TwoClassesForOneRow",
                    {{"brelo::AppLogger", "", ServiceKind::EagerSingleton},
                     {"brelo::logging::AppLogger", "", ServiceKind::EagerSingleton}},
                    "is registered twice"}));

TEST(ManifestCheck, PositionsAreDescribedAsRanges) {
    EXPECT_EQ(describePositions({}), "");
    EXPECT_EQ(describePositions({1, 2, 3, 4, 7, 9, 10, 11, 12}), "1-4, 7, 9-12");
    EXPECT_EQ(describePositions({5}), "5");
}

}  // namespace
}  // namespace brelo::testing
