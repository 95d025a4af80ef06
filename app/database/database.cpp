#include "app/database/database.h"

#include "app/database/wal_checkpointer.h"

#include "app/utils/spawn.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>

#include <algorithm>
#include <chrono>

namespace brelo::db {

// Receives, on the owner's thread, the one event posted while completions wait; delivers
// them all. Completions ride one event per batch instead of a queued call per job.
class CompletionReceiver final : public QObject {
public:
    static QEvent::Type eventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    explicit CompletionReceiver(Database& db) : _db(db) {}
    bool event(QEvent* event) override {
        if (event->type() != eventType()) return QObject::event(event);
        _db.deliverCompleted();
        return true;
    }

private:
    Database& _db;
};

Database::Database(DatabaseOptions options)
    : _options(std::move(options)),
      _receiver(new CompletionReceiver(*this)),
      _connection(_options.path, _options.busyTimeout),
      _base(_connection, _options.onOpen),
      _chain(&buildExecutorChain(_base, _options.interceptors, _layers)) {
    _thread = std::thread([this] { threadMain(); });
}

Database::~Database() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
    // Completions not yet delivered are dropped: their awaiters are never resumed.
    *_alive = false;
    delete _receiver;
    for (auto* job = std::exchange(_doneHead, nullptr); job;) {
        auto* next = job->next;
        job->discard();
        job = next;
    }
}

void Database::enqueue(detail::JobNode* job) {
    if (_options.resolveContext) _options.resolveContext(job->context);
    job->next = nullptr;
    bool wake = false;
    {
        std::lock_guard lock(_mutex);
        if (_queueTail) _queueTail->next = job;
        else _queueHead = job;
        _queueTail = job;
        _queued.store(true, std::memory_order_release);
        wake = _sleeping;
    }
    if (wake) _wake.notify_one();
}

namespace {
// How long the database thread keeps polling for the next job before it sleeps: a caller
// that sends one job after another (each awaited) finds the thread awake.
constexpr auto databaseSpin = std::chrono::microseconds(50);
}  // namespace

void Database::threadMain() {
    for (;;) {
        if (!_queued.load(std::memory_order_acquire)) {
            const auto until = std::chrono::steady_clock::now() + databaseSpin;
            while (!_queued.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until) {
            }
        }
        detail::JobNode* job = nullptr;
        {
            std::unique_lock lock(_mutex);
            while (!_queueHead && !_stopping) {
                _sleeping = true;
                _wake.wait(lock);
                _sleeping = false;
            }
            if (!_queueHead) break;  // stopping, and every job sent has run
            job = _queueHead;
            _queueHead = job->next;
            if (!_queueHead) {
                _queueTail = nullptr;
                _queued.store(false, std::memory_order_relaxed);
            }
        }
        job->next = nullptr;
        _base.startJob(std::move(job->context));
        job->run(*_chain);  // keeps its own errors for its awaiter
        job->updates = _base.finishJob();
        job->seq = ++_seq;
        bool post = false;
        {
            std::lock_guard lock(_mutex);
            if (_doneTail) _doneTail->next = job;
            else _doneHead = job;
            _doneTail = job;
            post = !std::exchange(_completionPosted, true);
        }
        if (post) QCoreApplication::postEvent(_receiver, new QEvent(CompletionReceiver::eventType()));
    }
    _connection.close();
}

void Database::deliverCompleted() {
    const auto alive = _alive;
    {
        std::lock_guard lock(_mutex);
        _completionPosted = false;
    }
    for (;;) {
        detail::JobNode* job = nullptr;
        bool post = false;
        {
            std::lock_guard lock(_mutex);
            job = _doneHead;
            if (!job) return;
            _doneHead = job->next;
            if (!_doneHead) _doneTail = nullptr;
            // A completion may run a nested event loop that waits for a later one: keep an
            // event queued while more wait.
            else post = !std::exchange(_completionPosted, true);
        }
        if (post) QCoreApplication::postEvent(_receiver, new QEvent(CompletionReceiver::eventType()));
        job->next = nullptr;
        job->complete();  // may free the node, or even the database
        if (!*alive) return;
    }
}

void Database::onJobDone(std::uint64_t seq, const std::vector<TableUpdate>& updates) {
    ++_jobsDone;
    if (updates.empty()) return;
    if (!_tableListeners.empty()) {
        // A listener may drop its own handle or another one while it runs: walk a copy and
        // skip the listeners dropped meanwhile.
        const std::vector<std::shared_ptr<TableListener>> listeners(_tableListeners.begin(), _tableListeners.end());
        const auto alive = _alive;
        for (const auto& listener : listeners) {
            const bool touched = std::any_of(updates.begin(), updates.end(),
                                             [&](const TableUpdate& u) { return u.table == listener->table; });
            if (touched && listener->alive) listener->onChange();
            if (!*alive) return;
        }
    }
    for (const auto& watch : _watches) {
        const bool touched = std::any_of(updates.begin(), updates.end(),
                                         [&](const TableUpdate& u) { return watch->tables.count(u.table) > 0; });
        if (!touched || seq <= watch->lastRunSeq) continue;
        watch->dirtySeq = std::max(watch->dirtySeq, seq);
        if (!watch->inFlight) scheduleWatch(watch);
    }
}

