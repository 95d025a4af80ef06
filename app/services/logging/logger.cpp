#include "app/services/logging/logger.h"

#include "app/environment/environment.h"

#include <QtCore/QDateTime>

#include <cstdio>

namespace brelo {

int logLevelPriority(std::optional<LogLevel> level) { return level ? static_cast<int>(*level) : 6; }

std::string toString(LogLevel level) {
    static const char* names[] = {"critical", "error", "warning", "info", "debug", "verbose"};
    return names[static_cast<int>(level)];
}

std::optional<LogLevel> logLevelFromName(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(LogLevel::verbose); ++i) {
        if (toString(static_cast<LogLevel>(i)) == name) return static_cast<LogLevel>(i);
    }
    return std::nullopt;
}

Logger::Logger(LoggerSettings settings, std::shared_ptr<LogObserver> observer, Clock& clock, ConsoleSink console)
    : _settings(std::move(settings)), _observer(std::move(observer)), _clock(clock), _console(std::move(console)) {
    if (!_console) {
        _console = [](const std::string& line) {
            std::fputs(line.c_str(), stderr);
            std::fputc('\n', stderr);
        };
    }
    for (const char* key : {"critical", "error", "warning", "info", "debug", "verbose", "exception", "route"}) {
        _kinds[key] = key;
    }
}

void Logger::registerKind(const std::string& key, const std::string& title) { _kinds[key] = title; }

std::string Logger::consoleLine(const LogRecord& record) const {
    const QString time = QDateTime::fromMSecsSinceEpoch(record.timeMicros / 1000, _clock.localZone())
                             .toString(QStringLiteral("HH:mm:ss.zzz"));
    std::string line = "[" + record.title + "] | " + time.toStdString() + " | " + record.message;
    if (record.error) line += "\n" + *record.error;
    const auto pen = _settings.pens.find(record.key);
    if (pen != _settings.pens.end()) line = pen->second + line + "\x1b[0m";
    return line;
}

void Logger::log(LogRecord record) {
    if (!_settings.enabled) return;
    if (record.timeMicros == 0) record.timeMicros = _clock.nowMicros();
    if (record.title.empty()) {
        const auto kind = _kinds.find(record.key);
        record.title = kind != _kinds.end() ? kind->second : record.key;
    }
    if (_settings.useConsoleLogs) _console(consoleLine(record));
    if (_settings.useHistory) {
        _history.push_back(record);
        while (_history.size() > _settings.maxHistoryItems) _history.pop_front();
    }
    if (_observer) _observer->onLog(record);
}

namespace {
LogRecord plain(LogLevel level, const std::string& message) {
    LogRecord record;
    record.key = toString(level);
    record.title = record.key;
    record.level = level;
    record.message = message;
    return record;
}
}  // namespace

void Logger::critical(const std::string& message, std::optional<std::string> error) {
    auto record = plain(LogLevel::critical, message);
    record.error = std::move(error);
    log(std::move(record));
}
void Logger::error(const std::string& message, std::optional<std::string> error, std::optional<std::string> stackTrace) {
    auto record = plain(LogLevel::error, message);
    record.error = std::move(error);
    record.stackTrace = std::move(stackTrace);
    log(std::move(record));
}
void Logger::warning(const std::string& message) { log(plain(LogLevel::warning, message)); }
void Logger::info(const std::string& message) { log(plain(LogLevel::info, message)); }
void Logger::debug(const std::string& message) { log(plain(LogLevel::debug, message)); }
void Logger::verbose(const std::string& message) { log(plain(LogLevel::verbose, message)); }

void Logger::logKind(const LogKind& kind, LogLevel level, const std::string& message) {
    LogRecord record;
    record.key = kind.key;
    record.title = kind.title;
    record.level = level;
    record.message = message;
    log(std::move(record));
}

std::map<std::string, std::string> LogModule::consolePens() {
    const std::string black = "\x1b[30m";
    return {{"debug", black},
            {"verbose", black},
            {"database", black},
            {"sync-master", "\x1b[38;5;200m"},
            {"sync-slave", "\x1b[38;5;200m"},
            {"print-route-eval", "\x1b[38;5;214m"}};
}

std::shared_ptr<AppLogger> LogModule::provideLogger(std::shared_ptr<LogObserver> observer, Clock& clock) {
    LoggerSettings settings;
    settings.enabled = Environment::logEnabled();
    settings.useConsoleLogs = Environment::logConsoleLogs();
    settings.useHistory = Environment::logHistory();
    settings.pens = consolePens();
    return std::make_shared<AppLogger>(std::move(settings), std::move(observer), clock);
}

}  // namespace brelo
