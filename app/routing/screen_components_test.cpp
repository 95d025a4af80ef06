#include "app/routing/screen_components.h"

#include "app/main.h"
#include "app/routing/app_router.h"
#include "app/routing/route_table.h"

#include "testing/await_task.h"

#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

namespace brelo {
namespace {

struct NoScreenLog final : LogSink {
    void log(LogLevel, const std::string&, std::exception_ptr) override {}
};

class ScreenComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setUpQmlEngine(&engine);
        QQmlEngine::setContextForObject(&components, engine.rootContext());
    }
    QQmlEngine engine;
    ScreenComponents components;
};

// Every route's screen type loads: a name the route table gets wrong fails here.
TEST_F(ScreenComponentsTest, EveryRoutesScreenTypeLoads) {
    for (const auto& route : appRoutes()) {
        const QString module = QString::fromStdString(route.qmlType.module);
        const QString type = QString::fromStdString(route.qmlType.name);
        QQmlComponent* component = components.component(module, type);
        ASSERT_NE(component, nullptr) << route.path;
        std::unique_ptr<QObject> screen(component->create());
        ASSERT_NE(screen, nullptr) << route.path << ": " << component->errorString().toStdString();
    }
}

TEST_F(ScreenComponentsTest, MakesTheNamedTypeOnceAndRefusesOtherNames) {
    QQmlComponent* init = components.component("Brelo.App", "InitAppScreen");
    ASSERT_NE(init, nullptr);
    std::unique_ptr<QObject> screen(init->create());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->objectName(), "initAppScreen");
    EXPECT_EQ(components.component("Brelo.App", "InitAppScreen"), init);
    std::unique_ptr<QObject> placeholder(components.component("Brelo.App", "RoutePlaceholder")->create());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->objectName(), "routePlaceholder");

    EXPECT_EQ(components.component("Brelo.App", "NoSuchScreen"), nullptr);
    EXPECT_EQ(components.component("Brelo.Nowhere", "InitAppScreen"), nullptr);
    EXPECT_EQ(components.component("Brelo.App", "initAppScreen"), nullptr);
    EXPECT_EQ(components.component("Brelo.App\nimport QtQuick", "Item"), nullptr);
    EXPECT_EQ(components.component("Brelo.App", "Item {} Item"), nullptr);
    EXPECT_EQ(components.component("", "InitAppScreen"), nullptr);
}

TEST(ScreenComponents, OutsideAnEngineMakesNothing) {
    ScreenComponents components;
    EXPECT_EQ(components.component("Brelo.App", "InitAppScreen"), nullptr);
}

TEST(RouteScreenTypes, BuiltScreensNameTheirTypeAndTheOthersThePlaceholder) {
    for (const auto& route : appRoutes()) {
        EXPECT_TRUE(ScreenComponents::validNames(QString::fromStdString(route.qmlType.module),
                                                 QString::fromStdString(route.qmlType.name)))
            << route.path;
        if (route.path == "/init-app") {
            EXPECT_EQ(route.qmlType, (QmlTypeName{"Brelo.App", "InitAppScreen"}));
        } else {
            EXPECT_EQ(route.qmlType, kPlaceholderScreenType) << route.path;
        }
    }
}

TEST(RouteScreenTypes, TheRouterNamesTheTypeOfTheCurrentScreen) {
    AppRouter router(std::make_shared<NoScreenLog>());
    testing::awaitTask(router.go("/init-app"));
    ASSERT_EQ(router.currentLocation(), "/init-app");
    EXPECT_EQ(router.screenModule(), "Brelo.App");
    EXPECT_EQ(router.screenType(), "InitAppScreen");
    testing::awaitTask(router.go("/pos/login"));
    ASSERT_EQ(router.currentLocation(), "/pos/login");
    EXPECT_EQ(router.screenType(), "RoutePlaceholder");
    EXPECT_EQ(router.screen(), "LoginScreen");
}

}  // namespace
}  // namespace brelo
