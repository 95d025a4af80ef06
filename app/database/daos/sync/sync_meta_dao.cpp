#include "app/database/daos/sync/sync_meta_dao.h"

#include "app/database/generated/tables_core.h"
#include "app/database/synchronised_tables.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace brelo::db {

namespace {

using Json = nlohmann::ordered_json;

std::optional<std::int64_t> parseInteger(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

void writeSorted(Executor& ex, const std::set<std::string>& tables) {
    Json array = Json::array();
    for (const auto& table : tables) array.push_back(table);  // a set iterates in ascending order
    SyncMetaDao::setValue(ex, SyncMetaDao::incompleteTablesKey, array.dump());
}

}  // namespace

void SyncMetaDao::setValue(Executor& ex, const std::string& key, const std::string& value) {
    SyncMetaCompanion row = SyncMetaCompanion::insert(key, value);
    upsert(ex, row, {"key"});
}

std::optional<std::string> SyncMetaDao::getValue(Executor& ex, const std::string& key) {
    const Rows rows = ex.runSelect("SELECT \"value\" FROM \"sync_meta\" WHERE \"key\" = ?", {key});
    if (rows.empty()) return std::nullopt;
    return readText(rows.values[0][0]);
}

void SyncMetaDao::deleteKey(Executor& ex, const std::string& key) { remove<SyncMetaTable>(ex, "\"key\" = ?", {key}); }

std::int64_t SyncMetaDao::intOr(Executor& ex, ErrorReportSink& reports, const char* key,
                                std::optional<std::int64_t> absent, bool& present) {
    const auto stored = getValue(ex, key);
    present = stored.has_value();
    if (!stored) return absent.value_or(0);
    if (auto value = parseInteger(*stored)) return *value;
    ErrorReport report;
    report.message = "Corrupt sync_meta int value";
    report.tags = {{"level", "error"}};
    report.contexts["sync_meta"] = Json{{"key", key}, {"value", *stored}};
    reports.captureException(std::move(report));
    return 0;
}

std::int64_t SyncMetaDao::getLastChangelogId(Executor& ex, ErrorReportSink& reports) {
    bool present = false;
    return intOr(ex, reports, lastChangelogIdKey, 0, present);
}
void SyncMetaDao::setLastChangelogId(Executor& ex, std::int64_t id) {
    setValue(ex, lastChangelogIdKey, std::to_string(id));
}
std::optional<std::int64_t> SyncMetaDao::getPendingChangelogId(Executor& ex, ErrorReportSink& reports) {
    bool present = false;
    const std::int64_t value = intOr(ex, reports, pendingChangelogIdKey, std::nullopt, present);
    if (!present) return std::nullopt;
    return value;
}
void SyncMetaDao::setPendingChangelogId(Executor& ex, std::int64_t id) {
    setValue(ex, pendingChangelogIdKey, std::to_string(id));
}
void SyncMetaDao::clearPendingChangelogId(Executor& ex) { deleteKey(ex, pendingChangelogIdKey); }
std::int64_t SyncMetaDao::getLastAppliedChangelogId(Executor& ex, ErrorReportSink& reports) {
    bool present = false;
    return intOr(ex, reports, lastAppliedChangelogIdKey, 0, present);
}
void SyncMetaDao::setLastAppliedChangelogId(Executor& ex, std::int64_t id) {
    setValue(ex, lastAppliedChangelogIdKey, std::to_string(id));
}
std::optional<std::string> SyncMetaDao::getReconcileCursor(Executor& ex) { return getValue(ex, reconcileCursorKey); }
void SyncMetaDao::setReconcileCursor(Executor& ex, const std::string& cursor) {
    setValue(ex, reconcileCursorKey, cursor);
}

std::vector<std::string> SyncMetaDao::getPendingBootstrapTables(Executor& ex) {
    const auto stored = getValue(ex, pendingBootstrapTablesKey);
    if (!stored || stored->empty()) return {};
    const Json json = Json::parse(*stored, nullptr, /*allow_exceptions=*/false);
    if (!json.is_array()) return {};
    std::vector<std::string> out;
    for (const auto& element : json) out.push_back(element.is_string() ? element.get<std::string>() : element.dump());
    return out;
}
void SyncMetaDao::clearPendingBootstrapTables(Executor& ex) { deleteKey(ex, pendingBootstrapTablesKey); }

std::optional<std::set<std::string>> SyncMetaDao::getIncompleteTables(Executor& ex, ErrorReportSink& reports) {
    const auto stored = getValue(ex, incompleteTablesKey);
    if (!stored) return std::nullopt;
    const Json json = Json::parse(*stored, nullptr, /*allow_exceptions=*/false);
    if (json.is_array() && std::all_of(json.begin(), json.end(), [](const Json& e) { return e.is_string(); })) {
        std::set<std::string> out;
        for (const auto& element : json) out.insert(element.get<std::string>());
        return out;
    }
    ErrorReport report;
    report.message = "Corrupt sync_meta incomplete_tables value";
    report.tags = {{"level", "error"}};
    report.contexts["sync_meta"] = Json{{"key", incompleteTablesKey}};
    reports.captureException(std::move(report));
    const auto& all = synchronisedTableList();
    return std::set<std::string>(all.begin(), all.end());
}

void SyncMetaDao::markTablesIncomplete(Executor& ex, ErrorReportSink& reports,
                                       const std::vector<std::string>& tables) {
    transaction(ex, [&](Executor& tx) {
        auto current = getIncompleteTables(tx, reports).value_or(std::set<std::string>{});
        current.insert(tables.begin(), tables.end());
        writeSorted(tx, current);
    });
}

void SyncMetaDao::markTableDownloaded(Executor& ex, ErrorReportSink& reports, const std::string& table) {
    transaction(ex, [&](Executor& tx) {
        auto current = getIncompleteTables(tx, reports);
        if (!current || current->erase(table) == 0) return;
        writeSorted(tx, *current);
    });
}

bool SyncMetaDao::isFullyDownloaded(Executor& ex, ErrorReportSink& reports) {
    auto numbering = [](const std::string& table) { return table == "sequences" || table == "sequence_counters"; };
    const auto pending = getPendingBootstrapTables(ex);
    if (std::any_of(pending.begin(), pending.end(), numbering)) return false;
    const std::int64_t last = getLastChangelogId(ex, reports);
    const auto pendingId = getPendingChangelogId(ex, reports);
    const auto incomplete = getIncompleteTables(ex, reports);
    if (!incomplete) return last >= 1 && !pendingId;
    if (last > 0 || pendingId) return std::none_of(incomplete->begin(), incomplete->end(), numbering);
    return false;
}

std::optional<std::int64_t> SyncMetaDao::getDeviceLastSyncedAt(Executor& ex) {
    const auto stored = getValue(ex, deviceLastSyncedAtKey);
    return stored ? parseTime(*stored) : std::nullopt;
}
void SyncMetaDao::setDeviceLastSyncedAt(Executor& ex, std::int64_t micros) {
    setValue(ex, deviceLastSyncedAtKey, formatTime(micros));
}
std::optional<std::int64_t> SyncMetaDao::getServerSyncedAt(Executor& ex) {
    const auto stored = getValue(ex, serverSyncedAtKey);
    return stored ? parseTime(*stored) : std::nullopt;
}
void SyncMetaDao::setServerSyncedAt(Executor& ex, std::int64_t micros) {
    setValue(ex, serverSyncedAtKey, formatTime(micros));
}

std::string SyncMetaDao::formatTime(std::int64_t micros) {
    std::int64_t millis = micros / 1000;
    std::int64_t rest = micros % 1000;
    if (rest < 0) {
        rest += 1000;
        millis -= 1;
    }
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(millis, QTimeZone::utc());
    std::string text = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
    if (rest != 0) text += fmt::format("{:03}", rest);
    return text + "Z";
}

std::optional<std::int64_t> SyncMetaDao::parseTime(const std::string& text) {
    static const QRegularExpression parts(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}(?::\d{2})?)(?:[.,](\d{1,9}))?(Z|[+-]\d{2}(?::?\d{2})?)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = parts.match(QString::fromStdString(text).trimmed());
    if (!match.hasMatch()) return std::nullopt;
    QString base = match.captured(1);
    base.replace(u' ', u'T');
    const QString zone = match.captured(3);
    QDateTime time = QDateTime::fromString(base + (zone.isEmpty() ? QString() : zone.toUpper()), Qt::ISODate);
    if (!time.isValid()) return std::nullopt;
    std::int64_t micros = time.toMSecsSinceEpoch() * 1000;
    const QString fraction = match.captured(2);
    if (!fraction.isEmpty()) micros += fraction.left(6).leftJustified(6, u'0').toLongLong();
    return micros;
}

}  // namespace brelo::db
