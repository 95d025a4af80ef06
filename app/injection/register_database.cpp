#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/database/log_interceptor.h"
#include "app/injection/registrations.h"
#include "app/injection/service_registry.h"
#include "app/network/api_client.h"
#include "app/services/logging/logger_log_sink.h"
#include "app/utils/error_report_sink.h"

#include <QtCore/QCoreApplication>

namespace brelo {

QCoro::Task<std::shared_ptr<AppDatabase>> DatabaseModule::provideLocalDb(ServiceRegistry& registry) const {
    auto logger = registry.get<AppLogger>();
    auto log = std::make_shared<LoggerLogSink>(logger);
    // Statements go to the in-app log's "database" channel. The statement log runs on the
    // database thread; the record is handed to the logger on the GUI thread.
    QObject* guiThread = QCoreApplication::instance();
    auto statementLog = std::make_shared<db::LogInterceptor>([logger, guiThread](const db::DatabaseTalkerLog& entry) {
        LogRecord record;
        record.key = entry.key();
        record.title = entry.title();
        record.level = LogLevel::debug;
        record.message = entry.message();
        QMetaObject::invokeMethod(
            guiThread, [logger, record = std::move(record)]() mutable { logger->log(std::move(record)); },
            Qt::QueuedConnection);
    });
    // Both are read on the GUI thread as each job is sent, never on the database thread.
    OutboxResolvers resolvers;
    resolvers.currentPosUserId = [&registry]() -> std::optional<std::string> {
        return registry.get<ApiClient>()->currentPosUserId();
    };
    resolvers.posDeviceId = [&registry]() -> std::optional<std::int64_t> {
        if (!registry.isReady<DeviceRoleState>()) return std::nullopt;
        return registry.get<DeviceRoleState>()->posDeviceId();
    };
    const QString path = co_await DatabaseUtils::getDatabasePath();
    std::shared_ptr<AppDatabase> database = co_await brelo::provideLocalDb(path, log, statementLog, std::move(resolvers),
                                                                                 registry.get<ErrorReportSink>());
    co_return database;
}

QCoro::Task<void> registerDatabaseServices(RegistrationContext& context) {
    co_await context.registry.registerSingletonAsync<AppDatabase>(
        [&context]() { return context.databaseModule.provideLocalDb(context.registry); });
}

}  // namespace brelo
