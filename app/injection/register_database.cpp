#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/database/log_interceptor.h"
#include "app/injection/registrations.h"
#include "app/injection/service_registry.h"
#include "app/network/api_client.h"
#include "app/services/logging/logger_log_sink.h"
#include "app/utils/error_report_sink.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <chrono>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace brelo {

namespace {

// Hands the statement log to the logger on the GUI thread in batches: the database thread
// appends the entries as they are, and the GUI thread, a moment after the first of a batch,
// writes their texts and logs them in order. A sale's edit runs a few hundred statements;
// one queued call (and one wake-up of the GUI thread) each kept both threads busy.
class StatementLogRelay : public std::enable_shared_from_this<StatementLogRelay> {
public:
    // How long the entries of one batch gather before they are logged.
    static constexpr std::chrono::milliseconds gathering{50};

    StatementLogRelay(std::shared_ptr<AppLogger> logger, QObject* guiThread)
        : _logger(std::move(logger)), _guiThread(guiThread) {}

    void push(db::DatabaseTalkerLog entry) {
        bool schedule = false;
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            _pending.push_back(std::move(entry));
            schedule = !std::exchange(_scheduled, true);
        }
        if (!schedule) return;
        QMetaObject::invokeMethod(
            _guiThread,
            [self = shared_from_this()] {
                QTimer::singleShot(gathering, self->_guiThread, [self] { self->drain(); });
            },
            Qt::QueuedConnection);
    }

private:
    void drain() {
        std::vector<db::DatabaseTalkerLog> batch;
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            batch.swap(_pending);
            _scheduled = false;
        }
        for (const auto& entry : batch) {
            LogRecord record;
            record.key = entry.key();
            record.title = entry.title();
            record.level = LogLevel::debug;
            record.message = entry.message();
            _logger->log(std::move(record));
        }
    }

    std::shared_ptr<AppLogger> _logger;
    QObject* _guiThread;
    std::mutex _mutex;
    std::vector<db::DatabaseTalkerLog> _pending;
    bool _scheduled = false;
};

}  // namespace

QCoro::Task<std::shared_ptr<AppDatabase>> DatabaseModule::provideLocalDb(ServiceRegistry& registry) const {
    auto logger = registry.get<AppLogger>();
    auto log = std::make_shared<LoggerLogSink>(logger);
    // Statements go to the in-app log's "database" channel. The statement log runs on the
    // database thread; the record is handed to the logger on the GUI thread.
    auto relay = std::make_shared<StatementLogRelay>(logger, QCoreApplication::instance());
    auto statementLog = std::make_shared<db::LogInterceptor>(
        [relay](db::DatabaseTalkerLog entry) { relay->push(std::move(entry)); });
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
    auto registering = context.registry.registerSingletonAsync<AppDatabase>(
        [&context]() { return context.databaseModule.provideLocalDb(context.registry); });
    co_await std::move(registering);
}

}  // namespace brelo
