#include "app/features/unified_configuration/presentation/unified_config_failure_notice.h"

#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/features/unified_configuration/test_support/config_test_stack.h"
#include "testing/qml_view.h"
#include "testing/source_tree.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brelo::unified_config {
namespace {

using brelo::testing::awaitTask;

struct LabelCase {
    const char* name;
    const char* label;
};
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class Labels : public ::testing::TestWithParam<LabelCase> {};
TEST_P(Labels, NameTheConfigurationArea) { EXPECT_EQ(labelFor(GetParam().name), GetParam().label); }
INSTANTIATE_TEST_SUITE_P(Namespaces, Labels,
                         ::testing::Values(LabelCase{"pos", "POS"}, LabelCase{"rch_inlane", "RCH Inlane"},
                                           LabelCase{"viva_wallet", "Viva Wallet"}, LabelCase{"bov", "BOV"},
                                           LabelCase{"gift_receipt_variants", "Gift Receipt Variants"},
                                           LabelCase{"odd__name_", "Odd Name"}, LabelCase{"", ""}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::erase(n, '_');
                             return n.empty() ? std::string("empty") : n;
                         });

TEST(FailureTexts, JoinLabelsAndMessages) {
    EXPECT_EQ(joinLabels({}), "");
    EXPECT_EQ(joinLabels({"pos"}), "POS");
    EXPECT_EQ(joinLabels({"pos", "fiscal"}), "POS and Fiscal");
    EXPECT_EQ(joinLabels({"pos", "fiscal", "tenant"}), "POS, Fiscal and Tenant");
    const UnifiedConfigLoadError partial{{"pos", "fiscal"}, false};
    EXPECT_EQ(failureTitle(partial), "Some settings couldn't load");
    EXPECT_EQ(failureMessage(partial),
              "This till couldn't read its latest POS and Fiscal settings, so features that use them may not work as "
              "set up. Tap Refresh to try again, or continue and contact Brelo support.");
    const UnifiedConfigLoadError total{{}, true};
    EXPECT_EQ(failureTitle(total), "Settings couldn't load");
    EXPECT_THAT(failureMessage(total), ::testing::StartsWith("This till couldn't read its settings, so it can't take"));
    EXPECT_EQ(enumText(UnifiedConfigFailureSheetResult::refreshed), "UnifiedConfigFailureSheetResult.refreshed");
}

// Records the results the notice closed with.
struct ClosedSpy {
    explicit ClosedSpy(UnifiedConfigFailureNotice& notice) {
        QObject::connect(&notice, &UnifiedConfigFailureNotice::closed, [this](const QString& r) { results << r; });
    }
    bool wait(int ms) {
        QElapsedTimer t;
        t.start();
        const auto before = results.size();
        while (results.size() == before && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return results.size() > before;
    }
    QStringList results;
};

void settle(int ms = 50) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class FailureNoticeTest : public ::testing::Test {
protected:
    std::shared_ptr<UnifiedConfigurationState> stateWith(const Json& data) {
        stack.scriptDocument(data);
        auto state = std::make_shared<UnifiedConfigurationState>(UnifiedConfigUseCases::over(stack.repository),
                                                                 stack.log, stack.reports);
        awaitTask(state->refresh());
        return state;
    }
    void reloadWith(const std::shared_ptr<UnifiedConfigurationState>& state, const Json& data) {
        stack.scriptDocument(data);
        awaitTask(state->refresh());
        settle();
    }
    static Json brokenIn(std::initializer_list<const char*> names) {
        Json data = kGood;
        for (const char* name : names) data[name] = {{"jurisdiction", 5}, {"branding", 5}, {"ui", 5}};
        return data;
    }

    inline static const Json kGood = {{"pos", {{"ui", {{"theme", "dark"}}}}},
                                      {"fiscal", {{"jurisdiction", "mt"}}},
                                      {"tenant", {{"branding", {{"application_name", "Brelo"}}}}}};
    testing::ConfigTestStack stack;
};

TEST_F(FailureNoticeTest, APartialFailureOffersRefreshAndContinueAndContinuingSilencesTheSameError) {
    auto state = stateWith(brokenIn({"pos", "fiscal"}));
    UnifiedConfigFailureNotice notice(state);
    ClosedSpy closed(notice);
    settle();
    ASSERT_TRUE(notice.showing());
    EXPECT_EQ(notice.title(), "Some settings couldn't load");
    EXPECT_TRUE(notice.message().contains("latest POS and Fiscal settings"));
    EXPECT_TRUE(notice.canContinue());

    notice.continueAnyway();
    EXPECT_FALSE(notice.showing());
    EXPECT_EQ(closed.results, QStringList{"continuedWithout"});

    reloadWith(state, brokenIn({"pos", "fiscal"}));  // the same error: silent
    EXPECT_FALSE(notice.showing());
    reloadWith(state, brokenIn({"tenant"}));  // another set of areas: shown again
    EXPECT_TRUE(notice.showing());
    EXPECT_TRUE(notice.message().contains("latest Tenant settings"));
}

TEST_F(FailureNoticeTest, ARefreshThatFixesTheConfigurationClosesTheNotice) {
    auto state = stateWith(brokenIn({"fiscal"}));
    UnifiedConfigFailureNotice notice(state);
    ClosedSpy closed(notice);
    settle();
    ASSERT_TRUE(notice.showing());

    stack.scriptDocument(kGood);
    notice.refresh();
    EXPECT_TRUE(notice.refreshing());
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_EQ(closed.results, QStringList{"refreshed"});
    EXPECT_FALSE(notice.showing());
    EXPECT_FALSE(notice.refreshing());
}

TEST_F(FailureNoticeTest, ARefreshThatDoesNotFixItSaysSoAndStaysOpen) {
    auto state = stateWith(brokenIn({"fiscal"}));
    UnifiedConfigFailureNotice notice(state);
    settle();
    notice.refresh();
    QElapsedTimer t;
    t.start();
    while (!notice.stillFailing() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(notice.stillFailing());
    EXPECT_TRUE(notice.showing());
    notice.refresh();  // the line goes away while the next refresh runs
    EXPECT_FALSE(notice.stillFailing());
    t.restart();
    while (notice.refreshing() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(notice.stillFailing());
}

TEST_F(FailureNoticeTest, AWholeFailureWithNothingHeldOffersOnlyRefresh) {
    awaitTask(stack.database->write(&ConfigDao::insertItem, "pos", "ui", "{torn"));
    stack.setUp = false;
    auto state = std::make_shared<UnifiedConfigurationState>(UnifiedConfigUseCases::over(stack.repository), stack.log,
                                                             stack.reports);
    awaitTask(state->init());
    UnifiedConfigFailureNotice notice(state);
    settle();
    ASSERT_TRUE(notice.showing());
    EXPECT_TRUE(notice.isTotal());
    EXPECT_EQ(notice.title(), "Settings couldn't load");
    EXPECT_FALSE(notice.canContinue());
    notice.continueAnyway();  // not offered; nothing happens
    EXPECT_TRUE(notice.showing());
}

TEST_F(FailureNoticeTest, ASheetClosedByNavigationComesBackWhileTheErrorStands) {
    auto state = stateWith(brokenIn({"fiscal"}));
    UnifiedConfigFailureNotice notice(state);
    settle();
    notice.sheetDismissed();
    EXPECT_FALSE(notice.showing());
    settle();
    EXPECT_TRUE(notice.showing());
}

TEST_F(FailureNoticeTest, NoStateNoNotice) {
    UnifiedConfigFailureNotice notice(std::shared_ptr<UnifiedConfigurationState>{});
    settle();
    EXPECT_FALSE(notice.showing());
}

// Renders the notice over a screen offscreen and saves it (build/screens/...png).
TEST_F(FailureNoticeTest, RendersWithTheUiKit) {
    auto state = stateWith(brokenIn({"pos", "fiscal"}));
    UnifiedConfigFailureNotice notice(state);
    settle();
    ASSERT_TRUE(notice.showing());

    QQuickView view;
    ASSERT_TRUE(brelo::testing::showQmlView(view, QUrl("qrc:/Brelo/App/UnifiedConfiguration/UnifiedConfigFailureWrapper.qml"),
                                            {{"notice", QVariant::fromValue(&notice)}}, QSize(1000, 700)));
    settle(500);

    auto* root = view.rootObject();
    auto* sheet = root->findChild<QQuickItem*>("unifiedConfigFailureSheet");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->property("isOpen").toBool());
    auto* title = root->findChild<QQuickItem*>("messageTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), "Some settings couldn't load");
    auto* continueAction = root->findChild<QQuickItem*>("continueAction");
    ASSERT_TRUE(continueAction);
    EXPECT_TRUE(continueAction->isVisible());

    const QImage image = view.grabWindow();
    const QString dir = QString::fromStdString(brelo::testing::sourcePath("build/screens").string());
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + "/unified_config_failure_notice.png"));

    // "Continue anyway" closes the sheet.
    QMetaObject::invokeMethod(continueAction, "clicked");
    settle(400);
    EXPECT_FALSE(sheet->property("isOpen").toBool());
}

}  // namespace
}  // namespace brelo::unified_config
