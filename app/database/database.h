#pragma once

#include "app/database/connection.h"
#include "app/database/executor.h"

#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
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
    // Runs on the database thread when the connection opens, after the set-up statements that
    // do not write and before those that do (schema check, creation or upgrade: it refuses a
    // file by throwing). A failure closes the connection and fails the triggering job and
    // every later one with the same error.
    std::function<void(Connection&)> onOpen;
    // Runs on the owner's thread as each job is sent: fills what the caller left out of the
    // job's context (the acting user, the device id), so the database thread never reads
    // state of the owner's thread.
    std::function<void(WriteContext&)> resolveContext;
    // How long a statement waits for the file while another program holds it locked.
    std::chrono::milliseconds busyTimeout = defaultBusyTimeout;
};

class Database;

// A subscription to a watched query; destroying it stops the watching.
class WatchHandle {
public:
    virtual ~WatchHandle() = default;
};

namespace detail {

// A job in the queue. Intrusive: it lives wherever its sender keeps it (a job's awaiter lives
// in the awaiting coroutine's frame), so sending a job allocates nothing for the queue.
class JobNode {
public:
    // Database thread: runs the job, keeping any error for the sender.
    virtual void run(Executor& executor) noexcept = 0;
    // Owner's thread: the job ran as number `seq` and committed `updates`.
    virtual void complete() = 0;
    // Owner's thread: the database went away before the completion was delivered.
    virtual void discard() noexcept {}

    WriteContext context;
    JobNode* next = nullptr;
    std::uint64_t seq = 0;
    std::vector<TableUpdate> updates;

protected:
    ~JobNode() = default;
};

// A free function (or static member) with the arguments it was sent with, stored by value.
// It runs once, so the arguments are handed over as rvalues.
template <typename Fn, typename... Args>
struct BoundCall {
    Fn fn;
    std::tuple<Args...> args;
    decltype(auto) operator()(Executor& executor) {
        return std::apply(
            [&](Args&... stored) -> decltype(auto) { return std::invoke(fn, executor, std::move(stored)...); }, args);
    }
};

// The same, run in one transaction.
template <typename Call>
struct InTransaction {
    Call call;
    decltype(auto) operator()(Executor& executor) { return db::transaction(executor, call); }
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

// A job given as a callable alone: a function `R(Executor&)` or a lambda without captures,
// anything that converts to the function pointer `R(*)(Executor&)`.
template <typename F>
concept CaptureFreeJob =
    std::is_invocable_v<std::decay_t<F>&, Executor&> &&
    std::is_convertible_v<std::decay_t<F>, std::invoke_result_t<std::decay_t<F>&, Executor&> (*)(Executor&)>;

// The function of a job sent with its arguments: a function, a pointer to a member or a lambda
// without captures (a lambda that holds nothing).
template <typename Fn>
concept CaptureFreeFunction =
    std::is_function_v<std::remove_pointer_t<std::decay_t<Fn>>> || std::is_member_pointer_v<std::decay_t<Fn>> ||
    (std::is_class_v<std::decay_t<Fn>> && std::is_empty_v<std::decay_t<Fn>>);

// The one database of the process. A thread of its own owns the SQLite connection; work is
// sent to it as jobs (plain synchronous functions taking the executor they must use) and
// awaited from the thread that created the database (the GUI thread). Jobs run one at a
// time in the order sent. After each job the tables it changed (and that committed) are
// reported back, and the watched queries over them run again.
//
// A job never captures: the values it needs travel as the arguments of the one-line form,
// `co_await db.read(&Dao::get, id)` or `co_await db.read(+[](Executor& ex, std::string id) {…},
// id)`. The arguments are copied (or moved) into the job when it is sent, and the function runs
// as `fn(executor, args…)`. The compiler enforces it: every job form refuses a callable with
// captures (a job alone must convert to `R(*)(Executor&)`; the function of the one-line form
// must be a function, a pointer to a member or a lambda without captures), since g++ 12
// destroys twice a capturing lambda written inside a `co_await` expression. Pointers and
// shared pointers are fine as arguments. A brace-initialised temporary inside a `co_await`
// expression has the same fault: name the task first, `auto task = db.write(…); co_await
// std::move(task);` (app/co_await_rules_test.cpp rejects both shapes in the source tree).
// Watch handles must be dropped before the database.
class Database {
public:
    explicit Database(DatabaseOptions options);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    template <typename F>
    using JobReturn = std::invoke_result_t<std::decay_t<F>&, Executor&>;
    template <typename F>
    using JobFunction = JobReturn<F> (*)(Executor&);
    template <typename Fn, typename... Args>
    using CallReturn = std::invoke_result_t<std::decay_t<Fn>&, Executor&, std::decay_t<Args>&&...>;

