#include "app/database/database_talker_log.h"

#include <fmt/format.h>

namespace brelo::db {

std::string durationText(std::chrono::microseconds duration) {
    const bool negative = duration.count() < 0;
    const std::int64_t total = negative ? -duration.count() : duration.count();
    const std::int64_t micros = total % 1000000;
    const std::int64_t seconds = total / 1000000;
    return fmt::format("{}{}:{:02}:{:02}.{:06}", negative ? "-" : "", seconds / 3600, (seconds / 60) % 60,
                       seconds % 60, micros);
}

DatabaseTalkerLog::DatabaseTalkerLog(std::string message, std::optional<std::string> operationType,
                                     std::optional<std::string> statement, std::optional<SqlArgs> args,
                                     std::optional<std::chrono::microseconds> duration)
    : _text(duration ? fmt::format("Duration: {} :: {}", durationText(*duration), message) : std::move(message)),
      _operationType(std::move(operationType)),
      _statement(std::move(statement)),
      _args(std::move(args)),
      _duration(duration) {}

}  // namespace brelo::db
