#include "app/database/outbox_interceptor.h"

#include "app/database/synchronised_tables.h"
#include "app/utils/clock.h"
#include "app/utils/ulid.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QTimeZone>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <typeinfo>

namespace brelo::db {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* outboxTable = "sync_outbox";

// ---- reading statement texts ---------------------------------------------------------------

QRegularExpression pattern(const char* text, QRegularExpression::PatternOptions extra = {}) {
    QRegularExpression re(QString::fromLatin1(text), QRegularExpression::CaseInsensitiveOption | extra);
    re.optimize();
    return re;
}

const QRegularExpression& insertRe() {
    static const auto re = pattern(R"re(INSERT\s+(?:OR\s+\w+\s+)?INTO\s+"?(\w+)"?)re");
    return re;
}
const QRegularExpression& updateRe() {
    static const auto re = pattern(R"re(UPDATE\s+"?(\w+)"?)re");
    return re;
}
const QRegularExpression& deleteRe() {
    static const auto re = pattern(R"re(DELETE\s+FROM\s+"?(\w+)"?)re");
    return re;
}
const QRegularExpression& insertColumnsRe() {
    static const auto re = pattern(R"re(\(([^)]+)\)\s*VALUES)re");
    return re;
}
const QRegularExpression& whereRe() {
    static const auto re = pattern(R"re(\bWHERE\b\s+(.*?)(?:\s+RETURNING\b.*)?$)re", QRegularExpression::DotMatchesEverythingOption);
    return re;
}
const QRegularExpression& idEqualityRe() {
    static const auto re = pattern(R"re((?<![_\w])"?id"?\s*=\s*\?)re");
    return re;
}
const QRegularExpression& idListRe() {
    static const auto re = pattern(R"re((?<![_\w])"?id"?\s+IN\s*\(([^)]+)\))re");
    return re;
}

std::optional<std::string> tableOf(const QString& sql, const QRegularExpression& re) {
    const auto match = re.match(sql);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toStdString();
}

std::size_t placeholders(QStringView text) { return static_cast<std::size_t>(text.count(u'?')); }

// Whether `sql` holds `word` (upper-case letters) in any letter case (ASCII), without building
// a regex match. Every select passes here, so it compares bytes, not locale-aware characters.
bool containsWord(const std::string& sql, std::string_view word) {
    if (word.empty()) return true;
    if (sql.size() < word.size()) return false;
    const char upper = word.front();
    const char lower = static_cast<char>(upper | 0x20);
    const std::size_t last = sql.size() - word.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (sql[i] != upper && sql[i] != lower) continue;
        std::size_t k = 1;
        for (; k < word.size(); ++k) {
            const char c = sql[i + k];
            if (c != word[k] && c != static_cast<char>(word[k] | 0x20)) break;
        }
        if (k == word.size()) return true;
    }
    return false;
}

std::optional<std::string> valueText(const SqlValue& value) {
    if (isNull(value)) return std::nullopt;
    return sqlValueText(value);
}

Json valueJson(const SqlValue& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return nullptr;
}

// `text` as a JSON string, as the JSON library writes it: plain printable ASCII is copied as
// it is, anything else is left to the library (its escapes, and its refusal of text that is
// not UTF-8).
void appendJsonString(std::string& out, const std::string& text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\';
    });
    if (!plain) {
        out += Json(text).dump();
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

// The row as the payload of its outbox entry: a JSON object of its columns in their order
// (a row of "SELECT *", so no name comes twice). Written directly, as the JSON library would
// write it: every write of a synchronised row makes one.
std::string rowJson(const Rows& rows, std::size_t row) {
    const auto& columns = *rows.columns;
    const auto& values = rows.values[row];
    std::string out;
    out.reserve(columns.size() * 24);
    out += '{';
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) out += ',';
        appendJsonString(out, columns[i]);
        out += ':';
        const SqlValue& value = values[i];
        if (const auto* integer = std::get_if<std::int64_t>(&value)) {
            out += std::to_string(*integer);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            appendJsonString(out, *text);
        } else if (isNull(value)) {
            out += "null";
        } else {
            out += valueJson(value).dump();
        }
    }
    out += '}';
    return out;
}

