// The program and the app library as the till starts them: the window opens on the routed
// screens, the local database is created in the per-user data folder, a database the build
// cannot open ends on the start-up failure screen, and the program closes cleanly.

#include "app/database/database.h"
#include "app/database/generated/enums.h"
#include "app/database/schema_migration.h"
#include "app/injection/service_registry.h"
#include "app/main.h"
#include "app/routing/root_navigator.h"
#include "app/services/clock_drift.h"
#include "app/services/logging/logger.h"
#include "testing/process_events_until.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace brelo;

// The build puts the test binaries in <build>/tests, the program in <build>/bin and the
// screenshots in <build>/screens.
QString buildPath(const QString& relative) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../") + relative;
}
QString programPath() { return buildPath(QStringLiteral("bin/brelo_pos")); }
QString screensDir() { return buildPath(QStringLiteral("screens")); }

QString databaseIn(const QTemporaryDir& data) {
    return data.path() + QStringLiteral("/brelo_pos/brelo_pos.db");
}

int versionOf(const QString& path) {
    db::Database database(db::DatabaseOptions{path.toStdString(), {}, {}, {}});
    auto task = database.read([](db::Executor& executor) { return db::userVersion(executor); });
    int version = -1;
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        version = co_await std::move(task);
        done = true;
    };
    auto waiting = run();
    EXPECT_TRUE(brelo::testing::processEventsUntil([&] { return done; }, std::chrono::milliseconds(10000)));
    return version;
}

void writeVersion(const QString& path, int version) {
    QDir().mkpath(QFileInfo(path).path());
    db::Database database(db::DatabaseOptions{path.toStdString(), {}, {}, {}});
    auto task = database.write(
        [](db::Executor& executor, int stamped) {
            executor.runCustom("CREATE TABLE marker (id INTEGER)");
            executor.runCustom("PRAGMA user_version = " + std::to_string(stamped));
        },
        version);
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        co_await std::move(task);
        done = true;
    };
    auto waiting = run();
    EXPECT_TRUE(brelo::testing::processEventsUntil([&] { return done; }, std::chrono::milliseconds(10000)));
}

// Starts brelo_pos with its data in `data`; returns its output up to the first routed frame.
QByteArray startProgram(QProcess& program, const QTemporaryDir& data) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(programPath(), {});
    if (!program.waitForStarted(10000)) return {};
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    // The app announces its first frame, then the host its shown window (same frame).
    while (!(output.contains("Start-up :: first frame") && output.contains("brelo_pos: main window shown")) &&
           !output.contains("Start-up failed") && waited.elapsed() < 30000 && program.state() == QProcess::Running) {
        program.waitForReadyRead(500);
        output += program.readAll();
    }
    return output;
}

void stop(QProcess& program) {
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not close";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
}

TEST(HostTest, ProgramCreatesItsDatabaseAndOpensItAgainOnTheNextStart) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    {
        QProcess program;
        const QByteArray output = startProgram(program, data);
        ASSERT_TRUE(output.contains("Start-up :: first frame")) << output.toStdString();
        EXPECT_TRUE(output.contains("brelo_pos: main window shown")) << output.toStdString();
        stop(program);
    }
    ASSERT_TRUE(QFile::exists(databaseIn(data)));
    // The clean exit closed the database: the log is gone (or empty) and a copy of the main
    // file alone holds the created schema.
    const QFileInfo wal(databaseIn(data) + QStringLiteral("-wal"));
    EXPECT_TRUE(!wal.exists() || wal.size() == 0) << wal.size();
    const QString copy = data.path() + QStringLiteral("/copy.db");
    ASSERT_TRUE(QFile::copy(databaseIn(data), copy));
    EXPECT_EQ(versionOf(copy), 48);
    EXPECT_EQ(versionOf(databaseIn(data)), 48);
    EXPECT_TRUE(QFile::exists(data.path() + QStringLiteral("/brelo_pos/shared_preferences.json")) ||
                QDir(data.path() + QStringLiteral("/brelo_pos")).exists());
    {
        QProcess program;
        const QByteArray output = startProgram(program, data);
        ASSERT_TRUE(output.contains("Start-up :: first frame")) << output.toStdString();
        EXPECT_FALSE(output.contains("Start-up failed")) << output.toStdString();
        stop(program);
    }
    EXPECT_EQ(versionOf(databaseIn(data)), 48);
}

TEST(HostTest, ProgramWithoutItsLibraryExitsWithOne) {
    // A copy of the program in a folder with no "data" beside it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("brelo_pos"));
    ASSERT_TRUE(QFile::copy(programPath(), copy));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(copy, {});
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitCode(), 1);
}

