#pragma once

// Lets services that write through a LogSink (the back-office client, the clock service,
// the scheduler) write into the in-app log.

#include "app/services/logging/logger.h"
#include "app/utils/log_sink.h"

#include <memory>

namespace brelo {

class LoggerLogSink final : public LogSink {
public:
    explicit LoggerLogSink(std::shared_ptr<Logger> logger) : _logger(std::move(logger)) {}

    void log(LogLevel level, const std::string& message, std::exception_ptr error = nullptr) override;

private:
    std::shared_ptr<Logger> _logger;
};

}  // namespace brelo
