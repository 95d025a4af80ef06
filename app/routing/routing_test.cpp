#include "app/routing/app_router.h"
#include "app/routing/navigation_util.h"
#include "app/routing/route_guards.h"
#include "app/routing/route_table.h"

#include "testing/await_task.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace brelo {
namespace {

using ::testing::ElementsAre;

struct QuietLog final : LogSink {
    void log(LogLevel, const std::string&, std::exception_ptr) override {}
};

// A cloud sync whose state the test sets; every change notifies the subscriber.
struct FakeCloudSync final : CloudSyncStateSource {
    CloudSyncGateState state;
    std::function<void()> subscriber;
    CloudSyncGateState current() const override { return state; }
    std::shared_ptr<void> subscribe(std::function<void()> onState) override {
        subscriber = std::move(onState);
        return std::make_shared<int>(0);
    }
    void emit(CloudSyncGateState next) {
        state = next;
        if (subscriber) subscriber();
    }
};

TEST(RouteTable, HasTheTwentyTwoRoutesInTheirBranches) {
    const auto& routes = appRoutes();
    ASSERT_EQ(routes.size(), 22u);
    int shop = 0;
    std::set<std::string> named;
    for (const auto& route : routes) {
        if (route.branch == ShellBranch::shop) ++shop;
        if (!route.name.empty()) named.insert(route.path);
    }
    EXPECT_EQ(shop, 16);
    EXPECT_EQ(named, (std::set<std::string>{"/", "/offline-blocked", "/init-app", "/kiosk/pickup-board"}));
    EXPECT_TRUE(findRoute("/pos/register")->saleGate);
    EXPECT_TRUE(findRoute("/pos/service")->saleGate);
    EXPECT_FALSE(findRoute("/pos/reservations")->saleGate);
    EXPECT_EQ(findRoute("/pos/pay")->page, PageKind::slideFromBelow);
    EXPECT_EQ(findRoute("/pos/invoice?order-id=1")->page, PageKind::slideFromBelow);
    EXPECT_EQ(findRoute(kLogViewerPath)->page, PageKind::slideFromRight);
    EXPECT_EQ(findRoute("/nowhere"), nullptr);
}

TEST(InvoiceRoute, LocationCarriesTheOrderIdFirstAndTheInvoiceIdOnlyWhenSet) {
    EXPECT_EQ((InvoiceScreenRouteData{"A", std::nullopt}.location()), "/pos/invoice?order-id=A");
    EXPECT_EQ((InvoiceScreenRouteData{"A", "B"}.location()), "/pos/invoice?order-id=A&invoice-id=B");
    const InvoiceScreenRouteData odd{"a&b=c d", "x/y"};
    const auto back = InvoiceScreenRouteData::fromLocation(odd.location());
    EXPECT_EQ(back.orderId, "a&b=c d");
    EXPECT_EQ(back.invoiceId, "x/y");
    EXPECT_THROW(InvoiceScreenRouteData::fromLocation("/pos/invoice?invoice-id=B"), std::invalid_argument);
}

// One gate case: the cloud sync's state, sign-in, the device's tabs, and where a requested
// location ends up.
struct GateCase {
    const char* name;
    bool bootstrap;
    bool offlineBlocked;
    bool signedIn;
    bool customersTabOpenBeforeSignIn;
    const char* requested;
    const char* shown;
};

void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

class RouteGates : public ::testing::TestWithParam<GateCase> {};

TEST_P(RouteGates, SendTheRequestWhereTheGatesSay) {
    const GateCase& c = GetParam();
    DeviceTabCache::instance().clear();
    AppRouter router(std::make_shared<QuietLog>());
    auto cloud = std::make_shared<FakeCloudSync>();
    cloud->state = {c.bootstrap, c.offlineBlocked};
    router.setCloudSyncBloc(cloud);
    auto& sources = router.guardSources();
    sources.isAuthenticated = [signedIn = c.signedIn] { return signedIn; };
    sources.posDeviceId = [] { return std::optional<std::int64_t>(5); };
    sources.posConfigurationIdByDeviceId = [](std::int64_t) -> QCoro::Task<std::optional<std::string>> {
        co_return std::string("cfg");
    };
    sources.fetchNavigationSetup = [](std::string) -> QCoro::Task<std::optional<std::vector<NavigationTabEntry>>> {
        co_return std::vector<NavigationTabEntry>{{"tab-customers", NavigationTabType::customers},
                                                  {"tab-pickup", NavigationTabType::pickupBoard},
                                                  {"tab-invoices", NavigationTabType::invoices}};
    };
    sources.hasUnifiedConfiguration = [] { return true; };
    sources.isTabAuthRequired = [open = c.customersTabOpenBeforeSignIn](const std::string& id) {
        return !(open && (id == "tab-customers" || id == "tab-pickup"));
    };
    testing::awaitTask(router.go(c.requested));
    EXPECT_EQ(router.currentLocation(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RouteGates,
    ::testing::Values(
        GateCase{"BootstrapSendsRegisterToInitialSync", true, false, true, false, "/pos/register", "/"},
        GateCase{"BootstrapKeepsInitialSync", true, false, false, false, "/", "/"},
        GateCase{"BootstrapAndOfflineBlockShowInitialSync", true, true, true, false, "/pos/register", "/"},
        GateCase{"BootstrapAndOfflineBlockKeepInitialSync", true, true, false, false, "/", "/"},
        GateCase{"BootstrapRedirectsALocationWithAQuery", true, false, true, false, "/?x=1", "/"},
        GateCase{"OfflineBlockSendsAnyLocationToTheBlock", false, true, true, false, "/pos/settings", "/offline-blocked"},
        GateCase{"OfflineBlockKeepsItsScreen", false, true, false, false, "/offline-blocked", "/offline-blocked"},
        GateCase{"SignedOutTabGoesToSignIn", false, false, false, false, "/pos/customers", "/pos/login"},
        GateCase{"SignedOutTabOpenBeforeSignIn", false, false, false, true, "/pos/customers", "/pos/customers"},
        GateCase{"SignedOutTabNeedsSignInWhileAnotherTabIsOpen", false, false, false, true, "/pos/invoices", "/pos/login"},
        GateCase{"SignedInTabOpens", false, false, true, false, "/pos/customers", "/pos/customers"},
        GateCase{"SignedOutPickupBoardAlwaysNeedsSignIn", false, false, false, true, "/pos/pickup-board", "/pos/login"},
        GateCase{"SignedOutReservationsOpen", false, false, false, false, "/pos/reservations", "/pos/reservations"},
        GateCase{"SignedOutSettingsOpen", false, false, false, false, "/pos/settings", "/pos/settings"},
        GateCase{"SignedInLoginGoesToRegister", false, false, true, false, "/pos/login", "/pos/register"},
        GateCase{"SignedOutLoginStays", false, false, false, false, "/pos/login", "/pos/login"}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

TEST(AppRouter, ANewCloudSyncStateRerunsTheGatesForTheCurrentLocation) {
    AppRouter router(std::make_shared<QuietLog>());
    auto cloud = std::make_shared<FakeCloudSync>();
    router.setCloudSyncBloc(cloud);
    testing::awaitTask(router.go("/pos/settings"));
    EXPECT_EQ(router.currentLocation(), "/pos/settings");
    cloud->emit({false, true});
    EXPECT_EQ(router.currentLocation(), "/offline-blocked");
    cloud->emit({false, false});  // the block ends: the offline-block screen stays
    EXPECT_EQ(router.currentLocation(), "/offline-blocked");
    cloud->emit({true, false});
    EXPECT_EQ(router.currentLocation(), "/");
}

TEST(AppRouter, WithoutACloudSyncNeitherGlobalGateApplies) {
    EXPECT_EQ(globalRedirect(std::nullopt, "/pos/register"), std::nullopt);
    EXPECT_EQ(globalRedirect(CloudSyncGateState{false, false}, "/pos/register"), std::nullopt);
}

TEST(AppRouter, BranchesKeepTheirStacksAndPushedScreensPop) {
    AppRouter router(std::make_shared<QuietLog>());
    router.guardSources().isAuthenticated = [] { return true; };
    testing::awaitTask(router.go("/pos/orders"));
    testing::awaitTask(router.push("/pos/pay"));
    EXPECT_EQ(router.currentLocation(), "/pos/pay");
    EXPECT_TRUE(router.canPop());
    testing::awaitTask(router.go("/pos/settings"));
    EXPECT_EQ(router.branch(), 1);
    router.goBranch(0);  // back to the screen the shop branch was left on
    EXPECT_EQ(router.currentLocation(), "/pos/pay");
    router.pop();
    EXPECT_EQ(router.currentLocation(), "/pos/orders");
}

TEST(AppRouter, ARedirectLoopEndsWithAFailureAndLeavesTheScreen) {
    AppRouter router(std::make_shared<QuietLog>());
    bool signedIn = false;
    // A broken sign-in state that flips at every read makes login and register send to
    // each other.
    router.guardSources().isAuthenticated = [&signedIn] { return signedIn = !signedIn; };
    QString failed;
    QObject::connect(&router, &AppRouter::navigationFailed, [&failed](const QString& location, const QString&) {
        failed = location;
    });
    testing::awaitTask(router.go("/pos/login"));
    EXPECT_EQ(failed, QStringLiteral("/pos/login"));
    EXPECT_EQ(router.currentLocation(), "/");
}

TEST(RouteGuards, TheDeviceTabsAreCachedPerDeviceAndEmptyAnswersAreNot) {
    DeviceTabCache cache;
    RouteGuardSources sources;
    int reads = 0;
    sources.posConfigurationIdByDeviceId = [&reads](std::int64_t id) -> QCoro::Task<std::optional<std::string>> {
        ++reads;
        if (id == 9) co_return std::nullopt;
        co_return std::string("cfg");
    };
    sources.fetchNavigationSetup = [](std::string) -> QCoro::Task<std::optional<std::vector<NavigationTabEntry>>> {
        co_return std::vector<NavigationTabEntry>{{"t", NavigationTabType::customers}};
    };
    RouteGuards guards(sources, cache);
    EXPECT_EQ(testing::awaitTask(guards._deviceNavigationTabs(1)).size(), 1u);
    EXPECT_EQ(testing::awaitTask(guards._deviceNavigationTabs(1)).size(), 1u);
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(testing::awaitTask(guards._deviceNavigationTabs(9)).empty());
    EXPECT_TRUE(testing::awaitTask(guards._deviceNavigationTabs(9)).empty());
    EXPECT_EQ(reads, 3);
}

TEST(RouteGuards, AFailingReadClosesTheTabBeforeSignIn) {
    DeviceTabCache cache;
    RouteGuardSources sources;
    sources.posDeviceId = [] { return std::optional<std::int64_t>(1); };
    sources.posConfigurationIdByDeviceId = [](std::int64_t) -> QCoro::Task<std::optional<std::string>> {
        throw std::runtime_error("database closed");
        co_return std::nullopt;
    };
    sources.fetchNavigationSetup = [](std::string) -> QCoro::Task<std::optional<std::vector<NavigationTabEntry>>> {
        co_return std::nullopt;
    };
    RouteGuards guards(sources, cache);
    EXPECT_EQ(testing::awaitTask(guards.tabRoute(NavigationTabType::customers)), "/pos/login");
}

TEST(NavigationUtil, ServiceIsHeldBackByUnprocessedItemsUnlessBlockingIsOff) {
    AppRouter router(std::make_shared<QuietLog>());
    router.guardSources().isAuthenticated = [] { return true; };
    NavigationSources sources;
    int warnings = 0;
    sources.hasOrderBloc = [] { return true; };
    sources.unprocessedItemsGuardEnabled = [] { return std::optional<bool>(true); };
    sources.printRouteCacheIsEmpty = [] { return false; };
    sources.orderAllowsServiceNavigation = [] { return false; };
    sources.showBlockingWarning = [&warnings] { ++warnings; };
    testing::awaitTask(router.go("/pos/register"));
    testing::awaitTask(NavigationUtil::navigateTo(router, sources, NavigationTabType::service));
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(router.currentLocation(), "/pos/register");
    testing::awaitTask(NavigationUtil::navigateTo(router, sources, NavigationTabType::service, false));
    EXPECT_EQ(router.currentLocation(), "/pos/service");
    sources.unprocessedItemsGuardEnabled = [] { return std::optional<bool>(false); };
    testing::awaitTask(NavigationUtil::navigateTo(router, sources, NavigationTabType::delivery));
    EXPECT_EQ(router.currentLocation(), "/pos/deliveries");
    testing::awaitTask(NavigationUtil::navigateTo(router, sources, NavigationTabType::unknown));
    EXPECT_EQ(router.currentLocation(), "/pos/deliveries");
}

TEST(NavigationUtil, WithoutADefaultTabTheRegisterOpens) {
    AppRouter router(std::make_shared<QuietLog>());
    router.guardSources().isAuthenticated = [] { return true; };
    testing::awaitTask(router.go("/pos/orders"));
    testing::awaitTask(NavigationUtil::navigateToDefault(router, NavigationSources{}));
    EXPECT_EQ(router.currentLocation(), "/pos/register");
}

TEST(NavigationUtil, ADefaultTabWithoutBlockingIsSelectedAndOpened) {
    AppRouter router(std::make_shared<QuietLog>());
    router.guardSources().isAuthenticated = [] { return true; };
    NavigationSources sources;
    std::vector<std::string> selected;
    sources.defaultTab = [] { return std::optional<DefaultNavigationTab>({"k-orders", NavigationTabType::recentOrders}); };
    sources.tabSelected = [&selected](const std::string& key) { selected.push_back(key); };
    testing::awaitTask(NavigationUtil::navigateToDefault(router, sources, false));
    EXPECT_THAT(selected, ElementsAre("k-orders"));
    EXPECT_EQ(router.currentLocation(), "/pos/orders");
}

}  // namespace
}  // namespace brelo
