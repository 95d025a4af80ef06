#pragma once

// The in-app log: one shared logger with named kinds (channels), an optional in-memory
// history for the log viewer, optional console output, and one observer that sees every
// accepted record.

#include "app/utils/clock.h"
#include "app/utils/log_level.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {

enum class HttpRecordType { request, response, failure };

struct HttpLogRequest {
    std::string method;
    std::string url;
    nlohmann::ordered_json body;  // null when none
};

struct HttpLogResponse {
    std::optional<int> statusCode;
    nlohmann::ordered_json body;
};

// What the HTTP client's log interceptor attaches to its records.
struct HttpLogData {
    HttpRecordType type = HttpRecordType::request;
    HttpLogRequest request;
    std::optional<HttpLogResponse> response;
    std::string errorType;                    // failure records: the failure kind's name
    std::optional<std::string> errorMessage;  // failure records
};

// What the database's statement interceptor attaches to its records.
struct DatabaseLogData {
    std::optional<std::string> operation;
    std::optional<std::string> statement;
    std::optional<nlohmann::ordered_json> args;  // an array
    std::optional<std::chrono::microseconds> duration;
};

struct LogRecord {
    std::string key;
    std::string title;
    std::optional<LogLevel> level;
    std::string message;
    std::optional<std::string> error;
    std::optional<std::string> stackTrace;
    std::int64_t timeMicros = 0;
    std::optional<HttpLogData> http;
    std::optional<DatabaseLogData> database;
};

// The application's own record kinds.
struct LogKind {
    const char* key;
    const char* title;
};

namespace log_kinds {
inline constexpr LogKind database{"database", "Database"};
inline constexpr LogKind sync{"sync", "Sync"};
inline constexpr LogKind ably{"ably", "Ably"};
inline constexpr LogKind masterConnection{"master-connection", "Master Connection"};
inline constexpr LogKind syncMaster{"sync-master", "Master Sync"};
inline constexpr LogKind slaveConnection{"slave-connection", "Slave Connection"};
inline constexpr LogKind syncSlave{"sync-slave", "Slave Sync"};
inline constexpr LogKind printRouteEval{"print-route-eval", "Print Route Eval"};
inline constexpr LogKind printJob{"print-job", "Print Job"};
inline constexpr LogKind cashMachine{"cash-machine", "Cash Machine"};
inline constexpr LogKind globalPayments{"global-payments", "Global Payments"};
inline constexpr LogKind bovWallet{"bov-wallet", "BOV Wallet"};
inline constexpr LogKind vivaWallet{"viva-wallet", "Viva Wallet"};
inline constexpr LogKind vivaSoftPos{"viva-softpos", "Viva SoftPOS"};
inline constexpr LogKind sumup{"sumup", "SumUp"};
inline constexpr LogKind revolut{"revolut", "Revolut"};
inline constexpr LogKind trustPayments{"trust-payments", "Trust Payments"};
inline constexpr LogKind barcodeScanSuccess{"barcode-scan-success", "Barcode Scan ✓"};
inline constexpr LogKind barcodeScanFailure{"barcode-scan-failure", "Barcode Scan ✗"};
inline constexpr LogKind httpRequest{"http-request", "HTTP Request"};
inline constexpr LogKind httpResponse{"http-response", "HTTP Response"};
inline constexpr LogKind httpError{"http-error", "HTTP Error"};
}  // namespace log_kinds

class LogObserver {
public:
    virtual ~LogObserver() = default;
    virtual void onLog(const LogRecord& record) = 0;
};

struct LoggerSettings {
    bool enabled = true;
    bool useConsoleLogs = false;
    bool useHistory = false;
    std::size_t maxHistoryItems = 1000;
    // ANSI colour escape per record key, for console lines.
    std::map<std::string, std::string> pens;
};

class Logger {
public:
    using ConsoleSink = std::function<void(const std::string& line)>;

    Logger(LoggerSettings settings, std::shared_ptr<LogObserver> observer, Clock& clock = systemClock(),
           ConsoleSink console = {});

    // Writes one record: kept in the history and printed per the settings, then handed to
    // the observer. A disabled logger drops everything.
    void log(LogRecord record);

    void critical(const std::string& message, std::optional<std::string> error = std::nullopt);
    void error(const std::string& message, std::optional<std::string> error = std::nullopt,
               std::optional<std::string> stackTrace = std::nullopt);
    void warning(const std::string& message);
    void info(const std::string& message);
    void debug(const std::string& message);
    void verbose(const std::string& message);
    // A record of one of the application's kinds.
    void logKind(const LogKind& kind, LogLevel level, const std::string& message);

    // Makes a kind known to the viewer (records of it may never be written).
    void registerKind(const std::string& key, const std::string& title);
    const std::map<std::string, std::string>& kinds() const { return _kinds; }

    const std::deque<LogRecord>& history() const { return _history; }
    const LoggerSettings& settings() const { return _settings; }

    // "[title] | HH:mm:ss.zzz | message", with the error on its own line.
    std::string consoleLine(const LogRecord& record) const;

private:
    LoggerSettings _settings;
    std::shared_ptr<LogObserver> _observer;
    Clock& _clock;
    ConsoleSink _console;
    std::deque<LogRecord> _history;
    std::map<std::string, std::string> _kinds;
};

// The in-app logger of the process, as the service registry holds it.
class AppLogger final : public Logger {
public:
    using Logger::Logger;
};

// The till's logger, configured from the environment settings.
struct LogModule {
    // Console pens: "debug", "verbose", "database" black; "sync-master", "sync-slave" colour
    // 200; "print-route-eval" colour 214 (256-colour terminal).
    static std::map<std::string, std::string> consolePens();
    static std::shared_ptr<AppLogger> provideLogger(std::shared_ptr<LogObserver> observer, Clock& clock = systemClock());
};

}  // namespace brelo
