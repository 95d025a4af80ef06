#include "brelo_analytics/analytics_call_queue.h"

#include <QtCore/QDebug>

namespace brelo {

namespace {

std::string describe(const async::TimedResult& result) {
    if (result.outcome == async::Outcome::timedOut) return "timed out";
    try {
        if (result.error) std::rethrow_exception(result.error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "unknown error";
}

}  // namespace

AnalyticsCallQueue::AnalyticsCallQueue(std::string name, async::Sleeper sleep, DeveloperLog log)
    : _name(std::move(name)), _sleep(std::move(sleep)), _log(std::move(log)) {
    if (!_log) _log = [](const std::string& line) { qDebug().noquote() << QString::fromStdString(line); };
}

QCoro::Task<void> AnalyticsCallQueue::run(std::string label, Call call, std::chrono::milliseconds timeout) {
    co_await _tail.lock();
    async::AsyncLockGuard guard(_tail);
    async::Sleeper sleep = _sleep;
    const async::TimedResult result = co_await async::waitAtMost(std::move(call), timeout, std::move(sleep));
    if (result.outcome != async::Outcome::completed) {
        _log(_name + " " + label + " failed: " + describe(result));
    }
}

}  // namespace brelo