std::string deletePayload(const std::string& id) { return Json{{"id", id}}.dump(); }

std::string quotedName(std::string_view name) { return fmt::format("\"{}\"", name); }

// The ids that the statement tests with `id = ?` or `id IN (?, …)`, taken from its arguments.
std::vector<std::string> rowIdsFromStatement(const QString& sql, const SqlArgs& args) {
    if (const auto match = idEqualityRe().match(sql); match.hasMatch()) {
        const std::size_t n = placeholders(QStringView(sql).left(match.capturedEnd()));
        if (n == 0 || args.size() < n) return {};
        if (auto text = valueText(args[n - 1])) return {*text};
        return {};
    }
    if (const auto match = idListRe().match(sql); match.hasMatch()) {
        const std::size_t k = placeholders(match.capturedView(1));
        const std::size_t before = placeholders(QStringView(sql).left(match.capturedStart()));
        if (k == 0 || args.size() < before + k) return {};
        std::vector<std::string> ids;
        for (std::size_t i = before; i < before + k; ++i) {
            if (auto text = valueText(args[i])) ids.push_back(std::move(*text));
        }
        return ids;
    }
    return {};
}

struct WhereClause {
    std::string clause;
    SqlArgs args;
};

std::optional<WhereClause> whereClauseOf(const QString& sql, const SqlArgs& args) {
    const auto match = whereRe().match(sql);
    if (!match.hasMatch()) return std::nullopt;
    const QString clause = match.captured(1).trimmed();
    if (clause.isEmpty()) return std::nullopt;
    const std::size_t before = placeholders(QStringView(sql).left(match.capturedStart()));
    const std::size_t count = placeholders(clause);
    if (args.size() < before + count) return std::nullopt;
    return WhereClause{clause.toStdString(), SqlArgs(args.begin() + static_cast<std::ptrdiff_t>(before),
                                                     args.begin() + static_cast<std::ptrdiff_t>(before + count))};
}

std::optional<std::vector<std::string>> insertColumnsOf(const QString& sql) {
    const auto match = insertColumnsRe().match(sql);
    if (!match.hasMatch()) return std::nullopt;
    std::vector<std::string> columns;
    for (const auto& part : match.captured(1).split(u',')) {
        QString name = part.trimmed();
        name.remove(u'"');
        columns.push_back(name.toStdString());
    }
    return columns;
}

template <typename Names>
std::optional<std::string> insertRowId(const Names& columns, const SqlArgs& args) {
    if (args.empty()) return std::nullopt;
    const auto found = std::find(columns.begin(), columns.end(), "id");
    if (found != columns.end()) {
        const auto index = static_cast<std::size_t>(found - columns.begin());
        if (index < args.size()) return valueText(args[index]);
    }
    return valueText(args.front());
}

template <typename Names>
std::string argsPayload(const Names& columns, const SqlArgs& args) {
    Json object = Json::object();
    for (std::size_t i = 0; i < columns.size(); ++i) object[std::string(columns[i])] = valueJson(args[i]);
    return object.dump();
}

}  // namespace

// ---- capturing -----------------------------------------------------------------------------

class OutboxInterceptor::Capture {
public:
    Capture(ActorResolver actor, DeviceIdResolver deviceId, std::shared_ptr<ErrorReportSink> reports,
            const Clock* clock)
        : _actor(std::move(actor)),
          _deviceId(std::move(deviceId)),
          _reports(reports ? std::move(reports) : std::make_shared<NullErrorReportSink>()),
          _clock(clock ? *clock : systemClock()),
          _ulids(&_clock) {}

    using Entries = std::vector<OutboxEntry>;

