#pragma once

#include "app/database/connection.h"
#include "app/database/executor.h"

#include <qcoro/qcorotask.h>

#include <condition_variable>
#include <coroutine>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

class QObject;

namespace brelo::db {

struct DatabaseOptions {
    // The database file; its folder is created when missing.
    std::string path;
    // In list order: the first wraps the connection, the last sees every operation first.
    std::vector<std::shared_ptr<Interceptor>> interceptors;
    // Runs on the database thread right after the connection opened and was set up (schema
    // creation or upgrade); a failure closes the connection and fails the triggering job.
    std::function<void(Connection&)> onOpen;
    // Runs on the owner's thread as each job is sent: fills what the caller left out of the
    // job's context (the acting user, the device id), so the database thread never reads
    // state of the owner's thread.
    std::function<void(WriteContext&)> resolveContext;
};

class Database;

// A subscription to a watched query; destroying it stops the watching.
class WatchHandle {
public:
    virtual ~WatchHandle() = default;
};

namespace detail {

struct Job {
    WriteContext context;
    std::function<void(Executor&)> run;                                      // database thread
    std::function<void(std::uint64_t, std::vector<TableUpdate>)> complete;   // owner's thread
};

class WatchBase {
public:
    virtual ~WatchBase() = default;
    virtual void runQuery(Executor& executor) = 0;  // database thread
    virtual void deliver() = 0;                     // owner's thread

    std::set<std::string> tables;
    bool alive = true;
    bool inFlight = false;
    bool everDelivered = false;
    std::uint64_t lastRunSeq = 0;
    std::uint64_t dirtySeq = 0;
};

template <typename R>
struct JobResult {
    std::optional<R> value;
    R take() { return std::move(*value); }
};
template <>
struct JobResult<void> {
    void take() {}
};

}  // namespace detail

// The one database of the process. A thread of its own owns the SQLite connection; work is
// sent to it as jobs (plain synchronous functions taking the executor they must use) and
// awaited from the thread that created the database (the GUI thread). Jobs run one at a
// time in the order sent. After each job the tables it changed (and that committed) are
// reported back, and the watched queries over them run again.
//
// With g++ 12, never write `co_await db.write([captures…](Executor&) {…})` with captures
// that have destructors (strings, vectors): the compiler destroys such a temporary twice.
// Name the task first: `auto task = db.write(…); co_await std::move(task);`.
// Watch handles must be dropped before the database.
class Database {
public:
    explicit Database(DatabaseOptions options);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    template <typename F>
    using JobReturn = std::invoke_result_t<std::decay_t<F>&, Executor&>;

    // A job that only reads.
    template <typename F>
    QCoro::Task<JobReturn<F>> read(F&& fn) {
        return runJob<JobReturn<F>>(WriteContext{}, std::function<JobReturn<F>(Executor&)>(std::forward<F>(fn)));
    }
    // A job that writes outside a transaction (each statement commits on its own).
    template <typename F>
    QCoro::Task<JobReturn<F>> write(F&& fn, const WriteContext& context = {}) {
        return runJob<JobReturn<F>>(context, std::function<JobReturn<F>(Executor&)>(std::forward<F>(fn)));
    }
    // A job run in one transaction: committed when `fn` returns, rolled back when it throws.
    template <typename F>
    QCoro::Task<JobReturn<F>> transaction(const WriteContext& context, F&& fn) {
        std::function<JobReturn<F>(Executor&)> wrapped = [fn = std::decay_t<F>(std::forward<F>(fn))](Executor& executor) mutable {
            return db::transaction(executor, fn);
        };
        return runJob<JobReturn<F>>(context, std::move(wrapped));
    }

    // Runs `query` now and whenever a committed job changed one of `tables`; `onResult` gets
    // the first result and then every result that differs from the one before. Re-runs are
    // coalesced: writes that land while a run is pending cause one more run at most.
    template <typename R>
    std::unique_ptr<WatchHandle> watch(std::vector<std::string> tables, std::function<R(Executor&)> query,
                                       std::function<void(const R&)> onResult,
                                       std::function<void(std::exception_ptr)> onError = {}) {
        auto state = std::make_shared<TypedWatch<R>>(std::move(query), std::move(onResult), std::move(onError));
        state->tables = {tables.begin(), tables.end()};
        return addWatch(std::move(state));
    }

