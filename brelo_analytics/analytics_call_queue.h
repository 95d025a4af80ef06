#pragma once

// Runs analytics calls strictly one after another in the order they were queued. Each call
// is waited for at most its timeout; a failed or slow call is written to the developer log
// as "<queue name> <label> failed" and never stops the calls behind it. Callers never see a
// failure.

#include "brelo_core/async_support.h"

#include <chrono>
#include <functional>
#include <string>

namespace brelo {

class AnalyticsCallQueue {
public:
    using Call = std::function<QCoro::Task<void>()>;
    using DeveloperLog = std::function<void(const std::string& line)>;

    static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

    AnalyticsCallQueue(std::string name, async::Sleeper sleep, DeveloperLog log = {});

    // Queues the call; the task completes when it has run (or was given up).
    QCoro::Task<void> run(std::string label, Call call, std::chrono::milliseconds timeout = kDefaultTimeout);

    const std::string& name() const { return _name; }

private:
    std::string _name;
    async::Sleeper _sleep;
    DeveloperLog _log;
    async::AsyncMutex _tail;
};

}  // namespace brelo
