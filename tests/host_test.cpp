// The program and the app library as the till starts them: the window opens on the root
// screen, renders, and closes cleanly.

#include "app/main.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

TEST(HostTest, ProgramShowsTheRootAndClosesOnTerminate) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(BRELO_POS_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    while (!output.contains("brelo_pos: main window shown") && waited.elapsed() < 30000 &&
           program.state() == QProcess::Running) {
        program.waitForReadyRead(500);
        output += program.readAll();
    }
    ASSERT_TRUE(output.contains("brelo_pos: main window shown")) << output.toStdString();

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not close";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
}

TEST(HostTest, ProgramWithoutItsLibraryExitsWithOne) {
    // A copy of the program in a folder with no "data" beside it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("brelo_pos"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRELO_POS_PROGRAM), copy));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(copy, {});
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitCode(), 1);
}

TEST(HostTest, RootScreenRendersIntoTheWindow) {
    QQuickView view;
    view.resize(1280, 720);
    const QStringList arguments;
    ASSERT_EQ(appMain(&view, &arguments), 0);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    ASSERT_NE(view.rootObject(), nullptr);
    EXPECT_EQ(view.rootObject()->objectName(), QStringLiteral("appRoot"));
    EXPECT_EQ(view.rootObject()->width(), 1280);

    const QImage frame = view.grabWindow();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.size(), QSize(1280, 720));
    // The title is drawn in dark text on the light background.
    int dark = 0;
    for (int y = 0; y < frame.height(); y += 2) {
        for (int x = 0; x < frame.width(); x += 2) {
            if (qGray(frame.pixel(x, y)) < 100) ++dark;
        }
    }
    EXPECT_GT(dark, 50);
    EXPECT_EQ(qGray(frame.pixel(5, 5)), qGray(qRgb(0xf5, 0xf5, 0xf7)));

    QDir().mkpath(QStringLiteral(BRELO_SCREENS_DIR));
    EXPECT_TRUE(frame.save(QStringLiteral(BRELO_SCREENS_DIR "/main.png")));
}

}  // namespace
