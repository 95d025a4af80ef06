#include "app/startup/startup_runner.h"

#include "brelo_core/async_support.h"

#include <QtCore/QDebug>

#include <memory>
#include <stdexcept>

namespace brelo {


StartupRunner::StartupRunner(MountRoot mountRoot, Report report, FailureScreen failureScreen, Clock& clock,
                             Print print)
    : _mountRoot(std::move(mountRoot)),
      _report(std::move(report)),
      _failureScreen(std::move(failureScreen)),
      _clock(clock),
      _print(std::move(print)) {
    if (!_print) _print = [](const std::string& line) { qInfo().noquote() << QString::fromStdString(line); };
}

QCoro::Task<bool> StartupRunner::start(std::function<QCoro::Task<RootScreen>()> appBuilder,
                                       std::function<QCoro::Task<void>()> preparation) {
    std::exception_ptr failure;
    RootScreen root;
    try {
        co_await preparation();
        root = co_await appBuilder();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        try {
            _mountRoot(std::move(root));
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        co_await fail(failure);
        co_return false;
    }
    _started = true;
    co_return true;
}

QCoro::Task<void> StartupRunner::fail(std::exception_ptr error, const char* trace) {
    const std::string stackTrace = trace ? trace : "";
    const std::string message = describeError(error, "", "Unknown error");
    _print("Start-up failed: " + message + "\n" + stackTrace);

    auto reportId = std::make_shared<std::string>(kEmptyReportId);
    std::function<QCoro::Task<void>()> call = [this, error, stackTrace, reportId]() -> QCoro::Task<void> {
        if (!_report) co_return;
        std::string id = co_await _report(error, stackTrace);
        *reportId = std::move(id);
    };
    async::Sleeper sleep = [this](std::chrono::milliseconds delay) -> QCoro::Task<void> {
        co_await _clock.sleep(delay);
    };
    const async::TimedResult result =
        co_await async::waitAtMost(std::move(call), std::chrono::duration_cast<std::chrono::milliseconds>(reportTimeout),
                                   std::move(sleep));
    std::string id = result.outcome == async::Outcome::completed ? *reportId : std::string(kEmptyReportId);
    if (id.empty()) id = kEmptyReportId;

    if (_started) co_return;
    StartupFailureInfo info;
    if (id != kEmptyReportId) info.reportId = id;
    info.message = message;
    info.cause = startupFailureCause(error);
    if (!_failureScreen) co_return;
    try {
        _mountRoot(_failureScreen(std::move(info)));
    } catch (const std::exception& e) {
        _print(std::string("The start-up failure screen cannot be shown: ") + e.what());
    }
}

}  // namespace brelo