namespace {
// A watched query's run, allocated per run and freed when it completes (or is dropped).
class WatchRunJob final : public detail::JobNode {
public:
    WatchRunJob(std::shared_ptr<detail::WatchBase> watch, std::function<void(WatchRunJob&)> done)
        : watch(std::move(watch)), _done(std::move(done)) {}
    void run(Executor& executor) noexcept override {
        // The job holds the watch: a handle dropped meanwhile only marks it dead.
        if (watch->alive) watch->runQuery(executor);
    }
    void complete() override {
        std::unique_ptr<WatchRunJob> self(this);
        _done(*this);
    }
    void discard() noexcept override { delete this; }

    std::shared_ptr<detail::WatchBase> watch;

private:
    std::function<void(WatchRunJob&)> _done;
};
}  // namespace

void Database::scheduleWatch(const std::shared_ptr<detail::WatchBase>& watch) {
    watch->inFlight = true;
    auto* job = new WatchRunJob(watch, [this](WatchRunJob& run) {
        const auto& watch = run.watch;
        watch->inFlight = false;
        watch->lastRunSeq = run.seq;
        if (watch->alive) {
            ++_watchRuns;
            watch->deliver();
        }
        onJobDone(run.seq, run.updates);
        // Writes committed after this run started were not seen by it: run once more.
        if (watch->alive && !watch->inFlight && watch->dirtySeq > watch->lastRunSeq) scheduleWatch(watch);
    });
    enqueue(job);
}

namespace {
class WatchHandleImpl final : public WatchHandle {
public:
    WatchHandleImpl(std::list<std::shared_ptr<detail::WatchBase>>& list,
                    std::list<std::shared_ptr<detail::WatchBase>>::iterator it)
        : _list(list), _it(it) {}
    ~WatchHandleImpl() override {
        (*_it)->alive = false;
        _list.erase(_it);
    }

private:
    std::list<std::shared_ptr<detail::WatchBase>>& _list;
    std::list<std::shared_ptr<detail::WatchBase>>::iterator _it;
};
}  // namespace

std::unique_ptr<WatchHandle> Database::addWatch(std::shared_ptr<detail::WatchBase> watch) {
    _watches.push_back(watch);
    scheduleWatch(watch);
    return std::make_unique<WatchHandleImpl>(_watches, std::prev(_watches.end()));
}

namespace {
class TableListenerHandle final : public WatchHandle {
public:
    template <typename Listener>
    TableListenerHandle(std::list<std::shared_ptr<Listener>>& list, typename std::list<std::shared_ptr<Listener>>::iterator it)
        : _drop([&list, it] {
              (*it)->alive = false;
              list.erase(it);
          }) {}
    ~TableListenerHandle() override { _drop(); }

private:
    std::function<void()> _drop;
};
}  // namespace

std::unique_ptr<WatchHandle> Database::watchTable(std::string table, std::function<void()> onChange) {
    _tableListeners.push_back(std::make_shared<TableListener>(TableListener{std::move(table), std::move(onChange)}));
    return std::make_unique<TableListenerHandle>(_tableListeners, std::prev(_tableListeners.end()));
}

namespace {
// Closes the connection on the database thread; the sender waits on `closed`. Freed when its
// completion is delivered or dropped.
class CloseConnectionJob final : public detail::JobNode {
public:
    struct Signal {
        std::mutex mutex;
        std::condition_variable closed;
        bool done = false;
    };
    CloseConnectionJob(Connection& connection, std::shared_ptr<Signal> signal)
        : _connection(connection), _signal(std::move(signal)) {}
    void run(Executor&) noexcept override {
        _connection.close();
        {
            std::lock_guard lock(_signal->mutex);
            _signal->done = true;
        }
        _signal->closed.notify_all();
    }
    void complete() override { delete this; }
    void discard() noexcept override { delete this; }

private:
    Connection& _connection;
    std::shared_ptr<Signal> _signal;
};
}  // namespace

void Database::closeConnection() {
    auto signal = std::make_shared<CloseConnectionJob::Signal>();
    enqueue(new CloseConnectionJob(_connection, signal));
    std::unique_lock lock(signal->mutex);
    signal->closed.wait(lock, [&] { return signal->done; });
}

WalCheckpointStats Database::walCheckpointStats() const { return _connection.walCheckpointStats(); }

void Database::reportWatchError(std::exception_ptr error) { reportSpawnError("watched query", error); }

}  // namespace brelo::db