    // Step by step as a write is captured; each failure is reported and leaves its row out.
    void add(const Executor& executor, Entries& entries, const std::string& table,
             const std::optional<std::string>& rowId, const char* operation, std::string payload) {
        if (!rowId) return;
        OutboxEntry entry;
        const std::int64_t now = _clock.nowMicros();
        const auto& context = executor.context();
        if (context.actorType || context.actorId || context.deviceId) {
            entry.actorType = context.actorType;
            entry.actorId = context.actorId;
            entry.deviceId = context.deviceId;
            entry.actedAt = actedAtFromPayload(payload).value_or(now);
        } else {
            if (context.localActorId) {
                entry.actorId = context.localActorId;
                entry.actorType = context.localActorType;
            } else if (auto actor = resolveActor()) {
                entry.actorId = std::move(actor->id);
                entry.actorType = std::move(actor->type);
            }
            entry.deviceId = context.localDeviceId ? context.localDeviceId : resolveDeviceId();
            entry.actedAt = now;
        }
        entry.id = _ulids.next();
        entry.table = table;
        entry.rowId = *rowId;
        entry.operation = operation;
        entry.payload = std::move(payload);
        entry.createdAt = now;
        entries.push_back(std::move(entry));
    }

    // Payload of one row after the write, "{}" when there is none.
    std::string fetchPayload(Executor& executor, const std::string& table, const std::string& id) {
        try {
            const Rows rows =
                executor.runSelect("SELECT * FROM " + quotedName(table) + " WHERE \"id\" = ? LIMIT 1", {id});
            return rows.empty() ? "{}" : rowJson(rows, 0);
        } catch (const std::exception& e) {
            report("fetch_payload", table, id, {}, e);
            return "{}";
        }
    }

    std::map<std::string, std::string> fetchPayloads(Executor& executor, const std::string& table,
                                                     const std::vector<std::string>& ids) {
        std::map<std::string, std::string> out;
        if (ids.empty()) return out;
        if (ids.size() == 1) {
            out.emplace(ids.front(), fetchPayload(executor, table, ids.front()));
            return out;
        }
        try {
            // In chunks under the bound-value limit.
            constexpr std::size_t chunk = 30000;
            for (std::size_t start = 0; start < ids.size(); start += chunk) {
                const std::size_t end = std::min(ids.size(), start + chunk);
                std::string marks;
                SqlArgs args;
                for (std::size_t i = start; i < end; ++i) {
                    marks += marks.empty() ? "?" : ", ?";
                    args.emplace_back(ids[i]);
                }
                const Rows rows =
                    executor.runSelect("SELECT * FROM " + quotedName(table) + " WHERE \"id\" IN (" + marks + ")", args);
                const int idColumn = rows.columnIndex("id");
                for (std::size_t r = 0; r < rows.size(); ++r) {
                    if (idColumn < 0) break;
                    if (auto id = valueText(rows.values[r][static_cast<std::size_t>(idColumn)])) {
                        out.emplace(std::move(*id), rowJson(rows, r));
                    }
                }
            }
        } catch (const std::exception& e) {
            report("fetch_payloads", table, std::nullopt, ids, e);
            out.clear();
        }
        return out;
    }

    std::vector<std::string> resolveIds(Executor& executor, const std::string& table, const std::string& where,
                                        const SqlArgs& args) {
        try {
            const Rows rows = executor.runSelect("SELECT \"id\" FROM " + quotedName(table) + " WHERE " + where, args);
            std::vector<std::string> ids;
            for (const auto& row : rows.values) {
                if (auto id = valueText(row.at(0))) ids.push_back(std::move(*id));
            }
            return ids;
        } catch (const std::exception& e) {
            report("resolve_row_ids", table, std::nullopt, {}, e);
            return {};
        }
    }

    // The ids of an update or delete read as text, resolved before it runs.
    std::vector<std::string> idsBefore(Executor& executor, const std::string& table, const QString& sql,
                                       const SqlArgs& args) {
        auto ids = rowIdsFromStatement(sql, args);
        if (ids.empty()) {
            if (auto where = whereClauseOf(sql, args)) ids = resolveIds(executor, table, where->clause, where->args);
        }
        return ids;
    }

    void addUpdates(Executor& executor, Entries& entries, const std::string& table,
                    const std::vector<std::string>& ids) {
        const auto payloads = fetchPayloads(executor, table, ids);
        for (const auto& id : ids) {
            const auto found = payloads.find(id);
            add(executor, entries, table, id, "update", found == payloads.end() ? "{}" : found->second);
        }
    }