// In this process: one start per test (every test case runs in a process of its own).
class InProcessStart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_data.isValid());
        qputenv("XDG_DATA_HOME", _data.path().toUtf8());
        _view.resize(1280, 720);
    }

    void start() {
        const QStringList arguments;
        ASSERT_EQ(appMain(&_view, &arguments), 0);
        _view.show();
        ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return _view.isExposed(); }));
        ASSERT_NE(_view.rootObject(), nullptr);
    }

    QString text(const char* objectName) const {
        auto* item = _view.rootObject()->findChild<QObject*>(QString::fromLatin1(objectName));
        return item ? item->property("text").toString() : QString();
    }

    void saveScreen(const QString& name) {
        const QImage frame = _view.grabWindow();
        ASSERT_FALSE(frame.isNull());
        QDir().mkpath(screensDir());
        EXPECT_TRUE(frame.save(screensDir() + QStringLiteral("/") + name));
    }

    QTemporaryDir _data;
    QQuickView _view;
};

TEST_F(InProcessStart, AnEmptyDataFolderReachesTheSignInScreen) {
    start();
    EXPECT_EQ(_view.rootObject()->objectName(), QStringLiteral("appRoot"));
    QObject* router = _view.rootObject()->property("router").value<QObject*>();
    ASSERT_NE(router, nullptr);
    EXPECT_TRUE(brelo::testing::processEventsUntil(
        [&] { return router->property("location").toString() == QStringLiteral("/pos/login"); },
        std::chrono::milliseconds(15000)))
        << router->property("location").toString().toStdString();
    EXPECT_EQ(router->property("screen").toString(), QStringLiteral("LoginScreen"));
    EXPECT_TRUE(brelo::testing::processEventsUntil(
        [&] { return text("placeholderTitle") == QStringLiteral("LoginScreen"); }, std::chrono::milliseconds(5000)));
    EXPECT_EQ(versionOf(databaseIn(_data)), 48);
    brelo::testing::processEventsFor(std::chrono::milliseconds(100));
    saveScreen(QStringLiteral("main.png"));
}

// What the start-up connects beside the screens: the root navigator for code outside any
// screen, the start-up tasks' drift check through the registry's clock drift holder, and the
// converters' error entries, which go to the in-app log (silent in this build) instead of
// the console.
TEST_F(InProcessStart, TheRootNavigatorTheDriftCheckAndTheConverterLogAreConnected) {
    start();
    EXPECT_EQ(appRouterContext(), _view.rootObject());

    auto drift = serviceRegistry().get<ClockDriftBloc>();
    EXPECT_TRUE(brelo::testing::processEventsUntil(
        [&] { return drift->state().kind != ClockDriftState::Kind::initial; }, std::chrono::milliseconds(20000)))
        << "the start-up tasks did not run the drift check";

    static std::vector<QString> console;
    console.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { console.push_back(message); });
    db::invalidTableType("ROUND");
    brelo::testing::processEventsFor(std::chrono::milliseconds(50));
    qInstallMessageHandler(previous);
    for (const QString& line : console) {
        EXPECT_FALSE(line.contains(QStringLiteral("Invalid TableTypeEnum value from DB: ROUND"))) << line.toStdString();
    }
}

class UnopenableDatabase : public InProcessStart, public ::testing::WithParamInterface<int> {};

TEST_P(UnopenableDatabase, EndsOnTheStartUpFailureScreen) {
    writeVersion(databaseIn(_data), GetParam());
    start();
    EXPECT_EQ(_view.rootObject()->objectName(), QStringLiteral("startupFailure"));
    QObject* failure = _view.rootObject()->property("failure").value<QObject*>();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->property("title").toString(), QStringLiteral("Brelo POS couldn't start"));
    // The cause first, then the file; no Restart, which cannot help with either file.
    const QString body = failure->property("body").toString();
    const QString headline = GetParam() == 1
                                 ? QStringLiteral("The till's database is of a version this till cannot open.")
                                 : QStringLiteral("The till's database was made by a newer version of the till.");
    EXPECT_TRUE(body.startsWith(headline)) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("Database file: ") + databaseIn(_data))) << body.toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("Restart"))) << body.toStdString();
    EXPECT_FALSE(failure->property("canRestart").toBool());
    auto* restartButton = _view.rootObject()->findChild<QQuickItem*>(QStringLiteral("restartButton"));
    ASSERT_NE(restartButton, nullptr);
    EXPECT_FALSE(restartButton->isVisible());
    const QString details = failure->property("details").toString();
    if (GetParam() == 1) {
        EXPECT_EQ(details, QStringLiteral("Unknown migration from 1"));
    } else {
        EXPECT_TRUE(details.contains(QStringLiteral("49"))) << details.toStdString();
    }
    EXPECT_EQ(text("detailsText"), details);
    EXPECT_EQ(versionOf(databaseIn(_data)), GetParam());
    brelo::testing::processEventsFor(std::chrono::milliseconds(100));
    saveScreen(QStringLiteral("startup_failure_v%1.png").arg(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Versions, UnopenableDatabase, ::testing::Values(1, 49));

}  // namespace