    // A job that only reads.
    template <typename F>
        requires std::is_invocable_v<std::decay_t<F>&, Executor&>
    QCoro::Task<JobReturn<F>> read(F&& fn) {
        return runJob<JobReturn<F>>(WriteContext{}, jobFunction(std::forward<F>(fn)));
    }
    // The one-line form: `fn(executor, args…)`, the arguments stored by value.
    template <typename Fn, typename Arg, typename... Args>
        requires std::is_invocable_v<std::decay_t<Fn>&, Executor&, std::decay_t<Arg>&&, std::decay_t<Args>&&...>
    QCoro::Task<CallReturn<Fn, Arg, Args...>> read(Fn&& fn, Arg&& arg, Args&&... args) {
        return runJob<CallReturn<Fn, Arg, Args...>>(
            WriteContext{}, bindCall(std::forward<Fn>(fn), std::forward<Arg>(arg), std::forward<Args>(args)...));
    }

    // A job that writes outside a transaction (each statement commits on its own).
    template <typename F>
        requires std::is_invocable_v<std::decay_t<F>&, Executor&>
    QCoro::Task<JobReturn<F>> write(F&& fn, const WriteContext& context = {}) {
        return runJob<JobReturn<F>>(context, jobFunction(std::forward<F>(fn)));
    }
    // The one-line forms, without and with a context.
    template <typename Fn, typename Arg, typename... Args>
        requires std::is_invocable_v<std::decay_t<Fn>&, Executor&, std::decay_t<Arg>&&, std::decay_t<Args>&&...>
    QCoro::Task<CallReturn<Fn, Arg, Args...>> write(Fn&& fn, Arg&& arg, Args&&... args) {
        return runJob<CallReturn<Fn, Arg, Args...>>(
            WriteContext{}, bindCall(std::forward<Fn>(fn), std::forward<Arg>(arg), std::forward<Args>(args)...));
    }
    template <typename Fn, typename... Args>
        requires std::is_invocable_v<std::decay_t<Fn>&, Executor&, std::decay_t<Args>&&...>
    QCoro::Task<CallReturn<Fn, Args...>> write(const WriteContext& context, Fn&& fn, Args&&... args) {
        return runJob<CallReturn<Fn, Args...>>(context, bindCall(std::forward<Fn>(fn), std::forward<Args>(args)...));
    }

