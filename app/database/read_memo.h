#pragma once

// Reads kept for as long as the data they were made from stands still. A job that reads the
// same thing again (a sale's read model is rebuilt by several steps of one edit, and by the
// screen watching it) gets the kept copy while no row has changed since, on this connection
// or by another one; the first change, a rollback included, makes every kept read stale.
// Lives with the connection, on the database thread, and is only touched from jobs.

#include "app/database/executor.h"

#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace brelo::db {

class ReadMemo {
public:
    static constexpr std::size_t defaultCapacity = 16;

    explicit ReadMemo(std::size_t capacity = defaultCapacity) : _capacity(capacity) {}

    // What was kept under `key` at `version`; none when nothing was or the data has moved on
    // (a stale entry is dropped).
    std::shared_ptr<const void> find(std::string_view key, const DataVersion& version);
    // What was kept under `key` and at which version, stale or not.
    struct Kept {
        DataVersion version;
        std::shared_ptr<const void> value;
    };
    std::optional<Kept> findAny(std::string_view key);
    // Keeps `value` under `key` (replacing what was there); the least recently used entry
    // goes when the memo is full.
    void keep(std::string key, const DataVersion& version, std::shared_ptr<const void> value);
    std::size_t size() const { return _entries.size(); }

private:
    struct Entry {
        std::string key;
        DataVersion version;
        std::shared_ptr<const void> value;
    };
    std::size_t _capacity;
    std::list<Entry> _entries;  // most recently used first
};

// `read(executor)` (a pure read answering a T), or the copy kept from the last time the same
// key was read at the data's current version, shared rather than copied. Changes to the
// tables `ignoring` names (the read must not look at them) leave the kept copy standing.
// Without a memo or a version on the executor it simply reads.
template <typename T, typename Read>
std::shared_ptr<const T> memoisedShared(Executor& executor, std::string_view key, Read&& read,
                                        const std::vector<std::string_view>& ignoring = {}) {
    ReadMemo* memo = executor.readMemo();
    const std::optional<DataVersion> before = memo ? executor.dataVersion(ignoring) : std::nullopt;
    if (!before) return std::make_shared<const T>(read(executor));
    std::string typedKey = std::string(typeid(T).name()) + '\n' + std::string(key);
    if (auto kept = memo->find(typedKey, *before)) return std::static_pointer_cast<const T>(kept);
    auto value = std::make_shared<const T>(read(executor));
    // Kept at the version it was read at: a read that changed the data itself is never served.
    memo->keep(std::move(typedKey), *before, value);
    return value;
}

// Like memoisedShared, but a kept copy the data has moved on from is brought up to date
// rather than read again when every row written since is known:
// `refresh(executor, kept, changes)` answers the fresh value, or none to read it whole.
template <typename T, typename Read, typename Refresh>
std::shared_ptr<const T> memoisedRefreshed(Executor& executor, std::string_view key, Read&& read, Refresh&& refresh,
                                           const std::vector<std::string_view>& ignoring = {}) {
    ReadMemo* memo = executor.readMemo();
    const std::optional<DataVersion> before = memo ? executor.dataVersion(ignoring) : std::nullopt;
    if (!before) return std::make_shared<const T>(read(executor));
    std::string typedKey = std::string(typeid(T).name()) + '\n' + std::string(key);
    std::shared_ptr<const T> value;
    if (auto kept = memo->findAny(typedKey)) {
        if (kept->version == *before) return std::static_pointer_cast<const T>(kept->value);
        if (auto changes = executor.rowChangesSince(kept->version)) {
            std::optional<T> fresh = refresh(executor, *std::static_pointer_cast<const T>(kept->value), *changes);
            if (fresh) value = std::make_shared<const T>(std::move(*fresh));
        }
    }
    if (!value) value = std::make_shared<const T>(read(executor));
    memo->keep(std::move(typedKey), *before, value);
    return value;
}

// The same, answering a copy (without a memo, the read itself).
template <typename T, typename Read>
T memoisedRead(Executor& executor, std::string_view key, Read&& read,
               const std::vector<std::string_view>& ignoring = {}) {
    if (!executor.readMemo()) return read(executor);
    return *memoisedShared<T>(executor, key, std::forward<Read>(read), ignoring);
}

}  // namespace brelo::db