    // The number of watched-query runs so far (for tests).
    std::uint64_t watchRuns() const { return _watchRuns; }

private:
    template <typename R>
    class JobAwaiter;

    // The awaiter is a named local of this frame: no temporaries live across the suspension.
    template <typename R>
    QCoro::Task<R> runJob(WriteContext context, std::function<R(Executor&)> fn) {
        JobAwaiter<R> awaiter(*this, std::move(context), std::move(fn));
        if constexpr (std::is_void_v<R>) {
            co_await awaiter;
        } else {
            co_return co_await awaiter;
        }
    }

    template <typename R>
    class JobAwaiter {
    public:
        JobAwaiter(Database& db, WriteContext context, std::function<R(Executor&)> fn)
            : _db(db), _context(std::move(context)), _fn(std::move(fn)) {}
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            detail::Job job;
            job.context = std::move(_context);
            job.run = [this](Executor& executor) {
                try {
                    if constexpr (std::is_void_v<R>) {
                        _fn(executor);
                    } else {
                        _result.value.emplace(_fn(executor));
                    }
                } catch (...) {
                    _error = std::current_exception();
                }
            };
            job.complete = [this, handle](std::uint64_t seq, std::vector<TableUpdate> updates) {
                _db.onJobDone(seq, updates);
                handle.resume();
            };
            _db.enqueue(std::move(job));
        }
        R await_resume() {
            if (_error) std::rethrow_exception(_error);
            return _result.take();
        }

    private:
        Database& _db;
        WriteContext _context;
        std::function<R(Executor&)> _fn;
        detail::JobResult<R> _result;
        std::exception_ptr _error;
    };

    template <typename R>
    class TypedWatch final : public detail::WatchBase {
    public:
        TypedWatch(std::function<R(Executor&)> query, std::function<void(const R&)> onResult,
                   std::function<void(std::exception_ptr)> onError)
            : _query(std::move(query)), _onResult(std::move(onResult)), _onError(std::move(onError)) {}
        void runQuery(Executor& executor) override {
            _pending.reset();
            _error = nullptr;
            try {
                _pending.emplace(_query(executor));
            } catch (...) {
                _error = std::current_exception();
            }
        }
        void deliver() override {
            if (_error) {
                auto error = std::exchange(_error, nullptr);
                if (_onError) _onError(error);
                else reportWatchError(error);
                return;
            }
            if (!_pending) return;
            if (everDelivered && _last && *_last == *_pending) return;
            _last = std::move(_pending);
            _pending.reset();
            everDelivered = true;
            _onResult(*_last);
        }

    private:
        std::function<R(Executor&)> _query;
        std::function<void(const R&)> _onResult;
        std::function<void(std::exception_ptr)> _onError;
        std::optional<R> _pending;
        std::optional<R> _last;
        std::exception_ptr _error;
    };

    static void reportWatchError(std::exception_ptr error);
    std::unique_ptr<WatchHandle> addWatch(std::shared_ptr<detail::WatchBase> watch);
    void scheduleWatch(const std::shared_ptr<detail::WatchBase>& watch);
    void enqueue(detail::Job job);
    void onJobDone(std::uint64_t seq, const std::vector<TableUpdate>& updates);
    void threadMain();

    DatabaseOptions _options;
    QObject* _receiver;  // lives on the owner's thread; completions are queued to it
    Connection _connection;
    BaseExecutor _base;
    std::vector<std::unique_ptr<Executor>> _layers;
    Executor* _chain;

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<detail::Job> _queue;
    bool _stopping = false;
    std::uint64_t _seq = 0;  // database thread only
    std::thread _thread;

    std::list<std::shared_ptr<detail::WatchBase>> _watches;  // owner's thread only
    std::uint64_t _watchRuns = 0;
};

}  // namespace brelo::db
