#include "app/services/logging/logger_log_sink.h"

namespace brelo {

void LoggerLogSink::log(LogLevel level, const std::string& message, std::exception_ptr error) {
    if (!_logger) return;
    const std::optional<std::string> errorText =
        error ? std::optional<std::string>(describeError(error)) : std::nullopt;
    switch (level) {
    case LogLevel::critical: _logger->critical(message, errorText); break;
    case LogLevel::error: _logger->error(message, errorText); break;
    case LogLevel::warning: _logger->warning(errorText ? message + ": " + *errorText : message); break;
    case LogLevel::info: _logger->info(message); break;
    case LogLevel::debug: _logger->debug(message); break;
    case LogLevel::verbose: _logger->verbose(message); break;
    }
}

}  // namespace brelo