    // A job run in one transaction: committed when `fn` returns, rolled back when it throws.
    template <typename F>
        requires std::is_invocable_v<std::decay_t<F>&, Executor&>
    QCoro::Task<JobReturn<F>> transaction(const WriteContext& context, F&& fn) {
        return runJob<JobReturn<F>>(context, detail::InTransaction<JobFunction<F>>{jobFunction(std::forward<F>(fn))});
    }
    // The one-line form: `fn(tx, args…)` in one transaction, the arguments stored by value.
    template <typename Fn, typename Arg, typename... Args>
        requires std::is_invocable_v<std::decay_t<Fn>&, Executor&, std::decay_t<Arg>&&, std::decay_t<Args>&&...>
    QCoro::Task<CallReturn<Fn, Arg, Args...>> transaction(const WriteContext& context, Fn&& fn, Arg&& arg,
                                                          Args&&... args) {
        using Call = detail::BoundCall<std::decay_t<Fn>, std::decay_t<Arg>, std::decay_t<Args>...>;
        return runJob<CallReturn<Fn, Arg, Args...>>(
            context, detail::InTransaction<Call>{
                         bindCall(std::forward<Fn>(fn), std::forward<Arg>(arg), std::forward<Args>(args)...)});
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

    // Calls `onChange` on the owner's thread after each committed job that changed `table`
    // (once per job, however many rows it changed), whoever wrote it. Nothing is read: the
    // listener decides what to do. The calls stop when the handle is dropped.
    std::unique_ptr<WatchHandle> watchTable(std::string table, std::function<void()> onChange);

    // Closes the connection on the database thread once the jobs sent before have run, and
    // waits for it: the write-ahead log is checkpointed, so the main file alone holds every
    // committed write. A later job opens the file again. For the end of the process.
    void closeConnection();

    // The number of watched-query runs so far (for tests).
    std::uint64_t watchRuns() const { return _watchRuns; }
    // The number of jobs completed so far (for tests and benchmarks; owner's thread).
    std::uint64_t jobsDone() const { return _jobsDone; }
    // What the background checkpoints of the write-ahead log have done so far (for tests; any
    // thread).
    WalCheckpointStats walCheckpointStats() const;

private:
    friend class CompletionReceiver;

    // A job given alone, as the function pointer it converts to.
    template <typename F>
    static JobFunction<F> jobFunction(F&& fn) {
        static_assert(CaptureFreeJob<F>,
                      "a database job takes no captures: send the values as the arguments of the one-line form, "
                      "db.read(&fn, args...) or db.read(+[](Executor&, T value) {...}, value)");
        if constexpr (CaptureFreeJob<F>) {
            return fn;
        } else {
            return nullptr;
        }
    }

    template <typename Fn, typename... Args>
    static detail::BoundCall<std::decay_t<Fn>, std::decay_t<Args>...> bindCall(Fn&& fn, Args&&... args) {
        static_assert(CaptureFreeFunction<Fn>,
                      "a database job takes no captures: its function must be a function, a pointer to a member "
                      "or a lambda without captures; send the values as its arguments");
        return {std::forward<Fn>(fn), {std::forward<Args>(args)...}};
    }

    template <typename R, typename Call>
    class JobAwaiter;

    // A coroutine: `call` (and the arguments it holds) is copied into its frame when the job
    // is sent. The awaiter is a named local of this frame: no temporaries live across the
    // suspension, and the awaiter itself is the queued job.
    template <typename R, typename Call>
    QCoro::Task<R> runJob(WriteContext context, Call call) {
        JobAwaiter<R, Call> awaiter(*this, std::move(context), call);
        if constexpr (std::is_void_v<R>) {
            co_await awaiter;
        } else {
            co_return co_await awaiter;
        }
    }

    template <typename R, typename Call>
    class JobAwaiter final : public detail::JobNode {
    public:
        JobAwaiter(Database& db, WriteContext context, Call& call) : _db(db), _call(call) {
            this->context = std::move(context);
        }
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            _handle = handle;
            _db.enqueue(this);
        }
        R await_resume() {
            if (_error) std::rethrow_exception(_error);
            return _result.take();
        }

        void run(Executor& executor) noexcept override {
            try {
                if constexpr (std::is_void_v<R>) {
                    _call(executor);
                } else {
                    _result.value.emplace(_call(executor));
                }
            } catch (...) {
                _error = std::current_exception();
            }
        }
        void complete() override {
            _db.onJobDone(seq, updates);
            _handle.resume();
        }

    private:
        Database& _db;
        Call& _call;
        std::coroutine_handle<> _handle;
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
    void enqueue(detail::JobNode* job);
    void onJobDone(std::uint64_t seq, const std::vector<TableUpdate>& updates);
    // Owner's thread: completes, in the order they ran, the jobs the database thread finished.
    void deliverCompleted();
    void threadMain();

    DatabaseOptions _options;
    QObject* _receiver;  // lives on the owner's thread; told when completions are waiting
    Connection _connection;
    BaseExecutor _base;
    std::vector<std::unique_ptr<Executor>> _layers;
    Executor* _chain;

    // Both lists (jobs sent, jobs done) are first-in first-out, guarded by `_mutex`.
    std::mutex _mutex;
    std::condition_variable _wake;
    detail::JobNode* _queueHead = nullptr;
    detail::JobNode* _queueTail = nullptr;
    detail::JobNode* _doneHead = nullptr;
    detail::JobNode* _doneTail = nullptr;
    bool _stopping = false;
    bool _completionPosted = false;    // an event will deliver what `_doneHead` holds
    bool _sleeping = false;            // the database thread waits on `_wake`
    std::atomic<bool> _queued = false;  // a job waits: read without the lock while the thread spins
    std::uint64_t _seq = 0;  // database thread only
    std::thread _thread;

    // Cleared when the database is destroyed, possibly by a completion being delivered.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::list<std::shared_ptr<detail::WatchBase>> _watches;  // owner's thread only
    struct TableListener {
        std::string table;
        std::function<void()> onChange;
        bool alive = true;
    };
    std::list<std::shared_ptr<TableListener>> _tableListeners;  // owner's thread only
    std::uint64_t _watchRuns = 0;
    std::uint64_t _jobsDone = 0;
};

}  // namespace brelo::db
