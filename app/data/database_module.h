#pragma once

// Opening the till's local database at start-up, and the process-wide entry through which
// older code reaches the shared data provider.

#include "app/database/database.h"
#include "app/utils/log_sink.h"

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brelo {

class Clock;
class ErrorReportSink;

// The one database of the process.
class AppDatabase final : public db::Database {
public:
    using db::Database::Database;
};

namespace DatabaseUtils {
inline constexpr const char* kFileName = "brelo_pos.db";
// The database file in the application-support folder.
QCoro::Task<QString> getDatabasePath();
}  // namespace DatabaseUtils

// Who a captured write is made by and on which till. Asked anew for every job on the GUI
// thread; a resolver that fails counts as "none". The staff member's id is text (a UUID).
struct OutboxResolvers {
    std::function<std::optional<std::string>()> currentPosUserId;
    std::function<std::optional<std::int64_t>()> posDeviceId;
};

// Fills the signed-in staff member ("user" and their id) and the till's device id into a
// job's context. A sync write's own actor and device (set by its caller) stay as given.
void resolveWriteContext(const OutboxResolvers& resolvers, db::WriteContext& context);

// The options of the till's database at `path`: `appDatabaseOptions`, the statement log under
// the outbox capture (which reports to `reports` and stamps with `clock`, the system clock
// when null), and each job's write context filled by `resolvers`.
db::DatabaseOptions localDbOptions(std::string path, std::shared_ptr<db::Interceptor> logInterceptor,
                                   OutboxResolvers resolvers, std::shared_ptr<ErrorReportSink> reports,
                                   const Clock* clock = nullptr);

// Creates the database at `path` with the statement log and the outbox capture (which
// reports to `reports`), opens it (creating version 48 or upgrading) and sets up full-text
// search. Fails when the file cannot be opened or is of a version this build cannot open,
// with a db::DatabaseOpenError naming the file and the kind of failure (the original error's
// text as its own). `busyTimeout` is how long the open waits while another program holds the
// file locked.
QCoro::Task<std::shared_ptr<AppDatabase>> provideLocalDb(QString path, std::shared_ptr<LogSink> log,
                                                         std::shared_ptr<db::Interceptor> logInterceptor,
                                                         OutboxResolvers resolvers,
                                                         std::shared_ptr<ErrorReportSink> reports,
                                                         std::chrono::milliseconds busyTimeout = db::defaultBusyTimeout);

enum class DataSourceEnum { primary };

class SharedDataProvider;

// The process-wide entry to the shared catalogue data provider.
class DataManager {
public:
    static DataManager& instance();
    DataSourceEnum dataSource() const { return DataSourceEnum::primary; }
    // The shared data provider of the service registry.
    std::shared_ptr<SharedDataProvider> connection() const;

private:
    DataManager() = default;
};

}  // namespace brelo
