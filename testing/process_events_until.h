#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <chrono>

namespace brelo::testing {

// Runs the event loop until `done()` holds or `timeout` of real time has passed, and answers
// `done()`. For results that arrive from another thread (the database thread's watches):
// a loaded machine may take a while, so the limit is generous and only a fault reaches it.
template <typename Done>
bool processEventsUntil(Done&& done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() >= timeout.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Runs the event loop for `duration` of real time (to show that something does not happen).
inline void processEventsFor(std::chrono::milliseconds duration) {
    processEventsUntil([] { return false; }, duration);
}

}  // namespace brelo::testing