    void addDeletes(const Executor& executor, Entries& entries, const std::string& table,
                    const std::vector<std::string>& ids) {
        for (const auto& id : ids) add(executor, entries, table, id, "delete", deletePayload(id));
    }

    void addTextInsert(Executor& executor, Entries& entries, const std::string& table, const QString& sql,
                       const SqlArgs& args) {
        const auto columns = insertColumnsOf(sql);
        const auto rowId = columns ? insertRowId(*columns, args) : (args.empty() ? std::nullopt : valueText(args.front()));
        if (!rowId) return;
        std::string payload = columns && columns->size() == args.size() ? argsPayload(*columns, args)
                                                                        : fetchPayload(executor, table, *rowId);
        add(executor, entries, table, rowId, "insert", std::move(payload));
    }

    void warnUnparseable(const char* operation, const std::string& table, const std::string& sql) {
        ErrorBreadcrumb crumb;
        crumb.message = fmt::format("OutboxInterceptor :: {} on {} — could not extract row id, change will not be synced",
                                    operation, table);
        crumb.level = "warning";
        crumb.timestamp = QDateTime::fromMSecsSinceEpoch(_clock.nowMillis(), QTimeZone::utc());
        crumb.data = Json{{"table", table}, {"operation", operation}, {"sql", sql}};
        _reports->addBreadcrumb(std::move(crumb));
    }

    void report(const char* operation, const std::optional<std::string>& table,
                const std::optional<std::string>& rowId, const std::vector<std::string>& rowIds,
                const std::exception& error) {
        ErrorReport out;
        out.exceptionType = typeid(error).name();
        out.message = error.what();
        out.tags = {{"component", "outbox_interceptor"}, {"outbox_operation", operation}};
        if (table) out.tags.emplace_back("outbox_table", *table);
        Json context = Json{{"operation", operation}};
        if (table) context["table"] = *table;
        if (rowId) context["row_id"] = *rowId;
        if (!rowIds.empty()) context["row_ids"] = rowIds;
        out.contexts["outbox_capture"] = std::move(context);
        _reports->captureException(std::move(out));
    }

    void reportFlush(const std::vector<OutboxEntry>& entries, const std::exception& error) {
        ErrorReport out;
        out.exceptionType = typeid(error).name();
        out.message = error.what();
        out.tags = {{"component", "outbox_interceptor"}, {"flush_row_count", std::to_string(entries.size())}};
        Json rows = Json::array();
        for (const auto& e : entries) {
            rows.push_back(Json{{"id", e.id},
                                {"table", e.table},
                                {"row_id", e.rowId},
                                {"operation", e.operation},
                                {"payload", e.payload},
                                {"actor_type", e.actorType ? Json(*e.actorType) : Json(nullptr)},
                                {"actor_id", e.actorId ? Json(*e.actorId) : Json(nullptr)},
                                {"device_id", e.deviceId ? Json(*e.deviceId) : Json(nullptr)},
                                {"acted_at_epoch_us", e.actedAt},
                                {"created_at_epoch_us", e.createdAt}});
        }
        out.contexts["outbox_flush"] = Json{{"row_count", entries.size()}, {"rows", std::move(rows)}};
        _reports->captureException(std::move(out));
    }

private:
    std::optional<OutboxActor> resolveActor() {
        if (!_actor) return std::nullopt;
        try {
            return _actor();
        } catch (...) {
            return std::nullopt;
        }
    }
    std::optional<std::int64_t> resolveDeviceId() {
        if (!_deviceId) return std::nullopt;
        try {
            return _deviceId();
        } catch (...) {
            return std::nullopt;
        }
    }

    // The row's own `updated_at` (integer µs, or an ISO-8601 text) as µs since the epoch.
    static std::optional<std::int64_t> actedAtFromPayload(const std::string& payload) {
        const Json json = Json::parse(payload, nullptr, /*allow_exceptions=*/false);
        if (!json.is_object()) return std::nullopt;
        const auto found = json.find("updated_at");
        if (found == json.end()) return std::nullopt;
        if (found->is_number_integer()) return found->get<std::int64_t>();
        if (found->is_string()) {
            const auto text = QString::fromStdString(found->get<std::string>());
            QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
            if (!time.isValid()) time = QDateTime::fromString(text, Qt::ISODate);
            if (time.isValid()) return time.toMSecsSinceEpoch() * 1000;
        }
        return std::nullopt;
    }

