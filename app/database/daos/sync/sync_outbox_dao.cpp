#include "app/database/daos/sync/sync_outbox_dao.h"

#include "app/database/daos/sync/sql_lists.h"

#include <algorithm>
#include <iterator>

namespace brelo::db {

namespace {

std::int64_t countOf(Executor& ex, const std::string& sql, const SqlArgs& args) {
    const Rows rows = ex.runSelect(sql, args);
    if (rows.empty() || isNull(rows.values[0][0])) return 0;
    return readInteger(rows.values[0][0]);
}

// Runs `fn(where, args)` once per chunk of ids, "id IN (…)" as its condition; sums the answers.
template <typename F>
std::int64_t perChunk(const std::vector<std::string>& ids, F&& fn) {
    std::int64_t total = 0;
    for (std::size_t start = 0; start < ids.size(); start += maxIdsPerStatement) {
        const std::size_t end = std::min(ids.size(), start + maxIdsPerStatement);
        SqlArgs args(ids.begin() + static_cast<std::ptrdiff_t>(start), ids.begin() + static_cast<std::ptrdiff_t>(end));
        total += fn("\"id\" IN (" + placeholderList(end - start) + ")", args);
    }
    return total;
}

constexpr const char* batchOrder = "\"acted_at\" ASC, rowid ASC";

}  // namespace

std::int64_t SyncOutboxDao::countPending(Executor& ex) {
    return countOf(ex, "SELECT COUNT(\"id\") FROM \"sync_outbox\"", {});
}

std::int64_t SyncOutboxDao::countPendingRows(Executor& ex, const std::map<std::string, std::vector<std::string>>& rows) {
    std::string where;
    SqlArgs args;
    for (const auto& [table, ids] : rows) {
        if (ids.empty()) continue;
        if (!where.empty()) where += " OR ";
        where += "(\"target_table\" = ? AND \"row_id\" IN (" + placeholderList(ids.size()) + "))";
        args.emplace_back(table);
        args.insert(args.end(), ids.begin(), ids.end());
    }
    if (where.empty()) return 0;
    return countOf(ex, "SELECT COUNT(\"id\") FROM \"sync_outbox\" WHERE " + where, args);
}

std::vector<std::string> SyncOutboxDao::pendingOrderLineIds(Executor& ex, const std::string& orderId) {
    const Rows rows = ex.runSelect(
        "SELECT DISTINCT so.\"row_id\" FROM \"sync_outbox\" so JOIN \"orderables\" o ON o.\"id\" = so.\"row_id\" "
        "WHERE so.\"target_table\" = 'orderables' AND o.\"order_id\" = ?",
        {orderId});
    std::vector<std::string> out;
    out.reserve(rows.size());
    for (const auto& row : rows.values) out.push_back(readText(row[0]));
    return out;
}

std::vector<SyncOutboxData> SyncOutboxDao::getNextBatch(Executor& ex, std::int64_t limit) {
    return select<SyncOutboxTable>(ex, {}, {}, std::string(batchOrder) + " LIMIT " + std::to_string(limit));
}

std::vector<SyncOutboxData> SyncOutboxDao::getEntries(Executor& ex, std::optional<std::int64_t> minAttempts) {
    const std::string order = std::string(batchOrder) + " LIMIT " + std::to_string(entriesLimit);
    if (!minAttempts) return select<SyncOutboxTable>(ex, {}, {}, order);
    return select<SyncOutboxTable>(ex, "\"attempts\" >= ?", {*minAttempts}, order);
}

std::vector<SyncOutboxData> SyncOutboxDao::getByIds(Executor& ex, const std::vector<std::string>& ids) {
    std::vector<SyncOutboxData> out;
    perChunk(ids, [&](const std::string& where, const SqlArgs& args) {
        auto rows = select<SyncOutboxTable>(ex, where, args);
        std::move(rows.begin(), rows.end(), std::back_inserter(out));
        return std::int64_t{0};
    });
    return out;
}

std::int64_t SyncOutboxDao::incrementAttempts(Executor& ex, const std::vector<std::string>& ids) {
    SyncOutboxCompanion change;
    change.attempts = decltype(change.attempts)::expression("\"attempts\" + 1");
    return perChunk(ids, [&](const std::string& where, const SqlArgs& args) { return update(ex, change, where, args); });
}

std::int64_t SyncOutboxDao::deleteBatch(Executor& ex, const std::vector<std::string>& ids) {
    return perChunk(ids, [&](const std::string& where, const SqlArgs& args) {
        return remove<SyncOutboxTable>(ex, where, args);
    });
}

std::unique_ptr<WatchHandle> SyncOutboxDao::watchHasPendingForTable(Database& db, const std::string& table,
                                                                    std::function<void(const bool&)> onResult) {
    return db.watch<bool>(
        {"sync_outbox"},
        [table](Executor& ex) {
            return countOf(ex, "SELECT COUNT(\"id\") FROM \"sync_outbox\" WHERE \"target_table\" = ?", {table}) > 0;
        },
        std::move(onResult));
}

std::unique_ptr<WatchHandle> SyncOutboxDao::watchPendingCount(Database& db,
                                                              std::function<void(const std::int64_t&)> onResult) {
    return db.watch<std::int64_t>({"sync_outbox"}, [](Executor& ex) { return countPending(ex); }, std::move(onResult));
}

std::unique_ptr<WatchHandle> SyncOutboxDao::watchStuckCount(Database& db, std::int64_t threshold,
                                                            std::function<void(const std::int64_t&)> onResult) {
    return db.watch<std::int64_t>(
        {"sync_outbox"},
        [threshold](Executor& ex) {
            return countOf(ex, "SELECT COUNT(\"id\") FROM \"sync_outbox\" WHERE \"attempts\" >= ?", {threshold});
        },
        std::move(onResult));
}

std::unique_ptr<WatchHandle> SyncOutboxDao::watchOldestPendingActedAt(
    Database& db, std::function<void(const std::optional<std::int64_t>&)> onResult) {
    return db.watch<std::optional<std::int64_t>>(
        {"sync_outbox"},
        [](Executor& ex) -> std::optional<std::int64_t> {
            const Rows rows = ex.runSelect("SELECT MIN(\"acted_at\") FROM \"sync_outbox\"", {});
            if (rows.empty() || isNull(rows.values[0][0])) return std::nullopt;
            return readInteger(rows.values[0][0]);
        },
        std::move(onResult));
}

}  // namespace brelo::db
