#pragma once

#include "app/features/unified_configuration/data/config_dao.h"
#include "app/features/unified_configuration/domain/config_repository.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace brelo {
class ApiClient;
}

namespace brelo::db {
class Database;
}

namespace brelo::unified_config {

// The outcome of one download, awaited by every caller that joined it.
class SharedCompletion {
public:
    bool isDone() const { return _done; }
    // Records the outcome and resumes every waiter, in the order they started waiting.
    void finish(std::exception_ptr error);

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<SharedCompletion> completion) : _completion(std::move(completion)) {}
        bool await_ready() const noexcept { return _completion->_done; }
        void await_suspend(std::coroutine_handle<> handle) { _completion->_waiters.push_back(handle); }
        void await_resume() const {
            if (_completion->_error) std::rethrow_exception(_completion->_error);
        }

    private:
        std::shared_ptr<SharedCompletion> _completion;
    };

private:
    bool _done = false;
    std::exception_ptr _error;
    std::vector<std::coroutine_handle<>> _waiters;
};

// Awaits `completion` (a function, so no awaiter temporary is braced at the co_await).
inline SharedCompletion::Awaiter waitFor(std::shared_ptr<SharedCompletion> completion) {
    return SharedCompletion::Awaiter(std::move(completion));
}

// Owned by a std::shared_ptr: a running download keeps the repository alive.
class ConfigRepositoryImpl final : public ConfigRepository, public std::enable_shared_from_this<ConfigRepositoryImpl> {
public:
    // `isSetUp` tells whether the till is set up (its device identity is stored); nothing is
    // downloaded before it says yes. `nowMicros` gives the current UTC time for the store's
    // `updated_at` (the system clock when empty); it is read before a write is sent.
    ConfigRepositoryImpl(std::shared_ptr<db::Database> database, std::shared_ptr<ApiClient> api,
                         std::function<bool()> isSetUp, std::function<std::int64_t()> nowMicros = {});

    QCoro::Task<ConfigLoadResult> getConfiguration() override;
    QCoro::Task<void> syncAll() override;
    QCoro::Task<void> updateConfig(std::string key, Json value) override;
    QCoro::Task<void> deleteConfig(std::string key) override;

    // The store form of one namespace of a download: each top-level key with the compact
    // JSON text of its value, in the document's order. Throws ConfigTypeError when the
    // namespace is not an object.
    static ConfigItemMap itemMapOf(const std::string& namespaceName, const Json& value);

private:
    QCoro::Task<void> runDownload(std::shared_ptr<ConfigRepositoryImpl> self, std::shared_ptr<SharedCompletion> completion);
    QCoro::Task<void> download();

    std::shared_ptr<db::Database> _database;
    std::shared_ptr<ApiClient> _api;
    std::function<bool()> _isSetUp;
    std::function<std::int64_t()> _now;
    std::shared_ptr<SharedCompletion> _inFlightSync;
};

}  // namespace brelo::unified_config
