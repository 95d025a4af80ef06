#pragma once

#include "app/database/database_talker_log.h"
#include "app/database/executor.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace brelo::db {

// A performance span of the error-reporting service, as far as the statement log uses it.
class QuerySpan {
public:
    virtual ~QuerySpan() = default;
    virtual bool finished() const = 0;
    virtual void setData(const std::string& key, const std::string& value) = 0;
    virtual void setStatus(const std::string& status) = 0;
    virtual void setError(std::exception_ptr error) = 0;
    virtual void finish() = 0;
};

// Starts a child span (operation, description) of the current span; null when no span is
// open. May throw; the statement log then works without a span.
using QuerySpanFactory = std::function<std::unique_ptr<QuerySpan>(const std::string& operation,
                                                                  const std::string& description)>;

// Logs every statement with its duration to the "database" channel, and times it as a
// child span "db.sql.query" when a span is open. Arguments of statements on tables that hold
// secrets or personal data are logged as "[REDACTED]".
class LogInterceptor final : public Interceptor {
public:
    static constexpr std::string_view redacted = "[REDACTED]";
    static constexpr std::string_view spanOperation = "db.sql.query";
    static constexpr std::size_t maxSpanStatement = 500;

    explicit LogInterceptor(DatabaseLogSink sink, QuerySpanFactory spans = {});

    Rows runSelect(Executor& next, const std::string& sql, const SqlArgs& args) override;
    std::int64_t runInsert(Executor& next, const std::string& sql, const SqlArgs& args) override;
    std::int64_t runUpdate(Executor& next, const std::string& sql, const SqlArgs& args) override;
    std::int64_t runDelete(Executor& next, const std::string& sql, const SqlArgs& args) override;
    void runCustom(Executor& next, const std::string& sql, const SqlArgs& args) override;
    void runBatched(Executor& next, const Batch& batch) override;
    std::unique_ptr<TransactionExecutor> beginTransaction(Executor& next) override;
    void commitTransaction(TransactionExecutor& next) override;
    void rollbackTransaction(TransactionExecutor& next) override;

    // Every argument replaced when the statement touches a hidden table.
    static SqlArgs argsForLog(const std::string& sql, const SqlArgs& args);
    static std::string truncateStatement(const std::string& text);
    // The tables whose statement arguments are never logged.
    static const std::vector<std::string>& hiddenTables();

private:
    // `describe()` gives the statement's text for a span, `entry(elapsed)` its log entry.
    template <typename Describe, typename Entry, typename F>
    auto logOperation(const std::string& label, Describe&& describe, Entry&& entry, F&& run) -> decltype(run());
    template <typename F>
    auto logOperation(const std::string& label, const std::string& description, F&& run) -> decltype(run());
    template <typename F>
    auto logQuery(const std::string& label, const std::string& sql, const SqlArgs& args, F&& run) -> decltype(run());

    DatabaseLogSink _sink;
    QuerySpanFactory _spans;
};

}  // namespace brelo::db
