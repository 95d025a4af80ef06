#include "app/data/database_module.h"

#include "app/database/app_database.h"
#include "app/data/shared_data_provider.h"
#include "app/database/open_failure.h"
#include "app/database/outbox_interceptor.h"
#include "app/injection/service_registry.h"
#include "app/platform/app_paths.h"

namespace brelo {

namespace DatabaseUtils {
QCoro::Task<QString> getDatabasePath() {
    co_return platform::applicationSupportFolder() + QStringLiteral("/") + QString::fromLatin1(kFileName);
}
}  // namespace DatabaseUtils

namespace {

template <typename T>
std::optional<T> ask(const std::function<std::optional<T>()>& resolver) {
    if (!resolver) return std::nullopt;
    try {
        return resolver();
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

void resolveWriteContext(const OutboxResolvers& resolvers, db::WriteContext& context) {
    if (auto user = ask(resolvers.currentPosUserId)) {
        context.localActorId = std::move(*user);
        context.localActorType = "user";
    }
    context.localDeviceId = ask(resolvers.posDeviceId);
}

db::DatabaseOptions localDbOptions(std::string path, std::shared_ptr<db::Interceptor> logInterceptor,
                                   OutboxResolvers resolvers, std::shared_ptr<ErrorReportSink> reports,
                                   const Clock* clock) {
    db::DatabaseOptions options = db::appDatabaseOptions(std::move(path));
    // The outbox capture wraps the statement log: every statement passes it first.
    if (logInterceptor) options.interceptors.push_back(std::move(logInterceptor));
    // Actor and device come with each job (resolveContext below), never from the database
    // thread.
    options.interceptors.push_back(std::make_shared<db::OutboxInterceptor>(nullptr, nullptr, std::move(reports), clock));
    options.resolveContext = [resolvers = std::move(resolvers)](db::WriteContext& context) {
        resolveWriteContext(resolvers, context);
    };
    return options;
}

QCoro::Task<std::shared_ptr<AppDatabase>> provideLocalDb(QString path, std::shared_ptr<LogSink> log,
                                                         std::shared_ptr<db::Interceptor> logInterceptor,
                                                         OutboxResolvers resolvers,
                                                         std::shared_ptr<ErrorReportSink> reports,
                                                         std::chrono::milliseconds busyTimeout) {
    log->info("DatabaseModule :: Creating database");
    db::DatabaseOptions options =
        localDbOptions(path.toStdString(), std::move(logInterceptor), std::move(resolvers), std::move(reports));
    options.busyTimeout = busyTimeout;
    auto database = std::make_shared<AppDatabase>(std::move(options));
    log->info("DatabaseModule :: Configuring FTS");
    // The first statement opens the file lazily on the database thread: the open creates or
    // upgrades the schema and then sets up the full-text tables (schemaSetUp).
    // A failure names the file and its cause for the start-up failure screen.
    std::exception_ptr failure;
    try {
        auto open = database->read([](db::Executor& executor) { return db::userVersion(executor); });
        co_await std::move(open);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const db::OpenFailureKind kind = db::classifyOpenFailure(failure);
        std::string message;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            message = e.what();
        } catch (...) {
            message = "Unknown error";
        }
        throw db::DatabaseOpenError(kind, path.toStdString(), message);
    }
    log->info("DatabaseModule :: Database ready");
    co_return database;
}

DataManager& DataManager::instance() {
    static DataManager manager;
    return manager;
}

std::shared_ptr<SharedDataProvider> DataManager::connection() const {
    return serviceRegistry().get<SharedDataProvider>();
}

}  // namespace brelo
