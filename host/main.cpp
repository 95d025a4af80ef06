// brelo_pos: the till program. It opens the main window, starts the app library from the
// folder "data" beside the program and runs until the window is closed (or the process is
// asked to terminate, which closes the window the same way).

#include "host/main_window.h"

#include <QtCore/QDebug>
#include <QtCore/QSocketNotifier>
#include <QtGui/QGuiApplication>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int gSignalPipe[2] = {-1, -1};

void onTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(gSignalPipe[0], &byte, 1);
}

// SIGTERM and SIGINT close the main window as the user would, so the app shuts down cleanly.
void closeOnTerminate(QQuickView& view) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, &view);
    QObject::connect(notifier, &QSocketNotifier::activated, &view, [&view] {
        char byte;
        [[maybe_unused]] auto read = ::read(gSignalPipe[1], &byte, 1);
        view.close();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("brelo_pos"));
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(MainWindow::kTitle));

    const QString dataDir = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
    auto window = MainWindow::create(dataDir, QCoreApplication::arguments().mid(1));
    if (!window) return 1;

    QQuickView& view = window->view();
    closeOnTerminate(view);
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [] {
        static bool announced = false;
        if (!announced) qInfo("brelo_pos: main window shown");
        announced = true;
    });
    view.showMaximized();
    return application.exec();
}
