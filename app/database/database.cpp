#include "app/database/database.h"

#include "app/utils/spawn.h"

#include <QtCore/QObject>

#include <algorithm>

namespace brelo::db {

Database::Database(DatabaseOptions options)
    : _options(std::move(options)),
      _receiver(new QObject()),
      _connection(_options.path),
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
    // Completions still queued to the receiver are dropped with it.
    delete _receiver;
}

void Database::enqueue(detail::Job job) {
    if (_options.resolveContext) _options.resolveContext(job.context);
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(job));
    }
    _wake.notify_one();
}

void Database::threadMain() {
    for (;;) {
        detail::Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_queue.empty()) break;  // stopping, and every job sent has run
            job = std::move(_queue.front());
            _queue.pop_front();
        }
        _base.startJob(std::move(job.context));
        job.run(*_chain);  // reports its own errors to its awaiter
        auto updates = _base.finishJob();
        const std::uint64_t seq = ++_seq;
        QMetaObject::invokeMethod(
            _receiver,
            [complete = std::move(job.complete), seq, updates = std::move(updates)]() mutable {
                complete(seq, std::move(updates));
            },
            Qt::QueuedConnection);
    }
    _connection.close();
}

void Database::onJobDone(std::uint64_t seq, const std::vector<TableUpdate>& updates) {
    if (updates.empty()) return;
    for (const auto& watch : _watches) {
        const bool touched = std::any_of(updates.begin(), updates.end(),
                                         [&](const TableUpdate& u) { return watch->tables.count(u.table) > 0; });
        if (!touched || seq <= watch->lastRunSeq) continue;
        watch->dirtySeq = std::max(watch->dirtySeq, seq);
        if (!watch->inFlight) scheduleWatch(watch);
    }
}

void Database::scheduleWatch(const std::shared_ptr<detail::WatchBase>& watch) {
    watch->inFlight = true;
    detail::Job job;
    // The job holds the watch: a handle dropped meanwhile only marks it dead.
    job.run = [watch](Executor& executor) {
        if (watch->alive) watch->runQuery(executor);
    };
    job.complete = [this, watch](std::uint64_t seq, std::vector<TableUpdate> updates) {
        watch->inFlight = false;
        watch->lastRunSeq = seq;
        if (watch->alive) {
            ++_watchRuns;
            watch->deliver();
        }
        onJobDone(seq, updates);
        // Writes committed after this run started were not seen by it: run once more.
        if (watch->alive && !watch->inFlight && watch->dirtySeq > watch->lastRunSeq) scheduleWatch(watch);
    };
    enqueue(std::move(job));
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

void Database::reportWatchError(std::exception_ptr error) { reportSpawnError("watched query", error); }

}  // namespace brelo::db
