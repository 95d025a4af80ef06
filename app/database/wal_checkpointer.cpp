#include "app/database/wal_checkpointer.h"

#include <sqlite3.h>

namespace brelo::db {

WalCheckpointer::WalCheckpointer(std::chrono::milliseconds busyTimeout) : _busyTimeout(busyTimeout) {}

WalCheckpointer::~WalCheckpointer() { stop(); }

bool WalCheckpointer::start(sqlite3* db) {
    if (_thread.joinable()) return true;
    if (!db) return false;
    // An in-memory or temporary database has no file another connection could open.
    const char* file = sqlite3_db_filename(db, "main");
    if (!file || !*file) return false;
    {
        std::lock_guard lock(_mutex);
        _stopping = false;
    }
    _pending.store(false);
    // Replaces SQLite's automatic checkpoint on this connection (one hook per connection).
    sqlite3_wal_hook(db, &WalCheckpointer::onCommit, this);
    try {
        _thread = std::thread([this, path = std::string(file)] { threadMain(path); });
    } catch (...) {
        // No thread to be had: the connection checkpoints on its own, as SQLite does.
        sqlite3_wal_autocheckpoint(db, walCheckpointPages);
        return false;
    }
    _db = db;
    _running.store(true);
    return true;
}

void WalCheckpointer::stop() {
    if (!_thread.joinable()) return;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
    _running.store(false);
    sqlite3_wal_autocheckpoint(_db, walCheckpointPages);
    _db = nullptr;
}

WalCheckpointStats WalCheckpointer::stats() const {
    return {_running.load(), _checkpoints.load(), _catchUps.load()};
}

// Runs inside each COMMIT of the hooked connection, on its thread: nothing slow here, except
// when the thread has fallen far behind.
int WalCheckpointer::onCommit(void* context, sqlite3* db, const char* name, int pages) {
    auto* self = static_cast<WalCheckpointer*>(context);
    if (pages >= walCatchUpPages) {
        // Without waiting: answers busy at once while the thread holds the checkpoint.
        if (sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK) {
            self->_catchUps.fetch_add(1);
        }
    }
    if (pages >= walCheckpointPages) self->request();
    // An error here would fail the statement that has already committed.
    return SQLITE_OK;
}

void WalCheckpointer::request() {
    if (_pending.exchange(true)) return;  // already asked, and not yet taken up
    {
        // Taken so that the thread cannot miss the flag between its check and its wait.
        std::lock_guard lock(_mutex);
    }
    _wake.notify_one();
}

void WalCheckpointer::threadMain(std::string path) noexcept {
    sqlite3* own = nullptr;
    try {
        for (;;) {
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] { return _stopping || _pending.load(); });
                if (_stopping) break;
            }
            // Commits from now on ask again: the checkpoint below may not see what they add.
            _pending.store(false);
            checkpoint(own, path);
        }
    } catch (...) {
        // Nothing leaves the thread; the database connection still checkpoints when it closes.
    }
    if (own) sqlite3_close_v2(own);
}

void WalCheckpointer::checkpoint(sqlite3*& own, const std::string& path) noexcept {
    if (!own) {
        // Never creates the file: it exists, accepted by the database connection.
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            return;  // tried again on the next request
        }
        sqlite3_busy_timeout(db, static_cast<int>(_busyTimeout.count()));
        own = db;
    }
    int logPages = -1;
    int rc = sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, &logPages, nullptr);
    if (rc == SQLITE_OK && logPages < 0) {
        // A new connection has read nothing of the file, so it does not yet know the file is
        // in WAL mode and the call above did nothing; the statement form reads the file first.
        rc = sqlite3_exec(own, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
    }
    // A busy or failed checkpoint is left for the next request.
    if (rc == SQLITE_OK) _checkpoints.fetch_add(1);
}

}  // namespace brelo::db
