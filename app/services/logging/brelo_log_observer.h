#pragma once

// Forwards in-app log records at or above the configured level to the error-reporting
// service's structured log, with the till's common attributes and, for HTTP and database
// records, attributes that describe the exchange or statement.

#include "app/services/error_reporting/sentry_client.h"
#include "app/services/logging/logger.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>

namespace brelo {

// The `logging` object of the device configuration's system settings.
struct LoggingConfigModel {
    std::optional<bool> enabled;
    std::optional<LogLevel> level;  // a text that is not a level name reads as absent

    static LoggingConfigModel fromJson(const nlohmann::ordered_json& json);
};

// Where request and response bodies, addresses and statement arguments are made safe before
// they leave the till. `standard()` is the HTTP log redaction (sanitised addresses, secrets
// redacted by key, payloads serialised to a bounded text); statement arguments arrive
// already redacted by the statement log. `passThrough()` changes nothing (tests only).
struct LogRedaction {
    std::function<std::string(const std::string& url)> sanitizeUrl;
    std::function<nlohmann::ordered_json(const nlohmann::ordered_json& body)> redactBody;
    // Statement arguments, given the statement they belong to.
    std::function<nlohmann::ordered_json(const std::string& statement, const nlohmann::ordered_json& args)>
        redactStatementArgs;
    std::function<std::string(const nlohmann::ordered_json& payload)> serialize;

    static LogRedaction standard();
    static LogRedaction passThrough();
};

class BreloLogObserver : public LogObserver {
public:
    // The logging settings; absent when the device configuration is not available. Any
    // failure counts as absent.
    using ConfigSource = std::function<QCoro::Task<std::optional<LoggingConfigModel>>()>;
    // The client to forward to (SentryHelper's by default); null sends nothing.
    using ClientSource = std::function<SentryClient*()>;

    explicit BreloLogObserver(ConfigSource config = {}, LogRedaction redaction = LogRedaction::standard(),
                              ClientSource client = {});

    void onLog(const LogRecord& record) override;

    static bool _shouldSendToSentry(const std::optional<LoggingConfigModel>& config, std::optional<LogLevel> level);
    static SentryLogLevel serviceLevel(std::optional<LogLevel> level);
    static std::string _formatBody(const LogRecord& record);
    Attributes buildAttributes(const LogRecord& record) const;

private:
    QCoro::Task<void> forward(LogRecord record);

    ConfigSource _config;
    LogRedaction _redaction;
    ClientSource _client;
};

}  // namespace brelo
