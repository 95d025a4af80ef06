#include "app/app.h"

#include "brelo_ui/theme/theme.h"
#include "testing/qml_view.h"
#include "testing/source_tree.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace brelo {
namespace {

struct SilentAppLog final : LogSink {
    void log(LogLevel, const std::string&, std::exception_ptr) override {}
};

InitTaskStatus initStatus(const char* id, InitTaskState state, std::optional<std::string> detail = std::nullopt) {
    return InitTaskStatus{id, std::string("Task ") + id, state, std::move(detail)};
}

QString taskRole(IdListModel& tasks, int row, const QByteArray& role) {
    return tasks.data(tasks.index(row), tasks.roleNames().key(role)).toString();
}

TEST(InitAppViewModel, KeepsOneRowPerTaskAndChangesOnlyTheRowOfTheTaskThatMoved) {
    auto run = std::make_shared<InitAppRun>();
    InitAppViewModel model(run);
    IdListModel& tasks = *model.tasks();
    run->add(initStatus("database", InitTaskState::inProgress));
    run->add(initStatus("config", InitTaskState::pending));
    ASSERT_EQ(tasks.rowCount(), 2);

    std::vector<int> changedRows;
    int inserted = 0;
    QObject::connect(&tasks, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex&) { changedRows.push_back(from.row()); });
    QObject::connect(&tasks, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    run->add(initStatus("config", InitTaskState::error, "offline"));
    EXPECT_THAT(changedRows, ::testing::ElementsAre(1));
    EXPECT_EQ(inserted, 0);
    EXPECT_EQ(taskRole(tasks, 0, "id"), "database");
    EXPECT_EQ(taskRole(tasks, 1, "taskState"), "error");
    EXPECT_EQ(taskRole(tasks, 1, "detail"), "offline");
    EXPECT_EQ(taskRole(tasks, 1, "label"), "Task config");

    EXPECT_FALSE(model.done());
    run->close();
    EXPECT_TRUE(model.done());
}

// Renders the start-up checklist offscreen and saves it (build/screens/init_app_screen.png).
TEST(InitAppViewModel, TheStartUpScreenShowsEveryTaskWithItsDetail) {
    auto run = std::make_shared<InitAppRun>();
    InitAppViewModel model(run);
    run->add(initStatus("database", InitTaskState::completed));
    run->add(initStatus("config", InitTaskState::error, "offline"));
    run->add(initStatus("printers", InitTaskState::inProgress));

    QQuickView view;
    ASSERT_TRUE(brelo::testing::showQmlView(view, QUrl("qrc:/Brelo/App/qml/InitAppScreen.qml"),
                                            {{"model", QVariant::fromValue(&model)}}, QSize(800, 480)));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    // The visual tree: a repeater's rows are visual children only.
    QStringList texts;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->isVisible() && !item->property("text").toString().isEmpty()) texts << item->property("text").toString();
        for (QQuickItem* child : item->childItems()) collect(child);
    };
    collect(view.rootObject());
    EXPECT_TRUE(texts.contains("Task database")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Task config — offline"))) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Task printers")) << texts.join(" | ").toStdString();

    const QString dir = QString::fromStdString(brelo::testing::sourcePath("build/screens").string());
    QDir().mkpath(dir);
    EXPECT_TRUE(view.grabWindow().save(dir + "/init_app_screen.png"));
}

struct TextScaleCase {
    const char* name;
    std::optional<double> setting;
    double shown;
};
void PrintTo(const TextScaleCase& c, std::ostream* os) { *os << c.name; }

class RootTextScale : public ::testing::TestWithParam<TextScaleCase> {};

// The configuration's text scale reaches the UI kit's theme, where every screen reads it.
TEST_P(RootTextScale, GoesToTheTheme) {
    ui::Theme::instance()->setTextScale(3.0);  // a value left by an earlier root
    DovezADA::Dependencies deps;
    deps.router = std::make_shared<AppRouter>(std::make_shared<SilentAppLog>());
    const std::optional<double> setting = GetParam().setting;
    deps.textScaleSetting = [setting] { return setting; };
    DovezADA app(false, std::move(deps));
    EXPECT_DOUBLE_EQ(app.textScale(), GetParam().shown);
    EXPECT_DOUBLE_EQ(ui::Theme::instance()->textScale(), GetParam().shown);
    ui::Theme::instance()->setTextScale(1.0);
}

INSTANTIATE_TEST_SUITE_P(Settings, RootTextScale,
                         ::testing::Values(TextScaleCase{"Set", 1.25, 1.25}, TextScaleCase{"Absent", std::nullopt, 1.0},
                                           TextScaleCase{"Zero", 0.0, 1.0}, TextScaleCase{"Negative", -2.0, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RootApplicationObject, GivesTheScreensAConfigurationNoticeOverTheStateItWasGiven) {
    DovezADA::Dependencies deps;
    deps.router = std::make_shared<AppRouter>(std::make_shared<SilentAppLog>());
    DovezADA app(false, std::move(deps));
    ASSERT_NE(app.configurationNotice(), nullptr);
    EXPECT_FALSE(app.configurationNotice()->showing());
    EXPECT_FALSE(app.configurationNotice()->hasError());
}

}  // namespace
}  // namespace brelo
