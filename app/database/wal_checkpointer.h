#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace brelo::db {

// The size of the write-ahead log, in pages, at which it is checkpointed into the main file
// (SQLite's own automatic threshold).
inline constexpr int walCheckpointPages = 1000;
// Past this size the checkpoint thread has fallen behind, and the committing connection
// checkpoints what it can itself, so the log never grows without bound.
inline constexpr int walCatchUpPages = 4 * walCheckpointPages;

// What the background checkpoints have done so far (for tests).
struct WalCheckpointStats {
    bool running = false;           // the checkpoint thread runs
    std::uint64_t checkpoints = 0;  // checkpoints the thread ran without error
    std::uint64_t catchUps = 0;     // checkpoints a commit ran itself because the log grew too long
};

// Checkpoints the write-ahead log of a connection on a thread of its own, with a second
// connection to the same file, so that a COMMIT never waits for a checkpoint (and its syncs).
// `start` hooks the database connection's commits, replacing SQLite's automatic checkpoint
// on it; a commit that leaves at least `walCheckpointPages` pages in the log wakes the thread,
// which runs a passive checkpoint (it never waits for readers or the writer). A checkpoint
// that fails is left for the next one. The second connection is opened on the first request
// and runs nothing but checkpoints.
//
// `start` and `stop` are called on the thread that uses the database connection.
class WalCheckpointer {
public:
    explicit WalCheckpointer(std::chrono::milliseconds busyTimeout);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Takes over the checkpoints of `db`, a connection whose file has been accepted and is in
    // WAL mode. A connection to an in-memory or temporary database is left as it is. Answers
    // whether the thread runs.
    bool start(sqlite3* db);
    // Stops and joins the thread (a checkpoint under way is finished first), closes the second
    // connection and gives `db` back SQLite's automatic checkpoint. A no-op when not started.
    void stop();

    WalCheckpointStats stats() const;

private:
    static int onCommit(void* self, sqlite3* db, const char* name, int pages);
    void request();
    void threadMain(std::string path) noexcept;
    void checkpoint(sqlite3*& own, const std::string& path) noexcept;

    std::chrono::milliseconds _busyTimeout;
    sqlite3* _db = nullptr;  // the hooked database connection
    std::thread _thread;

    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    // A checkpoint is asked for. Set without the lock: only the commit that raises it takes the
    // lock (to wake the thread), so a burst of commits takes it once per checkpoint.
    std::atomic<bool> _pending = false;

    std::atomic<bool> _running = false;
    std::atomic<std::uint64_t> _checkpoints = 0;
    std::atomic<std::uint64_t> _catchUps = 0;
};

}  // namespace brelo::db
