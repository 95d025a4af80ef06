#include "app/database/log_interceptor.h"

#include <chrono>

namespace brelo::db {

const std::vector<std::string>& LogInterceptor::hiddenTables() {
    // config_items carries payment-terminal settings, device_topologies an auth token;
    // users, addresses and companies hold customers' e-mails, phone numbers and addresses.
    static const std::vector<std::string> tables = {"config_items", "device_topologies", "users", "addresses",
                                                    "companies"};
    return tables;
}

LogInterceptor::LogInterceptor(DatabaseLogSink sink, QuerySpanFactory spans)
    : _sink(std::move(sink)), _spans(std::move(spans)) {}

SqlArgs LogInterceptor::argsForLog(const std::string& sql, const SqlArgs& args) {
    const auto hides = [&] {
        for (const auto& table : hiddenTables()) {
            if (sql.find(table) != std::string::npos) return true;
            for (const auto& arg : args) {
                if (auto* text = std::get_if<std::string>(&arg); text && *text == table) return true;
            }
        }
        return false;
    };
    if (args.empty() || !hides()) return args;
    return SqlArgs(args.size(), SqlValue(std::string(redacted)));
}

std::string LogInterceptor::truncateStatement(const std::string& text) {
    if (text.size() <= maxSpanStatement) return text;
    std::string out;
    out.reserve(maxSpanStatement + 3);
    out.append(text, 0, maxSpanStatement);
    out.append("...");
    return out;
}

template <typename Describe, typename Entry, typename F>
auto LogInterceptor::logOperation(const std::string& label, Describe&& describe, Entry&& entry, F&& run)
    -> decltype(run()) {
    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<QuerySpan> span;
    if (_spans) {
        try {
            span = _spans(std::string(spanOperation), label);
            if (span && !span->finished()) {
                span->setData("db.system", "sqlite");
                span->setData("db.operation", label);
                span->setData("db.statement", truncateStatement(describe()));
            }
        } catch (...) {
            span.reset();
        }
    }
    // Runs once, after the statement. The entry writes its texts where it is read: every
    // statement of every job passes here.
    auto log = [&] {
        if (!_sink) return;
        _sink(entry(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)));
    };
    auto endSpan = [&](const char* status, std::exception_ptr error) {
        if (!span) return;
        try {
            span->setStatus(status);
            if (error) span->setError(error);
            span->finish();
        } catch (...) {
        }
    };
    try {
        if constexpr (std::is_void_v<decltype(run())>) {
            run();
            log();
            endSpan("ok", nullptr);
        } else {
            auto result = run();
            log();
            endSpan("ok", nullptr);
            return result;
        }
    } catch (...) {
        log();
        endSpan("internal_error", std::current_exception());
        throw;
    }
}

template <typename F>
auto LogInterceptor::logOperation(const std::string& label, const std::string& description, F&& run)
    -> decltype(run()) {
    return logOperation(
        label, [&] { return description; },
        [&](std::chrono::microseconds elapsed) {
            return DatabaseTalkerLog(label + ": " + description, label, description, std::nullopt, elapsed);
        },
        std::forward<F>(run));
}

template <typename F>
auto LogInterceptor::logQuery(const std::string& label, const std::string& sql, const SqlArgs& args, F&& run)
    -> decltype(run()) {
    // Only asked for when there is a sink or a span to give the arguments to.
    const auto shown = [&] { return argsForLog(sql, args); };
    return logOperation(
        label, [&] { return sql + " (Args: " + sqlArgsText(shown()) + ")"; },
        [&](std::chrono::microseconds elapsed) { return DatabaseTalkerLog::ofStatement(label, sql, shown(), elapsed); },
        std::forward<F>(run));
}

Rows LogInterceptor::runSelect(Executor& next, const std::string& sql, const SqlArgs& args) {
    return logQuery("SELECT", sql, args, [&] { return next.runSelect(sql, args); });
}
std::int64_t LogInterceptor::runInsert(Executor& next, const std::string& sql, const SqlArgs& args) {
    return logQuery("INSERT", sql, args, [&] { return next.runInsert(sql, args); });
}
std::int64_t LogInterceptor::runUpdate(Executor& next, const std::string& sql, const SqlArgs& args) {
    return logQuery("UPDATE", sql, args, [&] { return next.runUpdate(sql, args); });
}
std::int64_t LogInterceptor::runDelete(Executor& next, const std::string& sql, const SqlArgs& args) {
    return logQuery("DELETE", sql, args, [&] { return next.runDelete(sql, args); });
}
void LogInterceptor::runCustom(Executor& next, const std::string& sql, const SqlArgs& args) {
    logQuery("CUSTOM", sql, args, [&] { next.runCustom(sql, args); });
}
void LogInterceptor::runBatched(Executor& next, const Batch& batch) {
    logOperation("BATCHED", "Statements (Count: " + std::to_string(batch.statements.size()) + ")",
                 [&] { next.runBatched(batch); });
}
std::unique_ptr<TransactionExecutor> LogInterceptor::beginTransaction(Executor& next) {
    if (_sink) _sink(DatabaseTalkerLog("Database SQL: Beginning transaction"));
    return next.beginTransaction();
}
void LogInterceptor::commitTransaction(TransactionExecutor& next) {
    logOperation("COMMIT", "Transaction commit", [&] { next.commit(); });
}
void LogInterceptor::rollbackTransaction(TransactionExecutor& next) {
    logOperation("ROLLBACK", "Transaction rollback", [&] { next.rollback(); });
}

}  // namespace brelo::db
