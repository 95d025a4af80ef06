#pragma once

// Where services write their log lines. The application's in-app logger implements it; the
// services of the clock, the scheduler and the back-office client are handed one.

#include "app/utils/describe_error.h"
#include "app/utils/log_level.h"

#include <exception>
#include <string>
#include <vector>

namespace brelo {

class LogSink {
public:
    virtual ~LogSink() = default;
    // Writes one line; `error` is the failure the line is about, when there is one.
    virtual void log(LogLevel level, const std::string& message, std::exception_ptr error = nullptr) = 0;

    void debug(const std::string& message) { log(LogLevel::debug, message); }
    void info(const std::string& message) { log(LogLevel::info, message); }
    void warning(const std::string& message) { log(LogLevel::warning, message); }
    void error(const std::string& message, std::exception_ptr error = nullptr) {
        log(LogLevel::error, message, error);
    }
};

// Keeps every line in memory; for tests and for code that runs before the logger exists.
class MemoryLogSink final : public LogSink {
public:
    struct Entry {
        LogLevel level;
        std::string message;
        std::string errorText;  // what() of the error, when there was one
    };

    void log(LogLevel level, const std::string& message, std::exception_ptr error = nullptr) override;

    const std::vector<Entry>& entries() const { return _entries; }
    void clear() { _entries.clear(); }
    // How many lines contain `fragment`.
    int count(const std::string& fragment) const;
    bool contains(const std::string& fragment) const { return count(fragment) > 0; }

private:
    std::vector<Entry> _entries;
};

// Drops every line.
class NullLogSink final : public LogSink {
public:
    void log(LogLevel, const std::string&, std::exception_ptr) override {}
};


}  // namespace brelo
