#pragma once

#include <optional>
#include <string>

namespace brelo {

// Severity of a log line, most severe first; a level's priority is its position
// (critical = 0). Defined with the in-app logger.
enum class LogLevel { critical, error, warning, info, debug, verbose };

int logLevelPriority(std::optional<LogLevel> level);
std::string toString(LogLevel level);
std::optional<LogLevel> logLevelFromName(const std::string& name);

}  // namespace brelo