    ActorResolver _actor;
    DeviceIdResolver _deviceId;
    std::shared_ptr<ErrorReportSink> _reports;
    const Clock& _clock;
    UlidGenerator _ulids;
};

OutboxInterceptor::OutboxInterceptor(ActorResolver actor, DeviceIdResolver deviceId,
                                     std::shared_ptr<ErrorReportSink> reports, const Clock* clock)
    : _capture(std::make_shared<Capture>(std::move(actor), std::move(deviceId), std::move(reports), clock)) {}

OutboxInterceptor::~OutboxInterceptor() = default;

bool OutboxInterceptor::shouldCapture(const Executor& executor, std::string_view table) {
    if (executor.context().applyingDelta) return false;
    if (table == "sync_outbox" || table == "sync_meta") return false;
    return isSynchronisedTable(table);
}

void OutboxInterceptor::insertEntries(Executor& executor, const std::vector<OutboxEntry>& entries) {
    static const std::string head =
        "INSERT INTO \"sync_outbox\" (\"id\", \"target_table\", \"row_id\", \"operation\", \"payload\", "
        "\"actor_type\", \"actor_id\", \"device_id\", \"acted_at\", \"attempts\", \"created_at\") VALUES ";
    static constexpr std::string_view group = "(?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)";
    auto optionalText = [](const std::optional<std::string>& v) { return v ? SqlValue(*v) : SqlValue(); };
    for (std::size_t start = 0; start < entries.size(); start += flushChunkRows) {
        const std::size_t end = std::min(entries.size(), start + flushChunkRows);
        std::string sql = head;
        sql.reserve(head.size() + (end - start) * (group.size() + 2));
        SqlArgs args;
        args.reserve((end - start) * 10);
        for (std::size_t i = start; i < end; ++i) {
            if (i > start) sql += ", ";
            sql += group;
            const auto& e = entries[i];
            args.emplace_back(e.id);
            args.emplace_back(e.table);
            args.emplace_back(e.rowId);
            args.emplace_back(e.operation);
            args.emplace_back(e.payload);
            args.push_back(optionalText(e.actorType));
            args.push_back(optionalText(e.actorId));
            args.push_back(e.deviceId ? SqlValue(*e.deviceId) : SqlValue());
            args.emplace_back(e.actedAt);
            args.emplace_back(e.createdAt);
        }
        executor.runInsert(sql, args);
    }
    executor.notifyUpdates({{outboxTable, UpdateKind::Insert}});
}

template <typename R, typename F>
R OutboxInterceptor::captured(Executor& next, F&& body) {
    std::vector<OutboxEntry> entries;
    if (auto found = _buffers.find(&next); found != _buffers.end()) {
        R result = body(next, entries);
        auto& buffer = _buffers[&next].entries;
        std::move(entries.begin(), entries.end(), std::back_inserter(buffer));
        return result;
    }
    if (next.isTransaction()) {
        // A transaction this layer did not begin: its rows go in at once, inside it.
        R result = body(next, entries);
        if (!entries.empty()) insertEntries(next, entries);
        return result;
    }
    // Outside a transaction the write and its outbox rows share one savepoint, so that
    // neither is stored without the other.
    auto tx = next.beginTransaction();
    R result{};
    try {
        result = body(*tx, entries);
        if (!entries.empty()) {
            try {
                insertEntries(*tx, entries);
            } catch (const std::exception& e) {
                _capture->report(entries.front().operation.c_str(), entries.front().table, entries.front().rowId, {}, e);
                throw;
            }
        }
        tx->commit();
    } catch (...) {
        try {
            tx->rollback();
        } catch (...) {
        }
        throw;
    }
    if (!entries.empty() && _changeCallback) _changeCallback();
    return result;
}

