#pragma once

#include "app/database/sql_value.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace brelo::db {

// One entry of the in-app log's "database" channel.
class DatabaseTalkerLog {
public:
    explicit DatabaseTalkerLog(std::string message, std::optional<std::string> operationType = std::nullopt,
                               std::optional<std::string> statement = std::nullopt,
                               std::optional<SqlArgs> args = std::nullopt,
                               std::optional<std::chrono::microseconds> duration = std::nullopt);

    // "Duration: 0:00:00.004213 :: <message>" with a duration, else the message itself.
    const std::string& message() const { return _text; }
    const std::optional<std::string>& operationType() const { return _operationType; }
    const std::optional<std::string>& statement() const { return _statement; }
    const std::optional<SqlArgs>& args() const { return _args; }
    const std::optional<std::chrono::microseconds>& duration() const { return _duration; }
    std::string title() const { return "Database"; }
    std::string key() const { return "database"; }

private:
    std::string _text;
    std::optional<std::string> _operationType;
    std::optional<std::string> _statement;
    std::optional<SqlArgs> _args;
    std::optional<std::chrono::microseconds> _duration;
};

// "H:MM:SS.uuuuuu", as in 0:00:00.004213.
std::string durationText(std::chrono::microseconds duration);

// Receives the log entries; called on the database thread.
using DatabaseLogSink = std::function<void(const DatabaseTalkerLog&)>;

}  // namespace brelo::db
