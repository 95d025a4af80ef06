#pragma once

#include "app/database/sql_value.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace brelo::db {

// One entry of the in-app log's "database" channel. A statement's entry keeps its statement
// text and arguments as they are and writes its texts on first use, wherever it is read
// (every statement of every job makes one; most are never read on the database thread).
class DatabaseTalkerLog {
public:
    explicit DatabaseTalkerLog(std::string message, std::optional<std::string> operationType = std::nullopt,
                               std::optional<std::string> statement = std::nullopt,
                               std::optional<SqlArgs> args = std::nullopt,
                               std::optional<std::chrono::microseconds> duration = std::nullopt);
    // A statement's entry: the message "<operation>: <sql> (Args: <args>)", which is also its
    // statement text (with the arguments the log may show).
    static DatabaseTalkerLog ofStatement(std::string operationType, std::string sql, SqlArgs args,
                                         std::chrono::microseconds duration);

    // "Duration: 0:00:00.004213 :: <message>" with a duration, else the message itself.
    const std::string& message() const;
    const std::optional<std::string>& operationType() const { return _operationType; }
    const std::optional<std::string>& statement() const;
    const std::optional<SqlArgs>& args() const { return _args; }
    const std::optional<std::chrono::microseconds>& duration() const { return _duration; }
    std::string title() const { return "Database"; }
    std::string key() const { return "database"; }

private:
    DatabaseTalkerLog() = default;

    std::optional<std::string> _operationType;
    std::optional<SqlArgs> _args;
    std::optional<std::chrono::microseconds> _duration;
    // The statement's SQL, until its statement text is written.
    std::optional<std::string> _sql;
    mutable std::optional<std::string> _message;  // as given, or written from the statement
    mutable std::optional<std::string> _statement;
    mutable std::optional<std::string> _text;
};

// "H:MM:SS.uuuuuu", as in 0:00:00.004213.
std::string durationText(std::chrono::microseconds duration);

// Receives the log entries; called on the database thread.
using DatabaseLogSink = std::function<void(DatabaseTalkerLog)>;

}  // namespace brelo::db