std::int64_t OutboxInterceptor::runInsert(Executor& next, const std::string& sql, const SqlArgs& args) {
    const QString text = QString::fromStdString(sql);
    const auto table = tableOf(text, insertRe());
    if (!table || !shouldCapture(next, *table)) return next.runInsert(sql, args);
    return captured<std::int64_t>(next, [&](Executor& ex, std::vector<OutboxEntry>& entries) {
        const std::int64_t result = ex.runInsert(sql, args);
        try {
            _capture->addTextInsert(ex, entries, *table, text, args);
        } catch (const std::exception& e) {
            _capture->report("insert", table, std::nullopt, {}, e);
        }
        return result;
    });
}

std::int64_t OutboxInterceptor::runUpdate(Executor& next, const std::string& sql, const SqlArgs& args) {
    const QString text = QString::fromStdString(sql);
    const auto table = tableOf(text, updateRe());
    if (!table || !shouldCapture(next, *table)) return next.runUpdate(sql, args);
    return captured<std::int64_t>(next, [&](Executor& ex, std::vector<OutboxEntry>& entries) {
        const auto ids = _capture->idsBefore(ex, *table, text, args);
        const std::int64_t count = ex.runUpdate(sql, args);
        if (ids.empty()) {
            if (count > 0) _capture->warnUnparseable("update", *table, sql);
            return count;
        }
        try {
            _capture->addUpdates(ex, entries, *table, ids);
        } catch (const std::exception& e) {
            _capture->report("update", table, std::nullopt, ids, e);
        }
        return count;
    });
}

std::int64_t OutboxInterceptor::runDelete(Executor& next, const std::string& sql, const SqlArgs& args) {
    const QString text = QString::fromStdString(sql);
    const auto table = tableOf(text, deleteRe());
    if (!table || !shouldCapture(next, *table)) return next.runDelete(sql, args);
    return captured<std::int64_t>(next, [&](Executor& ex, std::vector<OutboxEntry>& entries) {
        const auto ids = _capture->idsBefore(ex, *table, text, args);
        const std::int64_t count = ex.runDelete(sql, args);
        if (ids.empty()) {
            if (count > 0) _capture->warnUnparseable("delete", *table, sql);
            return count;
        }
        try {
            _capture->addDeletes(ex, entries, *table, ids);
        } catch (const std::exception& e) {
            _capture->report("delete", table, std::nullopt, ids, e);
        }
        return count;
    });
}

Rows OutboxInterceptor::runSelect(Executor& next, const std::string& sql, const SqlArgs& args) {
    // Statements with RETURNING reach the executor as selects; plain selects pass after two
    // cheap word tests.
    if (!containsWord(sql, "INSERT") && !containsWord(sql, "UPDATE")) return next.runSelect(sql, args);
    const QString text = QString::fromStdString(sql);
    bool isInsert = true;
    auto table = tableOf(text, insertRe());
    if (!table) {
        isInsert = false;
        table = tableOf(text, updateRe());
    }
    if (!table || !shouldCapture(next, *table)) return next.runSelect(sql, args);
    return captured<Rows>(next, [&](Executor& ex, std::vector<OutboxEntry>& entries) {
        Rows rows = ex.runSelect(sql, args);
        std::vector<std::string> ids;
        try {
            if (isInsert) {
                _capture->addTextInsert(ex, entries, *table, text, args);
                return rows;
            }
            ids = rowIdsFromStatement(text, args);
            if (ids.empty()) {
                const int idColumn = rows.columnIndex("id");
                for (const auto& row : rows.values) {
                    if (idColumn < 0) break;
                    if (auto id = valueText(row[static_cast<std::size_t>(idColumn)])) ids.push_back(std::move(*id));
                }
            }
            if (ids.empty()) {
                if (!rows.empty()) _capture->warnUnparseable("update", *table, sql);
                return rows;
            }
            _capture->addUpdates(ex, entries, *table, ids);
        } catch (const std::exception& e) {
            _capture->report(isInsert ? "returning_insert" : "returning_update", table, std::nullopt, ids, e);
        }
        return rows;
    });
}

