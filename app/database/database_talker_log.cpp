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
    : _operationType(std::move(operationType)),
      _args(std::move(args)),
      _duration(duration),
      _message(std::move(message)),
      _statement(std::move(statement)) {}

DatabaseTalkerLog DatabaseTalkerLog::ofStatement(std::string operationType, std::string sql, SqlArgs args,
                                                 std::chrono::microseconds duration) {
    DatabaseTalkerLog entry;
    entry._operationType = std::move(operationType);
    entry._sql = std::move(sql);
    entry._args = std::move(args);
    entry._duration = duration;
    return entry;
}

const std::optional<std::string>& DatabaseTalkerLog::statement() const {
    if (!_statement && _sql) {
        const std::string args = _args ? sqlArgsText(*_args) : std::string();
        std::string text;
        text.reserve(_sql->size() + 9 + args.size() + 1);
        text.append(*_sql).append(" (Args: ").append(args).append(")");
        _statement = std::move(text);
    }
    return _statement;
}

const std::string& DatabaseTalkerLog::message() const {
    if (!_text) {
        if (!_message) {
            const auto& statementText = statement();
            _message = _operationType.value_or("") + ": " + statementText.value_or("");
        }
        _text = _duration ? fmt::format("Duration: {} :: {}", durationText(*_duration), *_message) : *_message;
    }
    return *_text;
}

}  // namespace brelo::db