void OutboxInterceptor::runBatched(Executor& next, const Batch& batch) {
    enum class Kind { None, Insert, Update, Delete };
    struct Statement {
        QString text;
        Kind kind = Kind::None;
        std::string table;
    };
    std::vector<Statement> statements;
    statements.reserve(batch.statements.size());
    bool anyCaptured = false;
    for (const auto& sql : batch.statements) {
        Statement s{QString::fromStdString(sql)};
        if (auto t = tableOf(s.text, insertRe())) {
            s.kind = Kind::Insert, s.table = *t;
        } else if (auto t = tableOf(s.text, updateRe())) {
            s.kind = Kind::Update, s.table = *t;
        } else if (auto t = tableOf(s.text, deleteRe())) {
            s.kind = Kind::Delete, s.table = *t;
        }
        if (s.kind != Kind::None && shouldCapture(next, s.table)) {
            anyCaptured = true;
        } else {
            s.kind = Kind::None;
        }
        statements.push_back(std::move(s));
    }
    if (!anyCaptured) return next.runBatched(batch);
    captured<int>(next, [&](Executor& ex, std::vector<OutboxEntry>& entries) {
        auto statementOf = [&](std::size_t index) -> const Statement* {
            return index < statements.size() && statements[index].kind != Kind::None ? &statements[index] : nullptr;
        };
        std::vector<std::vector<std::string>> ids(batch.arguments.size());
        for (std::size_t i = 0; i < batch.arguments.size(); ++i) {
            const auto& [index, args] = batch.arguments[i];
            const Statement* s = statementOf(index);
            if (s && s->kind != Kind::Insert) ids[i] = _capture->idsBefore(ex, s->table, s->text, args);
        }
        ex.runBatched(batch);
        for (std::size_t i = 0; i < batch.arguments.size(); ++i) {
            const auto& [index, args] = batch.arguments[i];
            const Statement* s = statementOf(index);
            if (!s) continue;
            try {
                switch (s->kind) {
                case Kind::Insert: _capture->addTextInsert(ex, entries, s->table, s->text, args); break;
                case Kind::Update:
                    if (ids[i].empty()) _capture->warnUnparseable("update", s->table, batch.statements[index]);
                    else _capture->addUpdates(ex, entries, s->table, ids[i]);
                    break;
                case Kind::Delete:
                    if (ids[i].empty()) _capture->warnUnparseable("delete", s->table, batch.statements[index]);
                    else _capture->addDeletes(ex, entries, s->table, ids[i]);
                    break;
                case Kind::None: break;
                }
            } catch (const std::exception& e) {
                const char* operation = s->kind == Kind::Insert   ? "batched_insert"
                                        : s->kind == Kind::Update ? "batched_update"
                                                                  : "batched_delete";
                _capture->report(operation, s->table, std::nullopt, ids[i], e);
            }
        }
        return 0;
    });
}

std::int64_t OutboxInterceptor::runWrite(Executor& next, const TypedWrite& write) {
    if (!shouldCapture(next, write.table)) return next.runWrite(write);
    const std::string table(write.table);
    return captured<std::int64_t>(next, [&](Executor& ex, std::vector<OutboxEntry>& entries) -> std::int64_t {
        if (write.kind == WriteKind::Insert) {
            const std::int64_t result = ex.runWrite(write);
            try {
                if (write.conflict == WriteConflict::Ignore &&
                    readInteger(ex.runSelect("SELECT changes()", {}).values.at(0).at(0)) == 0) {
                    return result;  // nothing was stored
                }
                auto rowId = insertRowId(write.columns, write.args);
                std::string payload;
                if (write.conflict == WriteConflict::Update) {
                    // The stored row, found by the values of the unique columns.
                    std::string where;
                    SqlArgs whereArgs;
                    for (const auto& column : write.conflictTarget) {
                        const auto found = std::find(write.columns.begin(), write.columns.end(), column);
                        if (found == write.columns.end()) {
                            where.clear();
                            break;
                        }
                        where += (where.empty() ? "" : " AND ") + quotedName(column) + " = ?";
                        whereArgs.push_back(write.args[static_cast<std::size_t>(found - write.columns.begin())]);
                    }
                    if (!where.empty()) {
                        const Rows rows =
                            ex.runSelect("SELECT * FROM " + quotedName(table) + " WHERE " + where + " LIMIT 1", whereArgs);
                        if (!rows.empty()) {
                            payload = rowJson(rows, 0);
                            if (const int idColumn = rows.columnIndex("id"); idColumn >= 0) {
                                rowId = valueText(rows.values[0][static_cast<std::size_t>(idColumn)]);
                            }
                        }
                    }
                    if (payload.empty() && rowId) payload = _capture->fetchPayload(ex, table, *rowId);
                } else if (write.allBound && write.columns.size() == write.args.size()) {
                    payload = argsPayload(write.columns, write.args);
                } else if (rowId) {
                    payload = _capture->fetchPayload(ex, table, *rowId);
                }
                _capture->add(ex, entries, table, rowId, "insert", std::move(payload));
            } catch (const std::exception& e) {
                _capture->report("insert", table, std::nullopt, {}, e);
            }
            return result;
        }
        // Update or delete: the ids its WHERE clause names, else the rows it matches now.
        const std::string_view where = write.where;
        const SqlArgs whereArgs(write.args.end() - static_cast<std::ptrdiff_t>(write.whereArgCount), write.args.end());
        std::vector<std::string> ids;
        if (write.kind == WriteKind::Update) {
            // An update that sets the id names the row by its new id.
            const auto found = std::find(write.columns.begin(), write.columns.end(), "id");
            if (found != write.columns.end()) {
                if (auto id = valueText(write.args[static_cast<std::size_t>(found - write.columns.begin())])) {
                    ids.push_back(std::move(*id));
                }
            }
        }
        if (ids.empty() && !where.empty()) {
            ids = rowIdsFromStatement(QString::fromUtf8(where.data(), static_cast<qsizetype>(where.size())), whereArgs);
            if (ids.empty()) ids = _capture->resolveIds(ex, table, std::string(where), whereArgs);
        }
        const std::int64_t count = ex.runWrite(write);
        const char* operation = write.kind == WriteKind::Update ? "update" : "delete";
        if (ids.empty()) {
            if (count > 0) _capture->warnUnparseable(operation, table, write.sql);
            return count;
        }
        try {
            if (write.kind == WriteKind::Update) _capture->addUpdates(ex, entries, table, ids);
            else _capture->addDeletes(ex, entries, table, ids);
        } catch (const std::exception& e) {
            _capture->report(operation, table, std::nullopt, ids, e);
        }
        return count;
    });
}

std::unique_ptr<TransactionExecutor> OutboxInterceptor::beginTransaction(Executor& next) {
    auto tx = next.beginTransaction();
    Buffer buffer;
    if (_buffers.count(&next)) buffer.parent = &next;
    _buffers[tx.get()] = std::move(buffer);
    return tx;
}

void OutboxInterceptor::flushBuffer(TransactionExecutor& next, std::vector<OutboxEntry>& entries) {
    try {
        insertEntries(next, entries);
    } catch (const std::exception& e) {
        _capture->reportFlush(entries, e);
        throw;
    }
}

void OutboxInterceptor::commitTransaction(TransactionExecutor& next) {
    auto found = _buffers.find(&next);
    if (found == _buffers.end()) return next.commit();
    Buffer buffer = std::move(found->second);
    _buffers.erase(found);
    if (buffer.parent) {
        if (auto parent = _buffers.find(buffer.parent); parent != _buffers.end()) {
            // A savepoint: its rows join the enclosing transaction once it is released.
            next.commit();
            auto& into = parent->second.entries;
            std::move(buffer.entries.begin(), buffer.entries.end(), std::back_inserter(into));
            return;
        }
    }
    // If writing the rows fails, the caller's rollback undoes the whole transaction.
    if (!buffer.entries.empty()) flushBuffer(next, buffer.entries);
    next.commit();
    if (!buffer.entries.empty() && _changeCallback) _changeCallback();
}

void OutboxInterceptor::rollbackTransaction(TransactionExecutor& next) {
    _buffers.erase(&next);
    next.rollback();
}

}  // namespace brelo::db
